#include "OpenApi.h"
#include "CorvaneOAuth.h"
#include "HostBundleInfo.h"
#include "HostKeyedArchive.h"
#include "HostLog.h"
#include "HostPasteboard.h"
#include "HostPlist.h"
#include "HostRunLoop.h"
#include "HttpTestPeer.h"
#include "VundWebViewLoadJs.h"
#include "ZimoSdkTestScene.h"

#include "HandPlist.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace OpenApiTestCases {

double gOpenApiTestNow = 1.0e9;
double OpenApiTestClock() {
    return gOpenApiTestNow;
}

// A dictionary archived by hand as the app's archiver writes it (a mutable dictionary): texts and
// data only.
std::string HandArchivedDictionary(const std::map<std::string, host::ArchiveValue>& entries) {
    handplist::List l;
    // $objects: "$null", the dictionary (UID 1), its record (UID 2), then key and value by turns.
    std::vector<size_t> objects = {l.Ascii("$null"), 0, 0};
    std::vector<size_t> keys;
    std::vector<size_t> values;
    for (const auto& [key, value] : entries) {
        keys.push_back(l.Uid(static_cast<uint32_t>(objects.size())));
        objects.push_back(l.Ascii(key));
        values.push_back(l.Uid(static_cast<uint32_t>(objects.size())));
        objects.push_back(value.type == host::ArchiveValue::Type::kData ? l.Data(value.text)
                                                                        : l.Ascii(value.text));
    }
    objects[1] =
        l.Fields({{"NS.keys", l.Array(keys)}, {"NS.objects", l.Array(values)}, {"$class", l.Uid(2)}});
    objects[2] =
        handplist::ClassRecord(l, "NSMutableDictionary", {"NSMutableDictionary", "NSDictionary", "NSObject"});
    return handplist::KeyedArchive(l, objects, 1);
}

// What the game hears of its logins.
class Delegate : public CorvaneSessionDelegate {
public:
    void corvaneDidLogin() override { events.push_back("login"); }
    void corvaneDidNotLogin(bool cancelled) override { events.push_back(cancelled ? "cancel" : "fail"); }
    void corvaneDidNotNetWork() override { events.push_back("network"); }
    void corvaneDidLogout() override { events.push_back("logout"); }
    void corvaneDidUpdate() override { events.push_back("updated"); }
    void corvaneFailedUpdate(int reason) override {
        events.push_back("not updated " + std::to_string(reason));
    }
    void sendStoryResponse(const APIResponse& response) override {
        events.push_back("story " + std::to_string(response.retCode) + " " + std::to_string(response.seq) +
                         " " + response.errorMsg);
    }
    std::vector<std::string> events;
};

class OpenApiTest : public zimosdktest::ZimoSdkFixture {
protected:
    void SetUp() override {
        ZimoSdkFixture::SetUp();
        WriteInfo("");
        gOpenApiTestNow = 1.0e9;
        OpenApi::SetClockForTesting(OpenApiTestClock);
        CorvaneOAuth::SetClockForTesting(OpenApiTestClock);
        unsetenv("HALVORN_SYSTEM_VERSION");
    }
    // The bundle's Info.plist, naming the open API at openApi when it is not empty.
    void WriteInfo(const std::string& openApi) {
        host::PlistValue::Dict info;
        if (!openApi.empty()) {
            info["ZimoOpenApiURL"] = host::PlistValue::String(openApi);
        }
        WriteBundleInfo(std::move(info));
    }
    void TearDown() override {
        mSession.reset();
        OpenApi::SetClockForTesting(nullptr);
        CorvaneOAuth::SetClockForTesting(nullptr);
        unsetenv("HALVORN_SYSTEM_VERSION");
        host::SetBundleInfoPathForTesting("");
        ZimoSdkFixture::TearDown();
    }
    CorvaneOAuth& Session() {
        if (!mSession) {
            mSession = std::make_unique<CorvaneOAuth>("1000001", &mDelegate);
        }
        return *mSession;
    }
    // The request the app finds: its URL and the archived dictionary.
    std::map<std::string, std::string> TakeRequest(std::string& url, bool general) {
        const auto opened = Opened(1);
        EXPECT_EQ(opened.size(), 1u);
        url = opened.empty() ? "" : opened.back();
        mOpened.clear();
        const std::string board = general ? host::kGeneralPasteboard : OpenApi::lastPasteboardName();
        const std::string type = general ? "com.corvane.corvane1000001" : OpenApi::kNamedType;
        const auto bytes = host::PasteboardData(board, type);
        EXPECT_TRUE(bytes);
        return bytes ? OpenApi::readDictionary(*bytes).value_or(std::map<std::string, std::string>{})
                     : std::map<std::string, std::string>{};
    }
    // The app's answer, written where the request lay, then the URL back to the game.
    bool Answer(std::map<std::string, host::ArchiveValue> answer, bool general,
                const std::string& path = "/sso/0") {
        const std::string archive = HandArchivedDictionary(answer);
        if (general) {
            host::SetPasteboardData(host::kGeneralPasteboard, "com.corvane.corvane1000001", archive);
        } else {
            host::SetPasteboardData(OpenApi::lastPasteboardName(), "vistraappDataType", archive);
        }
        return CorvaneOAuth::HandleOpenURL(std::string("corvane1000001://vistraapp") + path +
                                           "?generalpastboard=" + (general ? "1" : "0"));
    }

