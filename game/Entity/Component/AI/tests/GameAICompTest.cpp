// The run controller's flow: revive offer and limit, the game-over slow-down, pause and resume,
// the ways out of a run, the offline retry's settlement and the frame-rate relief.

#include "GameAIComp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AIManager.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "EventTrace.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameData.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "LocalSaveHelper.h"
#include "NPCSSocketService.h"
#include "NetworkOpManager.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "NuboPlatformDef.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ServiceTrace.h"
#include "StrUtils.h"
#include "TestSupport.h"
#include "WorldLoader.h"

namespace GameAICompTestCases {

namespace {

using HalvornGame::GameAIComp;
using HalvornGame::GameConfig;
using HalvornGame::ProfileManager;

// SetUp creates only "Game" by name. The other templates serve entities made in the course of a
// run, such as the runner whose PlayerAIComp the revive test looks at.
constexpr const char* kTemplates = R"({"EntitySystem": {"EntityTemplate": {"Template": [
    {"TemplateName": "Game", "Component": [{"ClassName": "GameTransComponent"}, {"ClassName": "GameAIComp"}]},
    {"TemplateName": "DefaultPlayer", "Component": [{"ClassName": "GameTransComponent"},
        {"ClassName": "PlayerAIComp"}, {"ClassName": "PlayerPhyComp"}]},
    {"TemplateName": "IngameUseItem", "Component": [{"ClassName": "GameTransComponent"},
        {"ClassName": "InGameUseItemAIComp"}]}
]}}})";

// Hears the page events (category 9) the GUI manager hands out.
class PageListener : public Zudad::GUIComponent {
public:
    // Keeps ids only, repeats included. A test that cares about one step clears the list first.
    void OnEvent(Zudad::Event* event) override { heard.push_back(event->mId); }
    Zudad::Component* Clone() const override { return new PageListener(); }
    std::vector<int32_t> heard;
};

// Holds one run controller in a run whose main part has begun. Tests hand it events through Post()
// and Entity() and read the outcome from the event trace, the pages heard, the world requested and
// the shared run data. The run starts offline; a test that needs the server's path switches the
// game version itself.
class GameAICompTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameConfig::Create();
        // The offline mode, in which a finished run is settled at once without waiting for a
        // reply.
        GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionDebug);
        Zudad::Singleton<Zudad::AIManager>::Create();
        Zudad::Singleton<Zudad::GUIManager>::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        ProfileManager::Create();
        HalvornGame::LocalSaveHelper::Create();
        HalvornGame::PopupGUI::Create();
        // Points at a member of this fixture, so TearDown has to clear it before the fixture goes.
        HalvornGame::Game::self = &mGame;
        // The component classes have to be registered before templates that name them can be
        // turned into entities.
        mGame.RegisterComponentPrototype();
        Zudad::EntityManager::self->SetJsonMode(true);
        ASSERT_TRUE(Zudad::EntityManager::self->ReadTemplates(kTemplates, std::char_traits<char>::length(kTemplates),
                                                              "test"));
        // The watcher entity owns the listener; mPages only borrows it.
        mPages = new PageListener();
        auto* watcher = new Zudad::Entity(9000, "Pages", nullptr);
        watcher->AddComponent(mPages);
        Zudad::EntityManager::self->AddEntity(watcher);

        ProfileManager::self->SetAccountId("ctl_1");
        // Comes before the controller is created, so that it finds a run in progress.
        ProfileManager::self->StartNewGame();
        Zudad::Entity* root = Zudad::EntityManager::self->CreateEntity("Game", "Game", true);
        ASSERT_NE(root, nullptr);
        mAI = root->GetComponent<GameAIComp>(Zudad::kFamilyAI);
        ASSERT_NE(mAI, nullptr);
        // Capturing begins after the entities exist, so the trace opens with the two start events
        // below and holds nothing from building the scene.
        HalvornGame::EventTrace::StartCapture();
        Post(HalvornGame::EVENT_RUN_START);
        Entity(HalvornGame::EVENT_RUN_MAIN_PART_STARTS);
    }
    // One test calls this and SetUp() in a loop, so the pair has to leave nothing behind that
    // would disturb a second start within the same test.
    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        Zudad::EntityManager::self->RemoveAllEntity(true);
        // Completes the removal while the singletons the components use are still there.
        // Destroying those first would leave the components closing down without them.
        Zudad::EntityManager::self->Update(0.0f);
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        // SetUp does not create this one itself; it comes up with the controller and the run, and
        // is cleared here so the next test gets a fresh one.
        HalvornGame::PlayerManager::DestroyInstance();
        HalvornGame::PopupGUI::DestroyInstance();
        HalvornGame::LocalSaveHelper::DestroyInstance();
        ProfileManager::DestroyInstance();
        Zudad::Singleton<Zudad::GUIManager>::DestroyInstance();
        Zudad::Singleton<Zudad::AIManager>::DestroyInstance();
        GameConfig::DestroyInstance();
        HalvornGame::Game::self = nullptr;
    }

    // Goes straight to the controller and not through the entity manager. The event lives on the
    // stack and data points at the caller's variable.
    void Post(int32_t id, void* data = nullptr) {
        Zudad::Event event(HalvornGame::EVENT_CATEGORY_RUN_CONTROL, id, data);
        mAI->OnEvent(&event);
    }
    // The same direct delivery as Post(), under the entity category. An id means something
    // different in each category, so the two cannot be swapped.
    void Entity(int32_t id, void* data = nullptr) {
        Zudad::Event event(HalvornGame::EVENT_CATEGORY_ENTITY, id, data);
        mAI->OnEvent(&event);
    }
    static HalvornGame::GameData& Data() { return ProfileManager::self->GetGameData(); }
    static HalvornGame::PlayerManager& Players() { return *HalvornGame::PlayerManager::self; }
    // The events since the trace started, "cat/id" in order, one per receiver.
    static std::vector<std::string> Trace() {
        std::vector<std::string> out;
        for (const std::string& line : HalvornGame::EventTrace::CapturedLines()) {
            // Takes the second word of a line: from "a 10/91 b" it cuts out "10/91". When no
            // further space follows, the length is larger than what is left and substr() stops at
            // the end of the line.
            const size_t from = line.find(' ') + 1;
            out.push_back(line.substr(from, line.find(' ', from) - from));
        }
        return out;
    }
    // Gives the first match, or the trace's size when there is none. "Less than the size"
    // therefore means the event was sent, and "equal to the size" means it was not.
    static size_t IndexOf(const std::vector<std::string>& trace, const std::string& event) {
        for (size_t i = 0; i < trace.size(); ++i) {
            if (trace[i] == event) {
                return i;
            }
        }
        return trace.size();
    }
    // The world asked for but not yet taken up. An update of the loader clears it, which is why
    // tests with several cases call one at the end of each.
    HalvornGame::LoadType Requested() const { return mGame.GetWorldLoader()->GetRequestedType(); }
    bool Heard(int32_t id) const {
        for (int32_t heard : mPages->heard) {
            if (heard == id) {
                return true;
            }
        }
        return false;
    }

    // Declared before mGame, so the sandboxed files exist before the game is built and outlast it.
    testsupport::FileSandbox mFiles;
    HalvornGame::Game mGame;
    // Borrowed from the root entity, and looked up again on each SetUp().
    GameAIComp* mAI = nullptr;
    PageListener* mPages = nullptr;
};

