// The game-server connection against a loopback peer that answers, stays silent, breaks frames
// and closes on purpose. Time runs on the virtual clock only; the loops below merely let loopback
// bytes arrive, a bounded number of rounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameServerPeer.h"
#include "HostNetwork.h"
#include "HttpTestPeer.h"
#include "NPCSSocketService.h"
#include "NPHostInfo.h"
#include "NPSlot.h"
#include "NPSocketManager.h"
#include "PeerSession.h"
#include "PkgCS.h"
#include "ProfileManager.h"
#include "TestSupport.h"
#include "TimeWraper.h"

namespace NPCSSocketServiceFaultTestCases {

namespace {

using HalvornGame::NPCSSocketService;
using HalvornGame::NPSocketManager;
using HalvornGame::NPSocketService;
using testpeers::Bytes;
using testpeers::GameServerPeer;
using testpeers::GameServerPeerCodec;

constexpr int32_t kTimeout = NPSocketService::kErrorTimeout;
constexpr int32_t kDisconnected = NPSocketService::kErrorDisconnected;
constexpr int32_t kNoNetwork = NPSocketService::kErrorNoNetwork;
constexpr int32_t kBadFrame = NPSocketService::kErrorBadFrame;
constexpr int32_t kRefused = NPSocketService::kErrorAuthRefused;
constexpr int32_t kDuplicate = NPSocketService::kErrorDuplicateSequence;

// The mail list reply with nothing in it: result, total, value, count.
const Bytes kEmptyMailList(16, 0);

// One callback as a request heard it. Outcomes are kept in order of arrival, so tests can check
// the order as well as the code.
struct Outcome {
    uint32_t id = 0;
    int32_t code = 0; // 0 for an answer
};

// Base of the tests below: it gives the peer its standard replies and sends requests whose answer
// and error slots both lead back to this object, where they are collected in outcomes by request
// id. Tests wait for a condition with RunUntil and move the virtual clock with Advance, so no
// result depends on real seconds.
class FaultTable : public ::testing::Test, protected testpeers::PeerSession {
protected:
    void SetUp() override {
        // Needed before a login can be refused with -16, because the wait the server names is
        // stored in this singleton.
        HalvornGame::ProfileManager::Create();
        ASSERT_TRUE(Open());
        peer.SetReply(204, 205, kEmptyMailList);
        peer.SetReply(142, 143, Bytes{0, 0, 0, 7}); // a bare u32
    }
    void TearDown() override {
        // The peer reads every frame the client wrote by the wire layout alone, the login's body too.
        for (const auto& frame : peer.Frames()) {
            // Read as an implication: if the frame is a login, its body must have been readable.
            // Other commands pass.
            EXPECT_TRUE(frame.head.cmdId != 100 || frame.loginRead);
        }
        Close();
        HalvornGame::ProfileManager::DestroyInstance();
    }

    // The returned id is the one the slots receive later, so it is the key to every lookup in
    // outcomes.
    uint32_t SendMailList() {
        PkgCS::CSMailGetListReq body;
        body.construct();
        body.pageSize = 10;
        return service->SendCrsMsg<204>(body, NPMakeSlot(this, &FaultTable::OnAnswer),
                                        NPMakeSlot(this, &FaultTable::OnError));
    }
    uint32_t SendDailyReward() {
        uint32_t body = 1;
        return service->SendCrsMsg<142>(body, NPMakeSlot(this, &FaultTable::OnAnswer),
                                        NPMakeSlot(this, &FaultTable::OnError));
    }
    uint32_t SendHeartBeatRequest() {
        uint64_t body = 0;
        return service->SendCrsMsg<1>(body, NPMakeSlot(this, &FaultTable::OnAnswer),
                                      NPMakeSlot(this, &FaultTable::OnError));
    }

    void OnAnswer(unsigned char*, unsigned int, unsigned int id) { outcomes.push_back({id, 0}); }
    void OnError(int code, unsigned int id) { outcomes.push_back({id, code}); }