    Delegate mDelegate;
    std::unique_ptr<CorvaneOAuth> mSession;
};

TEST_F(OpenApiTest, TheLoginRequestLiesWhereTheAppReadsIt) {
    const std::vector<std::string> permissions = {"get_simple_userinfo", "add_share", "get_app_friends"};
    // No app, or an app without the general pasteboard from version 7 on: the web road, which has
    // no host to reach.
    EXPECT_FALSE(Session().authorize(permissions));
    InstallApp({"mzimo", "mzimoOpensdkSSoLogin"});
    EXPECT_FALSE(Session().authorize(permissions));
    EXPECT_EQ(mDelegate.events, (std::vector<std::string>{"network", "network"}));

    const struct {
        const char* what;
        bool general;
        const char* version;
    } cases[] = {{"general pasteboard", true, nullptr}, {"named pasteboard before version 7", false, "6.1"}};
    for (const auto& c : cases) {
        if (c.version != nullptr) {
            setenv("HALVORN_SYSTEM_VERSION", c.version, 1);
        }
        InstallApp(c.general ? std::vector<std::string>{"mzimoOpensdkSSoLogin", "mzimoopensdkapiV2"}
                             : std::vector<std::string>{"mzimoOpensdkSSoLogin"});
        ASSERT_TRUE(Session().authorize(permissions)) << c.what;
        std::string url;
        const auto request = TakeRequest(url, c.general);
        EXPECT_EQ(url, "mzimoOpensdkSSoLogin://SSoLogin/corvane1000001/" + OpenApi::lastPasteboardName() +
                           "?generalpastboard=" + (c.general ? "1" : "0"))
            << c.what;
        if (c.general) {
            EXPECT_EQ(OpenApi::lastPasteboardName(), "com.corvane.corvane1000001");
        } else {
            EXPECT_TRUE(host::IsPasteboardName(OpenApi::lastPasteboardName()));
        }
        EXPECT_EQ(request.at("scope"), "get_simple_userinfo,add_share,get_app_friends") << c.what;
        EXPECT_EQ(request.at("app_id"), "1000001") << c.what;
        EXPECT_EQ(request.at("client_id"), "1000001") << c.what;
        EXPECT_EQ(request.at("app_name"), "Halvorn") << c.what;
        EXPECT_EQ(request.at("response_type"), "token") << c.what;
        EXPECT_EQ(request.size(), 5u) << c.what;
    }
}

