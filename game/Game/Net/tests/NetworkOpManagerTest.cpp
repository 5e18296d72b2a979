// The frame of the network operations: the reply events, the kick-off texts and the handling of
// network failures with and without the retry box, against the loopback game-server peer. Time runs
// on the virtual clock only; the loops merely let loopback bytes arrive, a bounded number of rounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../../Config/tests/GameTables.h"
#include "ConfigCenter.h"
#include "NPCSSocketService.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"
#include "NetOpSession.h"
#include "NetworkOpManager.h"
#include "PkgCS.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "Singleton.h"
#include "StartReply.h"

namespace NetworkOpManagerTestCases {

namespace {

using HalvornGame::NetworkOpManager;
using HalvornGame::NPSocketService;
using HalvornGame::PopupGUI;

// Without a connection of the test's own the manager makes the process's one.
class NetworkOpManagerOffline : public netoptest::NetOpOffline {};

// The sign matters when a code is looked up here: 4 asks for a logout while -4 does not, and 3 and
// 6 do while 5 and 7 do not. The split follows no range, so a new code has to be placed in one of
// the two lists by hand.
TEST(NetworkOpManagerTables, NeedLogout) {
    for (int32_t code : {-2, 3, 4, 6, -1, -3, -100}) {
        EXPECT_TRUE(NetworkOpManager::NeedLogout(code)) << code;
    }
    for (int32_t code : {-4, -13, -14, -16, 0, 5, 1, 2, 7}) {
        EXPECT_FALSE(NetworkOpManager::NeedLogout(code)) << code;
    }
}

TEST(NetworkOpManagerTables, KickOffTextsByCode) {
    gametables::TableSandbox tables;
    // The four rows are the texts the cases below can draw from. Two of them are loaded with a %d
    // on purpose, so that a formatting step applied to table text would show up as a changed
    // string.
    tables.Write("TextInfo.bin",
                 gametables::Table({gametables::Text("TEXT_Kick_Off_For_Account", "Elsewhere"),
                                    gametables::Text("TEXT_Kick_Off_For_AuthFail", "Auth %d"),
                                    gametables::Text("TEXT_Kick_Off_For_Relogin", "Again"),
                                    gametables::Text("TEXT_Login_Failed_For_Register_Control", "Full")},
                                   640));
    tables.UseCenterChecker();
    Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
    HalvornGame::ConfigCenter::self->PreInit();
    // Two sources compete for the shown text. For -3 the server's words are ignored and the
    // table's text gets the code appended, "Elsewhere" + "(-3)". For -13 and -16 the server's
    // words win and go out unchanged, without a code, and an empty string falls back to the table.
    struct Case {
        int32_t code;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {-3, "server words", "Elsewhere(-3)"},
        {-13, "Try again at 5%s", "Try again at 5%s"}, // the server's words, never a format
        {-16, "Disabled for 3 days", "Disabled for 3 days"},
        // Without the server's words the box is not blank: the code's own message.
        {-16, "", "Auth %d(-16)"},
        {-13, "", "Auth %d(-13)"},
        {1, "", "Again(1)"},
        {-11, "", "Full(-11)"},
        {99, "", "Auth %d(99)"}, // the table's text is not a format either
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetworkOpManager::GetKickOffTipMsg(c.code, c.text), c.shown) << c.code;
    }
    // The next test builds its own ConfigCenter over a different text table, so this one must be
    // gone by then.
    Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
}

// The shipped language table, read by the engine's own reader: every text the connection shows a
// player (kick-offs and refused logins, network failures, refused starts) has an English entry.
TEST(NetworkOpManagerTables, EveryConnectionTextHasAnEnglishEntry) {
    // The environment variable names the source root directly. Without it the root is cut out of
    // this source's own path: "/src/game/Game/Net/tests/..." becomes "/src". rfind takes the last
    // match, and the compiled path has to contain "/game/Game/", since erase throws on a position
    // past the end.
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/game/Game/"));
    }
    std::ifstream shipped(root + "/assets/GUI/Language.csv", std::ios::binary);
    // Stopping here is harmless to later tests, because no singleton or global has been touched
    // yet.
    ASSERT_TRUE(shipped.good());
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    const std::string table((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    gametables::TableSandbox tables;
    // The text table holds one unrelated key, so the texts checked below cannot come from it and
    // have to be found in the language table.
    tables.Write("TextInfo.bin", gametables::Table({gametables::Text("TEXT_Unused", "x")}, 640));
    tables.Files().Bundle().Write("GUI/Language.csv", table);
    tables.UseCenterChecker();
    Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
    HalvornGame::ConfigCenter::self->PreInit();
    // The language is a process-wide setting, so the old value is kept here and put back at the
    // end of the test.
    const uint16_t language = NPConfig::mGlobalLang;
    NPConfig::mGlobalLang = 0; // English
    NPGUILanguage::sInstance = new NPGUILanguage("GUI/Language.csv");
    // The words before the code: present, and plain English.
    auto english = [](const std::string& shown) {
        // The code in brackets is stripped, "Again(1)" giving "Again". A text without a bracket is
        // kept whole, because rfind then returns npos and substr takes everything.
        const std::string words = shown.substr(0, shown.rfind('('));
        // The emptiness check is needed because all_of is true for an empty range. The cast
        // matters where char is signed: bytes above 0x7F would otherwise compare as negative
        // numbers.
        return !words.empty() && std::all_of(words.begin(), words.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
        });
    };
    for (const int32_t code : {-3, -5, -6, -10, -7, -8, 5, -1, 1, -11, -12, -99}) {
        EXPECT_TRUE(english(NetworkOpManager::GetKickOffTipMsg(code, ""))) << code;
    }
    for (const int32_t code : {10001, 10002, 10003, 10004, 10005, 10006, -9}) {
        EXPECT_TRUE(english(PopupGUI::GetErrorDesc(code))) << code;
    }
    for (const int32_t code : {-2, -3, -4, 7}) {
        EXPECT_TRUE(english(HalvornGame::StartRefusalText(code))) << code;
    }
    NPGUILanguage::ShutDown();
    NPConfig::mGlobalLang = language;
    Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
}

// Filing ties a request id to an event id, and the handler looks the event up by the request id.
// Requests 7, 8 and 9 thus produce 301, 302 and 303, while 10 has no record and adds nothing to
// the three events.
TEST_F(NetworkOpManagerOffline, CommonSuccessReportsTheResultOfFiledRequestsOnly) {
    NetworkOpManager& manager = *NetworkOpManager::self;
    PkgCS::CSPvpChallengeSendGetRes reply{};
    auto* bytes = reinterpret_cast<unsigned char*>(&reply);
    manager.FileRequest(7, 301);
    manager.HandleCommonSuccess<PkgCS::CSPvpChallengeSendGetRes>(bytes, sizeof(reply), 7);
    reply.result = -5;
    manager.FileRequest(8, 302);
    manager.HandleCommonSuccess<PkgCS::CSPvpChallengeSendGetRes>(bytes, sizeof(reply), 8);
    manager.FileRequest(9, 303);
    // With no reply body there is no result to read, so the event reports -1 instead.
    manager.HandleCommonSuccess<PkgCS::CSPvpChallengeSendGetRes>(nullptr, 0, 9);
    manager.HandleCommonSuccess<PkgCS::CSPvpChallengeSendGetRes>(bytes, sizeof(reply), 10); // not filed
    ASSERT_EQ(Heards().size(), 3u);
    EXPECT_EQ(Heards()[0].id, 301);
    EXPECT_EQ(Heards()[0].result, 0);
    EXPECT_EQ(Heards()[0].message, "");
    EXPECT_EQ(Heards()[1].id, 302);
    EXPECT_EQ(Heards()[1].result, -5);
    EXPECT_EQ(Heards()[1].message, "server error!");
    EXPECT_EQ(Heards()[2].id, 303);
    EXPECT_EQ(Heards()[2].result, -1);
    // The connection erases the record after the success slot.
    manager.GlobalRequestSuccess(bytes, sizeof(reply), 7);
    EXPECT_EQ(manager.FindRequest(7), nullptr);
    // Request 8 went through the success handler too and is still filed, which shows that the
    // handler itself leaves the record in place.
    EXPECT_NE(manager.FindRequest(8), nullptr);
}

// A kick and a refused login end in the same kind of event, with the code as its result. The
// refusal's message comes from the server's text, and a null text arrives as an empty string.
TEST_F(NetworkOpManagerOffline, KickOffAndRefusedLoginPostTheSessionEndAndRecordTheFirstAccident) {
    NetworkOpManager& manager = *NetworkOpManager::self;
    PkgCS::CSServerKick kick{};
    kick.reason = -3;
    manager.HandleKickOff(2, reinterpret_cast<unsigned char*>(&kick), sizeof(kick));
    manager.HandleAuthFailedError(-16, "Disabled");
    manager.HandleAuthFailedError(-5, nullptr);
    manager.HandleAuthFailedError(10002, "lost"); // not a refusal: no event
    ASSERT_EQ(Heards().size(), 3u);
    EXPECT_EQ(Heards()[0].id, 219);
    EXPECT_EQ(Heards()[0].result, -3);
    EXPECT_EQ(Heards()[0].message, "");
    EXPECT_EQ(Heards()[1].result, -16);
    EXPECT_EQ(Heards()[1].message, "Disabled");
    EXPECT_EQ(Heards()[2].result, -5);
    EXPECT_EQ(Heards()[2].message, "");
    EXPECT_TRUE(HalvornGame::ProfileManager::self->GetAccidentOccur());
    // The kick's -3 came before it, yet -16 is what stays recorded: the kick does not set this
    // value, and the later refusal with -5 does not replace the first one.
    EXPECT_EQ(HalvornGame::ProfileManager::self->GetAccident(), -16);
}

// The manager on a real connection to the loopback peer, whose mail list requests stay unanswered.
class NetworkOpManagerOnline : public netoptest::NetOpSession {
protected:
    void SetUp() override {
        NetOpSession::SetUp();
        peer.SetNoReply(204);
    }

