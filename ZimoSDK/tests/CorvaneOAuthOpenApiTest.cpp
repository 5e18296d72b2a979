/*
 * Drives a CorvaneOAuth session against a local open-API peer and checks both what goes out and
 * what the delegate is told. A test takes the session from Session(), which builds it on first
 * use, sends a call and pumps the run loop until the delegate has recorded enough answers. The
 * peer's request lines and post bodies then show what was sent. A test that needs another login
 * state resets the session first. The clocks, network status and bundle info belong to the
 * process, so TearDown puts them back.
 */
#include "CorvaneOAuth.h"
#include "CorvaneOpenApiCalls.h"
#include "HostBundleInfo.h"
#include "HostNetwork.h"
#include "HostPlist.h"
#include "HostRunLoop.h"
#include "ZimoOpenApiPeer.h"
#include "ZimoSdkTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>

namespace CorvaneOAuthOpenApiTestCases {

// In seconds, the unit of the expiry dates. Moving it past an expiry ends a login without any
// waiting.
double gNow = 1.0e9;
double OpenApiCallsClock() {
    return gNow;
}

// Records callbacks instead of acting on them, and answers the session's questions from reAuth and
// allowIncrAuth, which a test sets beforehand. The fixture owns it, so its lists outlive a session
// that is reset in the middle of a test and must be cleared by hand where that matters.
class Delegate : public CorvaneSessionDelegate {
public:
    void corvaneDidLogin() override { logins.push_back("login"); }
    void corvaneDidNotLogin(bool cancelled) override { logins.push_back(cancelled ? "cancel" : "fail"); }
    void corvaneDidNotNetWork() override { logins.push_back("network"); }
    // An empty value means the delegate has no opinion, which is not the same as false.
    std::optional<bool> corvaneNeedPerformReAuth() override { return reAuth; }
    std::vector<std::string> logins;
    std::optional<bool> reAuth;
    bool corvaneNeedPerformIncrAuth(const std::vector<std::string>& permissions) override {
        asked.push_back(permissions);
        return allowIncrAuth;
    }
    // Adds to both lists at once, so names[i] and answers[i] belong to the same callback.
    void record(const char* name, const APIResponse& response) {
        names.push_back(name);
        answers.push_back(response);
    }
    void getUserInfoResponse(const APIResponse& r) override { record("getUserInfo", r); }
    void getListAlbumResponse(const APIResponse& r) override { record("getListAlbum", r); }
    void getListPhotoResponse(const APIResponse& r) override { record("getListPhoto", r); }
    void addShareResponse(const APIResponse& r) override { record("addShare", r); }
    void uploadPicResponse(const APIResponse& r) override { record("uploadPic", r); }
    void addAlbumResponse(const APIResponse& r) override { record("addAlbum", r); }
    void addOneBlogResponse(const APIResponse& r) override { record("addOneBlog", r); }
    void checkPageFansResponse(const APIResponse& r) override { record("checkPageFans", r); }
    void addTopicResponse(const APIResponse& r) override { record("addTopic", r); }
    void getVipInfoResponse(const APIResponse& r) override { record("getVipInfo", r); }
    void getVipRichInfoResponse(const APIResponse& r) override { record("getVipRichInfo", r); }
    void matchNickTipsResponse(const APIResponse& r) override { record("matchNickTips", r); }
    void getIntimateFriendsResponse(const APIResponse& r) override { record("getIntimateFriends", r); }
    void setUserHeadpicResponse(const APIResponse& r) override { record("setUserHeadpic", r); }
    void sendStoryResponse(const APIResponse& r) override { record("sendStory", r); }
    // Adds a name without an answer, so after a window has closed names is longer than answers.
    void corvaneDoCloseViewController() override { names.push_back("close"); }
    void corvaneOAuthDidSendBodyData(int64_t sent, int64_t written, int64_t expected,
                                     const std::optional<std::string>& userData) override {
        // The marker keeps missing user data apart from user data that is an empty string.
        progress.push_back({sent, written, expected, userData.value_or("(none)")});
    }
    struct Progress {
        int64_t sent, written, expected;
        std::string userData;
    };
    std::vector<Progress> progress;

    std::vector<std::string> names;
    std::vector<APIResponse> answers;
    std::vector<std::vector<std::string>> asked;
    // True by default, so an answer about a missing permission is held back only in a test that
    // asks for it.
    bool allowIncrAuth = true;
};

class CorvaneOAuthOpenApiTest : public zimosdktest::ZimoSdkFixture {
protected:
    void SetUp() override {
        ZimoSdkFixture::SetUp();
        // The peer must be running before WriteInfo, which puts the peer's address into the bundle
        // info.
        ASSERT_TRUE(mPeer.Start());
        WriteInfo(true);
        gNow = 1.0e9;
        CorvaneOAuth::SetClockForTesting(OpenApiCallsClock);
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
    }
    void TearDown() override {
        // The session goes first, while the peer and the delegate it points to still exist. Tasks
        // left in the run loop are dropped after it.
        mSession.reset();
        host::ClearRunLoop();
        host::SetRunLoopClock(nullptr);
        CorvaneOAuth::SetClockForTesting(nullptr);
        host::SetBundleInfoPathForTesting("");
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        // Takes an alert that a test left behind, so the next test cannot mistake it for its own.
        VundTakeAlert();
        ZimoSdkFixture::TearDown();
    }
    // Writes the bundle info with both host addresses, or with neither, which stands for an app
    // that has no open-API service configured.
    void WriteInfo(bool hosts) {
        host::PlistValue::Dict info = {{"CFBundleDisplayName", host::PlistValue::String("Halvorn")}};
        if (hosts) {
            info["ZimoOpenApiURL"] = host::PlistValue::String(mPeer.Base());
            info[CorvaneStory::kHostInfoKey] = host::PlistValue::String(mPeer.Base());
        }
        std::ofstream(mBoards + "/Info.plist") << host::WritePlist(host::PlistValue::MakeDict(info));
        host::SetBundleInfoPathForTesting(mBoards + "/Info.plist");
    }
    // A session logged in with a token that is still valid.
    CorvaneOAuth& Session(bool loggedIn = true) {
        // loggedIn counts only when the session is built. Later calls return the same session as
        // it stands, so Session() after Session(false) is still not logged in. To change that,
        // reset mSession first.
        if (!mSession) {
            mSession = std::make_unique<CorvaneOAuth>("1000001", &mDelegate);
            if (loggedIn) {
                mSession->setAccessToken("TOKEN");
                mSession->setOpenId("OPENID");
                // One hour ahead of the test clock: valid at 1.0e9, over from 1.0e9 + 3600 on.
                mSession->setExpirationDate(gNow + 3600);
            }
        }
        return *mSession;
    }
    bool WaitAnswers(size_t n) {
        // Counts answers since the list was last emptied, not new ones, so a test waits for 1,
        // then 2, and so on.
        return zimosdktest::PumpRunLoop([&] { return mDelegate.answers.size() >= n; });
    }