TEST_F(OpenApiTest, AnswersAreReadFromTheRequestsPlaceOnce) {
    using host::ArchiveValue;
    const struct {
        const char* what;
        std::map<std::string, ArchiveValue> answer;
        const char* event;
        double expiry; // seconds from now; 0: no login stored
        const char* payToken;
    } cases[] = {
        {"cancelled with a token",
         {{"user_cancelled", ArchiveValue::String("YES")}, {"access_token", ArchiveValue::String("T")}},
         "cancel",
         0,
         ""},
        {"no expiry",
         {{"openid", ArchiveValue::String("O")}, {"access_token", ArchiveValue::String("T")}},
         "login",
         2592000,
         ""},
        {"expiry 0",
         {{"openid", ArchiveValue::String("O")},
          {"access_token", ArchiveValue::String("T")},
          {"expires_in", ArchiveValue::String("0")},
          {"pay_token", ArchiveValue::String("P")}},
         "login",
         2592000,
         "P"},
        {"expiry abc",
         {{"openid", ArchiveValue::String("O")},
          {"access_token", ArchiveValue::String("T")},
          {"expires_in", ArchiveValue::String("abc")}},
         "login",
         2592000,
         ""},
        {"expiry 7200",
         {{"openid", ArchiveValue::String("O")},
          {"access_token", ArchiveValue::String("T")},
          {"expires_in", ArchiveValue::String("7200")},
          {"encrytoken", ArchiveValue::String("E")}},
         "login",
         7200,
         ""},
        {"no token", {{"openid", ArchiveValue::String("O")}}, "fail", -1, ""},
    };
    for (const bool general : {true, false}) {
        if (!general) {
            setenv("HALVORN_SYSTEM_VERSION", "6.1", 1);
        }
        InstallApp(general ? std::vector<std::string>{"mzimoOpensdkSSoLogin", "mzimoopensdkapiV2"}
                           : std::vector<std::string>{"mzimoOpensdkSSoLogin"});
        for (const auto& c : cases) {
            mSession.reset();
            mDelegate.events.clear();
            ASSERT_TRUE(Session().authorize({"add_share"})) << c.what;
            std::string url;
            TakeRequest(url, general);
            auto answer = c.answer;
            EXPECT_TRUE(Answer(answer, general)) << c.what;
            EXPECT_EQ(mDelegate.events, std::vector<std::string>{c.event})
                << c.what << " general " << general;
            // Read and removed.
            EXPECT_FALSE(
                host::PasteboardData(general ? host::kGeneralPasteboard : OpenApi::lastPasteboardName(),
                                     general ? "com.corvane.corvane1000001" : OpenApi::kNamedType))
                << c.what;
            if (c.expiry > 0) {
                EXPECT_EQ(Session().expirationDate(), OpenApiTestClock() + c.expiry) << c.what;
                EXPECT_EQ(Session().accessToken(), "T") << c.what;
                EXPECT_EQ(Session().openId(), "O") << c.what;
                EXPECT_EQ(Session().payToken(), c.payToken) << c.what;
                EXPECT_TRUE(Session().isSessionValid()) << c.what;
                // The encrypted token's hand-over is recorded, not run.
                EXPECT_EQ(VundWebViewLoadJs::recordedScript().has_value(), c.answer.count("encrytoken") != 0)
                    << c.what;
            } else if (c.expiry == 0) {
                EXPECT_TRUE(Session().accessToken().empty()) << c.what;
            }
            // A second answer finds nobody waiting.
            answer["access_token"] = ArchiveValue::String("T2");
            EXPECT_TRUE(Answer(answer, general)) << c.what;
            EXPECT_EQ(mDelegate.events.size(), 1u) << c.what;
            EXPECT_NE(Session().accessToken(), "T2") << c.what;
        }
    }
}

TEST_F(OpenApiTest, AnswersNobodyAskedForAreIgnored) {
    using host::ArchiveValue;
    InstallApp({"mzimoOpensdkSSoLogin", "mzimoopensdkapiV2"});
    Session();
    const std::map<std::string, ArchiveValue> login = {{"openid", ArchiveValue::String("O")},
                                                       {"access_token", ArchiveValue::String("T")}};
    // Unsolicited: no login waits.
    OpenApi::saveDictionaryByGeneralPastboard({{"x", "y"}});
    EXPECT_TRUE(Answer(login, true));
    // Two path components (the web login's return, which is not here).
    ASSERT_TRUE(Session().authorize({"add_share"}));
    EXPECT_FALSE(Answer(login, true, "/0"));
    // An answer after the login's wait is over.
    gOpenApiTestNow += OpenApi::kLoginWaitSeconds + 1;
    EXPECT_TRUE(Answer(login, true));
    // The general pasteboard's answer was removed all the same.
    EXPECT_FALSE(host::PasteboardData(host::kGeneralPasteboard, "com.corvane.corvane1000001"));
    EXPECT_TRUE(mDelegate.events.empty());
    EXPECT_TRUE(Session().accessToken().empty());
    // The wait is over for good: an answer now finds nobody either.
    gOpenApiTestNow -= OpenApi::kLoginWaitSeconds + 1;
    EXPECT_TRUE(Answer(login, true));
    EXPECT_TRUE(mDelegate.events.empty());
    // A login answered on the last second of its wait is taken.
    ASSERT_TRUE(Session().authorize({"add_share"}));
    gOpenApiTestNow += OpenApi::kLoginWaitSeconds;
    EXPECT_TRUE(Answer(login, true));
    EXPECT_EQ(mDelegate.events, std::vector<std::string>{"login"});
    // Another scheme is not the app's answer.
    EXPECT_FALSE(CorvaneOAuth::HandleOpenURL("corvane2://vistraapp/sso/0?generalpastboard=1"));
}

