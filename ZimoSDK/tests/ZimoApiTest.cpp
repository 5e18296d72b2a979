/*
 * Drives the public calls from end to end: sending, answering, fetching or uploading a preview,
 * and registration. The fixture replaces the run loop's clock, so the tests move time by hand and
 * run the queued work with RunDueTasks or Pump. Results are read from the code a call returns, the
 * addresses the app was asked to open, and the large data in ZimoApiDatastore. Preview work is
 * asynchronous and one task runs at a time, so a test pumps until previewTaskAlive is false before
 * it looks at the outcome. A local HTTP peer plays the server.
 */
#include "ZimoApi.h"
#include "HostBundleInfo.h"
#include "HostPlist.h"
#include "HostRunLoop.h"
#include "HttpTestPeer.h"
#include "OstrellPicture.h"
#include "ZimoApiMessageAndUrlConverter.h"
#include "ZimoSdkTestScene.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace ZimoApiTestCases {

// The clock reads a global, so a test lets seconds pass by adding to it, without waiting.
double gZimoApiTestNow = 0;
double ZimoApiTestClock() {
    return gZimoApiTestNow;
}

class ZimoApiTest : public zimosdktest::ZimoSdkFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so its scene is there for as long
        // as the virtual clock is in use.
        ZimoSdkFixture::SetUp();
        gZimoApiTestNow = 1000;
        host::SetRunLoopClock(ZimoApiTestClock);
        host::ClearRunLoop();
    }
    void TearDown() override {
        // A task left over ends with its time-out, on the virtual clock.
        gZimoApiTestNow += 10;
        // The 10 seconds added are more than the 5 a preview may take, so a waiting task is due to
        // end. This has to come before the queue is cleared and the clock is given back, as the
        // time-out is counted on the virtual clock.
        Pump([] { return !ZimoApi::previewTaskAlive(); });
        host::ClearRunLoop();
        host::SetRunLoopClock(nullptr);
        ZimoSdkFixture::TearDown();
    }
    static bool Pump(const std::function<bool()>& done) { return zimosdktest::PumpRunLoop(done); }
};

// With a preview address the send has to fetch first and answers "pending". Without one there is
// nothing to wait for and the message goes out at once.
std::shared_ptr<ZimoApiMessage> NewsMessage(std::optional<std::string> previewURL = std::nullopt) {
    return ZimoApiMessage::messageWithObject(
        ZimoURLObjectWith<ZimoApiNewsObject>("http://x/n", "T", "D", std::nullopt, std::move(previewURL), 3));
}

TEST_F(ZimoApiTest, SendCodesFollowTheChecksInOrder) {
    auto chat = std::make_shared<ZimoApiPARLObject>();
    chat->uin = "1";
    // Nothing opened for a chat opener: a failure, not a silent success.
    EXPECT_EQ(ZimoApi::sendMessage(ZimoApiMessage::messageWithObject(chat)), kZimoSendOpenFailed);
    EXPECT_EQ(ZimoApi::sendMessage(NewsMessage()), kZimoSendNotInstalled);
    // Each step removes one obstacle, so the next check in line shows its code: first no app, then
    // an app without the API scheme, then no scheme of our own to be called back on.
    InstallApp({"mzimo"});
    EXPECT_EQ(ZimoApi::sendMessage(NewsMessage()), kZimoSendApiUnsupported);
    InstallApp({"mzimo", "mzimoapi", "mzimoparl"});
    ZimoApiDatastore::instance().scheme.clear();
    EXPECT_EQ(ZimoApi::sendMessage(NewsMessage()), kZimoSendNoScheme);
    ZimoApiDatastore::instance().scheme = "Zimo000F4241";

    auto untitled = NewsMessage();
    untitled->object->title.reset();
    // 1048577 bytes is one more than the limit, so the preview alone makes this picture unfit to
    // send.
    auto big = ZimoApiMessage::messageWithObject(
        ZimoExtendObjectWith<ZimoApiImageObject>(std::string("P"), std::string(1048577, 'p'), "", ""));
    // With the app and scheme in place, the codes now depend on the message alone. The first five
    // are refused and must open nothing; the last three are sent.
    const struct {
        const char* what;
        std::shared_ptr<ZimoApiMessage> message;
        int32_t code;
    } cases[] = {
        {"type 3", ZimoApiMessage::messageWithObject(ZimoApiTextObject::objectWithText("t"), 3),
         kZimoSendBadType},
        {"no object", ZimoApiMessage::messageWithObject(nullptr), kZimoSendNoObject},
        {"result object", ZimoApiMessage::messageWithObject(std::make_shared<ZimoApiResultObject>()),
         kZimoSendBadObject},
        {"news without title", untitled, kZimoSendBadObject},
        {"picture preview over 1 MiB", big, kZimoSendBadObject},
        {"news", NewsMessage(), kZimoSendOk},
        {"text", ZimoApiMessage::messageWithObject(ZimoApiTextObject::objectWithText("t")), kZimoSendOk},
        {"chat", ZimoApiMessage::messageWithObject(chat), kZimoSendOk},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZimoApi::sendMessage(c.message), c.code) << c.what;
    }
    // The three opens may reach the app in any order.
    const auto opened = Opened(3);
    ASSERT_EQ(opened.size(), 3u);
    // Counting by content keeps the check independent of the order of arrival. News and text share
    // the same prefix and are told apart by file_type.
    const auto count = [&opened](const std::function<bool(const std::string&)>& match) {
        return std::count_if(opened.begin(), opened.end(), match);
    };
    EXPECT_EQ(count([](const std::string& url) {
                  return url.rfind("mzimoapi://share/to_fri?", 0) == 0 &&
                         url.find("&file_type=text&") == std::string::npos;
              }),
              1);
    EXPECT_EQ(count([](const std::string& url) {
                  return url.rfind("mzimoapi://share/to_fri?", 0) == 0 &&
                         url.find("&file_type=text&") != std::string::npos;
              }),
              1);
    EXPECT_EQ(count([](const std::string& url) { return url.rfind("mzimoparl://im/chat?", 0) == 0; }), 1);
}

