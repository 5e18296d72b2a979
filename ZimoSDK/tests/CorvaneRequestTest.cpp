/*
 * Pins down how requests are written and answers are read, using fixed inputs and exact expected
 * text. One half covers output: query strings, multipart and form bodies. The other covers input:
 * JSON answers, GB 18030 text, the JSONP wrapper and the URL helpers. The tests share no state and
 * can run in any order; most walk a table of cases and print the failing input.
 */
#include "CorvaneRequest.h"
#include "URLTools.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

namespace CorvaneRequestTestCases {

// Parameters join with "&" when the address already has a query and with "?" otherwise, so an
// empty list still leaves a bare "?". Bytes outside ASCII are escaped one at a time, while "-._~"
// pass unchanged.
TEST(CorvaneRequestTest, SerializesQueriesWithTheEscapeSet) {
    const struct {
        const char* url;
        CorvaneParams params;
        const char* expected;
    } cases[] = {
        {"http://h/p?k=v", {{"a", "x y"}}, "http://h/p?k=v&a=x%20y"},
        {"http://h/p", {{"a", "1"}, {"b", "2"}}, "http://h/p?a=1&b=2"},
        {"http://h/p", {}, "http://h/p?"},
        {"http://h/p",
         {{"s", "!*'();:@&=+$,/?%#[]"}},
         "http://h/p?s=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"http://h/p", {{"u", "\xE4\xBD\xA0-._~"}}, "http://h/p?u=%E4%BD%A0-._~"},
        // Pictures and other data never go into an address; keys are not escaped.
        {"http://h/p", {{"pic", "\x89PNG", true}, {"k y", "v"}}, "http://h/p?k y=v"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CorvaneRequest::serializeURL(c.url, c.params), c.expected) << c.url;
    }
}

// Built from the body's description: the fields in order, the picture part with its file name
// and content type, the closing boundary.
TEST(CorvaneRequestTest, WritesTheMultipartBody) {
    // Must equal the generator's own boundary. Each part opens with "--" and this text; the
    // closing line has "--" after it as well.
    const std::string b = "cl3US7xjnms368MX25zy3d48h1L6fUc1fW59EZQ5";
    // The order matters here: the picture is listed second but written last, and "filename" gets
    // no part of its own, only naming the picture.
    const CorvaneParams withName = {
        {"format", "json"}, {"pic", "JPEG", true}, {"filename", "me.jpg"}, {"title", "\xE4\xBD\xA0"}};
    EXPECT_EQ(CorvaneRequest::generatePostBody(withName),
              "--" + b + "\r\n" + "Content-Disposition: form-data; name=\"format\"\r\n\r\njson" + "\r\n--" +
                  b + "\r\n" + "Content-Disposition: form-data; name=\"title\"\r\n\r\n\xE4\xBD\xA0" +
                  "\r\n--" + b + "\r\n" +
                  "Content-Disposition: form-data; name=\"pic\"; filename=\"me.jpg\"\r\n" +
                  "Content-Type: image/jpeg\r\n\r\nJPEG" + "\r\n--" + b + "--\r\n");
    // An empty file name falls back to "picture".
    const CorvaneParams pictureOnly = {{"pic", "AB", true}, {"filename", ""}};
    EXPECT_EQ(CorvaneRequest::generatePostBody(pictureOnly),
              "--" + b + "\r\n" + "Content-Disposition: form-data; name=\"pic\"; filename=\"picture\"\r\n" +
                  "Content-Type: image/jpeg\r\n\r\nAB" + "\r\n--" + b + "--\r\n");
}

// Values are escaped as in a query, so "&=" becomes %26%3D and cannot split a pair. No parameters
// give an empty body, without the "?" an address would get.
TEST(CorvaneRequestTest, WritesTheFormBody) {
    EXPECT_EQ(CorvaneRequest::generateOtherPostBody({{"a", "x y"}, {"b", "&="}}), "a=x%20y&b=%26%3D");
    EXPECT_EQ(CorvaneRequest::generateOtherPostBody({}), "");
}

TEST(CorvaneRequestTest, ReadsAnswers) {
    const struct {
        std::string bytes;
        bool result;
        int64_t error; // 0: none
        // Member the result must hold; null skips the look-up.
        const char* check;
    } cases[] = {
        {"true", true, 0, "result"},
        {"false", false, 10000, nullptr},
        {R"({"error":"bad"})", false, 10000, nullptr},
        {R"({"error_code":100030,"x":1})", false, 100030, nullptr},
        {R"({"ret":0,"error_msg":"odd"})", true, 10000, "ret"},
        {R"({"ret":0,"error_reason":"odd"})", true, 10000, "ret"},
        {R"({"ret":0,"nickname":"n"})", true, 0, "nickname"},
        {R"([1,2,{"error":1}])", true, 0, nullptr},        // a list comes back unchecked
        {"callback( {\"ret\":0} );\n", false, 0, nullptr}, // JSONP is no JSON here
        {"not json", false, 0, nullptr},
        {std::string(100, '['), false, 0, nullptr}, // nesting past the reader's limit
        {R"({"error_code":18446744073709551615})", false, 0, nullptr},
        // A code beyond 64 signed bits, whatever its form, is no code the table knows.
        {R"({"error_code":9223372036854775808})", false, 0, nullptr},
        {R"({"error_code":-9223372036854775808})", false, INT64_MIN, nullptr},
        {R"({"error_code":2.2e23})", false, 0, nullptr},
        {R"({"error_code":1e300})", false, 0, nullptr},
        {R"({"error_code":100030.5})", false, 0, nullptr},
        {R"({"error_code":"100030"})", false, 100030, nullptr},
        {R"({"error_code":"-2.2e23"})", false, 0, nullptr},
        {R"({"error_code":"99999999999999999999"})", false, 0, nullptr},
        {"\xC4\xE3\xBA\xC3", false, 0, nullptr}, // GB 18030 text that is no JSON
    };
    for (const auto& c : cases) {
        // A fresh error for each case, so a code left by an earlier one cannot reach a case that
        // expects 0.
        CorvaneError error;
        const auto result = CorvaneRequest::parseJsonResponse(c.bytes, &error);
        EXPECT_EQ(result.has_value(), c.result) << c.bytes;
        // Result and code are checked apart because they vary independently: "ret" with
        // "error_msg" gives both a result and 10000, while unreadable text gives neither. A code
        // of 0 alone is therefore no sign of success.
        EXPECT_EQ(error.code, c.error) << c.bytes;
        if (c.error != 0) {
            EXPECT_EQ(error.domain, "corvaneErrDomain");
        }
        // The list case passes null because JsonCpp's isMember does not accept an array.
        if (result && c.check != nullptr) {
            EXPECT_TRUE(result->isMember(c.check)) << c.bytes;
        }
    }
    // Without an error slot the same forms give nothing and no fault.
    EXPECT_FALSE(CorvaneRequest::parseJsonResponse("false", nullptr));
    EXPECT_FALSE(CorvaneRequest::parseJsonResponse(R"({"error_code":"7"})", nullptr));
}

TEST(CorvaneRequestTest, ReadsGb18030Answers) {
    // {"nickname":"你好"} with the name in GB 18030 (C4 E3 BA C3).
    const std::string gb = std::string("{\"nickname\":\"") + "\xC4\xE3\xBA\xC3" + "\"}";
    const auto result = CorvaneRequest::parseJsonResponse(gb, nullptr);
    // Stops here on failure, since the next line dereferences the result.
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)["nickname"].asString(), "\xE4\xBD\xA0\xE5\xA5\xBD");
    // Text that is already valid UTF-8 comes back unchanged.
    EXPECT_EQ(CorvaneRequest::answerText("plain"), std::optional<std::string>("plain"));
}

