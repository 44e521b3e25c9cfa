// Calendars read on worker threads and handed to the manager on the test's own thread, as the
// desktop's event loop does: stand-ins while loading, edits refused meanwhile, reloads that start
// while a reading is under way, readings that end after the manager. Meant to run under
// ThreadSanitizer too (ORVELLE_TSAN).
#include "FakeWatchers.h"
#include "TestEnv.h"
#include "orvelle/core/CalendarEdit.h"
#include "orvelle/core/QuilletManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

using namespace orvelle;
using quillet::DateValue;

namespace {

DateValue At(int y, int mo, int d, int h = 0) { return quillet::FieldsToValue({y, mo, d, h, 0, 0}); }

std::string Calendar(const std::string& summary, int events) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    for (int i = 0; i < events; ++i) {
        char start[32];
        std::snprintf(start, sizeof start, "202603%02dT%02d0000", 1 + i % 28, 8 + i % 10);
        text += "BEGIN:VEVENT\r\nUID:" + summary + std::to_string(i) + "\r\nDTSTART:" + start +
                "\r\nDURATION:PT1H\r\nSUMMARY:" + summary + "\r\n" + (i % 7 == 0 ? "RRULE:FREQ=WEEKLY\r\n" : "") +
                "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// Each reading on a thread of its own; the hand-overs wait until the test delivers them.
struct ThreadLoader : ICalendarLoader {
    std::mutex Lock;
    std::vector<std::function<void()>> Done;
    std::vector<std::thread> Threads;
    void Run(std::function<void()> work, std::function<void()> done) override {
        Threads.emplace_back([this, work = std::move(work), done = std::move(done)] {
            work();
            std::lock_guard<std::mutex> hold(Lock);
            Done.push_back(done);
        });
    }
    void Join() {
        for (auto& t : Threads) t.join();
        Threads.clear();
    }
    // Hands over what was read, in the order the readings were started or the other way round.
    void Deliver(bool newestFirst = false) {
        Join();
        std::vector<std::function<void()>> done;
        {
            std::lock_guard<std::mutex> hold(Lock);
            done.swap(Done);
        }
        if (newestFirst) std::reverse(done.begin(), done.end());
        for (auto& d : done) d();
    }
    ~ThreadLoader() override { Join(); }
};

struct Boxes : IMessageBox {
    std::vector<std::string> Texts;
    void ShowError(const std::string& text) override { Texts.push_back(text); }
};

class CalendarLoadTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = Dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void Add(const std::string& name, const std::string& path) {
        auto c = List.append_child("Cal");
        c.append_attribute("Name") = name.c_str();
        c.append_attribute("LocalPath") = path.c_str();
        c.append_attribute("IsActive") = "True";
    }
    std::unique_ptr<TQuilletManager> Make() {
        auto m = std::make_unique<TQuilletManager>([] { return At(2026, 3, 2, 8); });
        ListNode = TXMLCalListType(List);
        m->SetCalendarList(&ListNode, [] {});
        m->SetMessageBox(&Box);
        m->SetFileWatcherFactory(&Watch);
        m->SetLoader(&Loader);
        m->OnChange = [this](TQuilletManager&) { ++Changes; };
        return m;
    }
    static std::size_t Shown(TQuilletManager& m) {
        std::size_t n = 0;
        for (const auto& day : m.QueryDays(At(2026, 3, 1), At(2026, 3, 31))) n += day.Events.size();
        return n;
    }
    std::string FirstSummary(TQuilletManager& m, int calendar) {
        auto cal = m.Calendar(calendar);
        return cal->Events().Count() ? cal->Events().Item(1)->Summary()->Value() : std::string();
    }

    testenv::ScopedEnv Zone{"TZ", std::string("UTC")};
    testenv::TempDir Dir;
    pugi::xml_document Doc;
    pugi::xml_node List = Doc.append_child("CalList");
    TXMLCalListType ListNode{pugi::xml_node()};
    Boxes Box;
    coretest::Watchers Watch;
    ThreadLoader Loader;
    int Changes = 0;
};

TEST_F(CalendarLoadTest, StandInsUntilReadThenEachCalendarTakesItsPlace) {
    Add("Big", Write("big.ics", Calendar("Big", 3000)));
    Add("Small", Write("small.ics", Calendar("Small", 10)));
    Add("Broken", Write("broken.ics", "not a calendar"));
    auto m = Make();
    m->LoadAll();
    // At once: three stand-ins, named, still loading, showing nothing; an edit is refused.
    ASSERT_EQ(m->CalendarCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m->IsLoading(i)) << i;
    EXPECT_EQ(m->LoadingNote(), "Still loading: Big, Small, Broken");
    EXPECT_EQ(Shown(*m), 0u);
    auto added = quillet::Event::Create();
    added->SetDTStartValue(At(2026, 3, 3, 9));
    added->SetDTEndValue(At(2026, 3, 3, 10));
    try {
        TCalendarEdit(*m).AddEvent(m->Calendar(1), added);
        ADD_FAILURE() << "an edit of a calendar still loading was saved";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kLoadingMessage);
    }
    EXPECT_EQ(m->Calendar(1)->Events().Count(), 0);
    const int before = Changes;

