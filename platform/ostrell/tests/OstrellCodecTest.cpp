/*
 * Checks the codec between the game's request and answer objects and the records that travel over
 * the pasteboards. Going out, ReqToData checks a request and fills a record's dictionary, and
 * SetAppCommunicateData writes it under an app id. Coming in, AppCommunicateDataForAppID or
 * FromPropertyList yields a record, which DataToReq, DataToResp and the readers for single kinds
 * of message turn back into objects according to its command. The version flag runs through all of
 * this: it selects the pasteboards and decides whether file data lies inside the dictionary or
 * beside it. Several records are built by hand, so an error made alike in writing and reading
 * cannot hide.
 */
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
    // Thumbnails are accepted only if they decode as a picture, so the tests need true JPEG bytes.
    // The buffer holds three bytes a pixel, 8 * 8 * 3 = 192, and must match the width and height.
    Picture picture;
    picture.width = picture.height = 8;
    picture.rgb.assign(8 * 8 * 3, 0x80);
    return *EncodeJpeg(picture, 0.6);
}

// Builds about the smallest message the codec accepts: an app-extension object with nothing but
// its text. Tests start from it and change one thing.
std::shared_ptr<OstrellMediaMessage> ExtendMessage(const std::string& extInfo) {
    auto message = std::make_shared<OstrellMediaMessage>();
    auto object = std::make_shared<OstrellAppExtendObject>();
    object->extInfo = extInfo;
    message->mediaObject = object;
    return message;
}

// Starts from a message that encodes and lets the caller alter it, so a refusal can be put down to
// that one change. A fresh record is used for each call, and nothing touches a pasteboard.
bool Encodes(const std::function<void(SendMessageToOstrellReq&)>& build, bool version7 = true) {
    SendMessageToOstrellReq req;
    req.message = ExtendMessage("x");
    build(req);
    AppCommunicateData record(version7);
    return record.ReqToData(req);
}

// The record another app left on the pasteboard, with these entries, as the game reads it.
AppCommunicateData ReadExchange(const std::vector<std::pair<std::string, std::string>>& entries,
                                bool version7 = true) {
    // Version 7 exchanges lie on "general", earlier ones on "ostrell_data"; the same flag must be
    // given to the write here and the read below, or the record would not be found.
    EXPECT_TRUE(host::SetPasteboardData(version7 ? "general" : "ostrell_data", "content",
                                        ExchangeBytes("X", entries)));
    std::optional<AppCommunicateData> record = AppCommunicate::AppCommunicateDataForAppID("X", version7);
    EXPECT_TRUE(record.has_value());
    // An ASSERT cannot be used in a function that returns a value, so a failed read is reported
    // above and an empty record handed back. The caller's own checks then fail too, without
    // dereferencing an empty optional.
    return record ? *record : AppCommunicateData(version7);
}

} // namespace

TEST(OstrellCodec, NewObjectsStartWithTheirDefaults) {
    const SendMessageToOstrellReq req;
    EXPECT_EQ(req.scene, 0);
    EXPECT_FALSE(req.bText);
    EXPECT_EQ(BaseResp().errCode, 0);
    // A new record's result is 1, not 0, and it goes out as the text "1" in requests that do not
    // set it. BaseResp starts at 0, so the two defaults must not be mixed up.
    EXPECT_EQ(AppCommunicateData(true).result, 1);
}

