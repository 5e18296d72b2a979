// The Zimo adapter against the messaging-app peer over the URL-handler folder: login and share
// answers mapped to results, a missing or old app, wake-ups, and login answers nobody asked for.

#include "ZimoInterface.h"
#include "AdapterTestScene.h"
#include "HostPasteboard.h"
#include "OpenApi.h"
#include "VundUiKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ZimoInterfaceTestCases {

namespace {

using testpeers::MessagingAnswer;
using testpeers::MessagingApp;
using testpeers::MessagingAppPeer;

// This mask stands for get_simple_userinfo, add_share and get_app_friends, as the test of the
// permission names shows.
constexpr uint32_t kGamePermissions = 0x800084;
const MessagingAnswer kSilence{MessagingAnswer::Kind::Silence};

// The ids and tokens are set before Parse, since the answer texts do not contain them. The tests
// look for these values in the results, in the saved record and in the log.
MessagingAnswer Answer(const std::string& text) {
    MessagingAnswer answer;
    answer.openId = "O1";
    answer.accessToken = "A1";
    answer.payToken = "P1";
    EXPECT_TRUE(MessagingAnswer::Parse(text, answer)) << text;
    return answer;
}

// Pairs can be compared with a table through ==, and the order of the tokens counts in that
// comparison. The expiration is left out of the pairs and is checked here instead, so each use of
// this function also expects it to be 0.
std::vector<std::pair<int32_t, std::string>> Tokens(const LoginRet& ret) {
    std::vector<std::pair<int32_t, std::string>> tokens;
    for (const TokenRet& token : ret.token) {
        EXPECT_EQ(token.expiration, 0);
        tokens.emplace_back(token.type, token.value);
    }
    return tokens;
}

class ZimoInterfaceTest : public adaptertest::AdapterFixture {
protected:
    // The demo bundle's values with its display name and the scheme the app answers a login on.
    void SetUp() override {
        // The base class goes first, because mBundle, used below, belongs to it.
        AdapterFixture::SetUp();
        host::PlistValue::Dict dict;
        for (const auto& [key, value] : nubotest::DemoInfo()) {
            dict[key] = host::PlistValue::String(value);
        }
        dict["CFBundleDisplayName"] = host::PlistValue::String("Halvorn");
        // The property list nests the schemes: an array of URL types, each a dictionary that holds
        // its own array of schemes. This scheme must match the one in the login answers' URLs.
        dict["CFBundleURLTypes"] = host::PlistValue::MakeArray({host::PlistValue::MakeDict(
            {{"CFBundleURLSchemes",
              host::PlistValue::MakeArray({host::PlistValue::String("corvane1000001")})}})});
        // The host is pointed at one newly written file. That is why the demo values were copied
        // into the dictionary first, beside the two entries added here.
        host::SetBundleInfoPathForTesting(
            mBundle.Write("Info.plist", host::WritePlist(host::PlistValue::MakeDict(dict))));
    }
};

// The knob selects a variant of an accepted login, such as one without a pay token or one that is
// sent twice.
MessagingAnswer ZimoLogin(const std::string& text, const std::string& knob = "") {
    MessagingAnswer answer = Answer(text);
    answer.zimoLogin = knob;
    return answer;
}

TEST_F(ZimoInterfaceTest, LoginAnswersBecomeResultsAndOnlySuccessIsSaved) {
    struct Case {
        const char* what;
        MessagingAnswer answer;
        int32_t flag;
        std::string openId;
        std::vector<std::pair<int32_t, std::string>> tokens;
    };
    // A missing pay token still makes a successful login, only with one token fewer. An empty
    // access token ends in 1002, the same flag as a refusal with code 7, whereas -4 gives 1001.
    const Case cases[] = {
        {"accepted", ZimoLogin("accept"), 0, "O1", {{1, "A1"}, {2, "P1"}}},
        {"no pay token", ZimoLogin("accept", "no-pay-token"), 0, "O1", {{1, "A1"}}},
        {"no access token", ZimoLogin("accept", "empty-token"), 1002, "", {}},
        {"cancelled", ZimoLogin("refuse:-4"), 1001, "", {}},
        {"refused", ZimoLogin("refuse:7"), 1002, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetResults();
        testsupport::LogCapture log;
        StartPeer(MessagingApp::Zimo, c.answer);
        ZimoInterface zimo;
        zimo.doAuth(kGamePermissions);
        // The request is the same in all cases and names none of the permissions passed to doAuth.
        EXPECT_EQ(Request(0), "mzimoOpensdkSSoLogin://SSoLogin/corvane1000001/com.corvane.corvane1000001"
                              "?generalpastboard=1");
        EXPECT_TRUE(mObserver.logins.empty());

        const std::string answer = NextGameURL();
        // Accepted and refused logins come back on the very same URL. The outcome lies on the
        // pasteboard, so the URL alone tells nothing about it.
        EXPECT_EQ(answer, "corvane1000001://vistraapp/sso/0?generalpastboard=1");
        // A refused login is a handled URL too. The return value says that the answer was taken,
        // not that the login succeeded.
        EXPECT_TRUE(zimo.doHandleOpenURL(answer)) << answer;
        ASSERT_EQ(mObserver.logins.size(), 1u);
        const LoginRet& ret = mObserver.logins[0];
        EXPECT_EQ(ret.flag, c.flag);
        EXPECT_EQ(ret.platform, 2);
        EXPECT_EQ(ret.open_id, c.openId);
        EXPECT_EQ(Tokens(ret), c.tokens);
        EXPECT_TRUE(ret.desc.empty());

        LoginRet record;
        // Success leaves its mark in three places: the login record, whose load returns platform
        // 2, the "current_openid" user default, and the analytics user id. A failure may leave
        // neither a record nor the default behind.
        if (c.flag == 0) {
            EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(record), 2);
            EXPECT_EQ(record.open_id, "O1");
            EXPECT_EQ(Tokens(record), c.tokens);
            EXPECT_EQ(host::UserDefaultString("current_openid"), std::optional<std::string>("O1"));
            EXPECT_EQ(AnalyticsInterface::UserIdForTesting(), "O1");
        } else {
            EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(record), 0);
            EXPECT_EQ(host::UserDefaultString("current_openid"), std::nullopt);
        }
        // Both tokens are looked for in every case, because a failed login may receive one of them
        // as well.
        for (const std::string& secret : {std::string("A1"), std::string("P1")}) {
            EXPECT_FALSE(log.Contains(secret)) << secret;
        }
    }
}