// A login answer of 15,000 keys that all name one large data object would unfold far beyond the
// read's budget: it is refused whole, the login is not written and still waits for its answer.
TEST_F(OpenApiTest, AnAnswerThatUnfoldsBeyondTheBudgetIsRefusedWhole) {
    const testsupport::AddressSpaceBound bound(handplist::kReadGrowthBound);
    InstallApp({"mzimoOpensdkSSoLogin", "mzimoopensdkapiV2"});
    ASSERT_TRUE(Session().authorize({"add_share"}));
    std::string url;
    TakeRequest(url, true);
    handplist::List l;
    // $objects: "$null", the dictionary, its record, the shared data, then the keys.
    std::vector<size_t> objects = {l.Ascii("$null"), 0, 0, l.Data(std::string(15 << 20, 'x'))};
    std::vector<size_t> keys;
    const size_t shared = l.Uid(3);
    for (int i = 0; i < 15000; ++i) {
        keys.push_back(l.Uid(static_cast<uint32_t>(objects.size())));
        objects.push_back(l.Ascii("k" + std::to_string(i)));
    }
    objects[1] = l.Fields({{"NS.keys", l.Array(keys)},
                           {"NS.objects", l.Array(std::vector<size_t>(keys.size(), shared))},
                           {"$class", l.Uid(2)}});
    objects[2] = handplist::ClassRecord(l, "NSDictionary", {"NSDictionary", "NSObject"});
    host::SetPasteboardData(host::kGeneralPasteboard, "com.corvane.corvane1000001",
                            handplist::KeyedArchive(l, objects, 1));
    EXPECT_TRUE(CorvaneOAuth::HandleOpenURL("corvane1000001://vistraapp/sso/0?generalpastboard=1"));
    EXPECT_TRUE(mDelegate.events.empty());
    EXPECT_TRUE(Session().accessToken().empty());
    // The login still waits: a readable answer ends it.
    EXPECT_TRUE(Answer(
        {{"openid", host::ArchiveValue::String("O")}, {"access_token", host::ArchiveValue::String("T")}},
        true));
    EXPECT_EQ(mDelegate.events, std::vector<std::string>{"login"});
}

// Before system version 7 the login's request lies on a pasteboard of its own: its answer is read
// from there even when another request was saved since, and never from that other one.
TEST_F(OpenApiTest, ALoginsAnswerComesFromThePasteboardChosenForIt) {
    setenv("HALVORN_SYSTEM_VERSION", "6.1", 1);
    InstallApp({"mzimoOpensdkSSoLogin"});
    ASSERT_TRUE(Session().authorize({"add_share"}));
    std::string url;
    TakeRequest(url, false);
    const std::string loginBoard = OpenApi::lastPasteboardName();
    const auto other = OpenApi::saveDictionary({{"x", "y"}});
    ASSERT_TRUE(other);
    ASSERT_NE(*other, loginBoard);
    const std::string answer = HandArchivedDictionary(
        {{"openid", host::ArchiveValue::String("O")}, {"access_token", host::ArchiveValue::String("T")}});
    // The answer on the other pasteboard is not the login's (whose request the app took away).
    host::RemovePasteboardItem(loginBoard, "vistraappDataType");
    host::SetPasteboardData(*other, "vistraappDataType", answer);
    EXPECT_TRUE(CorvaneOAuth::HandleOpenURL("corvane1000001://vistraapp/sso/0?generalpastboard=0"));
    EXPECT_TRUE(mDelegate.events.empty());
    host::SetPasteboardData(loginBoard, "vistraappDataType", answer);
    EXPECT_TRUE(CorvaneOAuth::HandleOpenURL("corvane1000001://vistraapp/sso/0?generalpastboard=0"));
    EXPECT_EQ(mDelegate.events, std::vector<std::string>{"login"});
}