    // Past the connection's time-out of an unanswered request.
    void TimeOut() { Advance(kPastTimeoutMs); }
    // The returned id is the sequence number of the frame on the wire, and tests use the same id
    // to file the request with the manager. The success handler has no part in these tests,
    // because the peer leaves command 204 unanswered.
    uint32_t SendMailList() {
        PkgCS::CSMailGetListReq body;
        body.construct();
        body.pageSize = 10;
        return NetworkOpManager::self->Send<204>(
            body, &NetworkOpManager::HandleCommonSuccess<PkgCS::CSPvpChallengeSendGetRes>);
    }
    const HalvornGame::MessageInfo* Box() const { return PopupGUI::self->GetCurrentMessage(); }
};

TEST_F(NetworkOpManagerOnline, FailureOfAnUnfiledRequestIsSilentAndDropsItAtTheConnection) {
    const uint32_t id = SendMailList();
    // The clock is moved once the peer holds the frame, so what times out is an unanswered request
    // and not one still waiting to be sent.
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 1; }));
    TimeOut();
    Frame();
    EXPECT_TRUE(Heards().empty());
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(service->FindRequest(id), nullptr) << "it stayed filed at the connection";
}

// This request is filed but leaves showRetryBox unset. That flag alone separates it from the next
// test: here the time-out goes straight to the event, and both the manager and the connection
// forget the request.
TEST_F(NetworkOpManagerOnline, UnflaggedFailureEndsTheRequestWithOneNetworkErrorEvent) {
    const uint32_t id = SendMailList();
    NetworkOpManager::self->FileRequest(id, 205);
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 1; }));
    TimeOut();
    Frame();
    ASSERT_EQ(Heards().size(), 1u);
    EXPECT_EQ(Heards()[0].id, 205);
    EXPECT_EQ(Heards()[0].result, NPSocketService::kErrorTimeout);
    EXPECT_EQ(Heards()[0].message, "network error!");
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(NetworkOpManager::self->FindRequest(id), nullptr);
    EXPECT_EQ(service->FindRequest(id), nullptr);
}