// A session that says it logged in without an access token gives 1000 and keeps nothing.
TEST_F(ZimoInterfaceTest, ALoginWithoutAnAccessTokenIsFlag1000) {
    ZimoInterface zimo;
    // The session's callback is called directly, without a login request or a peer. Neither the
    // open id nor the pay token passed here may show up in the result.
    zimo.corvaneDidLogin("O1", "", "P1");
    ASSERT_EQ(mObserver.logins.size(), 1u);
    EXPECT_EQ(mObserver.logins[0].flag, 1000);
    EXPECT_TRUE(mObserver.logins[0].open_id.empty());
    EXPECT_TRUE(mObserver.logins[0].token.empty());
    LoginRet record;
    EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(record), 0);
    EXPECT_EQ(host::UserDefaultString("current_openid"), std::nullopt);
}

TEST_F(ZimoInterfaceTest, NoAppOrAnOldAppIsReportedAtOnce) {
    struct Case {
        bool app;
        bool old;
        std::optional<int32_t> login; // reported at once; nullopt: the app is asked
        std::optional<int32_t> share;
    };
    // The rows differ in what is decided at once. Without the app both calls fail, each with its
    // own flag. An old app still gets the login, but the share is reported as 1005 and not sent. A
    // current app gets both.
    const Case cases[] = {
        // Without the app the login takes the web road, which has no login host to reach here.
        {false, false, 1003, 1004},
        {true, true, std::nullopt, 1005},
        {true, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The trace shows a number that tells the rows apart: 0 without the app, 3 for the old app
        // and 1 for the current one.
        SCOPED_TRACE(c.app + 2 * c.old);
        ForgetResults();
        mPeer.reset();
        if (c.app) {
            StartPeer(MessagingApp::Zimo, kSilence, c.old);
        }
        ZimoInterface zimo;
        zimo.doAuth(kGamePermissions);
        // Through the facade's form of a share, as the game sends one.
        NuboInterfaceImpl& adapter = zimo;
        adapter.sendAppContent(2, "t", "d", "http://x/", "tag", nullptr, 0);
        // The observer is read straight after the calls, so these failures may not depend on a
        // later task or an answer.
        ASSERT_EQ(mObserver.logins.size(), c.login ? 1u : 0u);
        if (c.login) {
            EXPECT_EQ(mObserver.logins[0].flag, *c.login);
            EXPECT_EQ(mObserver.logins[0].platform, 2);
        }
        ASSERT_EQ(mObserver.shares.size(), c.share ? 1u : 0u);
        if (c.share) {
            EXPECT_EQ(mObserver.shares[0].flag, *c.share);
            EXPECT_EQ(mObserver.shares[0].platform, 2);
        }
        if (c.app) {
            // Every call that was not reported must have reached the app: one request for the old
            // app, two for the current one.
            const size_t asked = (c.login ? 0 : 1) + (c.share ? 0 : 1);
            if (asked > 0) {
                // The last expected request is looked up before the total is compared, so the
                // count is not taken too early. The guard matters because asked is unsigned and 0
                // - 1 would wrap round.
                EXPECT_FALSE(Request(asked - 1).empty());
            }
            EXPECT_EQ(mPeer->Received().size(), asked);
        }
    }
}

// The app's answer names no request: whatever share it answers becomes the result.
TEST_F(ZimoInterfaceTest, ShareAnswersBecomeResults) {
    struct Case {
        std::string answer;
        int32_t flag;
    };
    // Only -4 has a flag of its own, 1001. The codes -1 and 7 both become 1003.
    const Case cases[] = {{"accept", 0}, {"refuse:-4", 1001}, {"refuse:-1", 1003}, {"refuse:7", 1003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ForgetResults();
        StartPeer(MessagingApp::Zimo, Answer(c.answer));
        ZimoInterface zimo;
        // The title contains "&" and "=", which would split the query if they were sent as they
        // are. In Base64 "a&b=c" becomes "YSZiPWM=", and the padding sign stays unescaped.
        zimo.sendAppContent(2, "a&b=c", "d", "http://x/?q=1", nullptr, 0);
        const std::string request = Request(0);
        // Texts in Base64, the values never escaped, the scene as the message's flags.
        EXPECT_EQ(request.rfind("mzimoapi://share/to_fri?src_type=app&version=1&callback_type=scheme"
                                "&callback_name=Zimo000F4241&title=YSZiPWM=&description=ZA==",
                                0),
                  0u)
            << request;
        EXPECT_NE(request.find("&file_type=news&url=aHR0cDovL3gvP3E9MQ==&objectlocation=pasteboard"),
                  std::string::npos);
        EXPECT_NE(request.find("&cflag=2"), std::string::npos);
        EXPECT_TRUE(zimo.doHandleOpenURL(NextGameURL()));
        ASSERT_EQ(mObserver.shares.size(), 1u);
        EXPECT_EQ(mObserver.shares[0].flag, c.flag);
        EXPECT_EQ(mObserver.shares[0].platform, 2);
    }
    ForgetResults();
    ZimoInterface zimo;
    // The first URL has the right host but no error value; the second has an error value but
    // another host. Both are refused, and neither reports a share.
    EXPECT_FALSE(zimo.doHandleOpenURL("Zimo000F4241://response_from_zimo"));
    EXPECT_FALSE(zimo.doHandleOpenURL("Zimo000F4241://elsewhere?error=0"));
    EXPECT_TRUE(mObserver.shares.empty());
}

// A share's picture lies on the large-data pasteboard (the general one for an app that takes
// "mzimoopensdkapiV2://") as the archived {"previewimagedata", "file_data"}, which the app reads
// as it is. A share the library refuses is a failure at once, and nothing reaches the app.
TEST_F(ZimoInterfaceTest, APictureTravelsOnTheLargeDataPasteboard) {
    // Nine bytes with a JPEG's start and end markers are enough here. The zeros in the middle
    // would cut the data short if it were ever treated as a C string.
    const std::vector<uint8_t> picture = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0xFF, 0xD9};
    std::vector<uint8_t> oversize(ZimoInterface::kMaxPictureBytes + 1, 0x00);
    std::vector<uint8_t> fullPreview(ZimoInterface::kMaxPreviewBytes, 0x00);
    std::vector<uint8_t> overPreview(ZimoInterface::kMaxPreviewBytes + 1, 0x00);
    // All three large buffers get the first three bytes of the small picture, so they begin like a
    // JPEG too and differ from it mainly in size.
    for (std::vector<uint8_t>* big : {&oversize, &fullPreview, &overPreview}) {
        std::copy(picture.begin(), picture.begin() + 3, big->begin());
    }
    const std::string large = "com.corvane.mzimo.api.apiLargeData";
    struct Case {
        const char* what;
        bool news;
        const std::vector<uint8_t>* data;
        uint32_t size;
        bool generalApp;
        std::string board; // where the app finds the large data
        const std::vector<uint8_t>* found;
        bool refused; // failure 1003 at once, nothing sent
    };
    // A photo may be larger than a preview and still travels whole. A news preview over its limit
    // is no refusal: the share goes out without a picture, so found is null while refused stays
    // false. Photos that are absent, empty or too big are refused.
    const Case cases[] = {
        {"photo", false, &picture, 9, false, large, &picture, false},
        {"photo, general app", false, &picture, 9, true, "general", &picture, false},
        {"photo over a preview's size", false, &overPreview, ZimoInterface::kMaxPreviewBytes + 1, false,
         large, &overPreview, false},
        {"photo, none", false, nullptr, 0, false, large, nullptr, true},
        {"photo, empty", false, &picture, 0, false, large, nullptr, true},
        {"photo, too big", false, &oversize, ZimoInterface::kMaxPictureBytes + 1, false, large, nullptr,
         true},
        {"news preview", true, &picture, 9, false, large, &picture, false},
        {"news preview at its limit", true, &fullPreview, ZimoInterface::kMaxPreviewBytes, false, large,
         &fullPreview, false},
        {"news preview too big", true, &overPreview, ZimoInterface::kMaxPreviewBytes + 1, false, large,
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetPasteboards();
        ForgetResults();
        // The peer is built by hand because the choice of pasteboard has to be made before it
        // starts.
        mPeer = std::make_unique<MessagingAppPeer>(MessagingApp::Zimo);
        mPeer->SetGeneralPasteboard(c.generalApp);
        mPeer->SetAnswer(kSilence);
        ASSERT_TRUE(mPeer->Start());
        ZimoInterface zimo;
        const uint8_t* data = c.data != nullptr ? c.data->data() : nullptr;
        if (c.news) {
            zimo.sendAppContent(2, "t", "d", "http://x/", data, c.size);
        } else {
            zimo.sendPhotoContent(1, "tag", data, c.size);
        }
        if (c.refused) {
            // A refused photo is reported with no answer from the app, and the peer must have
            // received nothing.
            ASSERT_EQ(mObserver.shares.size(), 1u);
            EXPECT_EQ(mObserver.shares[0].flag, 1003);
            EXPECT_TRUE(mPeer->Received().empty());
            continue;
        }
        ASSERT_FALSE(Request(0).empty());
        EXPECT_TRUE(mObserver.shares.empty());
        const std::vector<testpeers::SharedPicture> pictures = mPeer->Pictures();
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].scene, c.news ? "2" : "1");
        // The bytes must arrive exactly as they were given. A null entry in the table stands for
        // an empty picture.
        EXPECT_EQ(pictures[0].jpeg, c.found != nullptr ? *c.found : std::vector<uint8_t>());
        // The other board was never written.
        const std::string other = c.board == large ? "general" : large;
        // The type of the entry has the same name on either pasteboard, which is why large is the
        // second argument even when the other board is the general one.
        EXPECT_EQ(host::PasteboardData(other, large), std::nullopt);
    }
}