TEST_F(GameAICompTest, TheSlowDownRunsFromFullSpeedToZeroExactlyAtGameOver) {
    // The speed at the moment of the decline is where the slow-down starts from.
    Players().SetCurSpeed(700.0f);
    Post(HalvornGame::EVENT_RUN_REVIVE_DECLINED);
    EXPECT_FLOAT_EQ(mAI->GetGameOverTimeLeft(), 2.0f);

    mAI->OnUpdate(1.0f / 60.0f);
    // One frame is 1/120 of the two seconds. A straight ramp would lose about 0.8 percent, 700 to
    // 694, so the first step has to stay above 693.
    EXPECT_GT(Players().GetBaseSpeed(), 0.99f * 700.0f);
    EXPECT_LT(Players().GetBaseSpeed(), 700.0f);
    float last = Players().GetBaseSpeed();
    int frames = 1;
    // The limit on frames ends the loop if the run never finishes, and the state check after it
    // then fails the test.
    while (mAI->GetState() != GameAIComp::kStateFinished && frames < 1000) {
        // Checked before each update, so the speed may reach zero only in the very update that
        // finishes the run.
        EXPECT_GT(Players().GetBaseSpeed(), 0.0f) << "frame " << frames;
        mAI->OnUpdate(1.0f / 60.0f);
        EXPECT_LE(Players().GetBaseSpeed(), last);
        last = Players().GetBaseSpeed();
        ++frames;
    }
    EXPECT_EQ(mAI->GetState(), GameAIComp::kStateFinished);
    EXPECT_EQ(Players().GetBaseSpeed(), 0.0f);
    // Two seconds at 60 frames are 120; one frame either way allows for the rounding of added
    // floats.
    EXPECT_NEAR(frames, 120, 1);
    // Offline: settled at once and the settlement page asked for.
    EXPECT_EQ(ProfileManager::self->GetSettledRuns(), 1u);
    EXPECT_FALSE(ProfileManager::self->IsInGame());
    EXPECT_LT(IndexOf(Trace(), "10/109"), Trace().size());
    // 33 is the slower frame interval, used while nobody is running; a run in progress uses 16.
    EXPECT_EQ(GameConfig::self->GetLimitFrameTime(), 33);
}

TEST_F(GameAICompTest, AFirstDeathAsksTheItemThenOffersARevive) {
    Post(HalvornGame::EVENT_RUN_HURT_OVER);
    const std::vector<std::string> trace = Trace();
    const size_t ask = IndexOf(trace, "5/176");
    ASSERT_LT(ask, trace.size());
    // Also proves that 5/108 was sent at all: a missing event would give the trace's size, which
    // is more than ask.
    EXPECT_LT(IndexOf(trace, "5/108"), ask);
    EXPECT_TRUE(Heard(HalvornGame::EVENT_MENU_REVIVE_OFFER));
    EXPECT_EQ(mAI->GetState(), GameAIComp::kStatePaused);
    EXPECT_TRUE(mGame.IsPaused());
    EXPECT_EQ(GameConfig::self->GetLimitFrameTime(), 33);
}