    testpeers::ZimoOpenApiPeer mPeer;
    Delegate mDelegate;
    // Declared last and so destroyed first, before the delegate and the peer.
    std::unique_ptr<CorvaneOAuth> mSession;
};

// Every call goes to its own path with its own method and is answered to its own callback; the
// ones that take no parameters send none of the caller's.
TEST_F(CorvaneOAuthOpenApiTest, EachCallHasItsPathMethodAndCallback) {
    const CorvaneParams mine = {{"k", "v"}};
    // One row for each call. sendsMine is false for the calls that take no parameters, where the
    // caller's k=v cannot turn up.
    const struct {
        std::function<bool(CorvaneOAuth&)> send;
        const char* path;
        const char* method;
        const char* callback;
        bool sendsMine;
    } calls[] = {
        {[](CorvaneOAuth& s) { return s.getUserInfo(); }, "user/get_simple_userinfo", "GET", "getUserInfo",
         false},
        {[](CorvaneOAuth& s) { return s.getListAlbum(); }, "photo/list_album", "GET", "getListAlbum", false},
        {[&](CorvaneOAuth& s) { return s.getListPhotoWithParams(mine); }, "photo/list_photo", "GET",
         "getListPhoto", true},
        {[&](CorvaneOAuth& s) { return s.addShareWithParams(mine); }, "share/add_share", "POST", "addShare",
         true},
        {[&](CorvaneOAuth& s) { return s.uploadPicWithParams(mine); }, "photo/upload_pic", "POST",
         "uploadPic", true},
        {[&](CorvaneOAuth& s) { return s.addAlbumWithParams(mine); }, "photo/add_album", "POST", "addAlbum",
         true},
        {[&](CorvaneOAuth& s) { return s.addOneBlogWithParams(mine); }, "blog/add_one_blog", "POST",
         "addOneBlog", true},
        {[&](CorvaneOAuth& s) { return s.checkPageFansWithParams(mine); }, "user/check_page_fans", "GET",
         "checkPageFans", true},
        {[&](CorvaneOAuth& s) { return s.addTopicWithParams(mine); }, "vokka/add_topic", "POST", "addTopic",
         true},
        {[](CorvaneOAuth& s) { return s.getVipInfo(); }, "user/get_vip_info", "GET", "getVipInfo", false},
        {[](CorvaneOAuth& s) { return s.getVipRichInfo(); }, "user/get_vip_rich_info", "GET",
         "getVipRichInfo", false},
        {[&](CorvaneOAuth& s) { return s.matchNickTips(mine); }, "friends/match_nick_tips_pelso", "GET",
         "matchNickTips", true},
        {[&](CorvaneOAuth& s) { return s.getIntimateFriends(mine); }, "friends/get_intimate_friends_pelso",
         "GET", "getIntimateFriends", true},
    };
    size_t posts = 0;
    // The calls go one at a time, each answered before the next is sent. That is what lets row i
    // be matched with names[i], answers[i] and the peer's request i.
    for (size_t i = 0; i < std::size(calls); ++i) {
        const auto& c = calls[i];
        ASSERT_TRUE(c.send(Session())) << c.path;
        ASSERT_TRUE(WaitAnswers(i + 1)) << c.path;
        EXPECT_EQ(mDelegate.names[i], c.callback);
        EXPECT_EQ(mDelegate.answers[i].retCode, 0) << c.path;
        EXPECT_EQ(mDelegate.answers[i].jsonResponse["path"].asString(), c.path);
        const std::string line = mPeer.Requests().at(i);
        EXPECT_EQ(line.rfind(std::string(c.method) + " /" + c.path, 0), 0u) << line;
        std::string sent = line;
        // A GET carries its pairs in the address, a POST in its body. The added question mark
        // makes the body look like an address, so QueryPairs can split both. posts moves on only
        // for POST rows, because GET requests leave no entry among the bodies.
        if (std::string(c.method) == "POST") {
            sent = "?" + mPeer.PostBodies().at(posts++);
        }
        const auto pairs = testpeers::ZimoOpenApiPeer::QueryPairs(sent);
        // Compares whole pairs, so openid=OPENID2 would not pass for openid=OPENID as it would in
        // a text search.
        const auto has = [&](const std::string& pair) {
            return std::find(pairs.begin(), pairs.end(), pair) != pairs.end();
        };
        EXPECT_EQ(has("k=v"), c.sendsMine) << sent;
        for (const char* pair :
             {"format=json", "oauth_consumer_key=1000001", "access_token=TOKEN", "openid=OPENID"}) {
            EXPECT_TRUE(has(pair)) << pair << " in " << sent;
        }
    }
    // An answered call must leave the list of pending ones, or the list would grow with every
    // call.
    EXPECT_EQ(Session().pendingApiRequests(), 0u);
    // The table itself: one row per call, in order, and the set-face row last.
    for (int i = 0; i < kCorvaneOpenApiCallCount; ++i) {
        // The table is looked up by the call's number, so a row out of its place would send one
        // call to another's path.
        EXPECT_EQ(static_cast<int>(CorvaneOpenApiCallTable(static_cast<CorvaneOpenApiCall>(i)).call), i);
        EXPECT_EQ(CorvaneOpenApiCallTable(static_cast<CorvaneOpenApiCall>(i)).path,
                  testpeers::ZimoOpenApiPeer::CallPaths()[static_cast<size_t>(i)]);
    }
}

// Without a valid login, an open id or an open-API host, no call is sent.
TEST_F(CorvaneOAuthOpenApiTest, NoCallWithoutALoginOrAHost) {
    EXPECT_FALSE(Session(false).getUserInfo());
    // Still the session built without a login above. The conditions are now met one by one, so
    // each refusal below has a single cause.
    Session().setAccessToken("TOKEN");
    Session().setExpirationDate(gNow); // an expiry of now is over
    Session().setOpenId("OPENID");
    EXPECT_FALSE(Session().getVipInfo());
    // The token is valid again and only the open id is missing.
    Session().setExpirationDate(gNow + 10);
    Session().setOpenId("");
    EXPECT_FALSE(Session().addShareWithParams({{"a", "b"}}));
    Session().setOpenId("OPENID");
    // The login is complete again and only the hosts are gone. The session was built while they
    // were still named, so the refusal shows that a call looks its host up when it is made.
    WriteInfo(false);
    EXPECT_FALSE(Session().getListAlbum());
    // Twelve bytes are 2 x 2 pixels of three bytes each, well within the size bound, so the
    // picture itself gives no reason to refuse.
    const ostrell::Picture small{2, 2, 2, 2, std::vector<uint8_t>(12, 0)};
    // Without the reset Session(false) would return the logged-in session and the login check
    // would not be tested.
    mSession.reset();
    EXPECT_FALSE(Session(false).setUserHeadpic(&small, "f"));
    EXPECT_FALSE(Session().sendStory({{"title", "t"}}, {}));
    // Returning false is not enough: nothing may have reached the peer, and no answer may have
    // been made up for the delegate.
    EXPECT_TRUE(mPeer.Requests().empty());
    EXPECT_TRUE(mDelegate.answers.empty());
}

// "userData" comes back in the answer and is never sent; 100031 becomes detail code 4 on the
// calls that convert the server's code, and stays as it is on the others.
TEST_F(CorvaneOAuthOpenApiTest, UserDataComesBackAndServerCodesConvert) {
    const CorvaneParams mine = {{"userData", "mine"}, {"k", "v"}};
    ASSERT_TRUE(Session().uploadPicWithParams(mine));
    ASSERT_TRUE(WaitAnswers(1));
    EXPECT_EQ(mDelegate.answers[0].userData, "mine");
    const std::string body = mPeer.PostBodies().at(0);
    EXPECT_EQ(body.find("userData"), std::string::npos);
    EXPECT_EQ(mine.size(), 2u);
    // The upload's progress carries the user data too, and ends with the whole body sent.
    ASSERT_FALSE(mDelegate.progress.empty());
    // sent is the size of one step and written the running total: steps of 100 and 50 bytes must
    // report totals of 100 and 150. Adding up the steps catches one that is lost or told twice.
    int64_t sent = 0;
    for (const auto& step : mDelegate.progress) {
        EXPECT_EQ(step.userData, "mine");
        sent += step.sent;
        EXPECT_EQ(step.written, sent);
    }
    EXPECT_EQ(mDelegate.progress.back().written, static_cast<int64_t>(body.size()));
    EXPECT_EQ(mDelegate.progress.back().expected, static_cast<int64_t>(body.size()));
    // A call that uploads nothing tells no progress.
    mDelegate.progress.clear();
    ASSERT_TRUE(Session().addAlbumWithParams(mine));
    ASSERT_TRUE(WaitAnswers(2));
    EXPECT_TRUE(mDelegate.progress.empty());
    // Takes the album's answer out again, so the upload stays at index 0 and the next three
    // answers land at 1, 2 and 3. names is not trimmed, so from here on the two lists no longer
    // match.
    mDelegate.answers.erase(mDelegate.answers.begin() + 1);

    // The same server code goes to a call that converts it and to one that does not.
    mPeer.SetAnswer("user/get_vip_info", R"({"ret":100031,"msg":"denied"})");
    mPeer.SetAnswer("photo/list_album", R"({"ret":100031,"msg":"denied"})");
    mPeer.SetAnswer("user/get_vip_rich_info", R"({"ret":100014,"msg":"relogin"})");
    ASSERT_TRUE(Session().getVipInfo());
    ASSERT_TRUE(WaitAnswers(2));
    ASSERT_TRUE(Session().getListAlbum());
    ASSERT_TRUE(WaitAnswers(3));
    ASSERT_TRUE(Session().getVipRichInfo());
    ASSERT_TRUE(WaitAnswers(4));
    // getVipInfo converts: 100031 becomes 4 and brings its own text.
    EXPECT_EQ(mDelegate.answers[1].detailRetCode, 4);
    EXPECT_EQ(mDelegate.answers[1].errorMsg, "应用没有操作权限");
    // getListAlbum does not convert, so the detail code stays 0 and no text is set, although the
    // server sent the same 100031.
    EXPECT_EQ(mDelegate.answers[2].detailRetCode, 0);
    EXPECT_EQ(mDelegate.answers[2].errorMsg, "");
    // A second conversion: 100014 becomes 3.
    EXPECT_EQ(mDelegate.answers[3].detailRetCode, 3);
}

// An answer asking for a missing permission is held back when the game declines to ask for it.
TEST_F(CorvaneOAuthOpenApiTest, AMissingPermissionDeclinedDropsTheAnswer) {
    mPeer.SetAnswer("photo/upload_pic", R"({"ret":100030,"msg":"no right"})");
    mDelegate.allowIncrAuth = false;
    ASSERT_TRUE(Session().uploadPicWithParams({}));
    // Waits for the question, because the declined answer is not delivered and waiting for it
    // would fail.
    ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return !mDelegate.asked.empty(); }));
    EXPECT_EQ(mDelegate.asked[0], std::vector<std::string>{"upload_pic"});
    mDelegate.allowIncrAuth = true;
    // The same call and the same server answer again. Only the delegate's reply has changed, so
    // only that can make the difference.
    ASSERT_TRUE(Session().uploadPicWithParams({}));
    ASSERT_TRUE(WaitAnswers(1));
    // Two uploads were answered by the server but one callback arrived, while the permission was
    // asked for both times.
    EXPECT_EQ(mDelegate.names, std::vector<std::string>{"uploadPic"});
    EXPECT_EQ(mDelegate.asked.size(), 2u);
}

