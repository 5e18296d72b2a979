#include "ZimoApi.h"
#include "HostRunLoop.h"
#include "HttpTestPeer.h"
#include "ZimoApiMessageAndUrlConverter.h"
#include "ZimoSdkTestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace ZimoApiTestCases {

double gZimoApiTestNow = 0;
double ZimoApiTestClock() {
    return gZimoApiTestNow;
}

class ZimoApiTest : public zimosdktest::ZimoSdkFixture {
protected:
    void SetUp() override {
        ZimoSdkFixture::SetUp();
        gZimoApiTestNow = 1000;
        host::SetRunLoopClock(ZimoApiTestClock);
        host::ClearRunLoop();
    }
    void TearDown() override {
        // A task left over ends with its time-out, on the virtual clock.
        gZimoApiTestNow += 10;
        Pump([] { return !ZimoApi::previewTaskAlive(); });
        host::ClearRunLoop();
        host::SetRunLoopClock(nullptr);
        ZimoSdkFixture::TearDown();
    }
    // Runs the main run loop until done holds (a transfer's answer arrives from its thread).
    static bool Pump(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            host::RunDueTasks();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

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
    InstallApp({"mzimo"});
    EXPECT_EQ(ZimoApi::sendMessage(NewsMessage()), kZimoSendApiUnsupported);
    InstallApp({"mzimo", "mzimoapi", "mzimoparl"});
    ZimoApiDatastore::instance().scheme.clear();
    EXPECT_EQ(ZimoApi::sendMessage(NewsMessage()), kZimoSendNoScheme);
    ZimoApiDatastore::instance().scheme = "Zimo000F4241";

    auto untitled = NewsMessage();
    untitled->object->title.reset();
    auto big = ZimoApiMessage::messageWithObject(
        ZimoExtendObjectWith<ZimoApiImageObject>(std::string("P"), std::string(1048577, 'p'), "", ""));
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
    const auto opened = Opened(3);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].rfind("mzimoapi://share/to_fri?", 0), 0u);
    EXPECT_NE(opened[1].find("&file_type=text&"), std::string::npos);
    EXPECT_EQ(opened[2].rfind("mzimoparl://im/chat?", 0), 0u);
}

TEST_F(ZimoApiTest, RequestsOtherThanSendsNeverReachTheApp) {
    InstallApp({"mzimo", "mzimoapi"});
    GetMessageFromZimoReq get;
    EXPECT_EQ(ZimoApiInterface::sendReq(&get), -1);
    EXPECT_EQ(ZimoApiInterface::sendReq(nullptr), -1);
    SendMessageToZimoResp wrong;
    EXPECT_EQ(ZimoApiInterface::sendResp(&wrong), -1);
    const auto send = SendMessageToZimoReq::reqWithContent(ZimoApiTextObject::objectWithText("t"));
    EXPECT_EQ(ZimoApiInterface::sendReq(send.get()), 0);
    EXPECT_EQ(Opened(1).size(), 1u);
}

struct Recorder : ZimoApiInterfaceDelegate {
    void onReq(const ZimoBaseReq& req) override { reqs.push_back(req.type); }
    void onResp(const ZimoBaseResp& resp) override {
        resps.push_back(resp.type);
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
        ZimoApiDatastore::instance().clearApiLargeData();
        const auto message = NewsMessage(http.Url(c.path));
        ASSERT_EQ(ZimoApi::sendMessage(message), kZimoSendPreviewPending) << c.what;
        // A second message while the fetch runs is refused with its own code.
        EXPECT_EQ(ZimoApi::sendMessage(NewsMessage(http.Url(c.path))), kZimoSendPreviewBusy) << c.what;
        host::RunDueTasks(); // the task starts its fetch
        if (c.timeOut) {
            ASSERT_TRUE(http.WaitForRequests(c.path + "?", 1, std::chrono::seconds(5)));
            gZimoApiTestNow += 4.9;
            host::RunDueTasks();
            EXPECT_EQ(Opened().size(), sent) << c.what;
            gZimoApiTestNow += 0.2;
        }
        ASSERT_TRUE(Pump([] { return !ZimoApi::previewTaskAlive(); })) << c.what;
        ++sent;
        ASSERT_EQ(Opened(sent).size(), sent) << c.what;
        const auto large = ZimoApiDatastore::instance().getApiLargeData();
        ASSERT_TRUE(large) << c.what;
        const std::string* preview = large->FindData("previewimagedata");
        EXPECT_EQ(preview != nullptr, c.picture) << c.what;
        if (c.timeOut) {
            http.ReleaseHeld(c.path + "?");
        }
    }
    // Nothing more went out: exactly one send per message.
    EXPECT_EQ(Opened().size(), sent);
}

TEST_F(ZimoApiTest, RegistrationPutsTheRecordOnItsPasteboard) {
    ZimoApi::registerPluginWithId("Zimo000F4241");
    ZimoApi::registerZimoConnectAppId("1000001");
    EXPECT_EQ(ZimoApiDatastore::instance().scheme, "Zimo000F4241");
    EXPECT_EQ(ZimoApiDatastore::instance().appId, "1000001");
    auto board = ZimoPasteboardMgr::instance().getArrayPasteboardByName(ZimoApiDatastore::kRegisterAppPlugin);
    const auto stored = board->objectArray();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    const auto record = ZimoPluginMetadata::decode((*stored)[0]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->scheme, "Zimo000F4241");
    EXPECT_EQ(record->ApiVersion, 1);
}

} // namespace ZimoApiTestCases