TEST(OstrellCodec, EveryLimitOfTheExchange) {
    // The limits are tried in pairs, the largest size accepted and the one just past it, so that
    // moving a limit by one in either direction fails a case.
    const std::string jpeg = SmallJpeg();
    std::string bigThumb = jpeg;
    // Padding after the picture's end still decodes; the size is what is tested.
    bigThumb.resize(32768, '\0');
    struct Case {
        const char* what;
        std::function<void(SendMessageToOstrellReq&)> build;
        bool encodes;
    };
    const auto text = [](size_t n) {
        // The size is captured by value because the builder outlives this call. The message set by
        // Encodes is still in the request, yet an empty text is refused: bText alone decides which
        // of the two is encoded.
        return [n](SendMessageToOstrellReq& r) {
            r.bText = true;
            r.text = std::string(n, 'a');
        };
    };
    const auto message = [](std::function<void(OstrellMediaMessage&)> f) {
        // The function is copied into the builder, which runs later. The thumbnail cases capture
        // by reference instead, which holds because the builders run while the pictures of this
        // test are still alive.
        return [f](SendMessageToOstrellReq& r) { f(*r.message); };
    };
    const auto extend = [](std::function<void(OstrellAppExtendObject&)> f) {
        return [f](SendMessageToOstrellReq& r) {
            // The new object replaces the one from ExtendMessage, so its extension text does not
            // count and the object must qualify by what the case itself sets.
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
             // Each round adds one character of four UTF-8 bytes that takes two UTF-16 units.
             // Counted as characters, 5121 would pass the limit of 10240; counted in units, 10242
             // does not.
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
        // The last rows show that an object qualifies by having a field and not by its length: an
        // empty but present extInfo encodes, while an object with no field set does not.
        EXPECT_EQ(Encodes(c.build), c.encodes) << c.what;
    }
}

TEST(OstrellCodec, AnAppExtendObjectWithOnlyItsTextCarriesTypeSevenAndTheText) {
    // Scene and openID are set here as well, since they belong to the request and not to the
    // message but end up in the same flat dictionary.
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
    // The whole dictionary is compared, so a stray key fails as well as a missing one. Fields that
    // were left unset, such as the title, must give no key at all.
    EXPECT_EQ(PlistValue::MakeDict(*record.dict), PlistValue::MakeDict(expected));
}

TEST(OstrellCodec, PictureBytesTravelBesideTheDictionaryBeforeVersionSevenAndInsideItFrom) {
    for (const bool version7 : {false, true}) {
        SendMessageToOstrellReq req;
        req.message = std::make_shared<OstrellMediaMessage>();
        auto image = std::make_shared<OstrellImageObject>();
        // These three bytes begin a JPEG but are no complete picture. The record is still expected
        // to encode: image data is passed along without the decoding that a thumbnail has to pass.
        image->imageData = std::string("\xFF\xD8\xFF", 3);
        req.message->mediaObject = image;
        AppCommunicateData record(version7);
        ASSERT_TRUE(record.ReqToData(req));
        EXPECT_EQ(record.dict->at("objectType"), PlistValue::String("2"));
        // The bytes must be in exactly one of the two places. Before version 7 they stay in the
        // record's own field, to go to the file pasteboard; from version 7 they are a key of the
        // dictionary, and the field stays empty.
        EXPECT_EQ(record.fileData.has_value(), !version7) << version7;
        EXPECT_EQ(record.dict->count("fileData"), version7 ? 1u : 0u) << version7;
    }
}

// The request the game sends before version 7, as it lies on the data pasteboard: every byte laid
// out by hand from the binary form (a dictionary, then each key followed by its value).
TEST(OstrellCodec, AnAuthorisationRecordLiesOnTheDataPasteboardInTheseBytes) {
    // The Scene's version and the false given to the record and the write all have to name the
    // older form, which uses two pasteboards.
    Scene scene("6.1.3");
    SendAuthReq req;
    req.scope = "a";
    req.state = "b";
    AppCommunicateData record(false);
    ASSERT_TRUE(record.ReqToData(req));
    ASSERT_TRUE(AppCommunicate::SetAppCommunicateData(record, "X", false));
    // Numbers refer to positions in this list. Object 0 maps object 1, "X", to object 2, the
    // entry; the entry's keys are objects 3, 5, 7 and so on, each with its value right behind it.
    // Keys stand in ascending order, and since bytes are compared, a change in order or in the
    // sharing of equal strings would fail here.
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
        // File data is not part of the property list, so it is attached afterwards, as a reader of
        // the older form has to do with the second pasteboard.
        AppCommunicateData r = AppCommunicateData::FromPropertyList(dict, true);
        r.fileData = fileData;
        return r;
    };
    const auto S = [](const char* text) { return PlistValue::String(text); };

    const AppCommunicateData launch =
        record({{"command", S("2040")}, {"openID", S("o")}, {"account", S("acc")}});
    const std::unique_ptr<BaseReq> launchReq = launch.DataToReq();
    // The type of the decoded object is the main result: command 2040 has to give a launch
    // request, not just some BaseReq with the right openID.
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
    // The cast is valid because objectType 7 stands for the app-extension object; the text inside
    // proves that the object was filled and not merely created.
    EXPECT_EQ(static_cast<OstrellAppExtendObject&>(*show->message->mediaObject).extInfo, "from-share");
    EXPECT_FALSE(shown.returnFromApp);

    // A picture message opens nothing: only the game's own messages do.
    EXPECT_EQ(record({{"command", S("1010")}, {"objectType", S("2")}}, "jpeg").DataToReq(), nullptr);
    EXPECT_EQ(record({{"command", S("1010")}, {"objectType", S("9")}}).DataToReq(), nullptr);
    // 2^32 + 7 is no app-extension object, whatever its low bits say.
    EXPECT_EQ(record({{"command", S("1010")}, {"objectType", S("4294967303")}, {"extInfo", S("e")}}).DataToReq(),
              nullptr);

    const AppCommunicateData answer = record({{"command", S("2020")}, {"result", S("-2")}});
    const std::unique_ptr<BaseResp> resp = answer.DataToResp();
    ASSERT_NE(dynamic_cast<SendMessageToOstrellResp*>(resp.get()), nullptr);
    // The answer's error code comes from the record's "result", parsed from text with its sign.
    EXPECT_EQ(resp->errCode, -2);
    EXPECT_NE(dynamic_cast<SendAuthResp*>(record({{"command", S("2030")}}).DataToResp().get()), nullptr);

    // Without a command the record stays empty and carries nothing.
    const AppCommunicateData empty = record({{"result", S("5")}});
    EXPECT_EQ(empty.command, 0u);
    EXPECT_FALSE(empty.dict.has_value());
    EXPECT_EQ(empty.DataToReq(), nullptr);
    EXPECT_EQ(empty.DataToResp(), nullptr);
}

