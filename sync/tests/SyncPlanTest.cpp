#include <gtest/gtest.h>

#include "sync/SyncPlan.h"

using namespace synccore;

namespace {

// One key's situation: what the record, the local file and the server hold of it.
struct Case {
    const char* Name;
    bool Recorded, Local, Remote;
    bool LocalEdited;      // the local hash differs from the record's
    bool Marked;           // the local item carries the modified mark
    bool RemoteEdited;     // the server's tag differs from the record's
    long LocalTime, RemoteTime;
    Action Want;
    bool WantConflict;
};

const Case kCases[] = {
    {"unchanged", true, true, true, false, false, false, 0, 0, Action::Nothing, false},
    {"edited by hand, no mark", true, true, true, true, false, false, 0, 0, Action::Send, false},
    {"marked by the editor", true, true, true, false, true, false, 0, 0, Action::Send, false},
    {"edited at the server", true, true, true, false, false, true, 0, 0, Action::Fetch, false},
    {"both edited, local newer", true, true, true, true, false, true, 200, 100, Action::Send, true},
    {"both edited, server newer", true, true, true, true, true, true, 100, 200, Action::Fetch, true},
    {"new here", false, true, false, false, false, false, 0, 0, Action::Send, false},
    {"new there", false, false, true, false, false, false, 0, 0, Action::Fetch, false},
    {"on both sides, never linked", false, true, true, false, false, false, 0, 0, Action::Fetch, false},
    {"on both sides, never linked, marked", false, true, true, false, true, false, 0, 0, Action::Send, false},
    {"deleted here", true, false, true, false, false, false, 0, 0, Action::DeleteThere, false},
    {"deleted here, edited there", true, false, true, false, false, true, 0, 0, Action::Fetch, true},
    {"deleted there", true, true, false, false, false, false, 0, 0, Action::DeleteHere, false},
    {"deleted there, edited here", true, true, false, true, false, false, 0, 0, Action::Send, true},
    {"deleted on both sides", true, false, false, false, false, false, 0, 0, Action::Forget, false},
};

}  // namespace

TEST(SyncPlan, EachSituationGetsItsDecision) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        SyncRecord record;
        record.SetPresent(true);
        if (c.Recorded) record.Put("k", {"v1", "h1"});
        std::map<std::string, LocalItem> local;
        std::map<std::string, RemoteItem> remote;
        if (c.Local) local["k"] = {c.LocalEdited ? "h2" : "h1", c.Marked, c.LocalTime};
        if (c.Remote) remote["k"] = {c.RemoteEdited ? "v2" : "v1", c.RemoteTime};
        const Plan plan = MakePlan(record, local, remote, {});
        EXPECT_TRUE(plan.Attention.empty());
        const Decision* d = plan.Find("k");
        if (c.Want == Action::Nothing) {
            EXPECT_EQ(d, nullptr);
            continue;
        }
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->What, c.Want);
        EXPECT_EQ(d->Conflict, c.WantConflict);
    }
}

// A record written before local fingerprints were kept: only the mark tells a local change.
TEST(SyncPlan, ARecordWithoutFingerprintsTrustsTheMark) {
    SyncRecord record;
    record.Put("a", {"v1", ""});
    record.Put("b", {"v1", ""});
    const Plan plan = MakePlan(record, {{"a", {"x", false, 0}}, {"b", {"y", true, 0}}},
                               {{"a", {"v1", 0}}, {"b", {"v1", 0}}}, {});
    ASSERT_EQ(plan.Decisions.size(), 1u);
    EXPECT_EQ(plan.Decisions[0].Key, "b");
    EXPECT_EQ(plan.Decisions[0].What, Action::Send);
}

namespace {

// A record of `n` items on both sides, of which the first `missing` are gone from the file.
Plan Losing(int n, int missing, Safety safety = {}) {
    SyncRecord record;
    std::map<std::string, LocalItem> local;
    std::map<std::string, RemoteItem> remote;
    for (int i = 0; i < n; ++i) {
        const std::string k = "k" + std::to_string(1000 + i);
        record.Put(k, {"v", "h"});
        remote[k] = {"v", 0};
        if (i >= missing) local[k] = {"h", false, 0};
    }
    return MakePlan(record, local, remote, safety);
}

}  // namespace

TEST(SyncPlan, AFileThatLostTooMuchOrReadBadlyDeletesNothingThereAndGetsItBack) {
    struct {
        int Items, Missing;
        bool Warned, Trusted;
    } cases[] = {
        {100, 5, false, true},    // a few deletions
        {100, 6, false, false},   // more than a few
        {8, 2, false, true},      // a quarter exactly
        {8, 3, false, false},     // more than a quarter
        {4, 1, false, true},      // one item of a small calendar
        {100, 0, true, false},    // read with warnings, nothing missing
        {100, 1, true, false},    // read with warnings, one missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Missing) + " of " + std::to_string(c.Items) + (c.Warned ? " warned" : ""));
        const Plan p = Losing(c.Items, c.Missing, {c.Warned, "line 7: VEVENT: END missing"});
        EXPECT_EQ(p.Attention.empty(), c.Trusted) << p.Attention;
        EXPECT_EQ(p.Count(Action::DeleteThere), c.Trusted ? c.Missing : 0);
        EXPECT_EQ(p.Count(Action::Fetch), c.Trusted ? 0 : c.Missing);
        EXPECT_EQ(static_cast<int>(p.Decisions.size()), c.Missing);
    }
    EXPECT_NE(Losing(100, 0, {true, "line 7: VEVENT: END missing"}).Attention.find("line 7"), std::string::npos);
    EXPECT_NE(Losing(100, 40).Attention.find("40 of the 100"), std::string::npos);
}
