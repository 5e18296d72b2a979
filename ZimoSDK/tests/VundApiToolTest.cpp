/*
 * Pins down the helpers that encode login tokens, draw random keys, describe the library and
 * translate server or URL-loading errors into its own codes. Several tests walk a table of inputs
 * and expected results and print the row that fails. The helpers are called without an object, so
 * the sequence counter and the bundle info path outlive a single test; the resource test therefore
 * resets the path when it ends.
 */
#include "VundApiTool.h"
#include "HostBundleInfo.h"
#include "VundOpenSDKErrorUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace VundApiToolTestCases {

TEST(VundApiToolTest, TokensRoundTripAndOddLengthsFail) {
    const std::string key = "a1b2";
    // The explicit length of 2 keeps the leading zero byte, which would otherwise end the string
    // and leave it empty.
    for (const std::string& token :
         std::vector<std::string>{"", "t", "ACCESS-token_0123456789", std::string("\x00\xFF", 2)}) {
        const auto encoded = VundApiTool::encryAccessToken(token, key);
        ASSERT_TRUE(encoded);
        // Each byte becomes two hexadecimal digits, so the 23-character token encodes to 46.
        EXPECT_EQ(encoded->size(), token.size() * 2);
        EXPECT_EQ(VundApiTool::decodeAccessToken(encoded, key), token);
    }
    // Hand-made: "A" (0x41) ^ "a" (0x61) = 0x20, "B" ^ "1" = 0x73.
    EXPECT_EQ(VundApiTool::encryAccessToken(std::string("AB"), "a1"), std::optional<std::string>("2073"));
    EXPECT_EQ(VundApiTool::decodeAccessToken(std::string("2073"), "a1"), std::optional<std::string>("AB"));
    // Another key gives other text, not a failure: 0x20 ^ "A" (0x41) is 0x61, "a", while the
    // second byte still meets "1" and stays "B". A caller cannot detect a wrong key from the
    // result being present.
    EXPECT_EQ(VundApiTool::decodeAccessToken(std::string("2073"), "A1"), std::optional<std::string>("aB"));
    EXPECT_EQ(VundApiTool::decodeAccessToken(std::string("207"), key), std::nullopt);
    EXPECT_EQ(VundApiTool::decodeAccessToken(std::nullopt, key), std::nullopt);
    EXPECT_EQ(VundApiTool::decodeAccessToken(std::string("20"), ""), std::nullopt);
    EXPECT_EQ(VundApiTool::decodeAccessToken(std::string(""), key), std::optional<std::string>(""));
}