// What the app leaves for the game, laid out byte by byte, read off the pasteboard and decoded by
// each of the record's readers: a value at its limit reads, one past it does not.
TEST(OstrellCodec, HandBuiltRecordsDecodeByTheirCommand) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Strings of exactly the longest permitted size; a case past the limit appends one character
    // to them. Text messages and login requests have different limits, 10240 and 1024.
    const std::string title10240(10240, 't');
    const std::string scope1024(1024, 's');
    const auto read = [](const Entries& entries, bool version7 = true) {
        return ReadExchange(entries, version7);
    };
    Scene scene;

    // Text messages: 1020 with "title".
    EXPECT_EQ(read({{"command", Ascii("1020")}, {"title", Ascii("hi")}}).textMessage(), "hi");
    EXPECT_EQ(read({{"command", Ascii("1020")}, {"title", Ascii(title10240)}}).textMessage(), title10240);
    EXPECT_EQ(read({{"command", Ascii("1020")}, {"title", Ascii(title10240 + "t")}}).textMessage(), std::nullopt);
    // A title also occurs in media messages, command 1010. The text reader must go by the command
    // and not by the mere presence of the key.
    EXPECT_EQ(read({{"command", Ascii("1010")}, {"title", Ascii("hi")}}).textMessage(), std::nullopt);

    // Authorisation requests: 1030 with a scope and a state of up to 1024 characters each.
    struct AuthCase {
        const char* what;
        Entries entries;
        // The outer optional says whether the request decodes at all, the inner one whether it has
        // a state. A missing state is allowed; a missing scope is not.
        std::optional<std::pair<std::string, std::optional<std::string>>> decoded;
    };
    const AuthCase auths[] = {
        {"scope and state",
         {{"command", Ascii("1030")}, {"scope", Ascii("snsapi_userinfo")}, {"state", Ascii("S")}},
         std::make_pair(std::string("snsapi_userinfo"), std::optional<std::string>("S"))},
        {"no state", {{"command", Ascii("1030")}, {"scope", Ascii("a")}}, std::make_pair(std::string("a"), std::nullopt)},
        {"longest", {{"command", Ascii("1030")}, {"scope", Ascii(scope1024)}, {"state", Ascii(scope1024)}},
         std::make_pair(scope1024, std::optional<std::string>(scope1024))},
        {"no scope", {{"command", Ascii("1030")}, {"state", Ascii("S")}}, std::nullopt},
        {"scope too long", {{"command", Ascii("1030")}, {"scope", Ascii(scope1024 + "s")}}, std::nullopt},
        {"state too long", {{"command", Ascii("1030")}, {"scope", Ascii("a")}, {"state", Ascii(scope1024 + "s")}},
         std::nullopt},
        {"another command", {{"command", Ascii("2030")}, {"scope", Ascii("a")}}, std::nullopt},
    };
    for (const AuthCase& c : auths) {
        const std::optional<OstrellAuthInternal> auth = read(c.entries).authRequest();
        // This has to be an ASSERT: the checks below dereference the expected value whenever the
        // request decoded, which is valid only if both sides agree.
        ASSERT_EQ(auth.has_value(), c.decoded.has_value()) << c.what;
        if (auth) {
            EXPECT_EQ(auth->scope, c.decoded->first) << c.what;
            EXPECT_EQ(auth->state, c.decoded->second) << c.what;
        }
    }

    // Authorisation answers: 2030 with a state, its error code the record's result.
    const std::unique_ptr<SendAuthResp> answer =
        read({{"command", Ascii("2030")}, {"result", Ascii("-4")}, {"state", Ascii("S")}}).authResp();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->state, "S");
    EXPECT_EQ(answer->errCode, -4);
    // The record had no code, and the field stays empty; it is not replaced by an empty string, so
    // a caller can tell the difference.
    EXPECT_EQ(answer->code, std::nullopt);
    EXPECT_EQ(read({{"command", Ascii("2030")}, {"state", Ascii(scope1024 + "s")}}).authResp(), nullptr);
    EXPECT_EQ(read({{"command", Ascii("1030")}, {"state", Ascii("S")}}).authResp(), nullptr);
}

