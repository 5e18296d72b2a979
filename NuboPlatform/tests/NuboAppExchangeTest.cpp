// The adapters' shared pieces of the URL exchange: request states, answer paths, codes.

#include "NuboAppExchange.h"

#include <gtest/gtest.h>

#include <string>

namespace NuboAppExchangeTestCases {

namespace {

TEST(NuboAppExchangeTest, StatesAreFreshHexOfSixteenBytes) {
    const std::string first = NuboAppExchange::NewState();
    const std::string second = NuboAppExchange::NewState();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);
}

TEST(NuboAppExchangeTest, AnswerPathsAndQueryParts) {
    const std::pair<std::string, std::string> paths[] = {
        {"corvane1://zimo_m/login?state=S", "zimo_m/login"},
        {"ost1://sendresp/?errCode=0", "sendresp/"},
        {"ost1://oauth#frag?x=1", "oauth"},
        {"ost1://oauth", "oauth"},
        {"mailto:x?y=1", ""},
        {"", ""},
    };
    for (const auto& c : paths) {
        EXPECT_EQ(NuboAppExchange::AnswerPath(c.first), c.second) << c.first;
    }
    EXPECT_EQ(NuboAppExchange::QueryPart("title", "a b&c=d"), "&title=a%20b%26c%3Dd");
    EXPECT_EQ(NuboAppExchange::QueryPart("title", ""), "&title=");
    EXPECT_EQ(NuboAppExchange::QueryPart("title", nullptr), "");
}

TEST(NuboAppExchangeTest, CodesAreWholeDecimalNumbersInRange) {
    const struct {
        std::string text;
        bool ok;
        int32_t code;
    } cases[] = {
        {"0", true, 0},
        {"-4", true, -4},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1x", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        int32_t code = 0;
        EXPECT_EQ(NuboAppExchange::ParseCode(c.text, code), c.ok) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

} // namespace

} // namespace NuboAppExchangeTestCases