TEST_F(GameAICompTest, AReviveSavesTheRecoveryFileAndProtectsTheRunnerFor15Seconds) {
    Post(HalvornGame::EVENT_RUN_HURT_OVER);
    // The offer page pays the revive, then accepts it.
    Data().StRebornInfo(ProfileManager::self->GetPlayerData().GetRebornReqInfo(0).front());
    // Begins empty, so whatever is read back was written by the accepted revive.
    mFiles.Home().Write("Library/Caches/GameDatactl_1.dat", "");
    Post(HalvornGame::EVENT_RUN_REVIVE_ACCEPTED);

    // Version 3, no consumed items, one revive for 1 crystal, lucky word 0.
    const std::string file = mFiles.Home().Read("Library/Caches/GameDatactl_1.dat");
    // Five numbers of four bytes, lowest byte first. The length of 20 has to be given because the
    // text contains zero bytes: without it the string would end after the first byte.
    const std::string expected{"\x03\0\0\0" "\0\0\0\0" "\x01\0\0\0" "\x01\0\0\0" "\0\0\0\0", 20};
    EXPECT_EQ(file, expected);
    auto* runner = Players().GetCurCharactor()->GetComponent<HalvornGame::PlayerAIComp>(Zudad::kFamilyAI);
    ASSERT_NE(runner, nullptr);
    EXPECT_FLOAT_EQ(runner->GetClearCountdown(), 15.0f);
    // The 15-second countdown and passing through obstacles belong together; the runner has both
    // as soon as the run goes on.
    EXPECT_TRUE(runner->IsPassingThrough());
    EXPECT_EQ(mAI->GetState(), GameAIComp::kStateResumed);
    EXPECT_FALSE(mGame.IsPaused());
    EXPECT_EQ(GameConfig::self->GetLimitFrameTime(), 16);
}

TEST_F(GameAICompTest, AtTheReviveLimitADeathGoesStraightToTheSlowDown) {
    // A count equal to the maximum already means that none is left.
    Data().reviveCount = ProfileManager::self->GetPlayerData().GetRebornMax();
    Post(HalvornGame::EVENT_RUN_HURT_OVER);
    EXPECT_FLOAT_EQ(mAI->GetGameOverTimeLeft(), GameAIComp::kGameOverDuration);
    // Neither the item question nor the offer page appears, and the game is not paused, so the
    // slow-down can run.
    EXPECT_EQ(IndexOf(Trace(), "5/176"), Trace().size());
    EXPECT_FALSE(Heard(HalvornGame::EVENT_MENU_REVIVE_OFFER));
    EXPECT_FALSE(mGame.IsPaused());
}

TEST_F(GameAICompTest, AReviveWithoutThePageChecksTheCrystals) {
    struct Case {
        uint32_t crystals;
        uint32_t spent;
        const char* expected;
    };
    // The first revive costs 1; crystals already spent in the run count against the balance.
    const Case cases[] = {{1, 0, "5/384"}, {0, 0, "5/385"}, {2, 1, "5/384"}, {1, 1, "5/385"}};
    for (const Case& c : cases) {
        ProfileManager::self->GetPlayerData().SetCrystal(c.crystals);
        // The price depends on how many revives were used, so the count goes back to 0 to keep it
        // at 1 in each case.
        Data().reviveCount = 0;
        // The balance is not reduced until settlement, so these are subtracted first: 2 - 1 leaves
        // 1, enough for the price, while 1 - 1 leaves 0 and is too little.
        Data().reviveCrystals = c.spent;
        // A fresh trace for each case, or an answer from the case before could satisfy the check.
        HalvornGame::EventTrace::StartCapture();
        Entity(HalvornGame::EVENT_REQUEST_REVIVE);
        const std::vector<std::string> trace = Trace();
        EXPECT_LT(IndexOf(trace, c.expected), trace.size()) << c.crystals << " " << c.spent;
        // Takes the controller out of whatever state the answer left it in, ready for the next
        // request.
        mAI->OnResume();
    }
}

TEST_F(GameAICompTest, PauseAndResumeSwitchTheFrameInterval) {
    Post(HalvornGame::EVENT_RUN_PAUSE_WINDOW);
    EXPECT_EQ(GameConfig::self->GetLimitFrameTime(), 33);
    EXPECT_EQ(mAI->GetState(), GameAIComp::kStatePaused);
    EXPECT_TRUE(mGame.IsPaused());
    // The pause is also announced to the other entities, not just kept in the controller's own
    // state.
    EXPECT_LT(IndexOf(Trace(), "5/84"), Trace().size());
    Post(HalvornGame::EVENT_RUN_RESUME);
    EXPECT_EQ(GameConfig::self->GetLimitFrameTime(), 16);
    EXPECT_EQ(mAI->GetState(), GameAIComp::kStateResumed);
    EXPECT_FALSE(mGame.IsPaused());
    // Frame-rate measuring goes on with the run, so the time spent in the pause window is not
    // taken for slow frames.
    EXPECT_TRUE(ProfileManager::self->GetFpsAnalyzeModel().IsResumed());
}