TEST_F(NetworkOpManagerOnline, RetryBoxResendsTheSameFrameAndGivingUpPostsOneEventWithTheLastCode) {
    const uint32_t id = SendMailList();
    NetworkOpManager::self->FileRequest(id, 206).showRetryBox = true;
    PopupGUI::ShowNetworkWaiting(true);
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 1; }));
    TimeOut();
    ASSERT_NE(Box(), nullptr);
    // The box carries the request's id, which links a pressed button to the request it is about.
    // The button values 2 and 3 are what the box holds, while PressButton takes a position: 0
    // retries and 1 gives up.
    EXPECT_EQ(Box()->userData, static_cast<int64_t>(id));
    EXPECT_EQ(Box()->firstButton, 2);
    EXPECT_EQ(Box()->secondButton, 3);
    EXPECT_EQ(Box()->GetText(), PopupGUI::GetErrorDesc(NPSocketService::kErrorTimeout));
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown()) << "the box replaces the overlay";
    EXPECT_TRUE(Heards().empty());

    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown()) << "the overlay is put back for the retry";
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 2; }));
    const auto frames = FramesOf(204);
    // The retry keeps the sequence number and the body, so the manager's record, filed under that
    // id, still fits the resent frame.
    EXPECT_EQ(frames[1].head.sequence, id);
    EXPECT_EQ(frames[1].body, frames[0].body);

    // The connection is lost this time: the box shows again for the same request, then gives up
    // with the code of this last failure.
    peer.CloseConnection();
    // The box already answered counts as well, so a size of 2 means that the box has come up a
    // second time.
    ASSERT_TRUE(RunUntil([&] { return PopupGUI::self->GetShownMessages().size() == 2; }));
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->userData, static_cast<int64_t>(id));
    ASSERT_TRUE(PopupGUI::self->PressButton(1));
    Frame();
    ASSERT_EQ(Heards().size(), 1u);
    EXPECT_EQ(Heards()[0].id, 206);
    // The request failed twice but posts a single event. The time-out was absorbed by the retry,
    // so the result is the disconnect code and not the time-out code.
    EXPECT_EQ(Heards()[0].result, NPSocketService::kErrorDisconnected);
    EXPECT_EQ(Heards()[0].message, "network error!");
    EXPECT_EQ(NetworkOpManager::self->FindRequest(id), nullptr);
    EXPECT_EQ(service->FindRequest(id), nullptr);
}

