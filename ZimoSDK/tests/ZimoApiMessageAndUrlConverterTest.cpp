/*
 * Checks both directions of the conversion between messages and the addresses that the two apps
 * open. Outgoing tests wrap an object in a message, convert it, and look at the address and at the
 * large data that the conversion leaves in ZimoApiDatastore. Incoming tests hand over answer and
 * request addresses and look at the message type and object that come back. The large data is
 * shared state that outlives a conversion, so a test reads it right after the conversion it
 * belongs to.
 */
#include "ZimoApiMessageAndUrlConverter.h"
#include "HostKeyedArchive.h"
#include "ZimoOpenApiUtility.h"
#include "ZimoSdkTestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace ZimoApiMessageAndUrlConverterTestCases {

using Converter = ZimoApiMessageAndUrlConverter;

class ZimoApiMessageAndUrlConverterTest : public zimosdktest::ZimoSdkFixture {};

std::string B64(const std::string& text) {
    return ZimoOpenApiUtility::base64EncodedStringWithUTF8String(text);
}

// The message is kept in a local because the converter gets a bare pointer, which has to stay
// valid for the whole call. The object may be null, and the result is then empty as well.
std::optional<std::string> Convert(std::shared_ptr<ZimoApiObject> object, uint32_t type = 5) {
    const auto message = ZimoApiMessage::messageWithObject(std::move(object), type);
    return Converter::urlWithMessage(message.get());
}

std::shared_ptr<ZimoApiNewsObject> News(const std::string& title, const std::string& url) {
    return ZimoURLObjectWith<ZimoApiNewsObject>(url, title, "d", std::nullopt, std::nullopt, 3);
}

TEST_F(ZimoApiMessageAndUrlConverterTest, ANewsShareHasTheWholeQuery) {
    auto news = ZimoURLObjectWith<ZimoApiNewsObject>("http://x/n?a=1", "\xE6\xA0\x87", "Run",
                                                     std::string("PNG"), std::nullopt, 3);
    news->cflag = 2;
    // The converter is given a bare pointer to the news object. It is taken back before the first
    // ASSERT, which could leave the test and destroy the object while the pointer is still set.
    Converter::setCurrentConversionObject(news.get());
    const auto url = Convert(news);
    Converter::setCurrentConversionObject(nullptr);
    ASSERT_TRUE(url);
    // Comparing the whole string also fixes the order of the parameters. Texts and the link travel
    // in base64, so "Run" becomes UnVu, while cflag is written as a plain number. The picture
    // itself is not in the address, which just says that the object lies on the pasteboard.
    EXPECT_EQ(*url,
              "mzimoapi://share/to_fri?src_type=app&version=1&callback_type=scheme&callback_name=Zimo000F4241"
              "&title=5qCH&description=UnVu&thirdAppDisplayName=SGFsdm9ybg==&file_type=news"
              "&url=aHR0cDovL3gvbj9hPTE=&objectlocation=pasteboard&cflag=2");
    // The preview lies on the large-data pasteboard as {"previewimagedata"}.
    const auto large = ZimoApiDatastore::instance().getApiLargeData();
    ASSERT_TRUE(large);
    ASSERT_NE(large->FindData("previewimagedata"), nullptr);
    EXPECT_EQ(*large->FindData("previewimagedata"), "PNG");
    // A news share has a preview but no content of its own, so this entry must be absent.
    EXPECT_EQ(large->Find("file_data"), nullptr);
}