TEST(OstrellCodec, NumbersBeyond32BitsNeverWrapIntoAnotherMeaning) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const auto read = [](const Entries& entries) { return ReadExchange(entries); };
    Scene scene;
    // 2^32 + 1030 cut to 32 bits would be an authorisation request.
    const Entries request = {{"command", Ascii("4294968326")}, {"scope", Ascii("a")}};
    EXPECT_EQ(read(request).authRequest(), std::nullopt);
    // The sign must not be dropped: -1030 is not command 1030.
    EXPECT_EQ(read({{"command", Ascii("-1030")}, {"scope", Ascii("a")}}).authRequest(), std::nullopt);
    // The control for the two refusals above: the same entries with the plain number decode, so
    // nothing but the command can have caused them.
    EXPECT_TRUE(read({{"command", Ascii("1030")}, {"scope", Ascii("a")}}).authRequest().has_value());

    // An answer's error code past 32 bits stays an error: 2^32 cut would read as 0, success.
    const struct {
        const char* result;
        int32_t errCode;
    } answers[] = {
        {"4294967296", INT32_MAX}, {"-4294967296", INT32_MIN}, {"99999999999999999999999", INT32_MAX},
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"0", 0},
    };
    // Values outside the range are held at its nearest end: 2^32 becomes INT32_MAX and its
    // negative INT32_MIN. The 23-digit number does not fit 64 bits either and must end the same
    // way. The two exact limits and 0 come through unchanged.
    for (const auto& c : answers) {
        const std::unique_ptr<SendAuthResp> answer =
            read({{"command", Ascii("2030")}, {"result", Ascii(c.result)}, {"state", Ascii("S")}}).authResp();
        ASSERT_NE(answer, nullptr) << c.result;
        EXPECT_EQ(answer->errCode, c.errCode) << c.result;
    }
}