// A pasteboard the game made for a login serves that login alone: it goes once the answer is read
// (and again when a late answer puts it back), when a new login replaces the waiting one and when
// the session ends. The general pasteboard stays.
TEST_F(OpenApiTest, ALoginsOwnPasteboardGoesWhenTheLoginEnds) {
    setenv("HALVORN_SYSTEM_VERSION", "6.1", 1);
    InstallApp({"mzimoOpensdkSSoLogin"});
    const auto folder = [](const std::string& board) {
        struct stat info {};
        return lstat((host::PasteboardPath() + "/" + board).c_str(), &info) == 0;
    };
    ASSERT_TRUE(Session().authorize({"add_share"}));
    std::string url;
    TakeRequest(url, false);
    const std::string answered = OpenApi::lastPasteboardName();
    ASSERT_TRUE(folder(answered));
    const std::map<std::string, host::ArchiveValue> answer = {{"openid", host::ArchiveValue::String("O")},
                                                              {"access_token", host::ArchiveValue::String("T")}};
    EXPECT_TRUE(Answer(answer, false));
    EXPECT_EQ(mDelegate.events, std::vector<std::string>{"login"});
    EXPECT_FALSE(folder(answered));
    EXPECT_TRUE(Answer(answer, false));
    EXPECT_EQ(mDelegate.events, std::vector<std::string>{"login"});
    EXPECT_FALSE(folder(answered));

    ASSERT_TRUE(Session().authorize({"add_share"}));
    TakeRequest(url, false);
    const std::string replaced = OpenApi::lastPasteboardName();
    ASSERT_TRUE(Session().authorize({"add_share"}));
    TakeRequest(url, false);
    const std::string waiting = OpenApi::lastPasteboardName();
    EXPECT_FALSE(folder(replaced));
    EXPECT_TRUE(folder(waiting));
    host::SetPasteboardData(host::kGeneralPasteboard, "other", "kept");
    mSession.reset();
    EXPECT_FALSE(folder(waiting));
    EXPECT_EQ(host::PasteboardData(host::kGeneralPasteboard, "other"), "kept");
}

// Command 1 carries an archived response, which reaches the application's delegate; one that is
// no response object reaches nobody.
TEST_F(OpenApiTest, AShareAnswerCarriesAnArchivedResponse) {
    using host::ArchiveValue;
    Session();
    OpenApi::saveDictionaryByGeneralPastboard({});
    ArchiveValue response = ArchiveValue::Object("APIResponse");
    response.entries["retCode"] = ArchiveValue::Integer(1);
    response.entries["seq"] = ArchiveValue::Integer(1001);
    response.entries["errorMsg"] = ArchiveValue::String("no");
    const auto archived = host::WriteKeyedArchive(response);
    ASSERT_TRUE(archived);
    EXPECT_TRUE(Answer({{"response_data", ArchiveValue::Data(*archived)}}, true, "/sso/1"));
    EXPECT_TRUE(Answer({{"response_data", ArchiveValue::Data("not an archive")}}, true, "/sso/1"));
    EXPECT_EQ(mDelegate.events, std::vector<std::string>{"story 1 1001 no"});
}

std::vector<std::string> gOpenApiLog;
void OpenApiLogSink(const char* line) {
    gOpenApiLog.emplace_back(line);
}

