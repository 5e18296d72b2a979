/*
 * Runs API calls against a local HTTP peer and checks what their target is told. A test hands a
 * Target to an APIBase, opens a URL and pumps the run loop until the target has recorded an answer
 * or a permission question. The target's two switches decide how an answer about a missing right
 * is treated, and its two lists are what the assertions read. Cancelling is tested with an answer
 * the peer holds back until the call is gone.
 */
#include "APIBase.h"
#include "CorvaneRequest.h"
#include "HostRunLoop.h"
#include "HttpTestPeer.h"
#include "ZimoSdkTestScene.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace APIBaseTestCases {

// Plays either kind of target: with session set it counts as a login session, which is asked
// before an answer about a missing right goes through, and deliver is its reply. Each test
// declares it before the call that gets its address, so it is destroyed after that call.
class Target : public APIBaseTarget {
public:
    void apiDidAnswer(const APIResponse& response) override { answers.push_back(response); }
    bool isLoginSession() const override { return session; }
    bool corvaneNeedPerformIncrAuth(const std::vector<std::string>& permissions) override {
        asked.push_back(permissions);
        return deliver;
    }
    std::vector<APIResponse> answers;
    std::vector<std::vector<std::string>> asked;
    bool session = false;
    bool deliver = true;
};

bool Pump(const std::function<bool()>& done) {
    return zimosdktest::PumpRunLoop(done);
}

TEST(APIBaseTest, SequenceNumbersRiseByOne) {
    Target target;
    APIBase first(&target, "GET");
    APIBase second(&target, "GET");
    // Neither call has been opened, so a call has its number from construction on.
    EXPECT_GT(first.seq(), 1000);
    EXPECT_EQ(second.seq(), first.seq() + 1);
    // The counter is shared by the whole process, so the test compares differences and not fixed
    // values: if first has 1005, second has 1006 and the counter then gives 1007.
    EXPECT_EQ(APIBase::getApiBaseSeq(), second.seq() + 1);
}

TEST(APIBaseTest, ACallCarriesItsCredentialsAndKeepsItsUserData) {
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    http.SetBody("/user/get_simple_userinfo", R"({"ret":0,"nickname":"n"})");
    Target target;
    APIBase call(&target, "GET");
    call.openUrl(http.Url("/user/get_simple_userinfo"), "TOKEN", "OPENID", "100",
                 {{"userData", "mine"}, {"k", "v"}});
    ASSERT_TRUE(Pump([&] { return !target.answers.empty(); }));
    const auto log = http.RequestLog();
    ASSERT_EQ(log.size(), 1u);
    for (const char* pair : {"k=v", "format=json", "oauth_consumer_key=100", "access_token=TOKEN",
                             "openid=OPENID", "sdkv=", "sdkp=i", "status_os="}) {
        EXPECT_NE(log[0].find(pair), std::string::npos) << pair << " in " << log[0];
    }
    // userData was among the parameters passed in, so the call must take it out before it builds
    // the query. It comes back in the answer below.
    EXPECT_EQ(log[0].find("userData"), std::string::npos);
    const APIResponse& answer = target.answers[0];
    EXPECT_EQ(answer.retCode, 0);
    EXPECT_EQ(answer.seq, call.seq());
    EXPECT_EQ(answer.userData, "mine");
    EXPECT_EQ(answer.jsonResponse["nickname"].asString(), "n");
    EXPECT_EQ(answer.message, R"({"ret":0,"nickname":"n"})");

    // The account's keys instead of the token, and no empty credentials.
    Target other;
    APIBase bySkey(&other, "GET");
    bySkey.openUrlBySkey(http.Url("/user/get_simple_userinfo"), "SK", "42", "", {});
    ASSERT_TRUE(Pump([&] { return !other.answers.empty(); }));
    // The peer's log still holds the first call's request at index 0.
    const std::string sent = http.RequestLog().at(1);
    EXPECT_NE(sent.find("skey=SK"), std::string::npos);
    EXPECT_NE(sent.find("uin=42"), std::string::npos);
    EXPECT_EQ(sent.find("access_token"), std::string::npos);
    EXPECT_EQ(sent.find("oauth_consumer_key"), std::string::npos);
}

