// The event feed is read a page at a time; every entry of every page is joined to its event, so
// that a change of the last event of the last page goes out like that of the first.
#include <gtest/gtest.h>

#include "CalendarFixture.h"

#ifdef VANTREL_HAVE_STANDIN

namespace {

class FeedPages : public CalendarFixture {
protected:
    void TearDown() override {
        unsetenv("VANTREL_FEED_PAGE_SIZE");
        CalendarFixture::TearDown();
    }
};

TEST_F(FeedPages, EveryPageIsReadAndJoined) {
    const struct {
        const char* PageSize;
        int Events;
        const char* Pages;
    } cases[] = {{"3", 7, "in 3 pages"}, {"3", 6, "in 3 pages"}, {"500", 7, "in 1 pages"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.PageSize) + " per page, " + std::to_string(c.Events) + " events");
        setenv("VANTREL_FEED_PAGE_SIZE", c.PageSize, 1);
        calendarId = service.AddCalendar("alice@example.com", std::string("Pages ") + c.PageSize + " " +
                                                                  std::to_string(c.Events));
        cal = vantrel::gCalendar::Create();
        cal->SetID(gservice::StandIn::Encode(calendarId));
        cal->SetCredential("alice@example.com", "secret");
        std::filesystem::remove(file);
        std::vector<std::string> want;
        for (int i = 1; i <= c.Events; ++i) {
            const std::string day = "2027-03-0" + std::to_string(i);
            AddTimed("E" + std::to_string(i), day + "T09:00:00.000Z", day + "T10:00:00.000Z");
            want.push_back("E" + std::to_string(i) + " edited | " + day + "T09:00:00Z.." + day + "T10:00:00Z |  |  |");
        }
        cal->Sync(file);
        ASSERT_EQ("", cal->SyncError());
        const size_t logStart = Log().size();
        // Every event changed here: each update needs the entry its page brought.
        EditLocal([&](quillet::iCalendar& doc) {
            for (const auto& e : doc.Events()) {
                e->Summary()->SetValue(e->Summary()->Value() + " edited");
                e->SetXPropValue("X-VOD-ISMODIFIED", "1");
            }
        });
        cal->Sync(file);
        EXPECT_EQ("", cal->SyncError());
        EXPECT_EQ(want, ServiceItems());
        EXPECT_EQ(want, LocalItems());
        EXPECT_NE(std::string::npos, Log().find(c.Pages, logStart)) << Log().substr(logStart);
    }
}

}  // namespace

#endif