// The nickname is kept with the server's HTML escapes replaced, in their order.
TEST_F(CorvaneOAuthOpenApiTest, TheNicknameIsUnescaped) {
    mPeer.SetNickname(R"(a&lt;b&gt; &quot;c&#39;&#92;\\n)");
    ASSERT_TRUE(Session().getUserInfo());
    ASSERT_TRUE(WaitAnswers(1));
    // The JSON reader first turns the doubled backslash before n into a single one. The unescaping
    // then makes a line break of that backslash and n, and a lone backslash of &#92;, which is why
    // one backslash stands before the line break here.
    EXPECT_EQ(Session().userNick(), "a<b> \"c'\\\n");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {"plain", "plain"}, {"&amp;lt;", "&amp;lt;"}, {"&#92;n", "\\n"}, {"\\n&lt;", "\n<"},
    };
    // The row with &#92;n shows the order: a backslash followed by n becomes a line break before
    // &#92; becomes a backslash, so a backslash that comes from an escape is not read again. &amp;
    // is not among the replaced escapes, so &amp;lt; stays whole.
    for (const auto& c : cases) {
        EXPECT_EQ(CorvaneReplacingHtmlEscapes(c.in), c.out) << c.in;
    }
}

// Cancelling finds the pending call by its user data; an unknown one finds nothing.
TEST_F(CorvaneOAuthOpenApiTest, CancelFindsTheCallByItsUserData) {
    ASSERT_TRUE(Session().addTopicWithParams({{"userData", "topic"}}));
    ASSERT_TRUE(Session().addAlbumWithParams({{"userData", "album"}}));
    // The loop has not been pumped since the calls were sent, so neither can have been answered
    // yet.
    EXPECT_EQ(Session().pendingApiRequests(), 2u);
    EXPECT_FALSE(Session().cancel("other"));
    EXPECT_TRUE(Session().cancel("topic"));
    // A cancelled call leaves the pending list at once, without waiting for its transfer.
    EXPECT_EQ(Session().pendingApiRequests(), 1u);
    ASSERT_TRUE(WaitAnswers(1));
    // Further rounds give an answer to the cancelled call the chance to show itself. Without them
    // the check below could pass too early.
    for (int i = 0; i < 20; ++i) {
        host::RunDueTasks();
    }
    EXPECT_EQ(mDelegate.names, std::vector<std::string>{"addAlbum"});
    EXPECT_EQ(mDelegate.answers[0].userData, "album");
}

