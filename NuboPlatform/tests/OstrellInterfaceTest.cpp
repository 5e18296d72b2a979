// The Ostrell adapter against the messaging-app peer over the URL-handler folder: code and error
// answers mapped to results, a missing or old app, shares, launches, and answers nobody asked for.

#include "OstrellInterface.h"
#include "AdapterTestScene.h"
#include "MessagingAppPeer.h"
#include "NuboAuthRecord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace OstrellInterfaceTestCases {

namespace {

using testpeers::MessagingAnswer;
using testpeers::MessagingApp;
using testpeers::MessagingAppPeer;

const MessagingAnswer kSilence{MessagingAnswer::Kind::Silence};

MessagingAnswer Answer(const std::string& text) {
    MessagingAnswer answer;
    answer.authCode = "C1";
    EXPECT_TRUE(MessagingAnswer::Parse(text, answer)) << text;
    return answer;
}

std::string StateOf(const std::string& url) {
    return MessagingAppPeer::QueryValue(url, "state");
}

class OstrellInterfaceTest : public adaptertest::AdapterFixture {};

TEST_F(OstrellInterfaceTest, LoginAnswersBecomeResultsAndOnlyACodeIsSaved) {
    struct Case {
        std::string answer;
        int32_t flag;
    };
    const Case cases[] = {
        {"accept", 0}, {"refuse:-4", 2003}, {"refuse:-2", 2002}, {"refuse:-1", 2004}, {"refuse:-5", 2004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ForgetResults();
        testsupport::LogCapture log;
        StartPeer(MessagingApp::Ostrell, Answer(c.answer));
        OstrellInterface ostrell;
        ostrell.doAuth(0x800084);
        const std::string request = Request(0);
        const std::string state = StateOf(request);
        EXPECT_EQ(
            request,
            "ostrell://app/ost2718281828/auth/?scope=snsapi_userinfo,snsapi_friend,snsapi_message&state=" +
                state);
        EXPECT_EQ(state.size(), 32u);

        EXPECT_TRUE(ostrell.doHandleOpenURL(NextGameURL()));
        ASSERT_EQ(mObserver.logins.size(), 1u);
        const LoginRet& ret = mObserver.logins[0];
        EXPECT_EQ(ret.flag, c.flag);
        EXPECT_EQ(ret.platform, 1);
        EXPECT_TRUE(ret.open_id.empty());
        LoginRet record;
        if (c.flag == 0) {
            ASSERT_EQ(ret.token.size(), 1u);
            EXPECT_EQ(ret.token[0].type, 4);
            EXPECT_EQ(ret.token[0].value, "C1");
            EXPECT_EQ(ret.token[0].expiration, 0);
            ASSERT_EQ(NuboAuthRecord::LoadLoginRecord(record), 1);
            EXPECT_EQ(record.flag, 0);
            ASSERT_EQ(record.token.size(), 1u);
            EXPECT_EQ(record.token[0].value, "C1");
        } else {
            EXPECT_TRUE(ret.token.empty());
            EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(record), 0);
        }
        EXPECT_FALSE(log.Contains("C1"));
        EXPECT_FALSE(log.Contains(state));
    }
}

TEST_F(OstrellInterfaceTest, NoAppOrAnOldAppIsReportedAtOnce) {
    struct Case {
        bool app;
        bool old;
        int32_t flag; // 0: the app is asked
    };
    const Case cases[] = {{false, false, 2000}, {true, true, 2001}, {true, false, 0}};
    const uint8_t picture[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        ForgetResults();
        mPeer.reset();
        if (c.app) {
            StartPeer(MessagingApp::Ostrell, kSilence, c.old);
        }
        OstrellInterface ostrell;
        ostrell.doAuth(0);
        ostrell.sendAppContent(0, "t", "d", "http://x/", "tag", nullptr, 0);
        ostrell.sendPhotoContent(1, "tag", picture, sizeof(picture));
        if (c.flag != 0) {
            ASSERT_EQ(mObserver.logins.size(), 1u);
            EXPECT_EQ(mObserver.logins[0].flag, c.flag);
            EXPECT_EQ(mObserver.logins[0].platform, 1);
            ASSERT_EQ(mObserver.shares.size(), 2u);
            for (const ShareRet& share : mObserver.shares) {
                EXPECT_EQ(share.flag, c.flag);
                EXPECT_EQ(share.platform, 1);
            }
            if (mPeer) {
                EXPECT_TRUE(mPeer->Received().empty());
            }
            continue;
        }
        EXPECT_TRUE(mObserver.logins.empty());
        EXPECT_TRUE(mObserver.shares.empty());
        ASSERT_FALSE(Request(2).empty());
        const std::vector<std::string> received = mPeer->Received();
        const auto state = [&](size_t i) { return StateOf(received[i]); };
        EXPECT_EQ(received[1], "ostrell://app/ost2718281828/sendreq/?state=" + state(1) +
                                   "&scene=0&title=t&description=d&mediaTag=tag");
        EXPECT_EQ(received[2], "ostrell://app/ost2718281828/sendreq/?state=" + state(2) +
                                   "&scene=1&kind=image&mediaTag=tag");
    }
}

TEST_F(OstrellInterfaceTest, ShareAnswersAndUnusablePictures) {
    StartPeer(MessagingApp::Ostrell, Answer("accept"));
    OstrellInterface ostrell;
    // Neither an absent, an empty nor an oversize picture is sent, and nothing is reported.
    const std::vector<uint8_t> picture(OstrellInterface::kMaxPictureBytes + 1);
    ostrell.sendPhotoContent(0, "tag", nullptr, 10);
    ostrell.sendPhotoContent(0, "tag", picture.data(), 0);
    ostrell.sendPhotoContent(0, "tag", picture.data(), OstrellInterface::kMaxPictureBytes + 1);
    const struct {
        std::string answer;
        int32_t flag;
    } cases[] = {{"accept", 0}, {"refuse:-2", 2002}, {"refuse:-3", 2002}};
    for (size_t i = 0; i < 3; ++i) {
        mPeer->SetAnswer(Answer(cases[i].answer));
        // A thumbnail goes with the message only up to its limit.
        const uint32_t thumbBytes = i == 0 ? 0 : i == 1 ? OstrellInterface::kMaxThumbBytes : 40000;
        ostrell.sendAppContent(0, nullptr, nullptr, nullptr, nullptr, picture.data(), thumbBytes);
        const std::string request = Request(i);
        EXPECT_EQ(request.find("&thumb=1") != std::string::npos, i == 1) << request;
        EXPECT_TRUE(ostrell.doHandleOpenURL(NextGameURL()));
        ASSERT_EQ(mObserver.shares.size(), i + 1);
        EXPECT_EQ(mObserver.shares[i].flag, cases[i].flag) << cases[i].answer;
    }
    EXPECT_EQ(mPeer->Received().size(), 3u);
    EXPECT_TRUE(mObserver.logins.empty());
}

// A picture's bytes lie on the file pasteboard, as they stand, when the app is opened; a message
// without file data empties it, so that an earlier share's picture is not taken for its own.
TEST_F(OstrellInterfaceTest, APictureTravelsOnTheFilePasteboard) {
    const std::vector<uint8_t> picture = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0xFF, 0xD9};
    const std::string stale("\xFF\xD8\xFF\xE1old", 7);
    for (const bool photo : {true, false}) {
        SCOPED_TRACE(photo ? "photo" : "message");
        ForgetPasteboards();
        ASSERT_TRUE(host::SetPasteboardData(OstrellInterface::kFilePasteboard, "content", stale));
        StartPeer(MessagingApp::Ostrell, kSilence);
        OstrellInterface ostrell;
        if (photo) {
            ostrell.sendPhotoContent(1, "tag", picture.data(), static_cast<uint32_t>(picture.size()));
        } else {
            ostrell.sendAppContent(0, "t", "d", nullptr, "tag", picture.data(),
                                   static_cast<uint32_t>(picture.size()));
        }
        ASSERT_FALSE(Request(0).empty());
        const std::vector<testpeers::SharedPicture> pictures = mPeer->Pictures();
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].jpeg, photo ? picture : std::vector<uint8_t>());
        EXPECT_EQ(host::PasteboardData("ostrell_file", "content"), "");
        EXPECT_EQ(host::PasteboardData(host::kGeneralPasteboard, "content"), std::nullopt);
    }
}

