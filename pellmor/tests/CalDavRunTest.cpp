// The runner's run over a list with CalDAV calendars, against a real Radicale: each entry synced
// with its account's password as the credential source gives it, and reported by name.
#include "pellmor/SyncRun.h"

#include "caldav/DavClient.h"
#include "caldav/Discovery.h"
#include "quillet/iCalendar.h"
#include "testsupport/DavServer.h"
#include "testsupport/TempDir.h"
#include "vantrel/ProxySetting.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::DavServer;

// Runs the list sync against a Radicale calendar holding one event and checks several things: each
// CalDAV entry asks the credential source once, in list order, with its account and calendar
// address; the Local entry gives no outcome; the entry whose password is known downloads the
// event; and the entry without one is reported as refused, each under its own name.
TEST(CalDavRun, EachCalDavEntryIsSyncedWithItsAccountsPasswordAndReported) {
    DavServer server(DavServer::Kind::Radicale);
    // Without a server the test is skipped, unless MustRun() is true, in which case it fails
    // instead.
    if (!server.Available()) {
        if (DavServer::MustRun()) FAIL() << server.Missing();
        GTEST_SKIP() << server.Missing();
    }
    testenv::TempDir dir;
    // Sets ORVELLE_DATA_DIR to the temporary directory and gives the library a default-constructed
    // proxy choice before any request.
    setenv("ORVELLE_DATA_DIR", dir.Path().c_str(), 1);
    vantrel::SetProxyChoice(vantrel::ProxySetting());
    caldav::DavClient admin(server.User(), server.Password());
    caldav::Discover(admin, server.Base());
    // The admin account makes the "Work" calendar and stores one event with UID "w"; status 201
    // confirms it was created, so the sync has exactly one item to fetch.
    const std::string url = caldav::MakeCalendar(admin, server.Home(), "Work", "");
    const caldav::DavReply put = admin.Send(
        "PUT", url + "w.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:w\r\nDTSTAMP:20260101T000000Z\r\n"
        "DTSTART:20270105T100000Z\r\nDTEND:20270105T110000Z\r\nSUMMARY:Review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        {{"Content-Type", "text/calendar"}});
    ASSERT_EQ(put.Status, 201);

    const std::string list = dir / "callist.xml";
    std::ofstream(list) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CalList>\n"
                        << "  <Cal Name=\"Local\" LocalPath=\"" << (dir / "l.ics")
                        << "\" GoogleName=\"\" Link=\"\" Account=\"\" CalendarType=\"Local\"/>\n"
                        << "  <Cal Name=\"Work\" LocalPath=\"" << (dir / "work.ics") << "\" GoogleName=\"\" Link=\"" << url
                        << "\" Account=\"alice\" CalendarType=\"CalDAV\"/>\n"
                        << "  <Cal Name=\"Unknown account\" LocalPath=\"" << (dir / "other.ics")
                        << "\" GoogleName=\"\" Link=\"" << url << "\" Account=\"bob\" CalendarType=\"CalDAV\"/>\n"
                        << "</CalList>\n";
    std::vector<std::string> asked;
    // The runner's own password is empty; the source answers only for alice and records every
    // request it receives.
    const auto outcomes = pellmor::SyncCalendarList(list, "", [&](const caldav::AccountRef& a) -> std::optional<std::string> {
        asked.push_back(a.User + " " + a.Address);
        if (a.User == "alice") return std::string("s3cret");
        return std::nullopt;
    });
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].Name, "Work");
    EXPECT_EQ(outcomes[0].SyncError, "");
    EXPECT_TRUE(outcomes[0].UpdatedByGoogle);
    EXPECT_EQ(outcomes[1].Name, "Unknown account");
    EXPECT_NE(outcomes[1].SyncError.find("refused the user name or password"), std::string::npos)
        << outcomes[1].SyncError;
    // Both entries share one address, so only the user names tell the two requests apart.
    EXPECT_EQ(asked, (std::vector<std::string>{"alice " + url, "bob " + url}));

    auto doc = quillet::iCalendar::Create();
    doc->LoadFromFile(dir / "work.ics");
    ASSERT_EQ(doc->Events().Count(), 1);
    EXPECT_EQ(doc->Events().Items()[0]->UID()->Value(), "w");
}

}  // namespace