// A picture of 3264 x 2448 opens the window; one pixel wider, or no picture, answers 65536.
TEST_F(CorvaneOAuthOpenApiTest, TheHeadPictureHasAPixelBound) {
    // These pictures have a size but no pixels, which is enough for a bound taken from width and
    // height. One more column adds 2448 pixels to the 7990272 allowed.
    ostrell::Picture limit;
    limit.width = 3264;
    limit.height = 2448;
    ostrell::Picture wider = limit;
    wider.width = 3265;
    // A refused picture still returns true: the refusal reaches the caller as an answer and not
    // through the return value.
    ASSERT_TRUE(Session().setUserHeadpic(&wider, "f.png"));
    ASSERT_TRUE(Session().setUserHeadpic(nullptr, "f.png"));
    // Nothing has pumped the loop, so a refusal is answered before setUserHeadpic returns.
    ASSERT_EQ(mDelegate.answers.size(), 2u);
    for (const APIResponse& answer : mDelegate.answers) {
        EXPECT_EQ(answer.retCode, 1);
        EXPECT_EQ(answer.detailRetCode, 65536);
        EXPECT_EQ(answer.errorMsg, "设置头像图片过大, 需要小于(3264 * 2448)");
    }
    // A refused picture creates no window kit, so this null shows that neither call got as far as
    // opening one.
    EXPECT_EQ(Session().uiKit(), nullptr);
    ASSERT_TRUE(Session().setUserHeadpic(&limit, "f.png"));
    ASSERT_NE(Session().uiKit(), nullptr);
    EXPECT_NE(Session().uiKit()->windowController(), nullptr);
    // Still the two refusals: opening the window answers nothing by itself, since the user has yet
    // to choose.
    EXPECT_EQ(mDelegate.names, (std::vector<std::string>{"setUserHeadpic", "setUserHeadpic"}));
}