TEST_F(OstrellInterfaceTest, AnswersWithoutAPendingRequestOrWithAnotherStateAreIgnored) {
    StartPeer(MessagingApp::Ostrell, kSilence);
    OstrellInterface ostrell;
    const auto code = [](const std::string& state) { return "ost2718281828://oauth?code=K&state=" + state; };
    EXPECT_FALSE(ostrell.doHandleOpenURL(code("")));
    EXPECT_FALSE(ostrell.doHandleOpenURL("ost2718281828://oauth?errCode=-2&state="));
    ostrell.doAuth(0);
    const std::string state = StateOf(Request(0));
    EXPECT_FALSE(ostrell.doHandleOpenURL(code(state + "x")));
    EXPECT_FALSE(ostrell.doHandleOpenURL("ost2718281828://oauth?code=K"));
    EXPECT_FALSE(ostrell.doHandleOpenURL("ost2718281828://sendresp/?errCode=0&state=" + state));
    EXPECT_TRUE(mObserver.logins.empty());
    EXPECT_TRUE(mObserver.shares.empty());
    LoginRet record;
    EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(record), 0);
    EXPECT_TRUE(ostrell.doHandleOpenURL(code(state)));
    EXPECT_FALSE(ostrell.doHandleOpenURL("ost2718281828://oauth?errCode=-2&state=" + state));
    ASSERT_EQ(mObserver.logins.size(), 1u);
    EXPECT_EQ(mObserver.logins[0].flag, 0);
}

TEST_F(OstrellInterfaceTest, LaunchesBecomeWakeUps) {
    struct Case {
        std::string url;
        std::string message;
        std::string openId;
    };
    const Case cases[] = {
        {"ost2718281828://showmessage/?platformId=ostrell&openid=O2&messageExt=E2", "E2", "O2"},
        {"ost2718281828://showmessage/?platformId=ostrell&openid=O2", "", "O2"},
        {"ost2718281828://launch/?platformId=ostrell&openid=O3", "nuboOstrellGameRecommend", "O3"},
        {"ost2718281828://launch/?platformId=ostrell", "nuboOstrellGameRecommend", ""},
    };
    OstrellInterface ostrell;
    for (const Case& c : cases) {
        ForgetResults();
        EXPECT_TRUE(ostrell.doHandleOpenURL(c.url)) << c.url;
        ASSERT_EQ(mObserver.wakeups.size(), 1u) << c.url;
        const WakeupRet& ret = mObserver.wakeups[0];
        EXPECT_EQ(ret.flag, 0);
        EXPECT_EQ(ret.platform, 1);
        EXPECT_EQ(ret.messageExt, c.message);
        EXPECT_EQ(ret.open_id, c.openId);
        EXPECT_TRUE(ret.lang.empty());
    }
}

} // namespace

} // namespace OstrellInterfaceTestCases
