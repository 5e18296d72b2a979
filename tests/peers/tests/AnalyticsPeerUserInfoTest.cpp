#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerTestBytes.h"
#include "AnalyticsPeerUserInfo.h"

namespace AnalyticsPeerUserInfoTestCases {

using testpeers::AnalyticsPeerTestBytes;
using Values = std::vector<std::pair<std::string, std::string>>;

// guid "G", proceName "halvorn", imei "", mac "a\"b".
const std::string kIdentity = "06 01 47 16 07 68 61 6C 76 6F 72 6E 26 00 36 03 61 22 62 ";

TEST(AnalyticsPeerUserInfoTest, TheBodyReadsFieldByField) {
    const struct {
        const char* name;
        int64_t cmd;
        std::string body;
        bool carries;
        Values values;
        const char* problem; // null: the body reads
    } cases[] = {
        {"byte array values", 110,
         kIdentity + "48 00 02 06 0A 43 72 61 73 68 43 6F 75 6E 74 1D 00 00 01 31 "
                     "06 0A 53 74 61 72 74 43 6F 75 6E 74 1D 00 00 02 31 32",
         true, {{"CrashCount", "1"}, {"StartCount", "12"}}, nullptr},
        // The other form a bytes field may take: a list of int8 fields, the zero head among them.
        {"list values", 110, kIdentity + "48 00 01 06 01 6B 19 00 02 00 31 0C", true, {{"k", std::string("1\0", 2)}},
         nullptr},
        {"empty map", 110, kIdentity + "48 0C", true, {}, nullptr},
        {"no map", 110, kIdentity, true, {}, nullptr},
        {"another command", 206, kIdentity, false, {}, nullptr},
        {"guid a number", 110, "00 05", false, {}, "guid is of type 0"},
        {"map a list", 110, kIdentity + "49 0C", false, {}, "valueMap is of type 9"},
        {"value a string", 110, kIdentity + "48 00 01 06 01 6B 16 01 31", false, {}, "a map value is of type 6"},
        {"keys falling", 110, kIdentity + "48 00 02 06 01 62 1D 00 00 01 31 06 01 61 1D 00 00 01 31", false, {},
         "out of order"},
        {"cut short", 110, "06 05 47", false, {}, "past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testpeers::AnalyticsPeerRequest request;
        request.cmd = c.cmd;
        request.buffer = AnalyticsPeerTestBytes(c.body);
        if (c.problem != nullptr) {
            try {
                testpeers::AnalyticsPeerUploadUserInfo(request);
                ADD_FAILURE() << "read";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
            }
            continue;
        }
        const std::optional<testpeers::AnalyticsPeerUserInfo> info = testpeers::AnalyticsPeerUploadUserInfo(request);
        ASSERT_EQ(info.has_value(), c.carries);
        if (!c.carries) {
            continue;
        }
        EXPECT_EQ(info->guid, "G");
        EXPECT_EQ(info->proceName, "halvorn");
        EXPECT_EQ(info->imei, "");
        EXPECT_EQ(info->mac, "a\"b");
        EXPECT_EQ(info->values, c.values);
    }
}

TEST(AnalyticsPeerUserInfoTest, TheLogTextQuotesEveryText) {
    testpeers::AnalyticsPeerUserInfo info;
    info.guid = "G";
    info.proceName = "halvorn";
    info.mac = "a\"b\\";
    EXPECT_EQ(testpeers::AnalyticsPeerUserInfoText(info),
              ", user info guid \"G\" proceName \"halvorn\" imei \"\" mac \"a\\x22b\\x5C\" map {}");
    info.values = {{"CrashCount", "1"}, {"k", std::string("\n\xFF", 2)}};
    EXPECT_EQ(testpeers::AnalyticsPeerUserInfoText(info),
              ", user info guid \"G\" proceName \"halvorn\" imei \"\" mac \"a\\x22b\\x5C\" map \"CrashCount\" \"1\" "
              "\"k\" \"\\x0A\\xFF\"");
}

} // namespace AnalyticsPeerUserInfoTestCases