// The whole head-picture road: the window gets the picture and the nick, the chosen square is
// posted as a multipart upload, the answer's toast shows, and the window then closes.
TEST_F(CorvaneOAuthOpenApiTest, AChosenSquareIsUploadedAndTheWindowCloses) {
    // Static, because the clock lambda captures nothing and could not read a plain local. A static
    // keeps its value when the test is repeated in one process, so it is set to zero again below.
    static double now = 0;
    now = 0;
    host::SetRunLoopClock([] { return now; });
    // The time moves first and the loop runs after it, so tasks that fall due within the step are
    // run by it.
    const auto advance = [&](double seconds) {
        now += seconds;
        host::RunDueTasks();
    };
    mPeer.SetNickname("Peer&lt;3");
    // 400 x 300 pixels of three bytes each make the 360000 bytes filled in here.
    ostrell::Picture picture{400, 300, 400, 300, std::vector<uint8_t>(400 * 300 * 3, 0x80)};
    // The empty file name is on purpose: the upload below must then go out under the name zimoPic.
    ASSERT_TRUE(Session().setUserHeadpic(&picture, ""));
    // Opening the window fetches the nickname from the peer. The wait is on the session's copy,
    // which the window's label is compared with below.
    ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return !Session().userNick().empty(); }));
    advance(0.02);
    SetHeadImageViewController* window = Session().uiKit()->windowController();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->image());
    EXPECT_EQ(window->nick(), "Peer<3");
    EXPECT_TRUE(mDelegate.answers.empty()); // the nick fetch is the window's, not the game's

    // The button is off as soon as it is pressed, so a second press cannot post the picture twice.
    window->selectBtnClick();
    EXPECT_FALSE(window->selectEnabled());
    // The upload is not looked for until the loop has run. A seq of -1 would mean that the window
    // has no request to match an answer with.
    advance(0.02);
    EXPECT_NE(window->seq(), -1);
    ASSERT_TRUE(WaitAnswers(1));
    EXPECT_EQ(mDelegate.names[0], "setUserHeadpic");
    const auto requests = mPeer.Requests();
    // The nickname fetch comes earlier in the log, so the upload is the last request.
    EXPECT_EQ(requests.back().rfind("POST /user/set_user_face", 0), 0u);
    const std::string body = mPeer.PostBodies().back();
    EXPECT_NE(body.find("name=\"picture\"; filename=\"zimoPic\"\r\nContent-Type: image/jpeg\r\n\r\n\x89PNG"),
              std::string::npos);
    // The toast must be checked before the clock moves on, since the steps below make it go away.
    ASSERT_NE(window->notify(), nullptr);
    EXPECT_EQ(window->notify()->image(), "success");
    EXPECT_EQ(window->notify()->text(), "设置成功");
    advance(1.2); // the toast goes, and the session closes the window after 0.1 s
    advance(0.2);
    host::RunDueTasks();
    EXPECT_EQ(Session().uiKit()->windowController(), nullptr);
    // The game hears of the closing after the upload's answer, so it is the last name recorded.
    EXPECT_EQ(mDelegate.names.back(), "close");
}

// The share page's outcome: "fail" outweighs "cancel", which outweighs "success"; a page that has
// not reached its end, or names no outcome, gives no answer.
TEST_F(CorvaneOAuthOpenApiTest, TheStoryAnswerTakesTheWeightiestOutcome) {
    // An outcome counts wherever it stands in the query: as the value of any key, as in b=fail, or
    // as a bare word, as in ?fail&success. With a=cancel&b=fail both are present and fail wins,
    // giving detail 12.
    const struct {
        const char* url;
        int detail; // -1: no answer
        int retCode;
    } cases[] = {
        {"corvane1000001://sendStory?result=success", 0, 0},
        {"corvane1000001://sendStory?result=cancel", 2, 1},
        {"corvane1000001://sendStory?result=fail", 12, 1},
        {"corvane1000001://sendStory?a=cancel&b=fail", 12, 1},
        {"corvane1000001://sendStory?a=success&b=cancel", 2, 1},
        {"corvane1000001://sendStory?fail&success", 12, 1},
        {"corvane1000001://sendStory?result=done", -1, 0},
        {"corvane1000002://sendStory?result=success", -1, 0},
        {"http://page/success?corvane1000001", -1, 0},
    };
    for (const auto& c : cases) {
        // The scheme has to carry this app's id. corvane1000002 belongs to another app, and the
        // http address only mentions the scheme and the outcome further on, so neither is an
        // answer.
        const auto answer = CorvaneStory::AnswerOfNavigation(c.url, "1000001");
        EXPECT_EQ(answer ? answer->detailRetCode : -1, c.detail) << c.url;
        if (answer) {
            EXPECT_EQ(answer->retCode, c.retCode) << c.url;
        }
    }
    // The query's pairs become the answer's JSON, with percent escapes decoded: %41 arrives as A.
    const auto answer =
        CorvaneStory::AnswerOfNavigation("corvane1000001://sendStory?result=success&n=%41", "1000001");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->jsonResponse["n"].asString(), "A");
    EXPECT_EQ(answer->errorMsg, "操作成功");
}