TEST_F(GameAICompTest, TheWayOutLoadsTheWorldOfTheQuitTable) {
    struct Case {
        HalvornGame::GameVersion version;
        int32_t quit;
        HalvornGame::LoadType expected;
    };
    // The same quit number leads to different worlds depending on the login mode: 1 is the main
    // menu offline and the login page online. 42 is not in the table and falls back to the main
    // menu.
    const Case cases[] = {
        // Offline every way out leads to the main menu.
        {HalvornGame::GameVersionDebug, 0, HalvornGame::LOAD_MAIN_MENU},
        {HalvornGame::GameVersionDebug, 1, HalvornGame::LOAD_MAIN_MENU},
        {HalvornGame::GameVersionDebug, 4, HalvornGame::LOAD_MAIN_MENU},
        {HalvornGame::GameVersionDebug, 7, HalvornGame::LOAD_MAIN_MENU},
        {static_cast<HalvornGame::GameVersion>(2), 6, HalvornGame::LOAD_MAIN_MENU},
        // A guest has no menu: every way out leads back to the login page.
        {HalvornGame::GameVersionGuest, 0, HalvornGame::LOAD_LOGIN},
        {HalvornGame::GameVersionGuest, 5, HalvornGame::LOAD_LOGIN},
        {HalvornGame::GameVersionZimo, 0, HalvornGame::LOAD_MAIN_MENU},
        {HalvornGame::GameVersionZimo, 1, HalvornGame::LOAD_LOGIN},
        {HalvornGame::GameVersionZimo, 2, HalvornGame::LOAD_MENU_COINS},
        {HalvornGame::GameVersionZimo, 3, HalvornGame::LOAD_MENU_ONLY},
        {HalvornGame::GameVersionZimo, 4, HalvornGame::LOAD_MENU_WINGS},
        {HalvornGame::GameVersionOstrell, 5, HalvornGame::LOAD_MENU_PREPARE},
        {HalvornGame::GameVersionOstrell, 6, HalvornGame::LOAD_MENU_FRIEND_PVP},
        {HalvornGame::GameVersionOstrell, 7, HalvornGame::LOAD_MENU_WORLD_PVP},
        {HalvornGame::GameVersionOstrell, 42, HalvornGame::LOAD_MAIN_MENU},
    };
    for (const Case& c : cases) {
        GameConfig::self->SwitchGameVersion(c.version);
        // The event carries a plain pointer to non-const data, so the constant table's value is
        // copied first.
        int32_t quit = c.quit;
        Entity(HalvornGame::EVENT_RESULTS_QUIT, &quit);
        EXPECT_EQ(Requested(), c.expected) << c.version << " " << c.quit;
        EXPECT_EQ(mAI->GetState(), GameAIComp::kStateLeaving);
        EXPECT_FALSE(mGame.IsPaused());
        // Clears the request, so the next case cannot pass on this one's world.
        mGame.GetWorldLoader()->Update(0.0f);
    }
}

TEST_F(GameAICompTest, AnOfflineRetrySettlesTheAbandonedRunFirst) {
    testsupport::LogCapture log;
    Data().curScore = 480;
    Data().distance = 35;
    // In ten-thousandths of a second: 123456 is 12.3 s, which adds 12 whole seconds to the total
    // play time below.
    Data().runTime = 123456;
    Post(HalvornGame::EVENT_RUN_RESTART);

    // The run data already belongs to the new run by now, so the abandoned run's figures can be
    // read only from the settlement kept by the profile.
    const ProfileManager::Settlement& settled = ProfileManager::self->GetLastSettlement();
    EXPECT_EQ(ProfileManager::self->GetSettledRuns(), 1u);
    EXPECT_EQ(settled.score, 480u);
    EXPECT_EQ(settled.distance, 35u);
    EXPECT_EQ(settled.runTime, 123456u);
    // 12 points a metre offline; no life was recorded.
    EXPECT_EQ(settled.finalScore, 35u * 12u);
    EXPECT_EQ(ProfileManager::self->GetPlayerData().GetTotalPlaySeconds(), 12u);
    EXPECT_TRUE(log.Contains("GameAIComp: run over: distance 35 m, score 480"));
    // The new run starts from nothing and runs in again.
    EXPECT_TRUE(ProfileManager::self->IsInGame());
    // Zero here together with 480 in the settlement shows the order: settle first, then reset. The
    // other way round would settle an empty run.
    EXPECT_EQ(Data().curScore, 0u);
    EXPECT_EQ(Data().runTime, 0u);
    const std::vector<std::string> trace = Trace();
    // 10/91 is the retry broadcast on which components along the course, such as the friend head
    // spawner, start over.
    EXPECT_LT(IndexOf(trace, "10/91"), trace.size());
    EXPECT_LT(IndexOf(trace, "10/354"), trace.size());
    EXPECT_TRUE(Players().IsRunIn());
    EXPECT_EQ(mAI->GetState(), GameAIComp::kStateRestarting);
}

// Every login mode settles a run quit from the pause page: offline at once, online through the
// settlement request whose reply then leaves the run.
TEST_F(GameAICompTest, AQuitFromThePauseSettlesTheAbandonedRunInEveryLoginMode) {
    struct Case {
        HalvornGame::GameVersion version;
        HalvornGame::LoadType loaded;
        bool waits;
    };
    const Case cases[] = {
        {HalvornGame::GameVersionGuest, HalvornGame::LOAD_LOGIN, false},
        {HalvornGame::GameVersionDebug, HalvornGame::LOAD_MAIN_MENU, false},
        {static_cast<HalvornGame::GameVersion>(2), HalvornGame::LOAD_MAIN_MENU, false},
        {HalvornGame::GameVersionZimo, HalvornGame::LOAD_NONE, true},
    };
    // Counts on across the cases, because the profile is not rebuilt between them.
    uint32_t settledRuns = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        GameConfig::self->SwitchGameVersion(c.version);
        // The settlement of the case before ended its run, so each case needs a new one to
        // abandon.
        ProfileManager::self->StartNewGame();
        Data().curScore = 480;
        Data().distance = 35;
        Data().runTime = 123456;
        // Declared inside the loop, so each case sees only its own log lines.
        testsupport::LogCapture log;
        Post(HalvornGame::EVENT_RUN_PAUSE_WINDOW);
        int32_t quit = HalvornGame::QUIT_MENU_HALL;
        Post(HalvornGame::EVENT_RUN_QUIT, &quit);

        const ProfileManager::Settlement& settled = ProfileManager::self->GetLastSettlement();
        EXPECT_EQ(ProfileManager::self->GetSettledRuns(), ++settledRuns);
        EXPECT_FALSE(ProfileManager::self->IsInGame());
        EXPECT_EQ(settled.score, 480u);
        EXPECT_EQ(settled.distance, 35u);
        EXPECT_EQ(settled.runTime, 123456u);
        EXPECT_TRUE(log.Contains("GameAIComp: run over: distance 35 m, score 480"));
        // Online nothing is requested yet: the waiting box stays up until the settlement reply
        // arrives. Offline the world is requested within the quit itself.
        EXPECT_EQ(Requested(), c.loaded);
        EXPECT_EQ(HalvornGame::PopupGUI::IsNetworkWaitingShown(), c.waits);
        EXPECT_EQ(mAI->GetState(), GameAIComp::kStateLeaving);
        // Clears the requested world, which the last case needs since it expects none.
        mGame.GetWorldLoader()->Update(0.0f);
    }
}