TEST_F(ZimoInterfaceTest, AnswersWithoutAPendingLoginOrAfterItsAnswerAreIgnored) {
    ZimoInterface zimo;
    const std::string answer = "corvane1000001://vistraapp/sso/0?generalpastboard=1";
    // Nothing asked yet: read, removed and ignored.
    OpenApi::saveDictionaryByGeneralPastboard({{"openid", "X"}, {"access_token", "T"}});
    // The call returns true because the URL has the form of a login answer, even though no login
    // is waiting. The data is removed all the same, so it cannot be taken for the answer to a
    // later request.
    EXPECT_TRUE(zimo.doHandleOpenURL(answer));
    EXPECT_EQ(host::PasteboardData("general", "com.corvane.corvane1000001"), std::nullopt);
    EXPECT_TRUE(mObserver.logins.empty());

    // The app answers twice: the first answer counts, the late one finds nobody.
    StartPeer(MessagingApp::Zimo, ZimoLogin("accept", "twice"));
    zimo.doAuth(kGamePermissions);
    EXPECT_TRUE(zimo.doHandleOpenURL(NextGameURL()));
    ASSERT_EQ(mObserver.logins.size(), 1u);
    EXPECT_EQ(mObserver.logins[0].open_id, "O1");
    // The second answer is accepted as a URL but adds no login, since the first one ended the
    // wait.
    EXPECT_TRUE(zimo.doHandleOpenURL(NextGameURL()));
    EXPECT_EQ(mObserver.logins.size(), 1u);
    // Taken once only, even with an answer put back.
    OpenApi::saveDictionaryByGeneralPastboard({{"openid", "X"}, {"access_token", "T"}});
    EXPECT_TRUE(zimo.doHandleOpenURL(answer));
    EXPECT_EQ(mObserver.logins.size(), 1u);
}