// A story opens the share page with the story's texts trimmed and the fixed values added; the
// page's end closes the window and answers once; other pages load.
TEST_F(CorvaneOAuthOpenApiTest, AStoryOpensTheSharePageAndItsEndAnswers) {
    // The title is trimmed before it is checked, so one made of blanks and a line break counts as
    // empty. The story is refused, and the user is told by an alert.
    EXPECT_FALSE(Session().sendStory({{"title", " \n "}}, {}));
    const auto alert = VundTakeAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "分享失败");
    EXPECT_EQ(alert->message, "标题不能为空");
    EXPECT_EQ(alert->button, "我知道啦");

    ASSERT_TRUE(Session().sendStory({{"title", " My run\n"}, {"summary", "\tfar "}, {"description", "x"}},
                                    {"F1", "F2"}));
    ASSERT_NE(Session().uiKit(), nullptr);
    // The kit deletes this window when the page ends, so the pointer must not be used after the
    // navigation below.
    VundWebViewKit* window = Session().uiKit()->webWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->webTitle(), "分享");
    // Blanks at the ends are trimmed and the one inside becomes %20. The receivers are joined by a
    // comma, sent as %2C. The order of the pairs is part of the check, as the whole text is
    // compared.
    const std::string query = "?title=My%20run&summary=far&description=x&source=4&platform=iosvistra&"
                              "access_token=TOKEN&keytype=21&openid=OPENID&oauth_consumer_key=1000001&"
                              "receiver=F1%2CF2";
    EXPECT_EQ(window->requestUrl(), mPeer.Base() + "open/mobile/sendstory/sdk_sendstory_v1.3.html" + query);
    // The page loads from the peer.
    ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return !mPeer.Requests().empty(); }));
    EXPECT_EQ(mPeer.Requests()[0], std::string("GET ") + testpeers::ZimoOpenApiPeer::kStoryPage + query);
    // True lets the page load. The word success in an ordinary address ends nothing, because the
    // scheme is not the game's.
    EXPECT_TRUE(Session().uiKit()->webViewNavigate(mPeer.Base() + "other?success"));
    EXPECT_TRUE(mDelegate.answers.empty());
    // False keeps the window from following the address. The answer is given and the window is
    // gone by the time the call returns, so no pumping is needed here.
    EXPECT_FALSE(Session().uiKit()->webViewNavigate("corvane1000001://sendStory?ret=cancel"));
    EXPECT_EQ(Session().uiKit()->webWindow(), nullptr);
    ASSERT_EQ(mDelegate.names, std::vector<std::string>{"sendStory"});
    EXPECT_EQ(mDelegate.answers[0].detailRetCode, 2);
    // The outcome is found by its value and not by its key, which is ret here and result
    // elsewhere.
    EXPECT_EQ(mDelegate.answers[0].jsonResponse["ret"].asString(), "cancel");
}

// The share page's own end: the page goes to the game's scheme, which the window does not follow;
// it closes and the outcome is answered once.
TEST_F(CorvaneOAuthOpenApiTest, ThePagesEndIsTheStoryAnswer) {
    // Set before the story is sent, since the page may be fetched as soon as the window opens.
    // This time the peer's page causes the navigation and the test does not call webViewNavigate.
    mPeer.SetStoryOutcome("corvane1000001://sendStory?result=success&code=0");
    ASSERT_TRUE(Session().sendStory({{"title", "Run"}}, {}));
    ASSERT_TRUE(WaitAnswers(1));
    EXPECT_EQ(mDelegate.names, std::vector<std::string>{"sendStory"});
    EXPECT_EQ(mDelegate.answers[0].retCode, 0);
    EXPECT_EQ(mDelegate.answers[0].detailRetCode, 0);
    EXPECT_EQ(mDelegate.answers[0].jsonResponse["code"].asString(), "0");
    EXPECT_EQ(Session().uiKit()->webWindow(), nullptr);
    // An answer given twice would come with a later task, so the loop runs on before the answers
    // are counted.
    for (int i = 0; i < 10; ++i) {
        host::RunDueTasks();
    }
    EXPECT_EQ(mDelegate.answers.size(), 1u);
}

// A generic request names its API by "method", or goes under "oauth2.0/"; both carry the format,
// the app id and the login's token and open id.
TEST_F(CorvaneOAuthOpenApiTest, GenericRequestsCarryTheLogin) {
    // Takes the request's result directly, without the session's delegate. A missing result is
    // noted as (none), so it still counts toward the waits below.
    struct Loaded : CorvaneRequestDelegate {
        void didLoad(CorvaneRequest&, const Json::Value* result, const std::string&) override {
            results.push_back(result != nullptr ? (*result)["path"].asString() : "(none)");
        }
        std::vector<std::string> results;
    } loaded;
    // Without a method there is no API to address, so no request is made. The count of two
    // requests below confirms that nothing was sent.
    EXPECT_EQ(Session().requestWithParams({{"a", "1"}}, &loaded), nullptr);
    ASSERT_NE(Session().requestWithParams({{"method", "user/get_vip_info"}, {"a", "1"}}, &loaded), nullptr);
    ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return loaded.results.size() == 1; }));
    mPeer.SetAnswer("oauth2.0/me", R"({"path":"me"})");
    ASSERT_NE(Session().requestWithGraphPath("me", {}, &loaded), nullptr);
    ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return loaded.results.size() == 2; }));
    EXPECT_EQ(loaded.results, (std::vector<std::string>{"user/get_vip_info", "me"}));
    const auto requests = mPeer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // method has become the path and is no longer among the parameters. The caller's own pair
    // comes first, then the fixed ones.
    EXPECT_EQ(requests[0], "GET /user/get_vip_info?a=1&format=json&oauth_consumer_key=1000001&"
                           "access_token=TOKEN&openid=OPENID");
    EXPECT_EQ(requests[1].rfind("GET /oauth2.0/me?format=json", 0), 0u);
    // No token once the login has run out.
    gNow += 7200;
    // A generic request is still sent after the expiry, unlike the named calls, which refuse. It
    // leaves out the token and keeps the open id.
    ASSERT_NE(Session().requestWithMethodName("photo/list_album", {}, "GET", &loaded), nullptr);
    ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return loaded.results.size() == 3; }));
    EXPECT_EQ(mPeer.Requests()[2],
              "GET /photo/list_album?format=json&oauth_consumer_key=1000001&openid=OPENID");
}