// However a new run starts, its revives are unused: after a run that used them all, the next
// death offers a revive again.
TEST_F(GameAICompTest, EveryRunStartsWithItsRevivesUnused) {
    struct Case {
        const char* how;
        HalvornGame::GameVersion version;
        int32_t event; // 0: a run started from the menus
    };
    const Case cases[] = {
        {"offline retry", HalvornGame::GameVersionDebug, HalvornGame::EVENT_RUN_RESTART},
        {"offline quick start", HalvornGame::GameVersionDebug, HalvornGame::EVENT_RUN_QUICK_START},
        {"online quick start", HalvornGame::GameVersionZimo, HalvornGame::EVENT_RUN_QUICK_START},
        {"from the menus", HalvornGame::GameVersionDebug, 0},
    };
    const uint32_t max = ProfileManager::self->GetPlayerData().GetRebornMax();
    ASSERT_GT(max, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameConfig::self->SwitchGameVersion(c.version);
        // Left like this, the next death would go straight to the slow-down, so the offer below
        // appears only if starting the run has cleared the count.
        Data().reviveCount = max;
        Data().reviveCrystals = 3;
        if (c.event != 0) {
            Post(c.event);
        } else {
            ProfileManager::self->StartNewGame();
        }
        EXPECT_EQ(Data().reviveCount, 0u);
        EXPECT_EQ(Data().reviveCrystals, 0u);
        // An offer from the case before would otherwise still be in the list.
        mPages->heard.clear();
        Post(HalvornGame::EVENT_RUN_HURT_OVER);
        EXPECT_TRUE(Heard(HalvornGame::EVENT_MENU_REVIVE_OFFER));
        // Zero means no slow-down was started, which would be the other way for the death to go.
        EXPECT_EQ(mAI->GetGameOverTimeLeft(), 0.0f);
        // The offer paused the game, and the next case has to start from a running one.
        mAI->OnResume();
    }
}