    Loader.Deliver();
    EXPECT_EQ(Changes, before + 3);  // the windows are told as each calendar arrives
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(m->IsLoading(i)) << i;
    EXPECT_TRUE(m->LoadingNote().empty());
    EXPECT_EQ(m->Calendar(0)->Name(), "Big");
    EXPECT_EQ(m->Calendar(0)->Events().Count(), 3000);
    EXPECT_FALSE(m->IsPlaceholder(0));
    EXPECT_TRUE(m->IsPlaceholder(2));
    ASSERT_EQ(Box.Texts.size(), 1u);
    EXPECT_NE(Box.Texts[0].find("broken.ics"), std::string::npos);
    EXPECT_GT(Shown(*m), 3000u);
    // Loaded, the calendar takes edits again.
    TCalendarEdit(*m).AddEvent(m->Calendar(1), added);
    EXPECT_EQ(m->Calendar(1)->Events().Count(), 11);
}

TEST_F(CalendarLoadTest, ReloadsStartedWhileReadingLeaveTheNewestFile) {
    const std::string big = Write("big.ics", Calendar("First", 2000));
    Add("Big", big);
    Add("Other", Write("other.ics", Calendar("Other", 500)));
    auto m = Make();
    m->LoadAll();
    Loader.Deliver();
    ASSERT_EQ(FirstSummary(*m, 0), "First");

    // The file changes twice while its readings are under way, and the list is read once more
    // meanwhile; the windows keep asking for their days from the main thread all along.
    Write("big.ics", Calendar("Second", 2000));
    Watch.Changed[big]();
    EXPECT_TRUE(m->IsLoading(0));
    EXPECT_EQ(FirstSummary(*m, 0), "First");  // what it held stays shown while it is read again
    for (int i = 0; i < 5; ++i) EXPECT_GT(Shown(*m), 0u);
    Write("big.ics", Calendar("Third", 2000));
    m->ReloadCalendars({0, 1});
    for (int i = 0; i < 5; ++i) Shown(*m);
    // Handed over newest first: the older readings that arrive after are dropped.
    Loader.Deliver(true);
    EXPECT_FALSE(m->IsLoading(0));
    EXPECT_EQ(FirstSummary(*m, 0), "Third");
    EXPECT_EQ(FirstSummary(*m, 1), "Other");

    // The whole list read again while a reload runs: only the new list's readings count.
    Write("big.ics", Calendar("Fourth", 2000));
    Watch.Changed[big]();
    m->LoadAll();
    Loader.Deliver();
    EXPECT_EQ(m->CalendarCount(), 2);
    EXPECT_EQ(FirstSummary(*m, 0), "Fourth");
    EXPECT_EQ(m->Calendar(0)->Name(), "Big");
}

TEST_F(CalendarLoadTest, ReadingsThatEndAfterTheManagerAreDropped) {
    Add("Big", Write("big.ics", Calendar("Big", 2000)));
    auto m = Make();
    m->LoadAll();
    m.reset();
    Loader.Deliver();  // nothing to hand over to: no crash, no use of what is gone
    EXPECT_EQ(Changes, 1);
}

}  // namespace