    bool Answered(uint32_t id) const { return CodeOf(id) == 0 && Heard(id); }
    bool Heard(uint32_t id) const {
        for (const Outcome& o : outcomes) {
            if (o.id == id) {
                return true;
            }
        }
        return false;
    }
    // Gives the first outcome of the id, or -1 if there is none, so comparing with an expected
    // code also fails for a request still waiting. A second outcome does not show here; TimesHeard
    // is for that.
    int32_t CodeOf(uint32_t id) const {
        for (const Outcome& o : outcomes) {
            if (o.id == id) {
                return o.code;
            }
        }
        return -1;
    }
    size_t TimesHeard(uint32_t id) const {
        size_t n = 0;
        for (const Outcome& o : outcomes) {
            n += o.id == id ? 1 : 0;
        }
        return n;
    }
    static int32_t LoginWaitStored() { return HalvornGame::ProfileManager::self->GetGameData().loginWait; }

    // Every byte the peer wrote so far has been read: a request sent now is answered after them.
    void Drain() {
        // Works because the link keeps its order: once this answer is heard, whatever the peer
        // wrote before it has been handled. Command 142 must therefore not be held or silenced
        // when this is called.
        const uint32_t id = SendDailyReward();
        ASSERT_TRUE(RunUntil([&] { return Heard(id); }));
    }

    std::vector<Outcome> outcomes;
};

TEST_F(FaultTable, UnansweredRequestTimesOutAfterTwentySecondsAndALateAnswerIsDropped) {
    ASSERT_TRUE(LogIn());
    peer.HoldReplies(204);
    const uint32_t silent = SendMailList();
    // The peer must have the request before the clock moves, otherwise there would be no held
    // answer to release later.
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 1; }));
    // The limit is exclusive: at 20000 ms the request is still open, and one millisecond more
    // fails it.
    Advance(20000);
    EXPECT_FALSE(Heard(silent)) << "not after exactly 20.0 s";
    Advance(1);
    EXPECT_EQ(CodeOf(silent), kTimeout);

    const uint32_t early = SendMailList();
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 2; }));
    // 100 ms short of the limit, so this request is still open when its answer comes, while the
    // answer to the first finds no request.
    Advance(19900);
    peer.ReleaseHeld(); // the answers of both: the first one comes after its time-out
    ASSERT_TRUE(RunUntil([&] { return Heard(early); }));
    EXPECT_TRUE(Answered(early));

    peer.HoldReplies(204);
    const uint32_t tooLate = SendMailList();
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 3; }));
    Advance(20100);
    EXPECT_EQ(CodeOf(tooLate), kTimeout);
    peer.ReleaseHeld();
    // Makes sure the late answer has been read. Without it the count of one could merely mean that
    // the answer had not arrived yet.
    Drain();
    EXPECT_EQ(TimesHeard(tooLate), 1u) << "the answer after the time-out is dropped";
    EXPECT_EQ(TimesHeard(silent), 1u);
}

TEST_F(FaultTable, PeerClosingFailsOpenRequestsAndTheNextRequestLogsInFirst) {
    ASSERT_TRUE(LogIn());
    peer.SetNoReply(204);
    const uint32_t first = SendMailList();
    const uint32_t second = SendMailList();
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 2; }));
    peer.CloseConnection();
    ASSERT_TRUE(RunUntil([&] { return Heard(first) && Heard(second); }));
    EXPECT_EQ(CodeOf(first), kDisconnected);
    EXPECT_EQ(CodeOf(second), kDisconnected);
    EXPECT_EQ(service->GetState(), NPSocketService::kClosed);

    // The link is closed now, so this request has to open a second connection and wait behind a
    // login there.
    const uint32_t next = SendDailyReward();
    ASSERT_TRUE(RunUntil([&] { return Heard(next); }));
    EXPECT_TRUE(Answered(next));
    std::vector<uint32_t> onSecond;
    for (const auto& frame : peer.Frames()) {
        // The first connection began with a login too, so only frames of the second one can show
        // that the client logged in again.
        if (frame.connection == 2) {
            onSecond.push_back(frame.head.cmdId);
        }
    }
    ASSERT_FALSE(onSecond.empty());
    EXPECT_EQ(onSecond.front(), 100u);
    EXPECT_EQ(peer.Connections(), 2);
}