// A share answer and the response archived inside it are one read with one budget: the answer's
// own text and the response (a list naming 64 KiB of text 384 times, 24 MiB) each stay within it,
// but together exceed it, and such an answer is refused whole with a log line and reaches nobody.
// The same response beside a smaller text is delivered.
TEST_F(OpenApiTest, AShareAnswerAndTheResponseInsideItShareOneBudget) {
    const testsupport::AddressSpaceBound bound(handplist::kReadGrowthBound);
    using host::ArchiveValue;
    Session();
    OpenApi::saveDictionaryByGeneralPastboard({});
    const std::string response = handplist::RepeatingArchive(std::string(64 << 10, 'r'), true, 384,
                                                             "APIResponse", {{"retCode", 1}, {"seq", 7}});
    ASSERT_TRUE(host::ReadKeyedArchive(response));
    const std::pair<size_t, bool> cases[] = {{size_t(10) << 20, false}, {size_t(1) << 20, true}};
    for (const auto& [padding, delivered] : cases) {
        mDelegate.events.clear();
        gOpenApiLog.clear();
        const host::LogLineSink before = host::SetLogLineSink(&OpenApiLogSink);
        EXPECT_TRUE(Answer({{"response_data", ArchiveValue::Data(response)},
                            {"padding", ArchiveValue::String(std::string(padding, 'p'))}},
                           true, "/sso/1"));
        host::SetLogLineSink(before);
        EXPECT_EQ(mDelegate.events,
                  delivered ? std::vector<std::string>{"story 1 7 "} : std::vector<std::string>{})
            << padding;
        const bool refused = std::any_of(gOpenApiLog.begin(), gOpenApiLog.end(), [](const std::string& line) {
            return line.find("refused whole") != std::string::npos;
        });
        EXPECT_EQ(refused, !delivered) << testing::PrintToString(gOpenApiLog);
    }
}