TEST_F(ZimoApiTest, RequestsOtherThanSendsNeverReachTheApp) {
    InstallApp({"mzimo", "mzimoapi"});
    GetMessageFromZimoReq get;
    // The base class allows other requests and responses to be passed, but a request to get a
    // message cannot be sent this way, and neither can a response of the wrong kind. Both give -1,
    // as null does.
    EXPECT_EQ(ZimoApiInterface::sendReq(&get), -1);
    EXPECT_EQ(ZimoApiInterface::sendReq(nullptr), -1);
    SendMessageToZimoResp wrong;
    EXPECT_EQ(ZimoApiInterface::sendResp(&wrong), -1);
    const auto send = SendMessageToZimoReq::reqWithContent(ZimoApiTextObject::objectWithText("t"));
    EXPECT_EQ(ZimoApiInterface::sendReq(send.get()), 0);
    // A single opened address shows that the refused calls above left nothing behind.
    EXPECT_EQ(Opened(1).size(), 1u);
}

struct Recorder : ZimoApiInterfaceDelegate {
    void onReq(const ZimoBaseReq& req) override { reqs.push_back(req.type); }
    void onResp(const ZimoBaseResp& resp) override {
        resps.push_back(resp.type);
        // The marker keeps a missing result apart from an empty one.
        results.push_back(resp.result.value_or("<none>"));
    }
    std::vector<int32_t> reqs;
    std::vector<int32_t> resps;
    std::vector<std::string> results;
};

