#include "AppCommunicateData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "HostBinaryPlist.h"
#include "HostPasteboard.h"
#include "OstrellPicture.h"
#include "OstrellTestSupport.h"
#include "OstrellTransport.h"

namespace OstrellCodecTestCases {

namespace {

using host::PlistValue;
using namespace ostrell;
using namespace ostrelltest;

// A small real picture's JPEG.
std::string SmallJpeg() {
    Picture picture;
    picture.width = picture.height = 8;
    picture.rgb.assign(8 * 8 * 3, 0x80);
    return *EncodeJpeg(picture, 0.6);
}

std::shared_ptr<OstrellMediaMessage> ExtendMessage(const std::string& extInfo) {
    auto message = std::make_shared<OstrellMediaMessage>();
    auto object = std::make_shared<OstrellAppExtendObject>();
    object->extInfo = extInfo;
    message->mediaObject = object;
    return message;
}

bool Encodes(const std::function<void(SendMessageToOstrellReq&)>& build, bool version7 = true) {
    SendMessageToOstrellReq req;
    req.message = ExtendMessage("x");
    build(req);
    AppCommunicateData record(version7);
    return record.ReqToData(req);
}

} // namespace

TEST(OstrellCodec, NewObjectsStartWithTheirDefaults) {
    const SendMessageToOstrellReq req;
    EXPECT_EQ(req.scene, 0);
    EXPECT_FALSE(req.bText);
    EXPECT_EQ(BaseResp().errCode, 0);
    EXPECT_EQ(AppCommunicateData(true).result, 1);
}

TEST(OstrellCodec, EveryLimitOfTheExchange) {
    const std::string jpeg = SmallJpeg();
    std::string bigThumb = jpeg;
    // Padding after the picture's end still decodes; the size is what is tested.
    bigThumb.resize(kMaxThumbBytes, '\0');
    struct Case {
        const char* what;
        std::function<void(SendMessageToOstrellReq&)> build;
        bool encodes;
    };
    const auto text = [](size_t n) {
        return [n](SendMessageToOstrellReq& r) {
            r.bText = true;
            r.text = std::string(n, 'a');
        };
    };
    const auto message = [](std::function<void(OstrellMediaMessage&)> f) {
        return [f](SendMessageToOstrellReq& r) { f(*r.message); };
    };
    const auto extend = [](std::function<void(OstrellAppExtendObject&)> f) {
        return [f](SendMessageToOstrellReq& r) {
            auto object = std::make_shared<OstrellAppExtendObject>();
            f(*object);
            r.message->mediaObject = object;
        };
    };
    const Case cases[] = {
        {"text 10240", text(10240), true},
        {"text 10241", text(10241), false},
        {"text empty", text(0), false},
        {"text of 5121 characters of two units each, 10242 units",
         [](SendMessageToOstrellReq& r) {
             r.bText = true;
             std::string t;
             for (int i = 0; i < 5121; ++i) {
                 t += "\xF0\x9F\x98\x80";
             }
             r.text = t;
         },
         false},
        {"title 512", message([](OstrellMediaMessage& m) { m.title = std::string(512, 't'); }), true},
        {"title 513", message([](OstrellMediaMessage& m) { m.title = std::string(513, 't'); }), false},
        {"description 1024", message([](OstrellMediaMessage& m) { m.description = std::string(1024, 'd'); }),
         true},
        {"description 1025", message([](OstrellMediaMessage& m) { m.description = std::string(1025, 'd'); }),
         false},
        {"tag 64", message([](OstrellMediaMessage& m) { m.mediaTagName = std::string(64, 'g'); }), true},
        {"tag 65", message([](OstrellMediaMessage& m) { m.mediaTagName = std::string(65, 'g'); }), false},
        {"thumbnail 32768", message([&](OstrellMediaMessage& m) { m.thumbData = bigThumb; }), true},
        {"thumbnail 32769", message([&](OstrellMediaMessage& m) { m.thumbData = bigThumb + "x"; }), false},
        {"thumbnail not a picture",
         message([](OstrellMediaMessage& m) { m.thumbData = std::string(100, 'p'); }), false},
        {"address 10240", extend([](OstrellAppExtendObject& o) { o.url = std::string(10240, 'u'); }), true},
        {"address 10241", extend([](OstrellAppExtendObject& o) { o.url = std::string(10241, 'u'); }), false},
        {"extension text 2048", extend([](OstrellAppExtendObject& o) { o.extInfo = std::string(2048, 'e'); }),
         true},
        {"extension text 2049", extend([](OstrellAppExtendObject& o) { o.extInfo = std::string(2049, 'e'); }),
         false},
        {"data 10496000", extend([](OstrellAppExtendObject& o) { o.fileData = std::string(10496000, 'f'); }),
         true},
        {"data 10496001", extend([](OstrellAppExtendObject& o) { o.fileData = std::string(10496001, 'f'); }),
         false},
        {"only an extension text", extend([](OstrellAppExtendObject& o) { o.extInfo = ""; }), true},
        {"an empty object", extend([](OstrellAppExtendObject&) {}), false},
        {"no object", message([](OstrellMediaMessage& m) { m.mediaObject = nullptr; }), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encodes(c.build), c.encodes) << c.what;
    }
}

TEST(OstrellCodec, AnAppExtendObjectWithOnlyItsTextCarriesTypeSevenAndTheText) {
    SendMessageToOstrellReq req;
    req.message = ExtendMessage("tag");
    req.scene = 1;
    req.openID = "o";
    AppCommunicateData record(true);
    ASSERT_TRUE(record.ReqToData(req));
    const PlistValue::Dict expected = {
        {"command", PlistValue::String("1010")}, {"returnFromApp", PlistValue::String("0")},
        {"result", PlistValue::String("1")},     {"sdkver", PlistValue::String("1.4")},
        {"objectType", PlistValue::String("7")}, {"extInfo", PlistValue::String("tag")},
        {"scene", PlistValue::String("1")},      {"openID", PlistValue::String("o")},
    };
    EXPECT_EQ(PlistValue::MakeDict(*record.dict), PlistValue::MakeDict(expected));
}

TEST(OstrellCodec, PictureBytesTravelBesideTheDictionaryBeforeVersionSevenAndInsideItFrom) {
    for (const bool version7 : {false, true}) {
        SendMessageToOstrellReq req;
        req.message = std::make_shared<OstrellMediaMessage>();
        auto image = std::make_shared<OstrellImageObject>();
        image->imageData = std::string("\xFF\xD8\xFF", 3);
        req.message->mediaObject = image;
        AppCommunicateData record(version7);
        ASSERT_TRUE(record.ReqToData(req));
        EXPECT_EQ(record.dict->at("objectType"), PlistValue::String("2"));
        EXPECT_EQ(record.fileData.has_value(), !version7) << version7;
        EXPECT_EQ(record.dict->count("fileData"), version7 ? 1u : 0u) << version7;
    }
}

// The request the game sends before version 7, as it lies on the data pasteboard: every byte laid
// out by hand from the binary form (a dictionary, then each key followed by its value).
TEST(OstrellCodec, AnAuthorisationRecordLiesOnTheDataPasteboardInTheseBytes) {
    Scene scene("6.1.3");
    SendAuthReq req;
    req.scope = "a";
    req.state = "b";
    AppCommunicateData record(false);
    ASSERT_TRUE(record.ReqToData(req));
    ASSERT_TRUE(AppCommunicate::SetAppCommunicateData(record, "X", false));
    const std::string expected = BinaryList({
        Dict({1}, {2}),
        Ascii("X"),
        Dict({3, 5, 7, 9, 11, 13}, {4, 6, 8, 10, 12, 14}),
        Ascii("command"),
        Ascii("1030"),
        Ascii("result"),
        Ascii("1"),
        Ascii("returnFromApp"),
        Ascii("0"),
        Ascii("scope"),
        Ascii("a"),
        Ascii("sdkver"),
        Ascii("1.4"),
        Ascii("state"),
        Ascii("b"),
    });
    EXPECT_EQ(host::PasteboardData("ostrell_data", "content"), expected);
    // No file data: the file pasteboard is emptied.
    EXPECT_EQ(host::PasteboardData("ostrell_file", "content"), "");
}

TEST(OstrellCodec, IncomingRecordsDecodeToTheirRequestsAndAnswers) {
    const auto record = [](const PlistValue::Dict& dict,
                           const std::optional<std::string>& fileData = std::nullopt) {
        AppCommunicateData r = AppCommunicateData::FromPropertyList(dict, true);
        r.fileData = fileData;
        return r;
    };
    const auto S = [](const char* text) { return PlistValue::String(text); };

    const AppCommunicateData launch =
        record({{"command", S("2040")}, {"openID", S("o")}, {"account", S("acc")}});
    const std::unique_ptr<BaseReq> launchReq = launch.DataToReq();
    ASSERT_NE(dynamic_cast<LaunchFromOstrellReq*>(launchReq.get()), nullptr);
    EXPECT_EQ(launchReq->openID, "o");
    EXPECT_EQ(launch.conversationAccount, "acc");
    EXPECT_TRUE(launch.returnFromApp); // absent counts as "1"

    const AppCommunicateData shown = record({{"command", S("1010")},
                                             {"objectType", S("7")},
                                             {"extInfo", S("from-share")},
                                             {"returnFromApp", S("0")}});
    const std::unique_ptr<BaseReq> shownReq = shown.DataToReq();
    const auto* show = dynamic_cast<ShowMessageFromOstrellReq*>(shownReq.get());
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(static_cast<OstrellAppExtendObject&>(*show->message->mediaObject).extInfo, "from-share");
    EXPECT_FALSE(shown.returnFromApp);

    // A picture message opens nothing: only the game's own messages do.
    EXPECT_EQ(record({{"command", S("1010")}, {"objectType", S("2")}}, "jpeg").DataToReq(), nullptr);
    EXPECT_EQ(record({{"command", S("1010")}, {"objectType", S("9")}}).DataToReq(), nullptr);

    const AppCommunicateData answer = record({{"command", S("2020")}, {"result", S("-2")}});
    const std::unique_ptr<BaseResp> resp = answer.DataToResp();
    ASSERT_NE(dynamic_cast<SendMessageToOstrellResp*>(resp.get()), nullptr);
    EXPECT_EQ(resp->errCode, -2);
    EXPECT_NE(dynamic_cast<SendAuthResp*>(record({{"command", S("2030")}}).DataToResp().get()), nullptr);

    // Without a command the record stays empty and carries nothing.
    const AppCommunicateData empty = record({{"result", S("5")}});
    EXPECT_EQ(empty.command, 0u);
    EXPECT_FALSE(empty.dict.has_value());
    EXPECT_EQ(empty.DataToReq(), nullptr);
    EXPECT_EQ(empty.DataToResp(), nullptr);
}

} // namespace OstrellCodecTestCases