TEST_F(ZimoInterfaceTest, AWakeUpReachesTheObserverOrWaitsInShareCode) {
    ZimoInterface zimo;
    // The wake-up is reported, yet no library took the URL: it counts as not handled.
    EXPECT_FALSE(zimo.doHandleOpenURL("corvane1000001://zimo_m/wakeup?user_openid=W1"));
    ASSERT_EQ(mObserver.wakeups.size(), 1u);
    const WakeupRet& ret = mObserver.wakeups[0];
    EXPECT_EQ(ret.flag, 0);
    EXPECT_EQ(ret.platform, 2);
    EXPECT_EQ(ret.open_id, "W1");
    EXPECT_TRUE(ret.messageExt.empty());
    // The observer received this wake-up, so nothing may be kept for later.
    EXPECT_EQ(host::UserDefaultString("ShareCode"), std::nullopt);
    // No open id: no wake-up.
    EXPECT_FALSE(zimo.doHandleOpenURL("corvane1000001://zimo_m/wakeup?user_openid="));
    EXPECT_EQ(mObserver.wakeups.size(), 1u);

    // Without an observer the open id is stored under "ShareCode" instead of being reported.
    mPlatform->NuboSetObserver(nullptr);
    EXPECT_FALSE(zimo.doHandleOpenURL("corvane1000001://zimo_m/wakeup?user_openid=W2"));
    EXPECT_EQ(mObserver.wakeups.size(), 1u);
    // Written through at once: the game may end before anything else is saved.
    host::ResetUserDefaultsForTesting();
    EXPECT_EQ(host::UserDefaultString("ShareCode"), std::optional<std::string>("W2"));
    // Start-up with a saved Zimo record delivers it.
    NuboAuthRecord::SaveLoginRecord(nubotest::Record(ePlatform_Zimo, "O1"));
    mPlatform->NuboSetObserver(&mObserver);
    ASSERT_EQ(mObserver.wakeups.size(), 2u);
    EXPECT_EQ(mObserver.wakeups[1].open_id, "W2");
}