TEST(CorvaneRequestTest, CutsJsonpWithinTheText) {
    const struct {
        std::string text;
        std::optional<std::string> json;
    } cases[] = {
        {"callback( {\"a\":1} );", std::string("{\"a\":1}")},
        {"callback( );", std::nullopt},     // 12 characters: no result
        {"callback", std::nullopt},         // 8
        {"callback(  );", std::string("")}, // 13: an empty cut
        {"callbac", std::nullopt},
        {"other( {\"a\":1} );\n", std::nullopt},
    };
    for (const auto& c : cases) {
        // The cut drops ten characters in front and three behind: the first case has 20, leaving
        // the 7 of {"a":1}. Thirteen leave an empty string, which differs from no result, and a
        // text not starting with "callback" gives none.
        EXPECT_EQ(CorvaneRequest::cutJsonp(c.text), c.json) << c.text;
    }
}

TEST(CorvaneRequestTest, URLToolsParseAndBuild) {
    // Pairs without "=" or with an empty key are dropped, and values are unescaped, so %41 reads
    // as "A".
    const auto dict = URLTools::dictionaryByParseUrlFromSeparator("a?x=1&y&=3&z=%41", "?");
    EXPECT_EQ(dict, (std::map<std::string, std::string>{{"x", "1"}, {"z", "A"}}));
    // Without the separator nothing is read, even though "x=1" is there.
    EXPECT_TRUE(URLTools::dictionaryByParseUrlFromSeparator("a&x=1", "?").empty());
    // This escape set differs from serializeURL's: "@" and "'" stay, "!" becomes %21.
    EXPECT_EQ(URLTools::GetURLWithParam("http://h/p?q=1", {{"a", "x y"}, {"b", "@'!"}}),
              std::optional<std::string>("http://h/p?q=1?a=x%20y&b=@'%21"));
    EXPECT_EQ(URLTools::GetURLWithParam("", {{"a", "1"}}), std::nullopt);
    // An escape already present is kept, not turned into %2520.
    EXPECT_EQ(URLTools::stringByEncodeUrl("a%20b c"), "a%20b%20c");
    EXPECT_EQ(URLTools::trim(" \t x y \n"), "x y");
    // The last path component is taken, ignoring the trailing slash; text without a slash names no
    // permission.
    EXPECT_EQ(URLTools::parsePermissionFromURL("https://h/share/add_share/"),
              std::optional<std::string>("add_share"));
    EXPECT_EQ(URLTools::parsePermissionFromURL(" / "), std::nullopt);
    EXPECT_EQ(URLTools::parsePermissionFromURL("name"), std::nullopt);
}

} // namespace CorvaneRequestTestCases
