#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FakeCSConnection.h"
#include "GameServerPeerCodec.h"
#include "HostKeychain.h"
#include "HostNetwork.h"
#include "HostPaths.h"
#include "NPCSSocketService.h"
#include "NPSlot.h"
#include "PkgCS.h"
#include "ProfileManager.h"
#include "Singleton.h"
#include "TPlatformUtil.h"
#include "TestSupport.h"
#include "TimeWraper.h"
#include "r3aTimer.h"

namespace NPCSLoginTestCases {

namespace {

using HalvornGame::NPCSSocketService;
using HalvornGame::NPSocketService;
using HalvornGame::TPlatformUtil;
using servicedoubles::Bytes;
using servicedoubles::FakeCSConnection;
using servicedoubles::Packed;
using servicedoubles::PutU32;
using servicedoubles::ServerFrame;
using servicedoubles::SocketLog;
using testpeers::GameServerPeerCodec;

void SetToken(PkgCS::OpenToken& token, const std::string& value, uint64_t expiry) {
    std::memcpy(token.value, value.data(), value.size());
    token.length = static_cast<int32_t>(value.size());
    token.expiry = expiry;
}

std::string TokenText(const PkgCS::OpenToken& token) {
    return std::string(reinterpret_cast<const char*>(token.value), static_cast<size_t>(token.length));
}

// Hears the outcome of a login, the requests' failures and their replies.
class Observer : public servicedoubles::AuthJournal {
public:
    void OnSuccess(unsigned char*, unsigned int, unsigned int id) {
        lines.push_back("reply " + std::to_string(id));
    }
    // An error observer of the connection.
    void OnConnectionError(int code, const char* text) {
        lines.push_back("error " + std::to_string(code) + " '" + text + "'");
    }
};

int64_t gLocalSeconds = 0;
int64_t LocalSeconds() {
    return gLocalSeconds;
}

class CSLogin : public ::testing::Test {
protected:
    CSLogin() {
        host::SetHomeOverride(mHome.Path());
        platform.mLoginPlatform = TPlatformUtil::kPlatformZimo;
        for (TPlatformUtil::Token& token : platform.mTokens) {
            token = TPlatformUtil::Token();
        }
        connection = std::make_unique<FakeCSConnection>(log);
        NPHostInfo host;
        std::snprintf(host.host, sizeof(host.host), "127.0.0.1");
        host.port = 4000;
        connection->SetHostInfoVec({host});
        connection->SetLocalClock(&LocalSeconds);
        connection->SetAuthCallBack(&observer);
    }
    ~CSLogin() override {
        connection.reset();
        platform.mLoginPlatform = TPlatformUtil::kPlatformNone;
        for (TPlatformUtil::Token& token : platform.mTokens) {
            token = TPlatformUtil::Token();
        }
        host::SetHomeOverride("");
        HalvornGame::TimeWraper::SetLocalServerDiff(0);
    }

    void StartLogin(const char* openId = "player") { connection->StartLogin(openId); }
    // The body of the frame written at index, read back by a connection of its own.
    PkgCS::CSPKGBody& Written(size_t index, uint32_t& cmdId, uint32_t& sequence) {
        EXPECT_LT(index, log.written.size());
        const Bytes& frame = log.written.at(index);
        int32_t size = NPCSSocketService::kReceiveBufferSize;
        EXPECT_EQ(mReader.UnPackMsg(cmdId, sequence, frame.data(), static_cast<int32_t>(frame.size()),
                                    mReader.GetBodyBuffer(), size),
                  0);
        return *reinterpret_cast<PkgCS::CSPKGBody*>(mReader.GetBodyBuffer());
    }
    uint32_t WrittenCmd(size_t index) {
        uint32_t cmdId = 0;
        uint32_t sequence = 0;
        Written(index, cmdId, sequence);
        return cmdId;
    }
    // Answers the last login request; each login files the request and a heartbeat behind it.
    void Reply(const PkgCS::CSAccountLoginRes& reply, const std::string& openId = "") {
        PkgCS::CSAccountLoginRes copy = reply;
        connection->Socket()->Receive(ServerFrame(101, mLoginSequence, Packed(copy), openId));
    }
    // The login page tries again after a refusal that kept the connection.
    void LoginAgain() {
        connection->ReqAuth(0, 0, 0, nullptr, nullptr, 0);
        mLoginSequence = connection->GetRequestId() - 1;
    }
    static PkgCS::CSAccountLoginRes Accepted() {
        PkgCS::CSAccountLoginRes reply;
        reply.construct();
        reply.status.result = 0;
        return reply;
    }
    uint32_t SendMailList() {
        PkgCS::CSMailGetListReq body;
        body.construct();
        return connection->SendCrsMsg<204>(body, NPMakeSlot(&observer, &Observer::OnSuccess),
                                           NPMakeSlot(&observer, &Observer::OnRequestError));
    }

