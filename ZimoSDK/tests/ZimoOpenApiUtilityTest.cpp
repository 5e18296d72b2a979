#include "ZimoOpenApiUtility.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ZimoOpenApiUtilityTestCases {

TEST(ZimoOpenApiUtilityTest, EncodesWithTheStandardAlphabetAndPadding) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {std::string("\xFB\xFF\xBF", 3), "+/+/"},
        {"\xE4\xBD\xA0", "5L2g"}, // a three-byte UTF-8 character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZimoOpenApiUtility::base64EncodedStringWithData(c.bytes), c.text) << c.text;
    }
}

TEST(ZimoOpenApiUtilityTest, DecodesIgnoringForeignCharactersAndNeedsWholeGroups) {
    const struct {
        const char* text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"Zm9vYg==", std::string("foob")},
        {"Zm9v\nYg ==", std::string("foob")}, // a line break and a blank inside
        {"Zm 9v", std::string("foo")},
        {"Zm8=", std::string("fo")},
        {"+/+/", std::string("\xFB\xFF\xBF", 3)},
        {"Zm9", std::nullopt},  // three alphabet characters
        {"", std::nullopt},     // nothing counted
        {"!!!!", std::nullopt}, // nothing of the alphabet
        {"Zm9vY", std::nullopt},
        // "=" counts as a character of value 0 wherever it stands; only the last group's third
        // and fourth places shorten the output.
        {"Z=9v", std::string("d\x0f\x6f", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZimoOpenApiUtility::dataWithBase64EncodedString(c.text), c.bytes) << c.text;
    }
}

} // namespace ZimoOpenApiUtilityTestCases
