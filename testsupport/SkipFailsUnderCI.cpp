// Linked into every test program: when the environment names a CI run (CI set and not "false"),
// a skipped test fails, so that a missing tool, service or permission cannot turn a run green
// without running what it skipped. Outside CI a skip stays a skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

bool UnderCI() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}

class SkipFailsUnderCI : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& info) override {
        if (!info.result()->Skipped() || !UnderCI()) return;
        std::string why;
        for (int i = 0; i < info.result()->total_part_count(); ++i)
            if (info.result()->GetTestPartResult(i).skipped()) why = info.result()->GetTestPartResult(i).message();
        ADD_FAILURE() << "skipped in a CI run (CI is set): " << why;
    }
};

const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SkipFailsUnderCI);
    return true;
}();

}  // namespace