TEST_F(NetworkOpManagerOnline, SecondSettlementFailureClosesTheLinkAndTheRetryLogsInAgain) {
    const uint32_t id = SendMailList();
    // Filing under kEventSettleGame is what makes this a settlement. Its failures are counted
    // across retries, and the second one closes the link in addition to showing the box.
    NetworkOpManager::self->FileRequest(id, NetworkOpManager::kEventSettleGame).showRetryBox = true;
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 1; }));
    TimeOut();
    EXPECT_EQ(service->GetState(), NPSocketService::kLoggedIn) << "the first failure keeps the link";
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 2; }));
    TimeOut();
    EXPECT_EQ(NetworkOpManager::self->GetSettleFailures(), 2u);
    EXPECT_EQ(service->GetState(), NPSocketService::kClosed);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->userData, static_cast<int64_t>(id));

    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 3; }));
    // The retry has to open a new connection, and command 100 must be the first frame on it, ahead
    // of the resent request. The request itself still carries its old id.
    std::vector<uint32_t> onSecond;
    for (const auto& frame : peer.Frames()) {
        if (frame.connection == 2) {
            onSecond.push_back(frame.head.cmdId);
        }
    }
    ASSERT_FALSE(onSecond.empty());
    EXPECT_EQ(onSecond.front(), 100u);
    EXPECT_EQ(FramesOf(204)[2].head.sequence, id);
    // Two failures have passed without an event, since the request is still being retried.
    EXPECT_TRUE(Heards().empty());
}

// Logging out while a request is under way removes it from the manager and from the connection.
// When the time-out then passes, nothing is left that could fail, so no event follows.
TEST_F(NetworkOpManagerOnline, LogoutDropsTheManagersRequestsWithoutEvents) {
    const uint32_t id = SendMailList();
    NetworkOpManager::self->FileRequest(id, 207);
    ASSERT_TRUE(RunUntil([&] { return CountOf(204) == 1; }));
    HalvornGame::ProfileManager::self->Logout();
    TimeOut();
    Frame();
    EXPECT_TRUE(Heards().empty());
    EXPECT_EQ(service->FindRequest(id), nullptr);
    EXPECT_EQ(NetworkOpManager::self->GetRequestCount(), 0u);
}

} // namespace

} // namespace NetworkOpManagerTestCases
