#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "NuboCommonMethods.h"

namespace NuboCommonMethodsTestCases {

using Pairs = std::map<std::string, std::string>;

struct QueryCase {
    const char* url;
    std::optional<Pairs> expected;
};

TEST(NuboCommonMethodsTest, QueryPairsAsTheAppsSendThem) {
    const std::vector<QueryCase> cases = {
        {"", std::nullopt},
        {"corvane1000001://zimo_m/login", Pairs{}},
        {"?x=1", Pairs{}},
        {"g://h?x=1&y=&=2&z=3=4", Pairs{{"x", "1"}, {"z", "3=4"}}},
        {"g://h?a=1&a=2&b", Pairs{{"a", "2"}}},
        {"g://h?&&k=v&", Pairs{{"k", "v"}}},
        {"g://h?t=a%26b", Pairs{{"t", "a%26b"}}},
        {"g://h?q=1?r=2", Pairs{{"q", "1?r=2"}}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(NuboCommonMethods::getKeyValueDictinonaryFromUrlString(c.url), c.expected);
    }
}

} // namespace NuboCommonMethodsTestCases
