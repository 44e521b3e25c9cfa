// A test that always skips: the skip guard's own check runs it with and without CI.
#include <gtest/gtest.h>

TEST(SkipProbe, Skips) { GTEST_SKIP() << "the probe always skips"; }