TEST_F(ZimoApiMessageAndUrlConverterTest, LimitsHoldAtTheirBounds) {
    const std::string kb = std::string(1048576, 'p');
    const auto withTitle = [](size_t n) { return News(std::string(n, 't'), "http://x"); };
    const auto withDesc = [](size_t n) {
        auto o = News("t", "http://x");
        o->description = std::string(n, 'd');
        return o;
    };
    const auto withPreview = [](size_t n) {
        auto o = News("t", "http://x");
        o->previewImageData = std::string(n, 'p');
        return o;
    };
    const auto withURL = [](size_t n) { return News("t", "http://" + std::string(n - 7, 'u')); };
    const auto withText = [](size_t n) { return ZimoApiTextObject::objectWithText(std::string(n, 'x')); };
    const auto withFile = [](size_t n) {
        return ZimoExtendObjectWith<ZimoApiExtendObject>(std::string(n, 'f'), std::nullopt, "", "");
    };
    const auto withPicturePreview = [](size_t n) {
        return ZimoExtendObjectWith<ZimoApiImageObject>(std::string("P"), std::string(n, 'p'), "", "");
    };
    // Each maker builds an object that is valid except for the one field whose length it is given,
    // so a refusal can be put down to that field.
    const struct {
        const char* what;
        std::function<std::shared_ptr<ZimoApiObject>(size_t)> make;
        size_t limit;
    } cases[] = {
        {"title", withTitle, 128},
        {"description", withDesc, 512},
        {"text", withText, 1536},
        {"file", withFile, 5242880},
        {"preview", withPreview, 1048576},
        {"picture preview", withPicturePreview, 1048576},
        {"url", withURL, 512},
    };
    for (const auto& c : cases) {
        // The limits are inclusive: a title of 128 characters converts and one of 129 does not.
        EXPECT_TRUE(Convert(c.make(c.limit))) << c.what;
        EXPECT_FALSE(Convert(c.make(c.limit + 1))) << c.what;
    }
    // A title counts characters, not bytes: 128 three-byte characters pass.
    std::string wide;
    for (int i = 0; i < 128; ++i) {
        wide += "\xE6\xA0\x87";
    }
    // These 128 characters take 384 bytes, three times what a limit in bytes would let through.
    EXPECT_TRUE(Convert(News(wide, "http://x")));
}

TEST_F(ZimoApiMessageAndUrlConverterTest, KindsChooseTheirForm) {
    auto odd = News("t", "http://x");
    // A content type without a name of its own does not stop the share; it goes out as "unknown".
    odd->targetContentType = 7;
    const auto oddUrl = Convert(odd);
    ASSERT_TRUE(oddUrl);
    EXPECT_NE(oddUrl->find("&file_type=unknown&"), std::string::npos);

    auto audio =
        ZimoURLObjectWith<ZimoApiAudioObject>("http://a", "t", std::nullopt, std::nullopt, "http://p", 1);
    audio->flashURL = "http://f";
    const auto audioUrl = Convert(audio);
    ASSERT_TRUE(audioUrl);
    EXPECT_NE(audioUrl->find("&file_type=audio&"), std::string::npos);
    // Both extra addresses are encoded in base64 like the main link, so their own "&" or "="
    // cannot break up the query.
    EXPECT_NE(audioUrl->find("&previewimageUrl=" + B64("http://p")), std::string::npos);
    EXPECT_NE(audioUrl->find("&flashurl=" + B64("http://f")), std::string::npos);

    const auto text = Convert(ZimoApiTextObject::objectWithText("hi"), 4);
    ASSERT_TRUE(text);
    // Text travels inside the address, "hi" as aGk=, and needs no pasteboard. Type 4 adds the
    // parameter that marks the message as a response from the app.
    EXPECT_NE(text->find("&file_type=text&file_data=aGk=&messagetype=responsefromapp"), std::string::npos);

    auto common = std::make_shared<ZimoApiCommonContentObject>();
    common->previewImageData = "PRE";
    common->textArray = {"a", "b"};
    EXPECT_FALSE(Convert(common)); // two texts
    common->textArray = {"a"};
    const auto commonUrl = Convert(common);
    ASSERT_TRUE(commonUrl);
    EXPECT_NE(commonUrl->find("&file_type=common&objectlocation=pasteboard"), std::string::npos);
    const auto large = ZimoApiDatastore::instance().getApiLargeData();
    // Composed content lies under "file_data" as a keyed archive of a dictionary. Reading it back
    // through objectWithDictionary shows that the receiving side accepts what was written.
    ASSERT_TRUE(large && large->FindData("file_data"));
    const auto dict = host::ReadKeyedArchive(*large->FindData("file_data"));
    ASSERT_TRUE(dict);
    EXPECT_TRUE(ZimoApiCommonContentObject::objectWithDictionary(*dict));

    auto chat = std::make_shared<ZimoApiPARLObject>();
    // A chat has no address without a uin, so the conversion fails until one is set.
    EXPECT_FALSE(Convert(chat));
    chat->uin = "12345";
    const auto chatUrl = Convert(chat);
    ASSERT_TRUE(chatUrl);
    // Searching backwards from position 0 can match at the very start alone, so this tests a
    // prefix. The display name that follows is left open.
    EXPECT_EQ(chatUrl->rfind(
                  "mzimoparl://im/chat?chat_type=parl&src_type=app&version=1&uin=12345&callback_type=scheme"
                  "&callback_name=Zimo000F4241&thirdAppDisplayName=",
                  0),
              0u);

    // A result object, a missing message and a message without an object each end without an
    // address.
    EXPECT_FALSE(Convert(std::make_shared<ZimoApiResultObject>()));
    EXPECT_FALSE(Converter::urlWithMessage(nullptr));
    EXPECT_FALSE(Convert(nullptr));
}