TEST_F(FaultTable, RefusedConnectFailsAtOnceAndABlackHoleAtItsTimeOutNoLaterHostTried) {
    {
        testpeers::ClosedLoopbackPort closed;
        // The second host is the live peer, so any attempt to move on to it would show in its
        // connection count at the end.
        service->SetHostInfoVec({Host(closed.Port()), Host(peer.Port())});
        const uint32_t id = SendMailList();
        ASSERT_TRUE(RunUntil([&] { return Heard(id); }));
        EXPECT_EQ(CodeOf(id), kDisconnected);
    }
    {
        testpeers::BlackHoleLoopbackPort hole;
        // This host has a connect limit of 5 seconds. The request is still waiting after 4900 ms
        // and fails once another 200 ms take it past 5000.
        service->SetHostInfoVec({Host(hole.Port(), 5), Host(peer.Port())});
        const uint32_t id = SendMailList();
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        EXPECT_FALSE(Heard(id)) << "still connecting";
        clock.Advance(4900);
        Frame();
        EXPECT_FALSE(Heard(id));
        clock.Advance(200);
        ASSERT_TRUE(RunUntil([&] { return Heard(id); }));
        EXPECT_EQ(CodeOf(id), kTimeout);
    }
    // A few more rounds give a late attempt at the second host the chance to appear before the
    // count is checked.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(peer.Connections(), 0) << "the second host is never tried";
}

TEST_F(FaultTable, NoNetworkWhileLoggedInFailsAfterTheNextWrite) {
    ASSERT_TRUE(LogIn());
    peer.SetNoReply(204);
    const uint32_t open = SendMailList();
    Frame();
    host::SetNetworkStatus(host::kNetworkStatusNone);
    EXPECT_FALSE(Heard(open)) << "nothing happens until a write";
    // The lost network is noticed only when something is written. This request causes that write,
    // and the one already open fails along with it.
    const uint32_t written = SendMailList();
    NPSocketManager::Update(0.016f);
    EXPECT_EQ(CodeOf(open), kNoNetwork);
    EXPECT_EQ(CodeOf(written), kNoNetwork);
    EXPECT_EQ(service->GetState(), NPSocketService::kClosed);
}

TEST_F(FaultTable, FrameWithABadOpenIdCountIsDroppedAndTheNextOneRead) {
    ASSERT_TRUE(LogIn());
    for (uint32_t count : {0u, 65u}) {
        SCOPED_TRACE(count);
        peer.SetNoReply(142);
        const uint32_t dropped = SendDailyReward();
        const uint32_t read = SendDailyReward();
        ASSERT_TRUE(RunUntil([&] { return peer.Commands().back() == 142 && CountOf(142) % 2 == 0; }));
        // The broken frame and a good one go out in a single write. The good one can be read only
        // if the client skips the first by its length and does not trust the open id count.
        Bytes bytes = GameServerPeerCodec::FrameWithOpenIdCount(143, dropped, count, {0, 0, 0, 1});
        const Bytes good = GameServerPeerCodec::Frame(143, read, "", {0, 0, 0, 2});
        bytes.insert(bytes.end(), good.begin(), good.end());
        peer.SendRaw(bytes);
        ASSERT_TRUE(RunUntil([&] { return Heard(read); }));
        EXPECT_TRUE(Answered(read));
        // The dropped frame counts as no answer at all: its request hears neither a reply nor an
        // error, and the link stays logged in.
        EXPECT_FALSE(Heard(dropped));
        EXPECT_EQ(service->GetState(), NPSocketService::kLoggedIn);
    }
}