// The head-picture controller handed out for embedding gets the picture like the window does.
TEST_F(CorvaneOAuthOpenApiTest, TheHeadPictureControllerCanBeEmbedded) {
    ostrell::Picture picture{40, 30, 40, 30, std::vector<uint8_t>(40 * 30 * 3, 9)};
    // Filled in by the call below. It points to a controller that the session's kit made, and the
    // test neither creates nor frees one.
    SetHeadImageViewController* controller = nullptr;
    ASSERT_TRUE(Session().setUserHeadpic(&picture, "mine.png", controller));
    ASSERT_NE(controller, nullptr);
    // The caller shows the controller itself, so the kit must not open a window of its own for it.
    EXPECT_EQ(Session().uiKit()->windowController(), nullptr);
    EXPECT_EQ(controller->fileName(), "mine.png");
    // The picture reaches the controller through the run loop, so it cannot be expected right
    // after the call.
    ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return controller->image().has_value(); }));
    EXPECT_EQ(controller->image()->width, 40u);
}

} // namespace CorvaneOAuthOpenApiTestCases

namespace CorvaneOAuthOpenApiTestCases {

// The permission names the game builds its login from, as the service knows them.
TEST(CorvaneOAuthPermissions, EachConstantIsTheServicesName) {
    const struct {
        const char* constant;
        const char* name;
    } rows[] = {
        {kOPEN_PERMISSION_ADD_TOPIC, "add_topic"},
        {kOPEN_PERMISSION_ADD_ONE_BLOG, "add_one_blog"},
        {kOPEN_PERMISSION_ADD_ALBUM, "add_album"},
        {kOPEN_PERMISSION_UPLOAD_PIC, "upload_pic"},
        {kOPEN_PERMISSION_LIST_ALBUM, "list_album"},
        {kOPEN_PERMISSION_ADD_SHARE, "add_share"},
        {kOPEN_PERMISSION_CHECK_PAGE_FANS, "check_page_fans"},
        {kOPEN_PERMISSION_ADD_PIC_T, "add_pic_t"},
        {kOPEN_PERMISSION_DEL_T, "del_t"},
        {kOPEN_PERMISSION_GET_REPOST_LIST, "get_repost_list"},
        {kOPEN_PERMISSION_GET_INFO, "get_info"},
        {kOPEN_PERMISSION_GET_OTHER_INFO, "get_other_info"},
        {kOPEN_PERMISSION_GET_FANSLIST, "get_fanslist"},
        {kOPEN_PERMISSION_GET_IDOLLIST, "get_idollist"},
        {kOPEN_PERMISSION_ADD_IDOL, "add_idol"},
        {kOPEN_PERMISSION_DEL_IDOL, "del_idol"},
        {kOPEN_PERMISSION_GET_INTIMATE_FRIENDS_PELSO, "get_intimate_friends_pelso"},
        {kOPEN_PERMISSION_MATCH_NICK_TIPS_PELSO, "match_nick_tips_pelso"},
        {kOPEN_PERMISSION_GET_VIP_INFO, "get_vip_info"},
        {kOPEN_PERMISSION_GET_VIP_RICH_INFO, "get_vip_rich_info"},
        {kOPEN_PERMISSION_GET_USER_INFO, "get_user_info"},
        {kOPEN_PERMISSION_GET_SIMPLE_USER_INFO, "get_simple_userinfo"},
    };
    for (const auto& row : rows) {
        // Compares the characters. A plain == on two char pointers would compare addresses.
        EXPECT_STREQ(row.constant, row.name);
    }
}

// An account number with its session key is a login of its own; a token counts only before its
// expiry.
TEST_F(CorvaneOAuthOpenApiTest, ALoginIsATokenBeforeItsExpiryOrAnAccountWithItsKey) {
    // Each row sets up a login from nothing. The two results are independent: an expired token
    // leaves the open id valid, and an account with its key counts as valid for both without any
    // open id.
    const struct {
        const char* what;
        const char* token;
        double expiresIn; // seconds from now; NAN for none
        const char* openId;
        const char* uin;
        const char* skey;
        bool sessionValid;
        bool openIdValid;
    } rows[] = {
        {"token ahead", "T", 1, "O", "", "", true, true},
        {"token due now", "T", 0, "O", "", "", false, true},
        {"token a second past", "T", -1, "O", "", "", false, true},
        {"no expiry", "T", NAN, "", "", "", false, false},
        {"account and key, no token", "", NAN, "", "12345", "K", true, true},
        {"account without key", "", NAN, "", "12345", "", false, false},
        {"key without account", "", NAN, "", "", "K", false, false},
    };
    for (const auto& row : rows) {
        // A fresh session for each row, so no token, key or expiry is left over from the row
        // before.
        mSession.reset();
        CorvaneOAuth& session = Session(false);
        session.setAccessToken(row.token);
        // NAN equals nothing, not even itself, so it has to be asked for with isnan. The setter is
        // then skipped and the session keeps the state of having no expiry.
        if (!std::isnan(row.expiresIn)) {
            session.setExpirationDate(gNow + row.expiresIn);
        }
        session.setOpenId(row.openId);
        session.setUin(row.uin);
        session.setSkey(row.skey);
        // The comparison is strict: one second ahead is valid, an expiry of exactly now is not.
        EXPECT_EQ(session.isSessionValid(), row.sessionValid) << row.what;
        EXPECT_EQ(session.isOpenIdValid(), row.openIdValid) << row.what;
    }
}

// With an account number and its key the calls go under "api/" carrying both, and no token.
TEST_F(CorvaneOAuthOpenApiTest, AnAccountLoginCallsWithItsKey) {
    // The peer needs an answer for this path of its own, as the api/ prefix makes it differ from
    // the one used with a token.
    mPeer.SetAnswer("api/user/get_vip_info", R"({"ret":0,"msg":"ok","path":"api/user/get_vip_info"})");
    CorvaneOAuth& session = Session(false);
    session.setUin("12345");
    session.setSkey("SK");
    // Neither a token nor an open id has been set. The account and its key are enough for the call
    // to be sent.
    ASSERT_TRUE(session.getVipInfo());
    ASSERT_TRUE(WaitAnswers(1));
    EXPECT_EQ(mDelegate.names, std::vector<std::string>{"getVipInfo"});
    EXPECT_EQ(mDelegate.answers[0].jsonResponse["path"].asString(), "api/user/get_vip_info");
    const auto log = mPeer.Requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("GET /api/user/get_vip_info?", 0), 0u) << log[0];
    const auto pairs = testpeers::ZimoOpenApiPeer::QueryPairs(log[0]);
    const auto has = [&](const std::string& pair) { return std::find(pairs.begin(), pairs.end(), pair) != pairs.end(); };
    EXPECT_TRUE(has("skey=SK")) << log[0];
    EXPECT_TRUE(has("uin=12345")) << log[0];
    EXPECT_TRUE(has("oauth_consumer_key=1000001")) << log[0];
    // Looks for the name with any value, so that an empty access_token= would be caught too.
    EXPECT_TRUE(std::none_of(pairs.begin(), pairs.end(),
                             [](const std::string& p) { return p.rfind("access_token=", 0) == 0; }))
        << log[0];
}

