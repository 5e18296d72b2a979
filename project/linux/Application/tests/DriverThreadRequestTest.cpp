// The request for the GL driver's own thread: asked for only where the caller's environment says
// nothing, and gone from the environment once released.
#include "DriverThreadRequest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace DriverThreadRequestTestCases {

namespace {

// Copies the text out of the environment, because a later setenv or unsetenv may change or free
// what getenv returned. An unset variable gives nullopt and one set to nothing gives an empty
// string; the last row of the case table depends on that difference.
std::optional<std::string> Variable(const char* name) {
    const char* value = getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// The inverse of Variable: a nullopt removes the variable instead of leaving it empty, so a value
// read with one and written with the other comes back unchanged.
void SetVariable(const char* name, const std::optional<std::string>& value) {
    if (value) {
        // The 1 lets setenv replace an existing value; with 0 the previous row's value would stay.
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// Puts back the test process's own two variables.
class DriverThreadRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        mThread = Variable("mesa_glthread");
        mDebug = Variable("MESA_DEBUG");
    }
    void TearDown() override {
        SetVariable("mesa_glthread", mThread);
        SetVariable("MESA_DEBUG", mDebug);
    }

private:
    std::optional<std::string> mThread;
    std::optional<std::string> mDebug;
};

// Each row gives the caller's two values, then what must hold while the request lives. With
// mesa_glthread unset and MESA_DEBUG "flush", the request is made and the thread variable reads
// "true", while "flush" is kept.
TEST_F(DriverThreadRequestTest, AsksOnlyWhereTheCallerSaysNothingAndLeavesNoTrace) {
    struct Case {
        const char* name;
        std::optional<std::string> thread; // the caller's mesa_glthread
        std::optional<std::string> debug;  // the caller's MESA_DEBUG
        bool asked;
        std::optional<std::string> threadDuring;
        std::optional<std::string> debugDuring;
    };
    const Case cases[] = {
        {"nothing set", std::nullopt, std::nullopt, true, "true", "silent"},
        {"the caller keeps the calls on the main thread", "false", std::nullopt, false, "false", std::nullopt},
        {"the caller asks for the thread itself", "true", "flush", false, "true", "flush"},
        {"the caller's own debug flags", std::nullopt, "flush", true, "true", "flush"},
        {"an empty value is the caller's choice", "", std::nullopt, false, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are written for each row, the unset ones too, so nothing is carried over
        // from the row before.
        SetVariable("mesa_glthread", c.thread);
        SetVariable("MESA_DEBUG", c.debug);
        {
            shell::DriverThreadRequest request;
            EXPECT_EQ(request.Asked(), c.asked);
            EXPECT_EQ(Variable("mesa_glthread"), c.threadDuring);
            EXPECT_EQ(Variable("MESA_DEBUG"), c.debugDuring);
            request.Release();
            EXPECT_FALSE(request.Asked());
            EXPECT_EQ(Variable("mesa_glthread"), c.thread);
            EXPECT_EQ(Variable("MESA_DEBUG"), c.debug);
        }
        // Released twice (explicitly, then by its end): the caller's values stay.
        EXPECT_EQ(Variable("mesa_glthread"), c.thread);
        EXPECT_EQ(Variable("MESA_DEBUG"), c.debug);
    }
}

TEST_F(DriverThreadRequestTest, ItsEndReleasesIt) {
    // Clears both variables first, so the outcome does not depend on the environment the test
    // process was started with.
    unsetenv("mesa_glthread");
    unsetenv("MESA_DEBUG");
    {
        shell::DriverThreadRequest request;
        EXPECT_TRUE(request.Asked());
    }
    EXPECT_EQ(Variable("mesa_glthread"), std::nullopt);
    EXPECT_EQ(Variable("MESA_DEBUG"), std::nullopt);
}

} // namespace

} // namespace DriverThreadRequestTestCases