// The settlement reply of an online run, by result and match: what it asks of the server, the box
// it shows, whether the settlement page comes, the world it leaves for (after the box's answer),
// the play counter and the refund of the run's items. The record of used items goes every time.
TEST_F(GameAICompTest, EveryBranchOfTheSettlementReply) {
    using HalvornGame::LoadType;
    struct Case {
        const char* what;
        int32_t result;
        uint32_t match; // 0 none, 1 friend challenge, 2 world match
        bool quitAsked; // a quit from the pause page waits for the reply
        const char* request;
        const char* box;
        bool page;
        LoadType loaded;
        uint32_t plays;
        bool refund;
    };
    const char* const kDuplicate = "TEXT_Settle_Error_Dupplicate_Request";
    const char* const kAbnormal = "TEXT_Settle_Game_Abnormal";
    const char* const kStatus = "NetworkOpManager::RequestWorldPVPMatchStatus";
    const char* const kFinish = "NetworkOpManager::FinishOriChallenge";
    // 0 is settled and -8 a run the server already has; for both, a match makes its own request in
    // place of a page or box. Codes up to 9999 are the server's refusals, which show the abnormal
    // box and give the items back. From 10000 on it is a network failure, with neither box nor
    // refund.
    const Case cases[] = {
        {"settled", 0, 0, false, nullptr, nullptr, true, HalvornGame::LOAD_NONE, 1, false},
        {"settled after a quit", 0, 0, true, nullptr, nullptr, false, HalvornGame::LOAD_MENU_PREPARE, 1,
         false},
        {"settled in a challenge", 0, 1, false, kFinish, nullptr, false, HalvornGame::LOAD_NONE, 1, false},
        {"settled in a world match", 0, 2, false, kStatus, nullptr, false, HalvornGame::LOAD_NONE, 1, false},
        {"duplicate", -8, 0, false, nullptr, kDuplicate, false, HalvornGame::LOAD_MAIN_MENU, 0, false},
        {"duplicate in a challenge", -8, 1, false, kFinish, nullptr, false, HalvornGame::LOAD_NONE, 0, false},
        {"duplicate in a world match", -8, 2, false, kStatus, nullptr, false, HalvornGame::LOAD_NONE, 0,
         false},
        {"network code", 10000, 0, true, nullptr, nullptr, false, HalvornGame::LOAD_MAIN_MENU, 0, false},
        {"last server code", 9999, 0, false, nullptr, kAbnormal, false, HalvornGame::LOAD_MAIN_MENU, 0, true},
        {"abnormal", -1, 0, true, nullptr, kAbnormal, false, HalvornGame::LOAD_MAIN_MENU, 0, true},
        {"abnormal in a world match", 5, 2, false, nullptr, kAbnormal, false,
         HalvornGame::LOAD_MENU_WORLD_PVP, 0, true},
    };
    constexpr uint32_t kItem = 3001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a complete new scene, since a message box, the waiting state and the
        // settled count would carry over. mAI and mPages are new afterwards as well.
        TearDown();
        SetUp();
        // Comes after SetUp(), which always goes back to the offline mode.
        GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionOstrell);
        HalvornGame::PlayerData& player = ProfileManager::self->GetPlayerData();
        player.SetItemCount(kItem, 5);
        // Five items are owned and two were used in the run, so a refund makes 7 and no refund
        // leaves 5.
        Data().consumedProps[kItem] = 2;
        Data().reviveCount = 1;
        Data().reviveCrystals = 1;
        Data().match.matchKind = c.match;
        Data().match.originator = true;
        if (c.quitAsked) {
            // Both ways of ending send the settlement request. A quit also remembers that the
            // player wants to leave, which decides whether the reply shows the page or loads a
            // world.
            int32_t quit = HalvornGame::QUIT_MENU_MAIN_MENU;
            Post(HalvornGame::EVENT_RUN_QUIT, &quit);
        } else {
            Post(HalvornGame::EVENT_RUN_GAME_OVER);
        }
        ASSERT_EQ(ProfileManager::self->GetSettledRuns(), 1u);
        ASSERT_TRUE(HalvornGame::PopupGUI::IsNetworkWaitingShown());
        // Read before the reply, because only the change made by the reply is checked.
        const uint32_t plays = HalvornGame::LocalSaveHelper::self->GetPlayCount();
        std::vector<std::string> steps;
        HalvornGame::ServiceTrace::Install(&steps);
        // Restarted here so that a page request found below comes from the reply and not from the
        // end of the run.
        HalvornGame::EventTrace::StartCapture();

        int32_t result = c.result;
        // The requests go through the manager; without a server they stay queued, unanswered.
        HalvornGame::NetworkOpManager::Create();
        Entity(HalvornGame::EVENT_REPLY_SETTLE_GAME, &result);
        HalvornGame::NetworkOpManager::DestroyInstance();
        HalvornGame::NPCSSocketService::DestroyInstance();
        // steps is local to this pass of the loop, so the recording has to stop before it goes out
        // of scope.
        HalvornGame::ServiceTrace::Install(nullptr);

        // Compares pointers, which works because the table uses these very constants. A row
        // without a request holds null and equals neither, so both must be absent from the steps.
        EXPECT_EQ(IndexOf(steps, kFinish) < steps.size(), c.request == kFinish);
        EXPECT_EQ(IndexOf(steps, kStatus) < steps.size(), c.request == kStatus);
        EXPECT_EQ(IndexOf(Trace(), "10/109") < Trace().size(), c.page);
        EXPECT_EQ(HalvornGame::LocalSaveHelper::self->GetPlayCount(), plays + c.plays);
        EXPECT_EQ(player.GetItemCount(kItem), c.refund ? 7u : 5u);
        EXPECT_TRUE(Data().consumedProps.empty());
        EXPECT_EQ(Data().reviveCount, 0u);
        EXPECT_EQ(Data().reviveCrystals, 0u);
        const HalvornGame::MessageInfo* box = HalvornGame::PopupGUI::self->GetCurrentMessage();
        // Stops the test if a box is shown where none is expected or the other way round, before
        // the pointer is used.
        ASSERT_EQ(box != nullptr, c.box != nullptr);
        if (box != nullptr) {
            EXPECT_EQ(box->GetText(), HalvornGame::StrUtils::GetLocalizetionString(c.box));
            EXPECT_EQ(box->secondButton, HalvornGame::kButtonNone);
            // The world is held back until the player answers the box; only the button press below
            // requests it.
            EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE);
            ASSERT_TRUE(HalvornGame::PopupGUI::self->PressButton(0));
        }
        EXPECT_EQ(Requested(), c.loaded);
        mGame.GetWorldLoader()->Update(0.0f);
    }
}

// A world match's run: its score and distance reach the player's side of the match record; the
// report of the run's end (10/299) shows the settlement page once, and after the player moved on to
// the waiting page its own polls, which hear "run ended" too, draw nothing over it.
TEST_F(GameAICompTest, AWorldMatchsEndShowsTheSettlementOnceAndLeavesTheWaitingPageUp) {
    Data().match.matchKind = 2;
    // The account SetUp logged in with, which makes the player the first side; the result
    // therefore goes to firstRun.
    Data().match.sideA.accountId = "ctl_1";
    Data().scoreParts[0] = 1234;
    Post(HalvornGame::EVENT_RUN_GAME_OVER);
    ASSERT_EQ(ProfileManager::self->GetSettledRuns(), 1u);
    const ProfileManager::Settlement& run = ProfileManager::self->GetLastSettlement();
    // Place 0 of a side's run holds the final score and place 2 the distance.
    EXPECT_EQ(Data().match.firstRun[0], run.finalScore);
    EXPECT_EQ(Data().match.firstRun[2], run.distance);
    EXPECT_EQ(Data().match.secondRun[0], 0u) << "the rival's run waits for the server";

    // The trace has a line per receiver of each page request.
    const auto pages = [] {
        const std::vector<std::string> trace = Trace();
        return std::count(trace.begin(), trace.end(), "10/109");
    };
    HalvornGame::EventTrace::StartCapture();
    int32_t ended = 0;
    Entity(HalvornGame::EVENT_WORLD_MATCH_ENDED, &ended);
    // The number of lines one page request leaves. Later counts are compared with multiples of it,
    // so the test does not depend on how many entities listen.
    const auto onePage = pages();
    ASSERT_GT(onePage, 0) << "the settlement page";
    int32_t quit = HalvornGame::QUIT_MENU_MAIN_MENU;
    // Leaving the settlement page of a match leads to the waiting page, through a second request
    // of the same kind.
    Entity(HalvornGame::EVENT_RESULTS_QUIT, &quit);
    EXPECT_EQ(pages(), 2 * onePage) << "the waiting page";
    Entity(HalvornGame::EVENT_WORLD_MATCH_ENDED, &ended);
    Entity(HalvornGame::EVENT_WORLD_MATCH_ENDED, &ended);
    EXPECT_EQ(pages(), 2 * onePage) << "the waiting page's polls redraw nothing";
}