TEST(VundApiToolTest, HexPairsReadBothCases) {
    const struct {
        const char* pair;
        // The value is high digit times 16 plus low digit, so "aB" is 10 * 16 + 11 = 171. A text
        // of the wrong length also gives 0, the same as "00", so callers must check the length
        // themselves.
        int value;
    } cases[] = {{"00", 0}, {"ff", 255}, {"FF", 255}, {"aB", 171}, {"9a", 154}, {"f", 0}, {"fff", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(VundApiTool::NSString16toNSNumber(c.pair), c.value) << c.pair;
    }
}

TEST(VundApiToolTest, PerLoginKeysAreShortEvenLowercaseHex) {
    std::set<size_t> lengths;
    for (int i = 0; i < 400; ++i) {
        const std::string key = VundApiTool::random16Str();
        // The bounds and the even size leave eight possible lengths, 2 to 16, which is what the
        // final count relies on.
        ASSERT_GE(key.size(), 2u);
        ASSERT_LE(key.size(), 16u);
        ASSERT_EQ(key.size() % 2, 0u);
        ASSERT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
        lengths.insert(key.size());
    }
    EXPECT_EQ(lengths.size(), 8u); // every even length turns up in 400 draws
}

TEST(VundApiToolTest, SdkInfoAndCounters) {
    const auto info = VundApiTool::SDKInfo();
    EXPECT_EQ(info.at("sdkv"), "1.5");
    EXPECT_EQ(info.at("sdkp"), "i");
    EXPECT_FALSE(info.at("status_machine").empty());
    // These two entries need only exist; unlike "status_machine", an empty value would pass.
    EXPECT_EQ(info.count("status_os"), 1u);
    EXPECT_EQ(info.count("status_version"), 1u);
    // The counter comes back as text, and only the step between two calls is checked, so its
    // starting value does not matter.
    const unsigned long first = std::stoul(VundApiTool::seq());
    EXPECT_EQ(std::stoul(VundApiTool::seq()), first + 1);
    EXPECT_FALSE(VundApiTool::isRegistSchemeInfoPlistFile(""));
}

TEST(VundApiToolTest, ServerCodesMapToLibraryCodes) {
    const struct {
        int64_t server;
        // Neighbouring codes differ (100015 gives 3, 100016 gives 8), so the mapping cannot be
        // reduced to one range. In these rows the codes without a specific meaning, such as 99999
        // and -1, give 8, and only 0 gives 0.
        int32_t code;
    } cases[] = {{0, 0},      {100030, 3}, {100031, 4}, {100032, 8}, {99999, 8},  {100014, 3}, {100015, 3},
                 {100016, 8}, {100023, 3}, {100027, 3}, {100028, 8}, {100000, 8}, {-1, 8}};
    for (const auto& c : cases) {
        const VundOpenSDKError error = VundOpenSDKErrorUtil::openSDKErrorWithCommonServerCode(c.server);
        EXPECT_EQ(error.ret, c.code) << c.server;
        EXPECT_EQ(error.msg, *VundOpenSDKErrorUtil::openSDKErrorMsgForErrorCode(c.code));
    }
    // Code 14 is not passed through: it turns into 1 with the unknown-error text, while the extra
    // text is kept. 0x10000 below does keep its value.
    const VundOpenSDKError unknown = VundOpenSDKErrorUtil::openSDKErrorWithCode(14, "extra");
    EXPECT_EQ(unknown.ret, 1);
    EXPECT_EQ(unknown.msg, "未知错误");
    EXPECT_EQ(unknown.extraInfo, "extra");
    EXPECT_EQ(VundOpenSDKErrorUtil::openSDKErrorWithCode(0x10000).ret, 0x10000);
    EXPECT_EQ(VundOpenSDKErrorUtil::openSDKErrorWithCode(-2).msg, "不支持的接口");
    const APIResponse response = VundOpenSDKErrorUtil::apiResponseFromErrorCode(5);
    EXPECT_EQ(response.detailRetCode, 5);
    // The error goes into detailRetCode and retCode remains 0, so retCode alone does not reveal
    // this failure.
    EXPECT_EQ(response.retCode, 0);
    EXPECT_EQ(response.errorMsg, "网络异常或没有网络");
}

TEST(VundApiToolTest, URLErrorsMapToLibraryCodes) {
    const struct {
        int64_t error;
        // -3000 and -3007 both give 11, but -3008, one step further, drops to 1, the same result
        // as for 0.
        int32_t code;
    } cases[] = {{-1009, 5},  {-999, 1},   {-1001, 9},  {-3007, 11}, {-3000, 11}, {-3008, 1}, {-1100, 11},
                 {-1021, 11}, {-1008, 11}, {-2000, 10}, {-1206, 10}, {-1012, 10}, {-1019, 5}, {-1003, 5},
                 {-1016, 7},  {-1014, 12}, {-1007, 12}, {-1002, 6},  {-1000, 6},  {0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(VundOpenSDKErrorUtil::filterURLErrorCode(c.error), c.code) << c.error;
    }
    // A system error: only the URL-loading domain maps its codes; the description rides along.
    const VundOpenSDKError offline =
        VundOpenSDKErrorUtil::openSDKErrorFromOSError("URLLoadingErrorDomain", -1009, std::string("offline"));
    EXPECT_EQ(offline.ret, 5);
    EXPECT_EQ(offline.msg, "网络异常或没有网络");
    EXPECT_EQ(offline.extraInfo, "offline");
    const VundOpenSDKError other = VundOpenSDKErrorUtil::openSDKErrorFromOSError("POSIXErrorDomain", -1009);
    EXPECT_EQ(other.ret, 1);
    EXPECT_EQ(other.msg, "未知错误");
    // An omitted description stays absent instead of becoming empty text.
    EXPECT_FALSE(other.extraInfo.has_value());
}

// The library's own resources are the bundle's "corvaneSDKResource" dictionary, when it is one.
TEST(VundApiToolTest, TheResourceDictionaryMustBeADictionary) {
    // A writable array is required because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/zimo-resource-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string info = std::string(dir) + "/Info.plist";
    using host::PlistValue;
    const struct {
        const char* what;
        PlistValue::Dict entries;
        const char* navigationBar; // null: no dictionary
    } rows[] = {
        {"a dictionary", {{"corvaneSDKResource", PlistValue::MakeDict({{"NavigationBar", PlistValue::String("bar.png")}})}},
         "bar.png"},
        {"a text", {{"corvaneSDKResource", PlistValue::String("bar.png")}}, nullptr},
        {"absent", {}, nullptr},
    };
    for (const auto& row : rows) {
        // The temporary stream closes at the end of this statement, so the full plist is on disk
        // before the lookup below.
        std::ofstream(info) << host::WritePlist(PlistValue::MakeDict(row.entries));
        host::SetBundleInfoPathForTesting(info);
        const PlistValue::Dict* resources = VundApiTool::getAppDefinePath();
        if (row.navigationBar == nullptr) {
            EXPECT_EQ(resources, nullptr) << row.what;
        } else {
            // Stops here on a null pointer, which the next line would dereference.
            ASSERT_NE(resources, nullptr) << row.what;
            EXPECT_EQ(*resources->at("NavigationBar").AsString(), row.navigationBar) << row.what;
        }
    }
    host::SetBundleInfoPathForTesting("");
    std::filesystem::remove_all(dir);
}

} // namespace VundApiToolTestCases
