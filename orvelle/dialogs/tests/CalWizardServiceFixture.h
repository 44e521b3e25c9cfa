#pragma once
// The calendar wizard against the local stand-in of the service: the library's addresses point
// at it, time-outs are seconds, and alice@example.com is the stored account.
#include "CalWizardFixture.h"
#include "tools/gservice/testing/StandIn.h"

#include <QListWidget>
#include <map>

namespace caltest {

using gservice::StandIn;

class CalWizardServiceTest : public caltest::WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        setenv("VANTREL_SERVICE_URL", Service.BaseUrl().c_str(), 1);
        setenv("VANTREL_LOGIN_URL", Service.BaseUrl().c_str(), 1);
        setenv("VANTREL_TIMEOUT_MS", "5000", 1);
        setenv("VANTREL_RETRY_TIMEOUT_MS", "5000", 1);
        Service.AddAccount("alice@example.com", "secret");
        StoredUser = "alice@example.com";
        StoredPassword = "secret";
    }
    void TearDown() override {
        for (const char* name : {"VANTREL_SERVICE_URL", "VANTREL_LOGIN_URL", "VANTREL_TIMEOUT_MS", "VANTREL_RETRY_TIMEOUT_MS"})
            unsetenv(name);
        WizardTest::TearDown();
    }
    std::string AddCalendar(const std::string& title, const std::map<std::string, std::string>& more = {}) {
        auto params = more;
        params["owner"] = "alice@example.com";
        params["title"] = title;
        return Service.Admin("POST", "/admin/calendars", params);
    }
    // Clicks and waits until the service call it started has come back.
    void ClickAndWait(const char* name) {
        Click(name);
        ASSERT_TRUE(caltest::WaitFor([this] { return !Wizard->Busy(); }));
    }
    QListWidgetItem* Row(const std::string& title) {
        auto* list = Find<QListWidget>("lstCalendars");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(QString::fromStdString(title))) return list->item(i);
        ADD_FAILURE() << "no row " << title;
        return nullptr;
    }
    int EntriesFor(const std::string& id) {
        int n = 0;
        for (int i = 0; i < List().Count(); ++i) n += List().Cal(i).GoogleName() == id;
        return n;
    }

    StandIn Service;
};

}  // namespace caltest