TEST_F(GameAICompTest, RunTimeGrowsInTenThousandthsOfASecond) {
    mAI->OnUpdate(0.5f);
    mAI->OnUpdate(0.25f);
    // 0.5 s and 0.25 s have exact binary values, so the sum of 0.75 s gives exactly 7500 with no
    // rounding to allow for.
    EXPECT_EQ(Data().runTime, 7500u);
}

TEST_F(GameAICompTest, LowFrameRatesTurnEffectsOffThenOfferTheLimitAtTheNextQuit) {
    uint32_t low = 1;
    Entity(HalvornGame::EVENT_FPS_ANALYSIS_RESULT, &low);
    // The first low result takes the mildest step: effects go off, the others are told through
    // 10/369, and the player sees one tip.
    EXPECT_FALSE(GameConfig::self->IsVisualEffect());
    EXPECT_LT(IndexOf(Trace(), "10/369"), Trace().size());
    ASSERT_EQ(HalvornGame::PopupGUI::self->GetShownTips().size(), 1u);
    // Nothing takes the lighter-effects step, so the offer of the frame limit is due at once.
    Entity(HalvornGame::EVENT_FPS_ANALYSIS_RESULT, &low);
    EXPECT_TRUE(GameConfig::self->GetOptimizationFlag(1));
    EXPECT_TRUE(mAI->IsLimitFrameOfferDue());
    Entity(HalvornGame::EVENT_FPS_ANALYSIS_RESULT, &low);
    // A third low result changes nothing more, so the tip is not repeated while the offer is
    // waiting.
    EXPECT_EQ(HalvornGame::PopupGUI::self->GetShownTips().size(), 1u);

    int32_t quit = 3;
    Post(HalvornGame::EVENT_RUN_QUIT, &quit);
    // The quit is held back, not dropped: the controller keeps its event id and the game stays
    // paused until the box is answered.
    EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE);
    EXPECT_TRUE(mGame.IsPaused());
    ASSERT_NE(HalvornGame::PopupGUI::self->GetCurrentMessage(), nullptr);
    EXPECT_EQ(mAI->GetPendingEventId(), HalvornGame::EVENT_RUN_QUIT);
    // Declined: no limit, no second offer, and the quit goes on.
    ASSERT_TRUE(HalvornGame::PopupGUI::self->PressButton(1));
    EXPECT_FALSE(GameConfig::self->IsForceLimitFrame());
    EXPECT_FALSE(GameConfig::self->IsLimitFrameOfferAllowed());
    // Offline, quit 3 leads to the main menu as in the quit table, which shows that the held event
    // was carried out after the answer.
    EXPECT_EQ(Requested(), HalvornGame::LOAD_MAIN_MENU);
    EXPECT_EQ(mAI->GetState(), GameAIComp::kStateLeaving);
}

TEST_F(GameAICompTest, AnAcceptedLimitHoldsTheGameOverUntilTheAnswer) {
    // With both earlier steps marked as taken, a single low result is enough to make the offer
    // due.
    GameConfig::self->SetOptimizationFlag(0, true);
    GameConfig::self->SetOptimizationFlag(1, true);
    uint32_t low = 1;
    Entity(HalvornGame::EVENT_FPS_ANALYSIS_RESULT, &low);
    ASSERT_TRUE(mAI->IsLimitFrameOfferDue());
    Post(HalvornGame::EVENT_RUN_GAME_OVER);
    // The end of the run waits for the answer, and the settlement with it. It happens exactly
    // once, after the button.
    EXPECT_EQ(ProfileManager::self->GetSettledRuns(), 0u);
    ASSERT_TRUE(HalvornGame::PopupGUI::self->PressButton(0));
    EXPECT_TRUE(GameConfig::self->IsForceLimitFrame());
    EXPECT_EQ(ProfileManager::self->GetSettledRuns(), 1u);
    EXPECT_EQ(mAI->GetState(), GameAIComp::kStateFinished);
    // The forced limit outlives a resume.
    mAI->OnResume();
    // A resume normally goes back to 16; the forced limit keeps it at 33.
    EXPECT_EQ(GameConfig::self->GetLimitFrameTime(), 33);
}