// A token obtained elsewhere logs in once "m_me" names its open id (in a callback wrapper or not).
TEST_F(CorvaneOAuthOpenApiTest, ATokenFromElsewhereLogsInThroughMMe) {
    // The first answer is wrapped in a callback, the second is bare JSON. An empty open id and
    // text that is no JSON must both end as a failed login, not as a missing callback.
    const struct {
        const char* answer;
        const char* event;
        const char* openId;
    } rows[] = {
        {R"(callback( {"client_id":"1000001","openid":"OX"} );)", "login", "OX"},
        {R"({"openid":"OY"})", "login", "OY"},
        {R"({"openid":""})", "fail", ""},
        {"not json", "fail", ""},
    };
    for (const auto& row : rows) {
        mSession.reset();
        // The delegate and the account list belong to the fixture and outlive the session, so the
        // previous row's entries would otherwise be counted again.
        mDelegate.logins.clear();
        mKelvraAccounts.clear();
        mPeer.SetAnswer("oauth2.0/m_me", row.answer);
        CorvaneOAuth& session = Session(false);
        session.corvaneDialogLogin("TK", gNow + 60);
        // The token is taken over at once, before the peer has said whose it is. The login itself
        // is reported only after the answer.
        EXPECT_EQ(session.accessToken(), "TK");
        // Waits for either outcome, since a failure is recorded in the same list as a login.
        ASSERT_TRUE(zimosdktest::PumpRunLoop([&] { return !mDelegate.logins.empty(); })) << row.answer;
        EXPECT_EQ(mDelegate.logins, std::vector<std::string>{row.event}) << row.answer;
        EXPECT_EQ(session.openId(), row.openId) << row.answer;
        // Only a login with an open id names the account to the analytics client.
        EXPECT_EQ(mKelvraAccounts.size(), std::string(row.openId).empty() ? 0u : 1u) << row.answer;
    }
    // The peer's log runs on over all rows, so its first entry is the request of the first row.
    const auto log = mPeer.Requests();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].rfind("GET /oauth2.0/m_me?", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("access_token=TK"), std::string::npos) << log[0];
}

// Whether to log in again is the delegate's word, yes when it has none; the session's own base
// address and readers follow its app id.
TEST_F(CorvaneOAuthOpenApiTest, ReAuthIsTheDelegatesWord) {
    CorvaneOAuth& session = Session(false);
    EXPECT_TRUE(session.corvaneNeedPerformReAuth());
    // Changed on the delegate while the session lives, so the session must ask each time and not
    // keep the first reply.
    mDelegate.reAuth = false;
    EXPECT_FALSE(session.corvaneNeedPerformReAuth());
    mDelegate.reAuth = true;
    EXPECT_TRUE(session.corvaneNeedPerformReAuth());
    session.setRedirectURI("www.example.test");
    // Made of corvane, the app id, :// and the redirect address, so two apps with the same
    // redirect address still get different ones.
    EXPECT_EQ(session.getOwnBaseUrl(), "corvane1000001://www.example.test");
    session.setEncryToken(std::string("E"));
    EXPECT_FALSE(session.encrytoken().has_value());
    const auto pairs = CorvaneOAuth::parseURLParams("a=1&b=x%20y&c");
    // Values are percent-decoded, so x%20y becomes x y. The last piece, c, has no equals sign and
    // is left out instead of being kept with an empty value.
    EXPECT_EQ(pairs, (std::map<std::string, std::string>{{"a", "1"}, {"b", "x y"}}));
}

} // namespace CorvaneOAuthOpenApiTestCases