TEST(APIBaseTest, AnswersAreRoutedByWhatTheServerSaid) {
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    http.SetBody("/share/add_share", R"({"ret":100030,"msg":"no right"})");
    http.SetBody("/a/list", "[1,2]");
    http.SetBody("/a/empty", "{}");
    http.SetBody("/a/error", R"({"error_code":100031})");
    const struct {
        const char* what;
        std::string path;
        bool session;
        bool deliver;
        int32_t retCode; // -1: not delivered
        bool askedForAddShare;
    } cases[] = {
        {"a missing right, the session asks and holds it back", "/share/add_share", true, false, -1, true},
        {"a missing right, the session lets it through", "/share/add_share", true, true, 0, true},
        {"a missing right, another target", "/share/add_share", false, false, 0, false},
        {"a list is no answer", "/a/list", false, true, 1, false},
        {"an empty object is no answer", "/a/empty", false, true, 1, false},
        {"the server's error", "/a/error", true, true, 1, false},
        {"no such page", "/nowhere", true, true, 1, false},
    };
    for (const auto& c : cases) {
        Target target;
        target.session = c.session;
        target.deliver = c.deliver;
        APIBase call(&target, "GET");
        call.openUrl(http.Url(c.path), "T", "O", "1", {});
        // Either event ends the wait, because in the first row the answer is held back and waiting
        // for it alone could not succeed.
        ASSERT_TRUE(Pump([&] { return !target.answers.empty() || !target.asked.empty(); })) << c.what;
        if (c.retCode != -1) {
            // When the session is asked and lets the answer through, the wait above may end on the
            // question, so the answer gets its own time to follow.
            Pump([&] { return !target.answers.empty(); });
        }
        EXPECT_EQ(target.answers.empty() ? -1 : target.answers[0].retCode, c.retCode) << c.what;
        EXPECT_EQ(!target.asked.empty(), c.askedForAddShare) << c.what;
        if (!target.asked.empty()) {
            // The permission asked for is the last part of the path: /share/add_share asks for
            // add_share.
            EXPECT_EQ(target.asked[0], std::vector<std::string>{"add_share"}) << c.what;
        }
        // A ret of 100030 still counts as retCode 0. An error_code, a list, an empty object and a
        // missing page give 1 and must bring a text.
        if (c.retCode == 1) {
            EXPECT_FALSE(target.answers[0].errorMsg.empty()) << c.what;
        }
    }
}

TEST(APIBaseTest, ACancelledCallNeverAnswers) {
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    // The peer keeps this answer until ReleaseHeld, so the cancel below surely comes while the
    // transfer is under way.
    http.SetHeldBody("/held", "{\"ret\":0}");
    Target target;
    {
        APIBase call(&target, "GET");
        call.openUrl(http.Url("/held"), "T", "O", "1", {});
        call.cancel();
        EXPECT_FALSE(call.request()->loading());
    }
    // The transfer's thread outlives the call until the answer comes.
    EXPECT_FALSE(CorvaneRequest::waitForTransfers(std::chrono::milliseconds(50)));
    // Released only after the call is destroyed, so the answer arrives with no call left to take
    // it.
    http.ReleaseHeld("/held");
    EXPECT_TRUE(CorvaneRequest::waitForTransfers(testsupport::kHangGuard));
    // A finished transfer may still have left a task in the run loop. Twenty rounds of 5 ms give
    // such a task about 100 ms to show itself before the list is checked.
    for (int i = 0; i < 20; ++i) {
        host::RunDueTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(target.answers.empty());
}

} // namespace APIBaseTestCases