TEST_F(GameAICompTest, TheApplicationsQuitIsIgnoredOnceTheRunFinished) {
    Post(HalvornGame::EVENT_RUN_GAME_OVER);
    ASSERT_EQ(mAI->GetState(), GameAIComp::kStateFinished);
    Entity(HalvornGame::EVENT_APP_RETURNED_QUIT);
    EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE);
    EXPECT_EQ(mAI->GetState(), GameAIComp::kStateFinished);

    // The quit was ignored because of the finished state alone. After a resume the same event
    // leaves the run again.
    mAI->OnResume();
    Entity(HalvornGame::EVENT_APP_RETURNED_QUIT);
    EXPECT_EQ(Requested(), HalvornGame::LOAD_MAIN_MENU);
}

TEST_F(GameAICompTest, ShortCrystalsShowTheFormattedBoxWhoseSecondButtonDeclines) {
    Post(HalvornGame::EVENT_RUN_REVIVE_CRYSTALS_SHORT);
    const HalvornGame::MessageInfo* box = HalvornGame::PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->secondButton, HalvornGame::kButtonNone);
    HalvornGame::EventTrace::StartCapture();
    // The second button gives the same 5/385 answer as a revive refused for lack of crystals, and
    // the full slow-down begins.
    ASSERT_TRUE(HalvornGame::PopupGUI::self->PressButton(1));
    EXPECT_LT(IndexOf(Trace(), "5/385"), Trace().size());
    EXPECT_FLOAT_EQ(mAI->GetGameOverTimeLeft(), GameAIComp::kGameOverDuration);
}

TEST_F(GameAICompTest, AFailedShareShowsItsOwnTextOrNone) {
    struct Case {
        int32_t flag;
        const char* desc;
        std::vector<std::string> boxes;
    } cases[] = {
        {9999, "the app said no", {"the app said no"}},
        {9999, "", {}},
        {1001, "ignored", {}}, // a share the player cancelled shows nothing
    };
    for (const Case& c : cases) {
        // A new popup manager for each case, so the list of shown messages holds only what this
        // share brought up.
        HalvornGame::PopupGUI::DestroyInstance();
        HalvornGame::PopupGUI::Create();
        ShareRet share;
        share.flag = c.flag;
        share.desc = c.desc;
        Entity(HalvornGame::EVENT_SHARE_FAILED, &share);
        std::vector<std::string> boxes;
        for (const HalvornGame::MessageInfo& info : HalvornGame::PopupGUI::self->GetShownMessages()) {
            boxes.push_back(info.GetText());
        }
        EXPECT_EQ(boxes, c.boxes) << c.flag;
    }
}

// The tutorial holds the jump area on the right while it runs; an options save in that time (the
// tutorial's own, at its end) keeps the side the player chose, and the side is back after the run.
TEST_F(GameAICompTest, TheTutorialsRightJumpSideIsNeverSavedAsThePlayersChoice) {
    GameConfig::self->SetJumpAreaLeft(true);
    // Set before the run start is posted again, since that event is where the controller switches
    // the side.
    Data().tutorialRun = true;
    Post(HalvornGame::EVENT_RUN_START);
    EXPECT_FALSE(GameConfig::self->IsJumpAreaLeft());
    HalvornGame::LocalSaveHelper::self->SaveLocalInfo();
    // True stands for the left side: the save took the player's choice although the side in force
    // at that moment is the right one.
    EXPECT_TRUE(HalvornGame::LocalSaveHelper::self->GetRecord().slideOption);
    // Removing the controller is what puts the side back, and the update completes the removal.
    // TearDown later finds no entities left, which does no harm.
    Zudad::EntityManager::self->RemoveAllEntity(true);
    Zudad::EntityManager::self->Update(0.0f);
    EXPECT_TRUE(GameConfig::self->IsJumpAreaLeft());
}

// A run asks for the invite at its end while the friend list is short: fewer entries than the
// threshold plus the player, and fewer real friends than the threshold.
TEST_F(GameAICompTest, TheEndOfRunInviteFollowsTheFriendListsSize) {
    struct Case {
        uint32_t entries;
        int32_t total; // the server's count of the whole list
        int32_t npcs;
        bool invite;
    };
    // With a threshold of 3, the invite needs fewer than 4 entries and fewer than 3 real friends,
    // counted as total less system entries less the player. The fourth row has 5 - 1 - 1 = 3 and
    // gets none; the fifth has 5 - 2 - 1 = 2 and does.
    const Case cases[] = {
        {0, 0, 0, true},  // no list yet
        {3, 3, 0, true},  // two friends and the player
        {4, 4, 0, false}, // threshold + 1 entries
        {2, 5, 1, false}, // a short page of a list with three real friends
        {3, 5, 2, true},  // system entries are no friends
    };
    ProfileManager::self->GetPlayerData().SetInviteThreshold(3);
    HalvornGame::PageRank& friends = ProfileManager::self->GetRankModel().GetPageRank(HalvornGame::RANK_TYPE_CLASSIC);
    for (const Case& c : cases) {
        // Only the number of entries matters here, so blank ones will do.
        friends.entries.assign(c.entries, HalvornGame::RankData());
        friends.total = c.total;
        friends.npcCount = c.npcs;
        // Cleared each time, so that a true found below was set by this run start and not by an
        // earlier one.
        HalvornGame::LocalSaveHelper::self->SetReqInviteWhenGameEnd(false);
        Post(HalvornGame::EVENT_RUN_START);
        EXPECT_EQ(HalvornGame::LocalSaveHelper::self->IsReqInviteWhenGameEnd(), c.invite)
            << c.entries << " " << c.total << " " << c.npcs;
    }
}

} // namespace

} // namespace GameAICompTestCases