TEST(OstrellCodec, HandBuiltMediaRecordsDecodeToTheirFlatMessage) {
    Scene scene;
    // The length is spelled out because the data starts with a zero byte, at which a plain C
    // string would end. It counts two control bytes, seven letters and the last byte, ten in all.
    const std::string data("\x00\x01picture\xFF", 10);
    // Every key a message can carry, the object's data inside the dictionary (version 7).
    ASSERT_TRUE(host::SetPasteboardData("general", "content",
                                        ExchangeBytes("X", {{"command", Ascii("1010")},
                                                            {"objectType", Ascii("7")},
                                                            {"title", Ascii("T")},
                                                            {"description", Ascii("D")},
                                                            {"thumbData", Data("th")},
                                                            {"mediaTagName", Ascii("G")},
                                                            {"mediaUrl", Ascii("u1")},
                                                            {"mediaLowBandUrl", Ascii("u2")},
                                                            {"mediaDataUrl", Ascii("u3")},
                                                            {"mediaLowBandDataUrl", Ascii("u4")},
                                                            {"extInfo", Ascii("E")},
                                                            {"fileExt", Ascii("png")},
                                                            {"fileData", Data(data)}})));
    const std::optional<AppCommunicateData> record = AppCommunicate::AppCommunicateDataForAppID("X", true);
    ASSERT_TRUE(record.has_value());
    const std::shared_ptr<OstrellMediaInternalMessage> flat = record->mediaInternalMessage();
    ASSERT_NE(flat, nullptr);
    // Each key was given a value of its own, so two fields filled from each other's key, for
    // instance the two low-band addresses, would be noticed.
    EXPECT_EQ(flat->title, "T");
    EXPECT_EQ(flat->description, "D");
    // "th" is no picture and is still read back. When reading, this path limits a thumbnail's size
    // but does not decode it, unlike the encoding side.
    EXPECT_EQ(flat->thumbData, "th");
    EXPECT_EQ(flat->mediaTagName, "G");
    EXPECT_EQ(flat->objectType, 7u);
    EXPECT_EQ(flat->mediaUrl, "u1");
    EXPECT_EQ(flat->mediaLowBandUrl, "u2");
    EXPECT_EQ(flat->mediaDataUrl, "u3");
    EXPECT_EQ(flat->mediaLowBandDataUrl, "u4");
    EXPECT_EQ(flat->extInfo, "E");
    EXPECT_EQ(flat->fileExt, "png");
    EXPECT_EQ(flat->fileData, data);

    using Entries = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        Entries entries;
        bool decodes;
    };
    // The longest tag that reads; the next case adds one letter. As in encoding, tags stop at 64,
    // titles at 512 and thumbnails at 32768 bytes.
    const std::string tag64(64, 'g');
    const Case cases[] = {
        {"only an address", {{"command", Ascii("1010")}, {"objectType", Ascii("5")}, {"mediaUrl", Ascii("u")}}, true},
        {"only an extension text", {{"command", Ascii("1010")}, {"objectType", Ascii("7")}, {"extInfo", Ascii("")}},
         true},
        {"tag of 64", {{"command", Ascii("1010")}, {"objectType", Ascii("7")}, {"extInfo", Ascii("e")},
                       {"mediaTagName", Ascii(tag64)}}, true},
        {"tag of 65", {{"command", Ascii("1010")}, {"objectType", Ascii("7")}, {"extInfo", Ascii("e")},
                       {"mediaTagName", Ascii(tag64 + "g")}}, false},
        {"title of 513", {{"command", Ascii("1010")}, {"objectType", Ascii("7")}, {"extInfo", Ascii("e")},
                          {"title", Ascii(std::string(513, 't'))}}, false},
        {"thumbnail of 32769 bytes", {{"command", Ascii("1010")}, {"objectType", Ascii("7")}, {"extInfo", Ascii("e")},
                                      {"thumbData", Data(std::string(32769, 'p'))}}, false},
        {"only a low-band address", {{"command", Ascii("1010")}, {"objectType", Ascii("4")},
                                     {"mediaLowBandUrl", Ascii("u")}}, false},
        {"no object type", {{"command", Ascii("1010")}, {"mediaUrl", Ascii("u")}}, false},
        {"another command", {{"command", Ascii("1020")}, {"objectType", Ascii("5")}, {"mediaUrl", Ascii("u")}}, false},
    };
    for (const Case& c : cases) {
        // Each case replaces the record of the case before it, so no keys are left over from one
        // to the next.
        ASSERT_TRUE(host::SetPasteboardData("general", "content", ExchangeBytes("X", c.entries))) << c.what;
        const std::optional<AppCommunicateData> read = AppCommunicate::AppCommunicateDataForAppID("X", true);
        // The record is found in each case, also where the message is refused. Command, content
        // and limits are judged by mediaInternalMessage, not by the read from the pasteboard. A
        // low-band address alone, for example, does not count as content.
        ASSERT_TRUE(read.has_value()) << c.what;
        EXPECT_EQ(read->mediaInternalMessage() != nullptr, c.decodes) << c.what;
    }

    // Before version 7 the data is what lies on the file pasteboard.
    ASSERT_TRUE(host::SetPasteboardData(
        "ostrell_data", "content",
        ExchangeBytes("X", {{"command", Ascii("1010")}, {"objectType", Ascii("6")}, {"fileExt", Ascii("a")}})));
    // Both pasteboards have to be filled before the read below, which joins them into one record.
    // The dictionary itself names no file data here.
    ASSERT_TRUE(host::SetPasteboardData("ostrell_file", "content", data));
    const std::optional<AppCommunicateData> oldRecord = AppCommunicate::AppCommunicateDataForAppID("X", false);
    ASSERT_TRUE(oldRecord.has_value());
    const std::shared_ptr<OstrellMediaInternalMessage> oldFlat = oldRecord->mediaInternalMessage();
    ASSERT_NE(oldFlat, nullptr);
    EXPECT_EQ(oldFlat->objectType, 6u);
    EXPECT_EQ(oldFlat->fileExt, "a");
    EXPECT_EQ(oldFlat->fileData, data);
}

