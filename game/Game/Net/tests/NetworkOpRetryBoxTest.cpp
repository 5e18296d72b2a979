// The retry box of the network operations against the loopback game-server peer: a request that
// asks for the box fails by time-out, the box offers to retry or give up, and the peer's log shows
// what the client wrote. Time runs on the virtual clock only; the loops below merely let loopback
// bytes arrive, a bounded number of rounds.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../Network/tests/PeerSession.h"
#include "../../../Utils/tests/TracedEvents.h"
#include "Entity.h"
#include "EntityManager.h"
#include "EventTrace.h"
#include "GameServerPeer.h"
#include "HostNetwork.h"
#include "NPCSSocketService.h"
#include "NPHostInfo.h"
#include "NPSocketManager.h"
#include "NetworkOpManager.h"
#include "PkgCS.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "TestSupport.h"
#include "TimeWraper.h"
#include "TimerManager.h"

namespace NetworkOpRetryBoxTestCases {

namespace {

using tracetest::TracedCount;

using HalvornGame::NetworkOpManager;
using HalvornGame::NPCSSocketService;
using HalvornGame::NPSocketManager;
using HalvornGame::NPSocketService;
using HalvornGame::PopupGUI;
using testpeers::GameServerPeer;
using testpeers::GameServerPeerFrame;

constexpr int32_t kTimeout = NPSocketService::kErrorTimeout;
constexpr uint32_t kStartRunEvent = 220;
constexpr uint32_t kSettleEvent = 215;

// A logged-in game with the manager, the message boxes and an entity that takes the manager's events
// into the trace.
class RetryBox : public ::testing::Test, protected testpeers::PeerSession {
protected:
    void SetUp() override {
        ASSERT_TRUE(Open());
        HalvornGame::ProfileManager::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(new Zudad::Entity(1, "probe", nullptr)));
        Zudad::Singleton<PopupGUI>::Create();
        Zudad::Singleton<NetworkOpManager>::Create();
        HalvornGame::EventTrace::StartCapture();
    }
    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        Zudad::Singleton<NetworkOpManager>::DestroyInstance();
        Zudad::Singleton<PopupGUI>::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Close();
        HalvornGame::ProfileManager::DestroyInstance();
    }

    // A request that opens the retry box on network failures, filed with its event as an operation
    // files it.
    uint32_t SendStartRun() {
        PkgCS::CSTicketAddReq body;
        body.construct();
        body.ticketChange = -1;
        body.gameMode = 2;
        const uint32_t id =
            Manager().Send<400>(body, &NetworkOpManager::HandleCommonSuccess<PkgCS::CSTicketAddRes>);
        Manager().FileRequest(id, kStartRunEvent).showRetryBox = true;
        return id;
    }
    uint32_t SendSettlement() {
        PkgCS::AttributeWarehouse body;
        body.construct();
        body.count = 1;
        body.piles[0].type = 1;
        body.piles[0].count = 2;
        body.piles[0].attributes[0].id = 1;
        body.piles[0].attributes[0].value = 1500;
        body.piles[0].attributes[1].id = 2;
        body.piles[0].attributes[1].value = 4200;
        const uint32_t id =
            Manager().Send<114>(body, &NetworkOpManager::HandleCommonSuccess<PkgCS::CSGameSettlementRes>);
        Manager().FileRequest(id, kSettleEvent).showRetryBox = true;
        return id;
    }

    static NetworkOpManager& Manager() { return *NetworkOpManager::self; }
    static PopupGUI& Boxes() { return *PopupGUI::self; }

    // The box on screen asks about request id, with the retry and give-up buttons.
    static void ExpectRetryBoxFor(uint32_t id) {
        const HalvornGame::MessageInfo* box = Boxes().GetCurrentMessage();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->userData, static_cast<int64_t>(id));
        EXPECT_EQ(box->firstButton, HalvornGame::kButtonRetry);
        EXPECT_EQ(box->secondButton, HalvornGame::kButtonCancel);
        EXPECT_EQ(box->GetText(), PopupGUI::GetErrorDesc(kTimeout));
    }
};

TEST_F(RetryBox, EachTimeOutShowsTheBoxForOneIdAndRetryResendsTheSameFrameUntilGivenUp) {
    ASSERT_TRUE(LogIn());
    peer.SetNoReply(400);
    const uint32_t id = SendStartRun();
    ASSERT_TRUE(RunUntil([&] { return FramesOf(400).size() == 1; }));
    PopupGUI::ShowNetworkWaiting(true);
    Advance(kPastTimeoutMs);
    ExpectRetryBoxFor(id);
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown()) << "the box replaces the wait overlay";
    EXPECT_EQ(TracedCount("10/220"), 0u) << "no event while the box is open";

    ASSERT_TRUE(Boxes().PressButton(0));
    EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown()) << "the retry puts the overlay back";
    ASSERT_TRUE(RunUntil([&] { return FramesOf(400).size() == 2; }));
    Advance(kPastTimeoutMs);
    ExpectRetryBoxFor(id);
    ASSERT_EQ(Boxes().GetShownMessages().size(), 2u);
    EXPECT_EQ(Boxes().GetShownMessages()[0].userData, Boxes().GetShownMessages()[1].userData);

    ASSERT_TRUE(Boxes().PressButton(0));
    ASSERT_TRUE(RunUntil([&] { return FramesOf(400).size() == 3; }));
    const std::vector<GameServerPeerFrame> sent = FramesOf(400);
    for (const GameServerPeerFrame& again : {sent[1], sent[2]}) {
        EXPECT_EQ(again.head.sequence, sent[0].head.sequence);
        EXPECT_EQ(again.body, sent[0].body);
        EXPECT_EQ(again.connection, sent[0].connection);
    }

    // Giving up ends the request with one failure event and nothing more.
    Advance(kPastTimeoutMs);
    ExpectRetryBoxFor(id);
    ASSERT_TRUE(Boxes().PressButton(1));
    EXPECT_EQ(TracedCount("10/220"), 1u);
    EXPECT_EQ(Manager().FindRequest(id), nullptr);
    Advance(kPastTimeoutMs);
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_EQ(TracedCount("10/220"), 1u);
    EXPECT_EQ(FramesOf(400).size(), 3u);
    EXPECT_EQ(Boxes().GetCurrentMessage(), nullptr);
}