TEST_F(ZimoApiTest, AnswersReachTheDelegate) {
    Recorder delegate;
    EXPECT_TRUE(ZimoApiInterface::handleOpenURL("Zimo000F4241://response_from_zimo?anything=1", &delegate));
    EXPECT_TRUE(ZimoApiInterface::handleOpenURL("Zimo000F4241://response_from_zimo?error=-4", &delegate));
    EXPECT_TRUE(ZimoApiInterface::handleOpenURL("Zimo000F4241://request_from_zimo/pick?x=1", &delegate));
    EXPECT_FALSE(ZimoApiInterface::handleOpenURL("Zimo000F4241://response_from_zimo", &delegate));
    EXPECT_FALSE(ZimoApiInterface::handleOpenURL("Zimo000F4241://elsewhere?error=0", &delegate));
    // Five addresses lead to three calls: two responses and one request. The two that cannot be
    // decoded return false and do not reach the delegate.
    EXPECT_EQ(delegate.resps, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(delegate.results, (std::vector<std::string>{"<none>", "-4"}));
    EXPECT_EQ(delegate.reqs, (std::vector<int32_t>{0}));
}

// A news message whose preview is an address is sent once, after the fetch: with the picture when
// it came, without it when the fetch failed or took 5 s.
TEST_F(ZimoApiTest, APreviewIsFetchedBeforeTheOneSend) {
    InstallApp({"mzimo", "mzimoapi"});
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    // A GET address without parameters ends in "?", which the peer sees as part of the path.
    const std::string png = testpeers::HttpTestPeer::PictureBytes(testpeers::HttpTestPeer::Picture::Png);
    http.SetBody("/preview.png?", png);
    // The peer holds this answer back until it is released, which lets the test pass the time-out
    // with the fetch still open.
    http.SetHeldBody("/held?", png);
    const struct {
        const char* what;
        std::string path;
        bool timeOut;
        bool picture;
    } cases[] = {
        {"fetched", "/preview.png", false, true},
        {"not a picture", "/body/hello", false, false},
        {"missing", "/nowhere", false, false},
        {"held past the time-out", "/held", true, false},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        // Cleared for each case, so that a picture found later cannot stem from the case before.
        ZimoApiDatastore::instance().clearApiLargeData();
        const auto message = NewsMessage(http.Url(c.path));
        ASSERT_EQ(ZimoApi::sendMessage(message), kZimoSendPreviewPending) << c.what;
        // A second message while the fetch runs is refused with its own code.
        EXPECT_EQ(ZimoApi::sendMessage(NewsMessage(http.Url(c.path))), kZimoSendPreviewBusy) << c.what;
        host::RunDueTasks(); // the task starts its fetch
        if (c.timeOut) {
            // The clock may move only once the request has reached the peer; otherwise the case
            // would not show a fetch that was cut off while running. After 4.9 s nothing has been
            // sent yet, and 0.2 s more makes 5.1 s, just past the limit of 5.
            ASSERT_TRUE(http.WaitForRequests(c.path + "?", 1, testsupport::kHangGuard));
            gZimoApiTestNow += 4.9;
            host::RunDueTasks();
            EXPECT_EQ(Opened().size(), sent) << c.what;
            gZimoApiTestNow += 0.2;
        }
        ASSERT_TRUE(Pump([] { return !ZimoApi::previewTaskAlive(); })) << c.what;
        ++sent;
        ASSERT_EQ(Opened(sent).size(), sent) << c.what;
        const auto large = ZimoApiDatastore::instance().getApiLargeData();
        // The large data exists with or without a picture. A failed fetch shows in the missing
        // preview entry alone.
        ASSERT_TRUE(large) << c.what;
        const std::string* preview = large->FindData("previewimagedata");
        EXPECT_EQ(preview != nullptr, c.picture) << c.what;
        if (c.timeOut) {
            // Released only after the checks, since an earlier answer could have ended the fetch
            // before the time-out did.
            http.ReleaseHeld(c.path + "?");
        }
    }
    // Nothing more went out: exactly one send per message.
    EXPECT_EQ(Opened().size(), sent);
}

// A JPEG of width x height in one colour.
std::string ZimoApiTestJpeg(uint32_t width, uint32_t height) {
    ostrell::Picture picture;
    picture.width = picture.sourceWidth = width;
    picture.height = picture.sourceHeight = height;
    // Three bytes for each pixel. The cast comes first so that the product is worked out in size_t
    // and not in 32 bits.
    picture.rgb.assign(static_cast<size_t>(width) * height * 3, 0x80);
    return ostrell::EncodeJpeg(picture, 0.9).value_or("");
}

// The picture part of a multipart body.
std::string ZimoApiTestPostedPicture(const std::string& body) {
    const std::string head = "Content-Type: image/jpeg\r\n\r\n";
    const size_t start = body.find(head);
    // The search runs from the end, so a picture that happens to contain the same four bytes is
    // not cut short. This relies on the picture being the last part of the body.
    const size_t end = body.rfind("\r\n--");
    // The last condition guards the subtraction below: the sizes are unsigned, and an end before
    // the start of the content would wrap to a huge length.
    if (start == std::string::npos || end == std::string::npos || end < start + head.size()) {
        return "";
    }
    return body.substr(start + head.size(), end - start - head.size());
}

// The upload fits the preview into 140 x 140 (never enlarging it, cutting the longer side evenly),
// posts it as "share_image", takes the address the service answers, and sends the message once.
TEST_F(ZimoApiTest, AnUploadedPreviewIsFittedAndItsAddressKept) {
    InstallApp({"mzimo", "mzimoapi"});
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    http.SetBody("/connect/zimoconnectopen/upload_share_image", R"({"result":{"url":"http://p/x.jpg"}})");
    char dir[] = "/tmp/zimo-info-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string info = std::string(dir) + "/Info.plist";
    // Rewrites the property list for each case, with or without the service address, and then
    // names its path again. The temporary stream is closed by then, so the list is complete when
    // it is read.
    const auto setConnect = [&](bool named) {
        host::PlistValue::Dict entries;
        if (named) {
            entries.emplace("ZimoConnectURL", host::PlistValue::String(http.Url("/connect")));
        }
        std::ofstream(info) << host::WritePlist(host::PlistValue::MakeDict(entries));
        host::SetBundleInfoPathForTesting(info);
    };
    // 280 x 560 is halved to 140 x 280 and loses 70 rows at each end. 600 x 200 becomes 420 x 140
    // and loses 140 columns on each side. 100 x 300 keeps its width, being under 140 already, and
    // is just cut to 140 rows.
    const struct {
        const char* what;
        std::string preview;
        bool named;
        uint32_t width, height; // of the posted picture; 0: nothing posted
    } cases[] = {
        {"tall", ZimoApiTestJpeg(280, 560), true, 140, 140},
        {"wide", ZimoApiTestJpeg(600, 200), true, 140, 140},
        {"narrow, not enlarged", ZimoApiTestJpeg(100, 300), true, 100, 140},
        {"small enough already", ZimoApiTestJpeg(50, 50), true, 50, 50},
        {"not a picture", "not a picture", true, 0, 0},
        {"no service named", ZimoApiTestJpeg(50, 50), false, 0, 0},
    };
    size_t sent = 0;
    size_t posted = 0;
    for (const auto& c : cases) {
        setConnect(c.named);
        // The test keeps its own pointer to the object, because the upload changes the preview
        // fields on it and they are checked after the send.
        auto link = ZimoURLObjectWith<ZimoApiNewsObject>("http://x/n", "T", "D", c.preview, std::nullopt, 3);
        ASSERT_TRUE(ZimoApi::uploadPreview(ZimoApiMessage::messageWithObject(link))) << c.what;
        // One preview task at a time: while the first upload runs, a second is turned down, and
        // the send count below shows that its message does not go out later.
        EXPECT_FALSE(ZimoApi::uploadPreview(NewsMessage())) << c.what;
        ASSERT_TRUE(Pump([] { return !ZimoApi::previewTaskAlive(); })) << c.what;
        ++sent;
        EXPECT_EQ(Opened(sent).size(), sent) << c.what;
        const auto bodies = http.PostBodies();
        // Neither failure holds the message back. Bytes that are not a picture are dropped from
        // the object, while with no service named the good preview stays on it. In both cases no
        // address is set and nothing is posted.
        if (c.width == 0) {
            EXPECT_EQ(bodies.size(), posted) << c.what;
            EXPECT_FALSE(link->previewImageURL) << c.what;
            EXPECT_EQ(link->previewImageData.has_value(), c.named == false) << c.what;
            continue;
        }
        // The count goes up inside the check, so it must rise by exactly one for each case that
        // posts.
        ASSERT_EQ(bodies.size(), ++posted) << c.what;
        EXPECT_NE(bodies.back().find("name=\"share_image\""), std::string::npos) << c.what;
        const auto picture = ostrell::DecodePicture(ZimoApiTestPostedPicture(bodies.back()));
        ASSERT_TRUE(picture) << c.what;
        EXPECT_EQ(picture->width, c.width) << c.what;
        EXPECT_EQ(picture->height, c.height) << c.what;
        // The address comes from the "url" inside "result" in the peer's JSON answer.
        EXPECT_EQ(link->previewImageURL, "http://p/x.jpg") << c.what;
    }
    EXPECT_EQ(Opened().size(), sent);
    host::SetBundleInfoPathForTesting("");
    std::filesystem::remove_all(dir);
}

TEST_F(ZimoApiTest, RegistrationPutsTheRecordOnItsPasteboard) {
    ZimoApi::registerPluginWithId("Zimo000F4241");
    ZimoApi::registerZimoConnectAppId("1000001");
    EXPECT_EQ(ZimoApiDatastore::instance().scheme, "Zimo000F4241");
    EXPECT_EQ(ZimoApiDatastore::instance().appId, "1000001");
    auto board = ZimoPasteboardMgr::instance().getArrayPasteboardByName(ZimoApiDatastore::kRegisterAppPlugin);
    const auto stored = board->objectArray();
    ASSERT_TRUE(stored);
    // Two registration calls leave a single record: the plug-in id goes into it as the scheme,
    // while the app id is checked in the datastore above.
    ASSERT_EQ(stored->size(), 1u);
    const auto record = ZimoPluginMetadata::decode((*stored)[0]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->scheme, "Zimo000F4241");
    EXPECT_EQ(record->ApiVersion, 1);
}

} // namespace ZimoApiTestCases
