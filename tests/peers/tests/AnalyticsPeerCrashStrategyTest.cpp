#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "AnalyticsPeerCrashStrategy.h"
#include "AnalyticsPeerTestBytes.h"

namespace AnalyticsPeerCrashStrategyTestCases {

using testpeers::AnalyticsPeerTestBytes;
using testpeers::BuildAnalyticsPeerCrashStrategy;

// The crash strategy answer as the client reads it: isMerge at tag 0 (the zero head 0x0C for 0,
// else an int8), then the value map at tag 1 only when it has entries.
TEST(AnalyticsPeerCrashStrategyTest, TheStrategyIsWrittenFieldByField) {
    const struct {
        int8_t isMerge;
        std::map<std::string, std::string> valueMap;
        const char* expected;
    } cases[] = {
        {0, {}, "0C"},
        {1, {}, "00 01"},
        {-1, {}, "00 FF"},
        // map head (tag 1, type 8), count 1, key "k" (short string), value 00 FF (byte array:
        // inner head 00, count 2 at tag 0)
        {1, {{"k", std::string("\x00\xFF", 2)}}, "00 01 18 00 01 06 01 6B 1D 00 00 02 00 FF"},
        // two entries in ascending key order
        {0, {{"b", ""}, {"a", "x"}}, "0C 18 00 02 06 01 61 1D 00 00 01 78 06 01 62 1D 00 0C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(BuildAnalyticsPeerCrashStrategy(c.isMerge, c.valueMap), AnalyticsPeerTestBytes(c.expected));
    }
}

} // namespace AnalyticsPeerCrashStrategyTestCases
