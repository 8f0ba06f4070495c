// NDEBUG is defined here whatever the build type says: the assert must stop the program even so.
#ifndef NDEBUG
#define NDEBUG
#endif
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"

namespace {

int g_evaluations = 0;

bool counted(bool value) {
    ++g_evaluations;
    return value;
}

TEST(Assert, AConditionThatHoldsIsEvaluatedOnceAndTheProgramGoesOn) {
    g_evaluations = 0;
    ENGINE_ASSERT(counted(true), "never said");
    EXPECT_EQ(g_evaluations, 1);
}

TEST(AssertDeathTest, AFailedConditionStopsTheProgramSayingWhatWasForgottenAndWhere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ENGINE_ASSERT(counted(false), "the board was forgotten"),
                 "E/Assert: assertion failed: [^\n]*AssertTest\\.cpp:[0-9]+: [^\n]*: the board was forgotten "
                 "\\(counted\\(false\\)\\)");
    // A sink set by a host or a test sees the line, and standard error still gets it.
    EXPECT_DEATH(
        {
            engine::setLogSink([](engine::LogLevel, const std::string& tag, const std::string& message) {
                std::fprintf(stderr, "sink %s: %s\n", tag.c_str(), message.c_str());
            });
            ENGINE_ASSERT(1 + 1 == 3, "arithmetic was forgotten");
        },
        "sink Assert: assertion failed: [^\n]*arithmetic was forgotten.*\nE/Assert: assertion failed: "
        "[^\n]*arithmetic was forgotten");
}

}  // namespace