TEST_F(RetryBox, SecondSettlementFailureClosesTheLinkAndItsRetryLogsInAgainFirst) {
    ASSERT_TRUE(LogIn());
    peer.SetRunReplies({}, 20);
    peer.HoldReplies(114);
    const uint32_t id = SendSettlement();
    ASSERT_TRUE(RunUntil([&] { return FramesOf(114).size() == 1; }));
    Advance(kPastTimeoutMs);
    ExpectRetryBoxFor(id);
    EXPECT_EQ(service->GetState(), NPSocketService::kLoggedIn) << "the first failure keeps the link";
    ASSERT_TRUE(Boxes().PressButton(0));
    ASSERT_TRUE(RunUntil([&] { return FramesOf(114).size() == 2; }));

    Advance(kPastTimeoutMs);
    ExpectRetryBoxFor(id);
    EXPECT_EQ(service->GetState(), NPSocketService::kClosed) << "the second failure closes the link";

    // The retry reconnects: the login goes first on the new connection, then the same settlement,
    // which the peer now answers (the held answers were for the closed link and go nowhere).
    peer.ReleaseHeld();
    const size_t before = peer.Frames().size();
    ASSERT_TRUE(Boxes().PressButton(0));
    ASSERT_TRUE(RunUntil([&] { return TracedCount("10/215") == 1; }));
    const std::vector<GameServerPeerFrame> frames = peer.Frames();
    ASSERT_GE(frames.size(), before + 2);
    EXPECT_EQ(frames[before].connection, 2);
    EXPECT_EQ(frames[before].head.cmdId, 100u);
    const std::vector<GameServerPeerFrame> settlements = FramesOf(114);
    ASSERT_EQ(settlements.size(), 3u);
    EXPECT_EQ(settlements[2].connection, 2);
    EXPECT_EQ(settlements[2].body, settlements[0].body);
    EXPECT_EQ(settlements[2].head.sequence, settlements[0].head.sequence);
    EXPECT_EQ(Manager().FindRequest(id), nullptr);
    EXPECT_EQ(Boxes().GetShownMessages().size(), 2u);
}

// A box still queued when its manager goes (the session ends under it) answers nothing: not the
// gone manager, not a new one that has filed a request under the same id.
TEST_F(RetryBox, ABoxAnsweredAfterItsManagerIsGoneReachesNoManager) {
    ASSERT_TRUE(LogIn());
    peer.SetNoReply(400);
    const uint32_t id = SendStartRun();
    ASSERT_TRUE(RunUntil([&] { return FramesOf(400).size() == 1; }));
    Advance(kPastTimeoutMs);
    ExpectRetryBoxFor(id);

    Zudad::Singleton<NetworkOpManager>::DestroyInstance();
    Zudad::Singleton<NetworkOpManager>::Create();
    Manager().FileRequest(id, kStartRunEvent).showRetryBox = true;
    ASSERT_TRUE(Boxes().PressButton(1));
    EXPECT_NE(Manager().FindRequest(id), nullptr) << "the new manager's request is not given up";
    EXPECT_EQ(TracedCount("10/220"), 0u);
    EXPECT_EQ(Boxes().GetCurrentMessage(), nullptr);
}

// The profile's timer beats every 60 s of 16 ms frames (3,750 frames) while a run is on, and never
// outside one.
TEST_F(RetryBox, TheRunsHeartBeatGoesEverySixtySecondsOfFrames) {
    ASSERT_TRUE(LogIn());
    Zudad::Singleton<HalvornGame::TimerManager>::Create();
    HalvornGame::ProfileManager::self->InitHeartBeat();
    // The frames at which the peer got a new frame.
    const auto framesWithArrivals = [&](int frames) {
        std::vector<int> at;
        for (int i = 0; i < frames; ++i) {
            const size_t before = peer.FrameCount();
            HalvornGame::TimerManager::self->Update(0.016f);
            NPSocketManager::Update(0.016f);
            peer.Poll(0);
            if (peer.FrameCount() != before) {
                at.push_back(i);
            }
        }
        return at;
    };
    EXPECT_TRUE(framesWithArrivals(3800).empty()) << "no run yet";
    HalvornGame::ProfileManager::self->StartNewGame();
    const std::vector<int> beats = framesWithArrivals(7600);
    ASSERT_EQ(beats.size(), 2u);
    EXPECT_NEAR(beats[1] - beats[0], 3750, 1);
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        EXPECT_TRUE(frame.head.cmdId == 100 || frame.head.cmdId == 1) << frame.head.cmdId;
    }
    EXPECT_EQ(FramesOf(1).size(), 3u);
    Zudad::Singleton<HalvornGame::TimerManager>::DestroyInstance();
}

} // namespace

} // namespace NetworkOpRetryBoxTestCases
