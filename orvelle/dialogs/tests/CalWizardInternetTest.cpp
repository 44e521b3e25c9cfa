// The wizard's route "Calendar on the Internet" against a small HTTP server of the test's own.
#include "CalWizardFixture.h"

#include "orvelle/dialogs/CalWizardEntries.h"
#include "quillet/iCalendar.h"

#include <QLineEdit>
#include "testsupport/LocalWebServer.h"

#include <chrono>
#include <thread>

using namespace orvelle;

namespace {

class CalWizardInternet : public caltest::WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        Web.Server().Get("/school/terms.ics", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:School terms\r\nBEGIN:VEVENT\r\nUID:t1\r\n"
                            "SUMMARY:Term starts\r\nDTSTART;VALUE=DATE:20270104\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                            "text/calendar");
        });
        Web.Server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>Moved</body></html>", "text/html");
        });
    }
    std::string Url(const char* scheme, const char* path) const { return Web.Url(path, scheme); }
    // Types the address (and name) and presses Finish; waits for the fetch to end.
    void AddAddress(const std::string& address, const std::string& name = {}) {
        Find<QLineEdit>("edtAddress")->setText(QString::fromStdString(address));
        Find<QLineEdit>("edtInternetName")->setText(QString::fromStdString(name));
        Click("btnFinish");
        ASSERT_TRUE(caltest::WaitFor([this] { return !Wizard->Busy(); }));
    }

    testenv::LocalWebServer Web;
};

}  // namespace

TEST_F(CalWizardInternet, AnAddressThatServesACalendarIsListedReadOnly) {
    TCalWizardForm& w = Open("rbInternet");
    ASSERT_EQ(w.ActivePage(), TCalWizardForm::pgInternet);
    const std::string address = Url("webcal", "/school/terms.ics");
    AddAddress(address);
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(List().Count(), 1);
    const TXMLCalType cal = List().Cal(0);
    EXPECT_EQ(cal.CalendarType(), "Internet");
    EXPECT_EQ(cal.Link(), address);
    EXPECT_EQ(cal.Name(), "School terms");  // the publisher's name, none typed
    EXPECT_TRUE(cal.IsReadOnly());
    EXPECT_TRUE(cal.IsActive());
    EXPECT_EQ(cal.LocalPath(), DocumentFolder() + "terms.ics");
    auto file = quillet::iCalendar::Create();
    file->LoadFromFile(cal.LocalPath());
    EXPECT_EQ(file->Events().Count(), 1);

    // A typed name wins; the same address again is refused, however it is written.
    Open("rbInternet");
    AddAddress(Url("http", "/school/terms.ics"), "Terms");
    EXPECT_EQ(List().Count(), 1);
    ASSERT_FALSE(Messages.empty());
    EXPECT_NE(Messages.back().find("already in the calendar list"), std::string::npos) << Messages.back();
}

TEST_F(CalWizardInternet, WhatCannotBeAddedIsSaidAndNothingIsListed) {
    const struct {
        std::string address;
        const char* message;
    } cases[] = {
        {"", "Address can not be empty"},
        {"ftp://example.org/a.ics", "must begin with https://"},
        {"https://me:secret@example.org/a.ics", "user name or password"},
        {Url("http", "/page"), "could not be added: the server sent a web page"},
        {Url("http", "/nothing.ics"), "could not be added: the server answered 404"},
    };
    for (const auto& c : cases) {
        Messages.clear();
        TCalWizardForm& w = Open("rbInternet");
        AddAddress(c.address);
        ASSERT_EQ(Messages.size(), 1u) << c.address;
        EXPECT_NE(Messages[0].find(c.message), std::string::npos) << c.address << ": " << Messages[0];
        EXPECT_EQ(w.ActivePage(), TCalWizardForm::pgInternet);
        EXPECT_NE(w.result(), QDialog::Accepted);
        EXPECT_EQ(List().Count(), 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(DocumentFolder()));
}

TEST(CalWizardInternetNames, NameFromTheAddress) {
    const struct {
        const char* address;
        const char* name;
    } cases[] = {
        {"https://example.org/cal/holidays.ics", "holidays"},
        {"webcal://example.org/feeds/sport.ICS?token=x", "sport"},
        {"https://example.org/feeds/team/", "team"},
        {"https://calendar.example.org", "calendar.example.org"},
    };
    for (const auto& c : cases) EXPECT_EQ(InternetCalendarName(c.address), c.name) << c.address;
}