TEST_F(ZimoInterfaceTest, PermissionMasksNameTheirPermissions) {
    // The mask 0x800084 is 0x800000 + 0x80 + 0x4, three bits and three names. The names run from
    // the lowest bit to the highest, so get_app_friends for 0x800000 comes last. With all 24 bits
    // set the list is just "all", and a bit without a name, such as 0x1, adds nothing.
    const std::pair<uint32_t, std::string> cases[] = {
        {0x800084, "get_simple_userinfo,add_share,get_app_friends"},
        {0xFFFFFF, "all"},
        {0x1, ""},
        {0x800000, "get_app_friends"},
        {0x2 | 0x400000, "get_user_info,friends_microblog"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZimoInterface::PermissionList(c.first), c.second) << std::hex << c.first;
    }
}

// The message library's send results as the player reads them; the codes are the library's.
TEST_F(ZimoInterfaceTest, SendResultsShowTheirAlert) {
    // The codes 3, 4 and 5 share one message. A null message means that no alert may appear, which
    // holds for 0 as well as for 7, 8 and -2.
    const std::pair<int32_t, const char*> cases[] = {
        {1, "未安装手Zimo"}, {2, "API接口不支持"}, {3, "发送参数错误"}, {4, "发送参数错误"},
        {5, "发送参数错误"}, {6, "App未注册"},    {-1, "发送失败"},     {0, nullptr},
        {7, nullptr},       {8, nullptr},         {-2, nullptr},
    };
    // An alert left over from earlier would be taken for the first row's, so it is removed before
    // the loop.
    VundTakeAlert();
    for (const auto& [result, message] : cases) {
        SCOPED_TRACE(result);
        ZimoInterface::handleSendResult(result);
        // Taking the alert must also remove it. The row for 0 follows one that raised an alert and
        // would fail if that alert were still there.
        const std::optional<VundAlert> alert = VundTakeAlert();
        if (message == nullptr) {
            EXPECT_FALSE(alert.has_value());
            continue;
        }
        ASSERT_TRUE(alert.has_value());
        EXPECT_EQ(alert->title, "Error");
        EXPECT_EQ(alert->message, message);
        EXPECT_EQ(alert->button, "取消");
    }
}

} // namespace

} // namespace ZimoInterfaceTestCases