// A request that shows a message carries the message: the flat one given, without the exchange's
// limits, or else the request's own.
TEST(OstrellCodec, AShownMessageGoesWithItsRequest) {
    const auto S = [](const std::string& text) { return PlistValue::String(text); };
    // The keys that each of the records compared below carries, whatever its message; the cases
    // add their own to a copy.
    const PlistValue::Dict common = {
        {"command", S("1010")}, {"returnFromApp", S("0")}, {"result", S("1")}, {"sdkver", S("1.4")}};

    ShowMessageFromOstrellReq show;
    show.openID = "o";
    show.message = ExtendMessage("ext");
    show.message->title = "T";
    AppCommunicateData own(true);
    ASSERT_TRUE(own.ReqToData(show));
    PlistValue::Dict expected = common;
    expected.insert({{"objectType", S("7")}, {"extInfo", S("ext")}, {"title", S("T")}, {"openID", S("o")}});
    // The record has the same command and keys as a message sent by the game; there is no key that
    // marks it as a request to show one.
    EXPECT_EQ(PlistValue::MakeDict(*own.dict), PlistValue::MakeDict(expected));
    // What the game reads back from such a record is the shown message.
    const std::unique_ptr<BaseReq> back = AppCommunicateData::FromPropertyList(*own.dict, true).DataToReq();
    const auto* shown = dynamic_cast<const ShowMessageFromOstrellReq*>(back.get());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->message, nullptr);
    EXPECT_EQ(shown->message->title, "T");
    EXPECT_EQ(static_cast<const OstrellAppExtendObject&>(*shown->message->mediaObject).extInfo, "ext");

    OstrellMediaInternalMessage flat;
    flat.objectType = 2;
    // The title has 600 characters, beyond the 512 that an ordinary message may have, and must go
    // through uncut. That shows the flat message is written without the checks made on the
    // request's own message.
    flat.title = std::string(600, 't');
    flat.fileData = "jpeg";
    for (const bool version7 : {true, false}) {
        AppCommunicateData given(version7);
        ASSERT_TRUE(given.ReqToData(show, &flat));
        PlistValue::Dict keys = common;
        // The flat message takes the place of the request's own and is not merged with it:
        // objectType is 2, the title is the long one, and the "ext" text of the other message is
        // absent. The openID still comes from the request.
        keys.insert({{"objectType", S("2")}, {"title", S(std::string(600, 't'))}, {"openID", S("o")}});
        if (version7) {
            keys.insert({"fileData", PlistValue::Data("jpeg")});
        }
        EXPECT_EQ(PlistValue::MakeDict(*given.dict), PlistValue::MakeDict(keys)) << version7;
        // As with pictures sent by the game, the data sits in the dictionary from version 7 and
        // beside it before, never in both.
        EXPECT_EQ(given.fileData, version7 ? std::nullopt : std::optional<std::string>("jpeg"));
    }

    // Without a message the request still goes, bare; the flat writer alone wants one.
    AppCommunicateData bare(true);
    ASSERT_TRUE(bare.ReqToData(ShowMessageFromOstrellReq()));
    EXPECT_EQ(PlistValue::MakeDict(*bare.dict), PlistValue::MakeDict(common));
    AppCommunicateData fresh(true);
    EXPECT_FALSE(fresh.MakeMediaInternalMessage(nullptr));
    // A refused null message must leave the record without a dictionary, so that nobody can send a
    // half-made one.
    EXPECT_FALSE(fresh.dict.has_value());
    ASSERT_TRUE(fresh.MakeMediaInternalMessage(&flat));
    // The flat writer sets the command itself, so it can be used on a fresh record without going
    // through ReqToData.
    EXPECT_EQ(fresh.command, 1010u);
    EXPECT_EQ(fresh.dict->at("objectType"), S("2"));
}

} // namespace OstrellCodecTestCases