// The open id of a token: read from JSON or from its callback wrapper; an answer that stays empty
// or unreadable ends the login as failed instead of leaving it waiting.
TEST_F(OpenApiTest, TheOpenIdFetchEndsEveryLoginItServes) {
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    EXPECT_FALSE(Session().getOpenId(&mDelegate)); // no session yet
    Session().setAccessToken("T");
    Session().setExpirationDate(OpenApiTestClock() + 60);
    EXPECT_FALSE(Session().getOpenId(&mDelegate)); // no open-API address
    WriteInfo(http.Url("/open"));
    const struct {
        const char* what;
        const char* body; // null: no such page
        const char* event;
        const char* openId;
    } cases[] = {
        {"json", R"({"client_id":"1000001","openid":"O2"})", "login", "O2"},
        {"callback", R"(callback( {"client_id":"1000001","openid":"O3"} );)", "login", "O3"},
        {"empty", "{}", "fail", ""},
        {"empty open id", R"({"openid":""})", "fail", ""},
        {"unreadable", "callback(", "fail", ""},
        {"missing", nullptr, "fail", ""},
    };
    for (const auto& c : cases) {
        mDelegate.events.clear();
        Session().setOpenId("");
        if (c.body != nullptr) {
            http.SetBody("/open/oauth2.0/m_me", c.body);
        } else {
            WriteInfo(http.Url("/nowhere"));
        }
        ASSERT_TRUE(Session().getOpenId(&mDelegate)) << c.what;
        const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (mDelegate.events.empty() && std::chrono::steady_clock::now() < end) {
            host::RunDueTasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(mDelegate.events, std::vector<std::string>{c.event}) << c.what;
        EXPECT_EQ(Session().openId(), c.openId) << c.what;
        WriteInfo(http.Url("/open"));
    }
    const auto log = http.RequestLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("/open/oauth2.0/m_me?"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("access_token=T"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("oauth_consumer_key=1000001"), std::string::npos) << log[0];
    host::RunDueTasks();
}

// An incremental login asks the app for more with the current token; its outcome updates the
// session rather than logging the player in again. Without the app it fails as without network.
TEST_F(OpenApiTest, AnIncrementalLoginUpdatesTheSession) {
    using host::ArchiveValue;
    Session().setAccessToken("T");
    EXPECT_FALSE(Session().incrAuthWithPermissions({"add_share"}));
    EXPECT_EQ(mDelegate.events, std::vector<std::string>{"not updated 3"});
    InstallApp({"mzimoOpensdkSSoLogin", "mzimoopensdkapiV2"});
    const struct {
        const char* what;
        std::map<std::string, ArchiveValue> answer;
        const char* event;
    } cases[] = {
        {"granted",
         {{"openid", ArchiveValue::String("O")}, {"access_token", ArchiveValue::String("T2")}},
         "updated"},
        {"cancelled", {{"user_cancelled", ArchiveValue::String("YES")}}, "not updated 2"},
        {"no token", {{"openid", ArchiveValue::String("O")}}, "not updated 1"},
    };
    for (const auto& c : cases) {
        mDelegate.events.clear();
        ASSERT_TRUE(Session().incrAuthWithPermissions({"add_share"})) << c.what;
        std::string url;
        const auto request = TakeRequest(url, true);
        EXPECT_EQ(request.at("scope"), "add_share") << c.what;
        EXPECT_TRUE(Answer(c.answer, true)) << c.what;
        EXPECT_EQ(mDelegate.events, std::vector<std::string>{c.event}) << c.what;
        Session().setAccessToken("T");
    }
}

TEST_F(OpenApiTest, IncrementalLoginsNeedATokenAndLogoutForgetsTheLogin) {
    Session();
    EXPECT_FALSE(Session().incrAuthWithPermissions({"add_share"}));
    Session().setAccessToken("T");
    EXPECT_FALSE(Session().incrAuthWithPermissions({}));
    Session().setOpenId("O");
    Session().setExpirationDate(OpenApiTestClock() + 1);
    EXPECT_TRUE(Session().isSessionValid());
    Session().setExpirationDate(OpenApiTestClock());
    EXPECT_FALSE(Session().isSessionValid());
    Session().logout(nullptr);
    EXPECT_TRUE(Session().accessToken().empty());
    EXPECT_TRUE(Session().openId().empty());
    EXPECT_EQ(mDelegate.events, std::vector<std::string>{"logout"});
    // An id in neither form: the session has no app id and every login fails.
    CorvaneOAuth broken("Zimo123", &mDelegate);
    EXPECT_TRUE(broken.appId().empty());
}

// The names the apps and the game agree on, as the exchange fixes them.
TEST_F(OpenApiTest, TheExchangesFixedNames) {
    EXPECT_STREQ(OpenApi::kNamedType, "vistraappDataType");
    EXPECT_STREQ(OpenApi::kLoginScheme, "mzimoOpensdkSSoLogin");
    EXPECT_EQ(OpenApi::getApiVersion(), "1.1");
    EXPECT_EQ(OpenApi::getSupportingMaxApiVersion(), "10.0");
    EXPECT_EQ(OpenApi::getVistraInstallUrl(), "");
}

// The social-space app: its version by the probes it answers, and a share that reaches it only
// through its newer interface, with the data on a named pasteboard.
TEST_F(OpenApiTest, TheSocialSpaceAppIsReachedThroughItsNewerInterface) {
    Session();
    const struct {
        const char* what;
        std::vector<std::string> schemes;
        int version;
        bool shared;
    } cases[] = {
        {"none", {}, 0, false},
        {"older", {"mvistraopensdk"}, 1, false},
        {"newer", {"mvistraopensdkapi", "mvistraopensdk"}, 2, true},
    };
    for (const auto& c : cases) {
        InstallApp(c.schemes);
        mOpened.clear();
        EXPECT_EQ(OpenApi::vistraVersion(), c.version) << c.what;
        EXPECT_EQ(OpenApi::isVistraInstalled(), c.version > 0) << c.what;
        EXPECT_EQ(OpenApi::shareWithVistraWithData({{"k", "v"}}), c.shared) << c.what;
        if (!c.shared) {
            EXPECT_TRUE(mOpened.empty()) << c.what;
            continue;
        }
        const auto opened = Opened(1);
        ASSERT_EQ(opened.size(), 1u) << c.what;
        const std::string board = OpenApi::lastPasteboardName();
        EXPECT_EQ(opened[0], "mvistraopensdkapi://vistraapp/corvane1000001/" + board + "/1?a=b&c=d");
        const auto bytes = host::PasteboardData(board, "vistraappDataType");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(OpenApi::readDictionary(*bytes), (std::map<std::string, std::string>{{"k", "v"}}));
        mOpened.clear();
        EXPECT_TRUE(OpenApi::openVistra());
        EXPECT_EQ(Opened(1), std::vector<std::string>{"mvistraopensdk://vistraapp/corvane1000001/"});
        EXPECT_TRUE(OpenApi::canParseURL("mvistraopensdk://vistraapp"));
    }
    // A scheme that is not among the game's URL schemes: nothing is opened.
    OpenApi::registerApp("999");
    mOpened.clear();
    EXPECT_FALSE(OpenApi::openVistraWithCommand(1, "board"));
    EXPECT_TRUE(Opened().empty());
    OpenApi::registerApp("1000001");
}

} // namespace OpenApiTestCases
