/*
 * Checks the requests that belong to a run, from the start (400) through the heartbeat (1) to the
 * settlement (114), against a fake socket that keeps each frame the client writes. The fixture
 * makes the fake connection the current socket service, and LogIn has to come first, because it
 * clears the log so that Written(0) is the test's own first frame. A test then fills the run's
 * shared GameData, calls the manager or the profile above it, and compares the frame's body with
 * bytes laid out by hand. Replies go back through Receive under the request's sequence number, and
 * their effects are read from the profile, the run and the event trace.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "../../../Network/tests/FakeCSConnection.h"
#include "../../../Utils/tests/TracedEvents.h"
#include "../../tests/WaitingMessages.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "EventTrace.h"
#include "GameConfig.h"
#include "HostNetwork.h"
#include "HostPaths.h"
#include "NPCSSocketService.h"
#include "NetworkOpManager.h"
#include "PkgCS.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "SplashUIComp.h"
#include "TestSupport.h"
#include "TimerManager.h"
#include "r3aTimer.h"

namespace NetworkOpManagerRunTestCases {

namespace {

using tracetest::TracedCount;

using HalvornGame::GameData;
using HalvornGame::NetworkOpManager;
using HalvornGame::NPCSSocketService;
using HalvornGame::NPSocketService;
using HalvornGame::ProfileManager;
using servicedoubles::Bytes;
using servicedoubles::FakeCSConnection;
using servicedoubles::Packed;
using servicedoubles::PutU32;
using servicedoubles::ServerFrame;
using servicedoubles::SocketLog;

// The same id is used for the login, for the frames that the server sends, and as the account that
// owns the recovery file.
constexpr const char* kOpenId = "runner";

uint32_t U32At(const Bytes& bytes, size_t at) {
    // The most significant byte comes first, so 00 00 01 90 reads as 400. Each byte is widened
    // before its shift to keep the top one out of the sign bit, and at() throws when a frame is
    // too short.
    return static_cast<uint32_t>(bytes.at(at)) << 24 | static_cast<uint32_t>(bytes.at(at + 1)) << 16 |
           static_cast<uint32_t>(bytes.at(at + 2)) << 8 | static_cast<uint32_t>(bytes.at(at + 3));
}

// One attribute pile laid out by hand: type, count, then (id, value) pairs.
void PutPile(Bytes& out, uint32_t type, const std::vector<std::pair<uint32_t, uint32_t>>& attributes) {
    // The count is taken from the list, so an empty pile is still eight bytes: its type and a
    // zero.
    PutU32(out, type);
    PutU32(out, static_cast<uint32_t>(attributes.size()));
    for (const auto& [id, value] : attributes) {
        PutU32(out, id);
        PutU32(out, value);
    }
}

// A logged-in connection, the profile and the manager, the frames the client wrote kept by the
// fake socket; an entity takes the manager's events into the trace.
class RunRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // The home directory is redirected before the profile exists, so recovery files land in
        // the temporary directory and one test's file cannot be found by another.
        host::SetHomeOverride(mHome.Path());
        connection = std::make_unique<FakeCSConnection>(log);
        // The service pointer is set by hand to an object that the fixture owns, which is why
        // TearDown has to reset the object and clear the pointer itself.
        NPCSSocketService::self = connection.get();
        connection->SetHostInfoVec({servicedoubles::Host("127.0.0.1", 4000)});
        Zudad::Singleton<Zudad::EntityManager>::Create();
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(new Zudad::Entity(1, "probe", nullptr)));
        Zudad::Singleton<ProfileManager>::Create();
        Zudad::Singleton<NetworkOpManager>::Create();
        // Capture starts last, so events raised during the setup do not enter the counts that
        // tests compare.
        HalvornGame::EventTrace::StartCapture();
    }
    // Also the services a test makes for itself, when an assertion ended it early; the profile goes
    // before the timers, its heartbeat's timer with it.
    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        Zudad::Singleton<NetworkOpManager>::DestroyInstance();
        Zudad::Singleton<ProfileManager>::DestroyInstance();
        Zudad::Singleton<HalvornGame::PopupGUI>::DestroyInstance();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
        Zudad::Singleton<HalvornGame::TimerManager>::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        connection.reset();
        NPCSSocketService::self = nullptr;
        host::SetHomeOverride("");
    }

    void LogIn() {
        connection->StartLogin(kOpenId);
        PkgCS::CSAccountLoginRes reply;
        reply.construct();
        // The login is the connection's first request, hence sequence 1. The reply keeps the
        // values construct gave it, which the connection takes as a success.
        Receive(101, 1, reply);
        ASSERT_EQ(connection->GetState(), NPSocketService::kLoggedIn);
        log.written.clear(); // the login and the heartbeat queued behind it
    }
    // The reply is handled inside this call, so tests check its effects on the next line. The
    // sequence ties it to a request and has to be read from the frame that was sent.
    template <class Record> void Receive(uint32_t cmdId, uint32_t sequence, Record& record) {
        connection->Socket()->Receive(ServerFrame(cmdId, sequence, Packed(record), kOpenId));
    }
    // The command, sequence and body of the frame written at index.
    struct Sent {
        uint32_t cmdId = 0;
        uint32_t sequence = 0;
        Bytes body;
    };
    // The command is at offset 8 and the length of the open id at 12. The id's bytes start at 16
    // and push back what follows, so for a length of 7 the sequence is at 23 and the body starts
    // at 27.
    Sent Written(size_t index) const {
        const Bytes& frame = log.written.at(index);
        Sent sent;
        sent.cmdId = U32At(frame, 8);
        const uint32_t idLength = U32At(frame, 12);
        sent.sequence = U32At(frame, 16 + idLength);
        sent.body.assign(frame.begin() + 20 + idLength, frame.end());
        return sent;
    }
    // The settlements (114) written so far.
    size_t Settlements() const {
        // The report of an unsettled run uses command 114 too, so both kinds are counted here.
        size_t n = 0;
        for (size_t i = 0; i < log.written.size(); ++i) {
            n += Written(i).cmdId == 114 ? 1 : 0;
        }
        return n;
    }
    // An online login whose account has a run cut short: its recovery file holds an item.
    void LogInWithUnsettledRun() {
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionZimo);
        LogIn();
        // The recovery file belongs to an account, so the account has to be set before the item is
        // used. Clearing the props afterwards empties only the counts in memory, and the file
        // stays behind as it would after a run cut short.
        ProfileManager::self->SetAccountId(kOpenId);
        Run().ConsumeProp(0, 2);
        Run().ClearConsumedProps();
    }
    GameData& Run() { return ProfileManager::self->GetGameData(); }
    NetworkOpManager& Manager() { return *NetworkOpManager::self; }

    // A finished run: two deaths, three items used (and one whose count went back to 0), five
    // courses; a lent pet, a mount, a friend challenge and a caught thief.
    void FillRun() {
        // Most numbers are chosen to be recognisable in the settlement, where each has to turn up
        // under its own attribute id.
        GameData& run = Run();
        run.distance = 1500;
        run.curScore = 32000;
        run.finalScore = 40000;
        run.coinBonusTotal = 120;
        run.maxStarGroupChain = 4;
        run.runTime = 1234567; // 123.4567 s
        run.runUpAccounts = {"a", "b"};
        run.scoreParts[HalvornGame::SCORE_TYPE_STAR] = 1000;
        run.scoreParts[HalvornGame::SCORE_TYPE_FLYSTAR_COIN] = 100;
        run.scoreParts[HalvornGame::SCORE_TYPE_MONSTER] = 200;
        run.scoreParts[HalvornGame::SCORE_TYPE_STAR_GROUP] = 300;
        run.scoreParts[HalvornGame::SCORE_TYPE_FLYSTAR_COUNT] = 40;
        HalvornGame::PlayerData& player = ProfileManager::self->GetPlayerData();
        HalvornGame::RoleData role;
        role.type = 3;
        role.level = 2;
        player.SetRoleData(role);
        player.SetCurrentRoleType(3);
        player.GetMounts()[2] = HalvornGame::MountsData(2, 1, 1);
        player.SetCurrentMountsType(2);
        run.avgFrameRate = 58.5f;
        // The whole word is sent as attribute 26, 0x00060007, and its low half alone as attribute
        // 13, the pet type 7.
        run.luckyPropWord = (6u << 16) | 7u; // pet type 7 lent
        run.deathsByCause[HalvornGame::DEAD_MONSTER] = 1;
        run.deathsByCause[HalvornGame::DEAD_FALL] = 1;
        run.reviveCount = 1;
        run.reviveCrystals = 2;
        run.gameMode = 1;
        run.thiefRun = true;
        run.thiefCaught = true;
        run.thiefCatchValue = 500;
        run.match.matchKind = 1;
        run.match.challengeId = 77;
        run.SetDeadInfo(12, 300);
        // The second number is larger than 16 bits on purpose, to show what the packing keeps of
        // it.
        run.SetDeadInfo(40, 70000);
        run.consumedProps = {{3001, 1}, {3003, 2}, {3005, 0}, {3006, 4}};
        // An odd number of courses makes the settlement fill up the last pair.
        run.courseIds = {101, 102, 103, 104, 105};
    }

    servicedoubles::ServiceEnvironment environment;
    testsupport::TempDir mHome;
    SocketLog log;
    std::unique_ptr<FakeCSConnection> connection;
};

TEST_F(RunRequests, TheStartSpendsOneWingWithTheRunsMatchAndMode) {
    LogIn();
    Run().match.matchKind = 2;
    Run().match.challengeId = 0x1122334455ull; // the flag's value holds the low 32 bits
    Run().gameMode = 3;
    // The request carries the real clock, so its time can only be held between a reading before
    // the call and one after it.
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    Manager().StartNewGame();
    const uint32_t after = static_cast<uint32_t>(std::time(nullptr));

    ASSERT_EQ(log.written.size(), 1u);
    const Sent sent = Written(0);
    EXPECT_EQ(sent.cmdId, 400u);
    // The 21 bytes are three words, one byte for the match kind and two more words.
    ASSERT_EQ(sent.body.size(), 21u);
    const uint32_t clientTime = U32At(sent.body, 8);
    EXPECT_GE(clientTime, before);
    EXPECT_LE(clientTime, after);
    // The second word is -1, the one wing spent. The time comes from the frame itself, having been
    // checked against the two clock readings.
    Bytes expected = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    PutU32(expected, clientTime);
    expected.push_back(0x02);
    PutU32(expected, 0x22334455);
    PutU32(expected, 3);
    EXPECT_EQ(sent.body, expected);
    // Sending the request is not enough for the ticket to count; the flag changes with the reply.
    EXPECT_FALSE(ProfileManager::self->IsStartTicketOk());
}

TEST_F(RunRequests, TheStartReplyRefreshesTheWingsAndReportsTheResult) {
    LogIn();
    ProfileManager::self->GetPlayerData().SetSwingPeriod(600);
    Manager().StartNewGame();
    const uint32_t sequence = Written(0).sequence;
    PkgCS::CSTicketAddRes reply;
    reply.construct();
    reply.result = 1; // not enough wings: the wing data still counts
    reply.wings = 2;
    reply.secondsToNextWing = 100;
    reply.wingPeriod = 0; // the stored period stays
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    Receive(401, sequence, reply);

    const HalvornGame::PlayerData& player = ProfileManager::self->GetPlayerData();
    EXPECT_TRUE(ProfileManager::self->IsStartTicketOk());
    EXPECT_EQ(player.GetSwing(), 2u);
    EXPECT_EQ(player.GetSwingPeriod(), 600u);
    EXPECT_TRUE(player.IsSwingRecovering());
    // With a period of 600 seconds and 100 left to wait, the recovery must have begun 500 seconds
    // ago. The upper bound leaves two seconds for the clock to move between the reading and the
    // reply.
    EXPECT_GE(player.GetSwingRecoverStart(), now + 100 - 600);
    EXPECT_LE(player.GetSwingRecoverStart(), now + 100 - 600 + 2);
    EXPECT_EQ(TracedCount("10/220"), 1u);
}

TEST_F(RunRequests, TheSettlementOfAFixedRunPilesByPile) {
    LogIn();
    FillRun();
    Manager().SettleGame();

    ASSERT_EQ(log.written.size(), 1u);
    const Sent sent = Written(0);
    EXPECT_EQ(sent.cmdId, 114u);
    Bytes expected;
    PutU32(expected, 5);
    // Some values are converted on the way: the run time 1234567 becomes 123 whole seconds, the
    // frame rate 58.5 becomes 5850, and the two run-up accounts are sent as their number, 2.
    PutPile(expected, 1, {{1, 1500},  {2, 32000}, {3, 40000}, {4, 120},   {9, 4},    {5, 123},        {29, 2},
                          {30, 0},    {20, 300},  {21, 200},  {24, 1000}, {25, 100}, {28, 40},        {10, 3},
                          {27, 5850}, {12, 2},    {13, 7},    {14, 1},    {15, 1},   {26, 0x00060007}});
    PutPile(expected, 40,
            {{32, 1},
             {33, 2},
             {34, 1},
             {35, 0},
             {36, 0},
             {52, 0},
             {38, 1},
             {39, 500},
             {40, 0},
             {41, 1},
             {42, 77}});
    // A death is packed as its first number in the high half and the low 16 bits of its second. So
    // (12, 300) gives 0x000C012C, and 70000 is cut to 4464, which is 0x1170.
    PutPile(expected, 5, {{1, 0x000C012C}, {2, 0x00281170}});
    // Item 3005 had a count of 0 and is left out.
    PutPile(expected, 3, {{3001, 1}, {3003, 2}, {3006, 4}});
    // Courses travel as pairs in the id and value places, and the fifth is paired with 0.
    PutPile(expected, 8, {{101, 102}, {103, 104}, {105, 0}});
    EXPECT_EQ(sent.body, expected);
    // The filling 0 is added to the run's own list, so the settlement changes the run it reads:
    // five courses have become six.
    EXPECT_EQ(Run().courseIds.size(), 6u);
}

// The settlement's piles of a run, read back from the frame.
struct Pile {
    uint32_t type = 0;
    std::vector<std::pair<uint32_t, uint32_t>> attributes;
};
// Reading starts after the pile count, and each pile has two header words before its pairs of
// eight bytes. The last check makes sure that the counts account for the whole body, with no bytes
// left over.
std::vector<Pile> PilesOf(const Bytes& body) {
    std::vector<Pile> piles;
    size_t at = 4;
    for (uint32_t p = 0; p < U32At(body, 0); ++p) {
        Pile pile;
        pile.type = U32At(body, at);
        const uint32_t count = U32At(body, at + 4);
        at += 8;
        for (uint32_t a = 0; a < count; ++a, at += 8) {
            pile.attributes.emplace_back(U32At(body, at), U32At(body, at + 4));
        }
        piles.push_back(pile);
    }
    EXPECT_EQ(at, body.size());
    return piles;
}

bool HasAttribute(const Pile& pile, uint32_t id) {
    for (const auto& attribute : pile.attributes) {
        if (attribute.first == id) {
            return true;
        }
    }
    return false;
}

TEST_F(RunRequests, SettlementBounds) {
    LogIn();
    // A 33rd death is dropped; 65 courses make a full pile 8 and a pile 9 of the last id with 0.
    for (uint32_t i = 0; i < 33; ++i) {
        Run().SetDeadInfo(i, i);
    }
    for (uint32_t i = 1; i <= 65; ++i) {
        Run().courseIds.push_back(i);
    }
    Manager().SettleGame();
    std::vector<Pile> piles = PilesOf(Written(0).body);
    // The six piles are the four that are sent for each run, here at indexes 0 to 3, and two for
    // the courses.
    ASSERT_EQ(piles.size(), 6u);
    EXPECT_EQ(piles[2].attributes.size(), 32u);
    // Attribute ids in the death pile count from 1, so the last of 32 deaths has id 32.
    EXPECT_EQ(piles[2].attributes.back().first, 32u);
    EXPECT_EQ(piles[4].type, 8u);
    EXPECT_EQ(piles[4].attributes.size(), 32u);
    // A pile takes 32 pairs, or 64 courses, so the first course pile ends with the pair 63 and 64.
    EXPECT_EQ(piles[4].attributes.back(), std::make_pair(63u, 64u));
    EXPECT_EQ(piles[5].type, 9u);
    EXPECT_EQ(piles[5].attributes, (std::vector<std::pair<uint32_t, uint32_t>>{{65, 0}}));
    EXPECT_EQ(Run().courseIds.size(), 66u);

    // Without a lucky pet or an owned current pet there is no attribute 13, and causes of death
    // that did not occur send nothing; no death at all sends an empty pile 2.
    log.written.clear();
    // Beginning a new run drops the deaths and courses filled in above. The course piles then
    // disappear altogether, while the death and item piles are still sent with no attributes.
    Run().BeginGame();
    ProfileManager::self->GetPlayerData().SetCurrentPetId(9); // not owned
    Manager().SettleGame();
    piles = PilesOf(Written(0).body);
    ASSERT_EQ(piles.size(), 4u);
    // The range covers the pet, 13, together with the ids next to it that are used for causes of
    // death.
    for (uint32_t id = 13; id <= 19; ++id) {
        EXPECT_FALSE(HasAttribute(piles[0], id)) << id;
    }
    EXPECT_TRUE(piles[2].attributes.empty());
    EXPECT_TRUE(piles[3].attributes.empty());

    // An owned current pet sends its id's low word.
    log.written.clear();
    ProfileManager::self->GetPlayerData().GetPets().push_back({0x500000009ull, 4});
    // The new run has no lucky pet, so the current pet is used, and this time it is found among
    // the owned ones. Its id is wider than 32 bits, and the low word is 9.
    ProfileManager::self->GetPlayerData().SetCurrentPetId(0x500000009ull);
    Manager().SettleGame();
    piles = PilesOf(Written(0).body);
    EXPECT_TRUE(HasAttribute(piles[0], 13));
}

TEST_F(RunRequests, ThousandsOfCoursesStillPackIntoTwentyPiles) {
    LogIn();
    for (uint32_t i = 1; i <= 1100; ++i) {
        Run().courseIds.push_back(i);
    }
    Manager().SettleGame();
    ASSERT_EQ(log.written.size(), 1u);
    const std::vector<Pile> piles = PilesOf(Written(0).body);
    // At 64 courses a pile, 1100 would need 18 piles, but the limit of 20 leaves 16 beside the
    // four fixed ones. These have types 8 to 23 and hold 1024 courses, so the last pair is 1023
    // and 1024 and the remaining courses are not sent.
    ASSERT_EQ(piles.size(), 20u);
    EXPECT_EQ(piles[19].type, 23u);
    EXPECT_EQ(piles[19].attributes.size(), 32u);
    EXPECT_EQ(piles[19].attributes.back(), std::make_pair(1023u, 1024u));
}

TEST_F(RunRequests, TheSettlementReplyStoresTheServerBonus) {
    LogIn();
    Manager().SettleGame();
    PkgCS::CSGameSettlementRes reply;
    reply.construct();
    // Attribute 50 is placed three times: in a pile of type 2 with 99, then twice in the pile of
    // type 1. Only the first one in type 1, the 35, may become the bonus.
    reply.warehouse.count = 2;
    reply.warehouse.piles[0].type = 2;
    reply.warehouse.piles[0].count = 1;
    reply.warehouse.piles[0].attributes[0] = {50, 99};
    reply.warehouse.piles[1].type = 1;
    reply.warehouse.piles[1].count = 2;
    reply.warehouse.piles[1].attributes[0] = {50, 35};
    reply.warehouse.piles[1].attributes[1] = {50, 36};
    Receive(115, Written(0).sequence, reply);
    EXPECT_EQ(Run().serverBonus, 35u);
    EXPECT_EQ(TracedCount("10/215"), 1u);
}

TEST_F(RunRequests, ASettlementTheServerHoldsAlreadyCountsAsSettled) {
    LogIn();
    Manager().SettleGame();
    const uint32_t id = Written(0).sequence;
    PkgCS::CSDuplicateSequence duplicate;
    duplicate.construct();
    // The message itself comes with sequence 0, so the request it concerns is found through the id
    // in its body. It has to end in the same event 215 as an ordinary settlement reply.
    duplicate.requestId = id;
    duplicate.nextSequence = id + 10;
    Receive(160, 0, duplicate);
    EXPECT_EQ(TracedCount("10/215"), 1u);
    connection->Update(0.0f); // a removed request goes at the next update
    EXPECT_EQ(connection->FindRequest(id), nullptr);
}

TEST_F(RunRequests, TheReportOfAnUnsettledRunMarksItself) {
    LogIn();
    Run().reviveCount = 2;
    Run().reviveCrystals = 3;
    Run().luckyPropWord = 0x00030BBA;
    // The list is filled directly, so no recovery file is involved. Item 3002 has a count of 0 and
    // must not appear in the report.
    Run().lastConsumedProps = {{3002, 0}, {3004, 5}};
    const size_t filed = connection->GetRequestCount();
    Manager().ReportConsumedProps();
    const Sent sent = Written(0);
    EXPECT_EQ(sent.cmdId, 114u);
    Bytes expected;
    PutU32(expected, 2);
    // Attribute 31 is the mark that sets this report apart from a settlement, which also uses
    // command 114. The revives, their crystals and the lucky word follow.
    PutPile(expected, 1, {{31, 1}, {32, 2}, {33, 3}, {26, 0x00030BBA}});
    PutPile(expected, 3, {{3004, 5}});
    EXPECT_EQ(sent.body, expected);
    // Nothing answers it: no slot, and no event when it fails.
    EXPECT_LE(connection->GetRequestCount(), filed + 1);
}

TEST_F(RunRequests, TheHeartBeatOnlyAfterTheLogin) {
    // Before the login the call must neither write a frame nor queue one for later, or it would go
    // out once the connection is ready.
    Manager().SendHeartBeat();
    EXPECT_TRUE(log.written.empty());
    EXPECT_EQ(connection->GetRequestCount(), 0u);
    LogIn();
    Manager().SendHeartBeat();
    ASSERT_EQ(log.written.size(), 1u);
    EXPECT_EQ(Written(0).cmdId, 1u);
    EXPECT_EQ(Written(0).body, Bytes(8, 0));
}

TEST_F(RunRequests, TheProfileBeatsEveryMinuteDuringAnOnlineRunOnly) {
    // The timers have to exist before InitHeartBeat, which puts the heartbeat on them, and the
    // game version has to be an online one for the run to send anything.
    Zudad::Singleton<HalvornGame::TimerManager>::Create();
    Zudad::Singleton<HalvornGame::GameConfig>::Create();
    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionZimo);
    LogIn();
    ProfileManager& profile = *ProfileManager::self;
    profile.InitHeartBeat();
    HalvornGame::TimerManager& timers = *HalvornGame::TimerManager::self;
    auto beats = [this] {
        size_t n = 0;
        for (size_t i = 0; i < log.written.size(); ++i) {
            n += Written(i).cmdId == 1 ? 1 : 0;
        }
        return n;
    };
    // More than a minute passes, yet there is no run, so no heartbeat is sent.
    timers.Update(61.0f); // in the menus
    EXPECT_EQ(beats(), 0u);

    profile.StartNewGame();
    EXPECT_TRUE(profile.IsInRun());
    ASSERT_EQ(log.written.size(), 1u);
    EXPECT_EQ(Written(0).cmdId, 400u);
    // The minute has to pass within the run: 59 seconds after the start are too few, and the next
    // 2 bring it to 61.
    timers.Update(59.0f);
    EXPECT_EQ(beats(), 0u);
    timers.Update(2.0f);
    EXPECT_EQ(beats(), 1u);
    timers.Update(61.0f);
    EXPECT_EQ(beats(), 2u);

    profile.SettleGame();
    EXPECT_FALSE(profile.IsInRun());
    EXPECT_EQ(Written(log.written.size() - 1).cmdId, 114u);
    // The settlement ends the run, and with it the heartbeat, although time keeps passing.
    timers.Update(61.0f);
    EXPECT_EQ(beats(), 2u);

    // Offline the run sends nothing at all.
    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionDebug);
    // Frames from the online part are still in the log, so the offline run is judged by an
    // unchanged size.
    const size_t written = log.written.size();
    profile.StartNewGame();
    profile.SettleGame();
    EXPECT_EQ(log.written.size(), written);
}

// A start the server refuses, or whose request the player gives up, leaves no run behind: the run
// flags are cleared with a log line, so no heartbeat goes out from the menus and nothing is settled.
TEST_F(RunRequests, ARefusedOrAbandonedStartLeavesNoRunBehind) {
    Zudad::Singleton<HalvornGame::TimerManager>::Create();
    Zudad::Singleton<HalvornGame::GameConfig>::Create();
    // The retry box of the last case needs the popup service, which the fixture creates for no
    // other test.
    Zudad::Singleton<HalvornGame::PopupGUI>::Create();
    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionZimo);
    LogIn();
    ProfileManager& profile = *ProfileManager::self;
    profile.InitHeartBeat();
    const struct {
        const char* what;
        int32_t result; // the reply's; 0 for none, the retry box then given up
    } cases[] = {{"a trial refusal", -4}, {"wings short", 1}, {"an unknown refusal", 7}, {"given up", 0}};
    for (const auto& c : cases) {
        // A new capture for each case keeps the log line of an earlier one from satisfying the
        // check below.
        testsupport::LogCapture capture;
        profile.StartNewGame();
        ASSERT_TRUE(profile.IsInRun()) << c.what;
        const uint32_t sequence = Written(log.written.size() - 1).sequence;
        if (c.result != 0) {
            PkgCS::CSTicketAddRes reply;
            reply.construct();
            reply.result = c.result;
            reply.wings = 5;
            Receive(401, sequence, reply);
        } else {
            // The virtual clock moves 20.1 seconds, past the wait for a reply, and the update that
            // follows notices it and opens the box. Button 1 gives the request up.
            r3a::TimerAdvanceVirtual(20100);
            connection->Update(0.016f);
            ASSERT_NE(HalvornGame::PopupGUI::self->GetCurrentMessage(), nullptr) << c.what;
            ASSERT_TRUE(HalvornGame::PopupGUI::self->PressButton(1)) << c.what;
        }
        EXPECT_FALSE(profile.IsInRun()) << c.what;
        EXPECT_FALSE(profile.IsInGame()) << c.what;
        EXPECT_TRUE(capture.Contains("the run's start ended without a run")) << c.what;
        // The number is taken after the start has ended. Neither a minute on the timers nor a
        // settlement without a run may add a frame to it.
        const size_t written = log.written.size();
        Zudad::Singleton<HalvornGame::TimerManager>::self->Update(61.0f);
        profile.SettleGame();
        EXPECT_EQ(log.written.size(), written) << c.what << ": no heartbeat and no settlement";
    }
}

TEST_F(RunRequests, TheUnsettledRunIsReportedOncePerProcess) {
    LogInWithUnsettledRun();
    ProfileManager::self->TryReportLastConsumedProps();
    EXPECT_EQ(Settlements(), 1u);
    EXPECT_TRUE(Run().lastConsumedProps.empty());
    // Loading still succeeds but finds no items, so the file was written again as empty and the
    // same run cannot be reported twice.
    EXPECT_TRUE(Run().LoadLastConsumedProps());
    EXPECT_TRUE(Run().lastConsumedProps.empty()) << "the file was emptied";
    // Using an item gives the account something to report again, so the second attempt is stopped
    // by the earlier report and not by a lack of items.
    Run().ConsumeProp(0, 1);
    ProfileManager::self->TryReportLastConsumedProps();
    EXPECT_EQ(Settlements(), 1u) << "once per process";

    // A new process whose account has no recovery file sends nothing.
    Zudad::Singleton<ProfileManager>::DestroyInstance();
    Zudad::Singleton<ProfileManager>::Create();
    ProfileManager::self->SetAccountId("nobody");
    ProfileManager::self->TryReportLastConsumedProps();
    EXPECT_EQ(Settlements(), 1u);
}

// The login page's role list reports a run cut short once it is accepted, never when refused.
TEST_F(RunRequests, TheLoginPagesRoleListReportsTheUnsettledRun) {
    LogInWithUnsettledRun();
    HalvornGame::SplashUIComp page;
    for (const int32_t result : {-5, 0}) {
        HalvornGame::NetEventData data;
        // The event only points at this local data, so the page has to handle it within the same
        // pass of the loop.
        data.result = result;
        Zudad::Event event(10, HalvornGame::SplashUIComp::kEventRoleList, &data);
        page.OnEvent(&event);
    }
    EXPECT_EQ(Settlements(), 1u);
    EXPECT_TRUE(Run().LoadLastConsumedProps());
    EXPECT_TRUE(Run().lastConsumedProps.empty()) << "the file was emptied";
    // There is no dialog service: the refusal's box waits for one.
    EXPECT_EQ(popuptest::TakeWaitingMessages().size(), 1u) << "the refusal is told";
}

TEST_F(RunRequests, ItemsPastTheRoleUpgradesAreBoughtForTheCurrentRole) {
    LogIn();
    HalvornGame::RoleData role;
    role.type = 3;
    ProfileManager::self->GetPlayerData().SetRoleData(role);
    ProfileManager::self->GetPlayerData().SetCurrentRoleType(3);
    // 999 and 1000 are the two sides of the limit. The caller passes role 5 both times, but for
    // item 1000 the role sent, at offset 12 of the body, is the current one, 3.
    ProfileManager::self->PurchaseProps(999, 1, 5, 0);
    ProfileManager::self->PurchaseProps(1000, 1, 5, 0);
    ASSERT_EQ(log.written.size(), 2u);
    EXPECT_EQ(Written(0).cmdId, 118u);
    EXPECT_EQ(U32At(Written(0).body, 12), 5u) << "a role upgrade keeps the caller's role";
    EXPECT_EQ(U32At(Written(1).body, 12), 3u);
}

} // namespace

} // namespace NetworkOpManagerRunTestCases
