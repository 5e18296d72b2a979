/*
 * Checks the conversion of an app id between its decimal form and its "Zimo" form with eight
 * hexadecimal digits, and the script that hands a token to web storage. Both helpers keep their
 * last result in shared state that is read back through separate getters, so the tests set or
 * clear that state before relying on it.
 */
#include "VundAppidConvert.h"
#include "VundWebViewLoadJs.h"

#include <gtest/gtest.h>

namespace VundAppidConvertTestCases {

TEST(VundAppidConvertTest, ConvertsBothFormsAndRefusesTheRest) {
    const struct {
        const char* id;
        const char* connection; // null: refused
        const char* mobile;
    } cases[] = {
        {"1000001", "1000001", "Zimo000F4241"},
        {"Zimo0000ABCD", "43981", "Zimo0000ABCD"},
        {"Zimo0000abcd", "43981", "Zimo0000ABCD"},
        {"4294967295", "4294967295", "ZimoFFFFFFFF"},
        {"0", "0", "Zimo00000000"},
        {"12345678901", nullptr, nullptr}, // 11 digits
        {"4294967296", nullptr, nullptr},  // past 32 bits
        {"Zimo000ABCD", nullptr, nullptr}, // 7 hexadecimal digits
        {"Zimo0000ABCDE", nullptr, nullptr},
        {"zimo0000ABCD", nullptr, nullptr},
        {"Zimo0000ABCG", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"12a", nullptr, nullptr},
        {"-1", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // Converting a valid id first gives a refused one something to wipe out.
        ASSERT_TRUE(VundAppidConvert::InitWithAppId("7"));
        EXPECT_EQ(VundAppidConvert::InitWithAppId(c.id), c.connection != nullptr) << c.id;
        if (c.connection == nullptr) {
            // A refused id leaves no earlier conversion behind.
            EXPECT_FALSE(VundAppidConvert::GetConnectionAppId()) << c.id;
            EXPECT_FALSE(VundAppidConvert::GetMZimoAppId()) << c.id;
        } else {
            EXPECT_EQ(VundAppidConvert::GetConnectionAppId(), c.connection) << c.id;
            EXPECT_EQ(VundAppidConvert::GetMZimoAppId(), c.mobile) << c.id;
        }
    }
}

TEST(VundAppidConvertTest, TheTokenHandOverIsRecordedWithItsValuesQuoted) {
    VundWebViewLoadJs::clear();
    VundWebViewLoadJs::loadJS("", "O", "K");
    EXPECT_FALSE(VundWebViewLoadJs::recordedScript());
    VundWebViewLoadJs::loadJS("1000001", "O\"", "k');alert(1)//\n");
    const auto script = VundWebViewLoadJs::recordedScript();
    ASSERT_TRUE(script);
    // The storage key joins the second argument, an underscore and the app id. The quote and the
    // line break are escaped, so each value stays inside its double-quoted literal; the single
    // quote needs no escape there.
    EXPECT_NE(script->find(R"(localStorage.setItem("O\"_1000001",encodeURIComponent("k');alert(1)//\n")))"),
              std::string::npos)
        << *script;
    VundWebViewLoadJs::clear();
    EXPECT_FALSE(VundWebViewLoadJs::recordedScript());
}

} // namespace VundAppidConvertTestCases