TEST_F(FaultTable, BrokenLengthClosesWithBadFrameAndTheNextRequestLogsIn) {
    // A first word of zero and one of the largest signed 32-bit value. With an unusable length the
    // start of the next frame cannot be found, so the link is closed, unlike with a bad open id
    // count.
    for (const char* hex : {"00000000 00000000", "7FFFFFFF 03E70010"}) {
        SCOPED_TRACE(hex);
        ASSERT_TRUE(LogIn());
        peer.SetNoReply(204);
        const uint32_t open = SendMailList();
        ASSERT_TRUE(RunUntil([&] { return peer.Commands().back() == 204; }));
        const int connections = peer.Connections();
        peer.SendRaw(GameServerPeerCodec::FromHex(hex));
        ASSERT_TRUE(RunUntil([&] { return Heard(open); }));
        EXPECT_EQ(CodeOf(open), kBadFrame);
        EXPECT_EQ(service->GetState(), NPSocketService::kClosed);

        // Taken before the next request, so that the frame at this index is the first one written
        // on the new connection.
        const size_t before = peer.FrameCount();
        const uint32_t next = SendDailyReward();
        ASSERT_TRUE(RunUntil([&] { return Answered(next); }));
        EXPECT_EQ(peer.Connections(), connections + 1);
        EXPECT_EQ(peer.Frames()[before].head.cmdId, 100u) << "a new login comes first";
    }
}

TEST_F(FaultTable, FramesByteByByteAndMergedAreEachDeliveredOnceInOrder) {
    ASSERT_TRUE(LogIn());
    for (bool byteByByte : {true, false}) {
        SCOPED_TRACE(byteByByte);
        peer.SetByteByByte(byteByByte);
        peer.HoldReplies(142);
        // Each round starts empty, so that outcome i can be compared with id i.
        outcomes.clear();
        const uint32_t ids[3] = {SendDailyReward(), SendDailyReward(), SendDailyReward()};
        ASSERT_TRUE(RunUntil([&] { return CountOf(142) % 3 == 0 && peer.Commands().back() == 142; }));
        peer.ReleaseHeld(); // three answers in one write, or one byte per round
        ASSERT_TRUE(RunUntil([&] { return Heard(ids[2]); }));
        // The last id has been heard already; these extra rounds would bring out a second
        // delivery, which the count of three then rejects.
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
        ASSERT_EQ(outcomes.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(outcomes[i].id, ids[i]);
            EXPECT_EQ(outcomes[i].code, 0);
        }
    }
}

TEST_F(FaultTable, DuplicateSequenceFailsOnlyThatRequestAndRaisesTheCounter) {
    ASSERT_TRUE(LogIn());
    // The peer answers the mail list with a duplicate notice carrying 5000. Only that request
    // fails, the link stays up, and the next id is 5000 + 1.
    peer.AnswerWithDuplicate(204, 5000);
    const uint32_t id = SendMailList();
    ASSERT_TRUE(RunUntil([&] { return Heard(id); }));
    EXPECT_EQ(CodeOf(id), kDuplicate);
    EXPECT_EQ(service->GetState(), NPSocketService::kLoggedIn);
    EXPECT_EQ(SendDailyReward(), 5001u);
}

TEST_F(FaultTable, UnknownSequenceAndAKickUnderTheHeartbeatsSequenceAreDropped) {
    ASSERT_TRUE(LogIn());
    // No request with id 4242 is open, so this reply has nobody to go to.
    peer.Push(205, kEmptyMailList, 4242);
    // Answers the heartbeat with command 2 under the heartbeat's own sequence, so a match by
    // sequence alone would wrongly accept it.
    peer.SetReply(1, 2, GameServerPeerCodec::KickBody(3, 0));
    const uint32_t heartBeat = SendHeartBeatRequest();
    // Two, because the login sends a heartbeat of its own before this one.
    ASSERT_TRUE(RunUntil([&] { return CountOf(1) == 2; }));
    Drain();
    EXPECT_FALSE(Heard(heartBeat)) << "a kick is no heartbeat reply";
    EXPECT_FALSE(Heard(4242));
    // The kick did not use up the request: it is still open and ends by its time-out.
    Advance(kPastTimeoutMs);
    EXPECT_EQ(CodeOf(heartBeat), kTimeout);
}