    servicedoubles::ServiceEnvironment environment;
    testsupport::TempDir mHome;
    TPlatformUtil& platform = *TPlatformUtil::GetIns();
    SocketLog log;
    Observer observer;
    std::unique_ptr<FakeCSConnection> connection;
    NPCSSocketService mReader;
    uint32_t mLoginSequence = 1;
};

TEST_F(CSLogin, SendsTheLoginWithTheDeviceFactsAndThenQueuesTheHeartBeat) {
    host::SetNetworkStatus(host::kNetworkStatusCellular);
    platform.mTokens[HalvornGame::TTokenTypeZimoAccess] = {"access", -2};
    platform.mTokens[HalvornGame::TTokenTypeZimoPay] = {"pay", 7};
    StartLogin("tester");

    // Only the login may go out while logging in: the heartbeat waits.
    ASSERT_EQ(log.written.size(), 1u);
    uint32_t cmdId = 0;
    uint32_t sequence = 0;
    const PkgCS::CSAccountLoginReq& request = PkgCS::Command<100>::Get(Written(0, cmdId, sequence));
    EXPECT_EQ(cmdId, 100u);
    EXPECT_EQ(sequence, 1u);
    EXPECT_STREQ(mReader.GetOpenId(), "tester");
    EXPECT_STREQ(request.clientInfo.networkType, "3G");
    EXPECT_STREQ(request.clientInfo.carrier, "NULL");
    EXPECT_EQ(std::strlen(request.clientInfo.deviceId), 36u);
    EXPECT_EQ(request.clientInfo.clientFlag, 0u);
    // A Zimo login sends the access token first and the pay token third; the expiry is sign-extended.
    EXPECT_EQ(TokenText(request.auth.token1), "access");
    EXPECT_EQ(request.auth.token1.expiry, 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(request.auth.token2.length, 0);
    EXPECT_EQ(TokenText(request.auth.token3), "pay");
    EXPECT_EQ(request.auth.token4.length, 0);

    Reply(Accepted());
    ASSERT_EQ(log.written.size(), 2u);
    EXPECT_EQ(WrittenCmd(1), 1u);
    EXPECT_EQ(connection->GetState(), NPSocketService::kLoggedIn);
}

TEST_F(CSLogin, AnOstrellLoginWithoutItsTokenSendsTheCodeInTheFourthSlotOnly) {
    platform.mLoginPlatform = TPlatformUtil::kPlatformOstrell;
    platform.mTokens[HalvornGame::TTokenTypeOstrellCode] = {"code", 5};
    platform.mTokens[HalvornGame::TTokenTypeZimoAccess] = {"unused", 5};
    StartLogin();
    uint32_t cmdId = 0;
    uint32_t sequence = 0;
    const PkgCS::CSAccountLoginReq& request = PkgCS::Command<100>::Get(Written(0, cmdId, sequence));
    EXPECT_EQ(request.auth.token1.length, 0);
    EXPECT_EQ(request.auth.token2.length, 0);
    EXPECT_EQ(request.auth.token3.length, 0);
    EXPECT_EQ(TokenText(request.auth.token4), "code");
    EXPECT_EQ(request.auth.token4.expiry, 5u);

    // With its token the token goes second and the code stays home.
    connection.reset();
    log = SocketLog();
    platform.mTokens[HalvornGame::TTokenTypeOstrellToken] = {"token", 6};
    connection = std::make_unique<FakeCSConnection>(log);
    NPHostInfo host;
    std::snprintf(host.host, sizeof(host.host), "127.0.0.1");
    connection->SetHostInfoVec({host});
    StartLogin();
    const PkgCS::CSAccountLoginReq& again = PkgCS::Command<100>::Get(Written(0, cmdId, sequence));
    EXPECT_EQ(TokenText(again.auth.token2), "token");
    EXPECT_EQ(again.auth.token4.length, 0);
}

TEST_F(CSLogin, AnAcceptedLoginRaisesTheIdsAndHandsTheTokensToThePlatform) {
    StartLogin();
    EXPECT_EQ(SendMailList(), 3u); // the login is 1, the queued heartbeat 2
    PkgCS::CSAccountLoginRes reply = Accepted();
    reply.sequenceStart = 5000;
    SetToken(reply.auth.token1, "one", 1);
    SetToken(reply.auth.token2, "two", 2);
    SetToken(reply.auth.token3, "three", 3);
    SetToken(reply.auth.token4, "four", 0x1FFFFFFFFull); // the bridge keeps the low 32 bits
    reply.vipFlag = 0;
    reply.extraVipFlag = 1;
    reply.superVipFlag = 2;
    Reply(reply, "server-id");

    EXPECT_EQ(observer.lines, std::vector<std::string>{"auth ok"});
    EXPECT_EQ(SendMailList(), 5001u);
    EXPECT_EQ(platform.GetOpenId(), "server-id");
    EXPECT_EQ(platform.mTokens[HalvornGame::TTokenTypeOstrellCode].value, "four");
    EXPECT_EQ(platform.mTokens[HalvornGame::TTokenTypeOstrellCode].expiry, -1);
    EXPECT_EQ(platform.mTokens[HalvornGame::TTokenTypeOstrellToken].value, "two");
    EXPECT_EQ(platform.mTokens[HalvornGame::TTokenTypeZimoAccess].value, "one");
    EXPECT_EQ(platform.mTokens[HalvornGame::TTokenTypeZimoPay].value, "three");
    EXPECT_TRUE(connection->IsVip());
    EXPECT_FALSE(connection->IsSuperVip());
    // Every queued request went out behind the login, in id order.
    ASSERT_EQ(log.written.size(), 4u);
    EXPECT_EQ(WrittenCmd(1), 1u);
    EXPECT_EQ(WrittenCmd(2), 204u);
    EXPECT_EQ(WrittenCmd(3), 204u);
}

TEST_F(CSLogin, ASequenceStartBelowTheCounterLeavesIt) {
    StartLogin();
    EXPECT_EQ(SendMailList(), 3u);
    PkgCS::CSAccountLoginRes reply = Accepted();
    reply.sequenceStart = 1;
    Reply(reply);
    EXPECT_EQ(SendMailList(), 4u);
}

TEST_F(CSLogin, RefusalsByResult) {
    Zudad::Singleton<HalvornGame::ProfileManager>::Create();
    StartLogin();
    SendMailList();
    // -16 carries the login wait; the connection keeps logging in with its requests.
    PkgCS::CSAccountLoginRes reply = Accepted();
    reply.status.result = -16;
    reply.superVipFlag = 300;
    std::snprintf(reply.status.message, sizeof(reply.status.message), "later");
    Reply(reply);
    EXPECT_EQ(HalvornGame::ProfileManager::self->GetGameData().loginWait, 300);
    EXPECT_EQ(connection->GetState(), NPSocketService::kLoggingIn);
    EXPECT_EQ(observer.lines, std::vector<std::string>{"auth failed -16 'later'"});
    Zudad::Singleton<HalvornGame::ProfileManager>::DestroyInstance();

    // A positive result fails every open request with 10005 and closes.
    observer.lines.clear();
    LoginAgain();
    reply.status.result = 1;
    Reply(reply);
    EXPECT_EQ(connection->GetState(), NPSocketService::kClosed);
    EXPECT_EQ(log.closed, 1);
    EXPECT_EQ(observer.lines, (std::vector<std::string>{"auth failed 10005 ''", "request 3 10005"}));
}

TEST_F(CSLogin, TheServerTimeComesFromTheHeartBeatAndTheTimeNotification) {
    gLocalSeconds = 1000007;
    StartLogin();
    Reply(Accepted());
    EXPECT_FALSE(connection->IsHeartBeatAnswered());
    connection->Socket()->Receive(ServerFrame(1, 2, GameServerPeerCodec::U64Body(1000000)));
    EXPECT_TRUE(connection->IsHeartBeatAnswered());
    EXPECT_EQ(connection->GetServerTimeDiff(), 7);
    EXPECT_EQ(connection->GetServerTime(), 1000000);
    EXPECT_EQ(HalvornGame::TimeWraper::GetLocalServerDiff(), 7);

    // 750 sets the same difference, here from inside a compressed notification: an LZ4 block of
    // literals only, whose frame the connection's own 630 slot expands.
    const Bytes inner = ServerFrame(750, 0, GameServerPeerCodec::U64Body(1000010));
    Bytes block = {static_cast<uint8_t>(0xF0), static_cast<uint8_t>(inner.size() - 15)};
    block.insert(block.end(), inner.begin(), inner.end());
    Bytes body;
    PutU32(body, static_cast<uint32_t>(block.size()));
    body.insert(body.end(), block.begin(), block.end());
    connection->Socket()->Receive(ServerFrame(630, 0, body));
    EXPECT_EQ(connection->GetServerTimeDiff(), -3);

    // A time past any real clock is held at the widest difference; the shared 32-bit copy is held
    // at its own limit instead of wrapping to a positive difference.
    connection->Socket()->Receive(ServerFrame(750, 0, GameServerPeerCodec::U64Body(UINT64_MAX)));
    EXPECT_EQ(connection->GetServerTimeDiff(), 1000007 - INT64_MAX);
    EXPECT_EQ(connection->GetServerTime(), INT64_MAX);
    EXPECT_EQ(HalvornGame::TimeWraper::GetLocalServerDiff(), INT32_MIN);
}

TEST_F(CSLogin, ADuplicateSequenceFailsThatRequestAndRaisesTheIds) {
    StartLogin();
    Reply(Accepted());
    const uint32_t id = SendMailList();
    Bytes body;
    PutU32(body, id);
    PutU32(body, 40);
    connection->Socket()->Receive(ServerFrame(160, 0, body));
    EXPECT_EQ(observer.lines.back(), "request " + std::to_string(id) + " 10007");
    EXPECT_EQ(SendMailList(), 41u);
    // For a request that is not filed only the counter moves.
    observer.lines.clear();
    body.clear();
    PutU32(body, 999);
    PutU32(body, 60);
    connection->Socket()->Receive(ServerFrame(160, 0, body));
    EXPECT_TRUE(observer.lines.empty());
    EXPECT_EQ(SendMailList(), 61u);
}

TEST_F(CSLogin, TakesOnlyASafeOpenIdFromTheServer) {
    StartLogin("mine");
    const std::string longest(63, 'x');
    const struct {
        std::string received;
        std::string kept;
    } cases[] = {
        {"a/b", "mine"}, {"..\x01", "mine"}, {"", "mine"}, {"ok id", "ok id"}, {longest, longest},
    };
    for (const auto& c : cases) {
        connection->Socket()->Receive(ServerFrame(4000, 0, {}, c.received));
        EXPECT_EQ(std::string(connection->GetOpenId()), c.kept) << c.received;
    }
}

TEST_F(CSLogin, TellsTheConnectCallBackAboutEveryConnect) {
    std::vector<int> calls;
    struct Counter {
        std::vector<int>* calls;
        void OnConnect(int value) { calls->push_back(value); }
    } counter{&calls};
    connection->SetConnectCallBack(NPMakeSlot(&counter, &Counter::OnConnect));
    StartLogin();
    EXPECT_EQ(calls, std::vector<int>{1});
}

TEST_F(CSLogin, NoTokenReachesTheLog) {
    testsupport::LogCapture capture;
    platform.mTokens[HalvornGame::TTokenTypeZimoAccess] = {"SENTSECRETA", 1};
    platform.mTokens[HalvornGame::TTokenTypeZimoPay] = {"SENTSECRETB", 1};
    StartLogin();
    PkgCS::CSAccountLoginRes reply = Accepted();
    reply.status.result = -3;
    SetToken(reply.auth.token1, "GOTSECRETC", 1);
    Reply(reply);
    LoginAgain();
    reply.status.result = 0;
    Reply(reply);
    EXPECT_EQ(platform.mTokens[HalvornGame::TTokenTypeZimoAccess].value, "GOTSECRETC");
    // A broken frame and a refusal that closes log lines of their own.
    connection->Socket()->Receive(ServerFrame(101, 1, {1, 2, 3}));
    LoginAgain();
    reply.status.result = 2;
    Reply(reply);
    EXPECT_FALSE(capture.Lines().empty());
    for (const char* secret : {"SENTSECRET", "GOTSECRET"}) {
        EXPECT_FALSE(capture.Contains(secret)) << secret;
    }
}

// A login a request started after the link dropped has nobody to ask again on that link: a
// refusal closes it, the error observers (not the login service bound as authCallBack, which
// shows nothing) hear the code and the server's text, and the next request logs in afresh,
// taking the requests that waited with it.
TEST_F(CSLogin, ARefusedAutomaticLoginClosesTheLinkAndTheNextRequestLogsInAfresh) {
    connection->AddErrorNotification(NPMakeSlot(&observer, &Observer::OnConnectionError));
    Zudad::Singleton<HalvornGame::ProfileManager>::Create();
    for (const int32_t code : {-3, -7, -16}) {
        connection->Close(true);
        observer.lines.clear();
        log = SocketLog();
        const uint32_t waiting = SendMailList(); // filed first, then the login and its heartbeat
        connection->Socket()->Accept();
        mLoginSequence = waiting + 1;
        PkgCS::CSAccountLoginRes reply = Accepted();
        reply.status.result = code;
        std::snprintf(reply.status.message, sizeof(reply.status.message), "no");
        Reply(reply);
        EXPECT_EQ(connection->GetState(), NPSocketService::kClosed) << code;
        EXPECT_EQ(log.closed, 1) << code;
        EXPECT_EQ(observer.lines, std::vector<std::string>{"error " + std::to_string(code) + " 'no'"})
            << code;

        const uint32_t next = SendMailList();
        EXPECT_EQ(log.created, 2) << code << ": a new link";
        connection->Socket()->Accept();
        mLoginSequence = next + 1;
        ASSERT_EQ(WrittenCmd(log.written.size() - 1), 100u) << code << ": a login first";
        const size_t before = log.written.size();
        Reply(Accepted());
        EXPECT_EQ(connection->GetState(), NPSocketService::kLoggedIn) << code;
        // The requests that waited and both logins' heartbeats go out behind the fresh login.
        std::vector<uint32_t> sent;
        for (size_t i = before; i < log.written.size(); ++i) {
            sent.push_back(WrittenCmd(i));
        }
        EXPECT_EQ(sent, (std::vector<uint32_t>{204, 1, 204, 1})) << code;
        EXPECT_EQ(connection->FindRequest(waiting)->state, HalvornGame::RequestCallBack::kSent) << code;
    }
    Zudad::Singleton<HalvornGame::ProfileManager>::DestroyInstance();
}

// Requests only the connection owns are freed when they fail: the live records go back to none.
TEST_F(CSLogin, FailedHeartBeatAndLoginRecordsAreFreed) {
    const struct {
        const char* what;
        bool accept;
    } cases[] = {{"an unanswered heartbeat", true}, {"an unanswered login", false}};
    for (const auto& c : cases) {
        connection->Close(true);
        connection->Update(0.016f);
        ASSERT_EQ(connection->GetRequestCount(), 0u) << c.what;
        StartLogin();
        mLoginSequence = connection->GetRequestId() - 1;
        if (c.accept) {
            Reply(Accepted());
        }
        ASSERT_EQ(connection->GetRequestCount(), 2u) << c.what; // the login and its heartbeat
        r3a::TimerAdvanceVirtual(20100);
        connection->Update(0.016f);
        connection->Update(0.016f);
        EXPECT_EQ(connection->GetRequestCount(), 0u) << c.what;
    }
}

} // namespace

} // namespace NPCSLoginTestCases