// A text share leaves no earlier picture behind for the app to take with it.
TEST_F(ZimoApiMessageAndUrlConverterTest, ATextShareClearsTheLargeData) {
    // The picture share comes first and its large data is confirmed, since otherwise the last
    // check would also pass if nothing had ever been stored.
    ASSERT_TRUE(Convert(ZimoExtendObjectWith<ZimoApiImageObject>(std::string("P"), std::nullopt, "", "")));
    ASSERT_TRUE(ZimoApiDatastore::instance().getApiLargeData());
    ASSERT_TRUE(Convert(ZimoApiTextObject::objectWithText("hi")));
    EXPECT_FALSE(ZimoApiDatastore::instance().getApiLargeData());
}

TEST_F(ZimoApiMessageAndUrlConverterTest, DecodesTheAppsAnswers) {
    // An answer with just an error code still gives a full result object. The missing description
    // stays unset, which differs from an empty one.
    const auto only = Converter::messageWithUrl("Zimo000F4241://response_from_zimo?error=-4");
    ASSERT_TRUE(only);
    EXPECT_EQ(only->type, 6u);
    const auto result = std::dynamic_pointer_cast<ZimoApiResultObject>(only->object);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, "-4");
    EXPECT_EQ(result->errorDescription, std::nullopt);

    // The description arrives in base64 and is decoded, while the extend info is taken as it
    // stands.
    const auto full = Converter::messageWithUrl(
        "Zimo000F4241://response_from_zimo?error=0&error_description=" + B64("\xE5\xA5\xBD") +
        "&error_extend_info=x=y");
    const auto fullResult = std::dynamic_pointer_cast<ZimoApiResultObject>(full->object);
    ASSERT_TRUE(fullResult);
    EXPECT_EQ(fullResult->errorDescription, "\xE5\xA5\xBD");
    EXPECT_EQ(fullResult->extendInfo, "x=y"); // split at the first "=" only

    const auto pick = Converter::messageWithUrl("Zimo000F4241://request_from_zimo/pick?a=1");
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->type, 3u);
    // A pick request asks for content and carries none, so the message has a type but a null
    // object.
    EXPECT_EQ(pick->object, nullptr);

    // A view request brings its content along: file_type picks the class of the object, and both
    // the text and the title are decoded from base64.
    const auto view = Converter::messageWithUrl(
        "Zimo000F4241://request_from_zimo/view?file_type=text&file_data=" + B64("hey") +
        "&title=" + B64("T"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->type, 1u);
    const auto text = std::dynamic_pointer_cast<ZimoApiTextObject>(view->object);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "hey");
    EXPECT_EQ(text->title, "T");

    // In turn: no query, a query without "=", an unknown host, an unknown path, an empty host, no
    // scheme and an empty address. The result is a null message, so callers must test for it
    // before reading the type.
    for (const char* none : {"Zimo000F4241://response_from_zimo", "Zimo000F4241://response_from_zimo?novalue",
                             "Zimo000F4241://other?error=0", "Zimo000F4241://request_from_zimo/else?a=1",
                             "Zimo000F4241://?error=0", "no scheme at all", ""}) {
        EXPECT_EQ(Converter::messageWithUrl(none), nullptr) << none;
    }
}

TEST_F(ZimoApiMessageAndUrlConverterTest, TheDecoderSplitsAddresses) {
    const auto decoder = ZimoApiURLDecoder::decoderWithUrl("s://h/p/q?a=1=2&b&=3&c=#frag");
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->scheme, "s");
    EXPECT_EQ(decoder->host, "h");
    EXPECT_EQ(decoder->path, "/p/q");
    // The value runs on after the first "=", giving "1=2". A part without "=", here b, is dropped,
    // but an empty name or an empty value is kept. The fragment does not end up in the value of c.
    EXPECT_EQ(decoder->queryItem, (ZimoQueryItems{{"a", "1=2"}, {"", "3"}, {"c", ""}}));
}

} // namespace ZimoApiMessageAndUrlConverterTestCases