TEST_F(FaultTable, CompressedNotificationsAreExpandedTwoLevelsDeep) {
    ASSERT_TRUE(LogIn());
    std::vector<int32_t> kicks;
    struct Listener {
        std::vector<int32_t>* kicks;
        void OnKick(unsigned int, unsigned char* body, unsigned int) {
            kicks->push_back(reinterpret_cast<PkgCS::CSServerKick*>(body)->reason);
        }
    } listener{&kicks};
    service->AddNotification(2, NPMakeSlot(&listener, &Listener::OnKick));
    for (int depth = 1; depth <= 5; ++depth) {
        // The kick's reason is its depth, so the collected list tells which levels came through: 1
        // and 2 do, 3 to 5 are dropped.
        const Bytes kick = GameServerPeerCodec::Frame(2, 0, "", GameServerPeerCodec::KickBody(depth, 0));
        peer.SendRaw(GameServerPeerCodec::CompressedFrame(kick, depth));
    }
    Drain();
    EXPECT_EQ(kicks, (std::vector<int32_t>{1, 2}));
}

TEST_F(FaultTable, LoginRefusedForAWhileStoresTheWaitAndQueuedRequestsTimeOut) {
    testpeers::PeerLoginReply refusal;
    refusal.result = -16;
    // With result -16 this field carries the login wait, which is why 300 turns up in the profile
    // data below.
    refusal.superVipFlag = 300;
    peer.SetLoginReply(refusal);
    const uint32_t queued = SendMailList();
    ASSERT_TRUE(RunUntil([&] { return CountOf(100) == 1 && peer.FrameCount() >= 1; }));
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    // A login the request started: the refusal closes the link, so the next request logs in afresh.
    EXPECT_EQ(service->GetState(), NPSocketService::kClosed);
    EXPECT_EQ(CountOf(204), 0u) << "queued until a login completes";
    EXPECT_EQ(LoginWaitStored(), 300);
    // Time spent in the queue counts towards the limit: the request was not written once, yet it
    // fails just past 20 seconds, and with the time-out code although the link closed earlier.
    Advance(20000);
    EXPECT_FALSE(Heard(queued));
    Advance(1);
    EXPECT_EQ(CodeOf(queued), kTimeout);
}

TEST_F(FaultTable, LoginRefusedForGoodFailsEveryRequestAndClosesTheLink) {
    testpeers::PeerLoginReply refusal;
    // A positive result is final, unlike -16 above: both requests fail at once with the refusal
    // code instead of waiting for their time-out.
    refusal.result = 1;
    peer.SetLoginReply(refusal);
    std::vector<std::string> lines;
    peer.SetLineSink([&lines](const std::string& line) { lines.push_back(line); });
    const uint32_t first = SendMailList();
    const uint32_t second = SendDailyReward();
    ASSERT_TRUE(RunUntil([&] { return Heard(first) && Heard(second); }));
    EXPECT_EQ(CodeOf(first), kRefused);
    EXPECT_EQ(CodeOf(second), kRefused);
    EXPECT_EQ(service->GetState(), NPSocketService::kClosed);
    // The peer learns of the close only when it next reads its socket, so its log line is waited
    // for rather than checked straight away.
    const auto closed = [&] {
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("closed by the client") != std::string::npos;
        });
    };
    EXPECT_TRUE(RunUntil(closed)) << "the link is closed";
    // Neither the two queued requests nor the login's heartbeat may be written before a login is
    // accepted.
    EXPECT_EQ(peer.Commands(), (std::vector<uint32_t>{100})) << "nothing but the login was written";
}

} // namespace

} // namespace NPCSSocketServiceFaultTestCases
