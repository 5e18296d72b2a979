#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AIManager.h"
#include "App.h"
#include "ConfigCenter.h"
#include "DeviceAdaptor.h"
#include "EntityManager.h"
#include "FrameLimiter.h"
#include "Game.h"
#include "GameConfig.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"
#include "NPGUITemplate.h"
#include "NPXmlHelper.h"
#include "PhotoCreator.h"
#include "TPlatformObserver.h"
#include "TPlatformUtil.h"
#include "TestSupport.h"
#include "r3aFrameWork.h"

namespace FrameWorkTestCases {

namespace {

using HalvornGame::ConfigCenter;
using HalvornGame::Game;
using HalvornGame::GameConfig;
using HalvornGame::TPlatformObserver;
using HalvornGame::TPlatformUtil;

uint32_t FrameworkUpdates() {
    return Zudad::EntityManager::self->GetUpdateCount();
}
uint32_t PlatformUpdates() {
    return TPlatformUtil::GetIns()->GetUpdateCount();
}

std::vector<int> RandomRun(unsigned seed) {
    srand(seed);
    return {rand(), rand(), rand()};
}

// The entry points as the shell drives them, on a virtual clock and without a GL context
// (r3aFrameWorkRender is left out: it draws).
class FrameWorkTest : public ::testing::Test {
protected:
    void SetUp() override { r3aFrameWorkInit(960, 640); }
    void TearDown() override { r3aFrameWorkDone(); }

    void Tick(int64_t ms) {
        clock.Advance(ms);
        r3aFrameWorkUpdate();
    }

    testsupport::VirtualClock clock{1000000};
};

TEST_F(FrameWorkTest, InitBuildsTheGameAndTheFramework) {
    EXPECT_TRUE(r3aFrameWorkIsInitialized());
    ASSERT_NE(Game::self, nullptr);
    ASSERT_NE(Zudad::App::self, nullptr);
    EXPECT_EQ(Zudad::App::self->GetListener(), static_cast<Zudad::AppListener*>(Game::self));
    EXPECT_FLOAT_EQ(Zudad::App::self->GetPhysStep(), 0.03f);
    EXPECT_TRUE(Zudad::EntityManager::self->IsJsonMode());
    ASSERT_NE(GameConfig::self, nullptr);
    EXPECT_EQ(GameConfig::self->GetLimitFrameTime(), 33);
    EXPECT_TRUE(TPlatformUtil::GetIns()->IsInitialized());
    EXPECT_EQ(TPlatformUtil::GetIns(), TPlatformUtil::GetIns());
    EXPECT_EQ(TPlatformUtil::GetIns()->GetLoginPlatform(), TPlatformUtil::kPlatformNone);
    EXPECT_TRUE(CanRedrawFramework());

    // What the shell does right after start-up.
    ASSERT_NE(Zudad::Singleton<ConfigCenter>::self, nullptr);
    Zudad::Singleton<ConfigCenter>::self->GetDeviceAdaptor()->SetDeviceRenderRect(0, 0, 960, 640);
    EXPECT_EQ(ConfigCenter::self->GetDeviceAdaptor()->GetRight(), 960);

    const auto& limiter = r3aFrameWorkGetLimiter();
    EXPECT_EQ(limiter.GetCurTime(), 1000000);
    EXPECT_EQ(limiter.GetLastTime(), 1000000);
    EXPECT_EQ(limiter.GetLastUpdateTime(), 1000000);
}

TEST_F(FrameWorkTest, AGameFrameOnEverySecondTickAndThePlatformOnEveryTick) {
    const uint32_t frames = FrameworkUpdates();
    const uint32_t polls = PlatformUpdates();
    std::vector<bool> redraw;
    for (int64_t gap : {16, 17, 16, 17, 17, 16}) {
        Tick(gap);
        redraw.push_back(CanRedrawFramework());
    }
    EXPECT_EQ(redraw, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_EQ(FrameworkUpdates() - frames, 3u);
    EXPECT_EQ(PlatformUpdates() - polls, 6u);
    EXPECT_FLOAT_EQ(r3aFrameWorkGetLimiter().GetLastFrameDt(), 0.033f);
    EXPECT_EQ(GameConfig::self->GetOffsetLimitTime(), 0);
}

TEST_F(FrameWorkTest, NothingRunsWhileSuspendedAndTheBackgroundIsNotCaughtUp) {
    Tick(16);
    Tick(17);
    Tick(17); // 17 ms carried, the last tick not due
    ASSERT_FALSE(CanRedrawFramework());

    r3aFrameWorkPause();
    EXPECT_TRUE(r3aFrameWorkIsInterrupted());
    EXPECT_TRUE(Game::self->IsPaused());
    const uint32_t frames = FrameworkUpdates();
    const uint32_t polls = PlatformUpdates();
    const int32_t curTime = r3aFrameWorkGetLimiter().GetCurTime();
    for (int i = 0; i < 5; ++i) {
        Tick(12000);
    }
    EXPECT_EQ(FrameworkUpdates(), frames);
    EXPECT_EQ(PlatformUpdates(), polls);
    EXPECT_EQ(r3aFrameWorkGetLimiter().GetCurTime(), curTime);
    EXPECT_FALSE(CanRedrawFramework());

    const uint32_t runControl = Zudad::AIManager::self->GetEventCount();
    const uint32_t entityEvents = Zudad::EntityManager::self->GetEventCount();
    r3aFrameWorkResume();
    EXPECT_FALSE(r3aFrameWorkIsInterrupted());
    EXPECT_FALSE(Game::self->IsPaused());
    EXPECT_EQ(Zudad::AIManager::self->GetEventCount(), runControl + 1);       // 5/85: pause window
    EXPECT_EQ(Zudad::EntityManager::self->GetEventCount(), entityEvents + 1); // 10/379: heartbeat

    Tick(16);
    ASSERT_TRUE(CanRedrawFramework());
    EXPECT_EQ(FrameworkUpdates(), frames + 1);
    EXPECT_FLOAT_EQ(r3aFrameWorkGetLimiter().GetLastFrameDt(), 0.016f);
}

TEST_F(FrameWorkTest, ThePlayersPauseOutlastsTheBackground) {
    Game::self->Pause();
    r3aFrameWorkPause();
    EXPECT_TRUE(Game::self->IsPaused());
    const uint32_t runControl = Zudad::AIManager::self->GetEventCount();
    r3aFrameWorkResume();
    EXPECT_TRUE(Game::self->IsPaused());
    EXPECT_EQ(Zudad::AIManager::self->GetEventCount(), runControl);

    // The remembered pause was used up: the next trip to the background resumes the game.
    Game::self->Resume();
    r3aFrameWorkPause();
    r3aFrameWorkResume();
    EXPECT_FALSE(Game::self->IsPaused());
}

TEST_F(FrameWorkTest, RepeatedPauseOrStrayResumeLeavesThePauseAlone) {
    // Two pauses in a row: the second must not be taken for the player's pause.
    r3aFrameWorkPause();
    r3aFrameWorkPause();
    r3aFrameWorkResume();
    EXPECT_FALSE(Game::self->IsPaused());

    // A resume without a pause must not unpause the player.
    Game::self->Pause();
    r3aFrameWorkResume();
    EXPECT_TRUE(Game::self->IsPaused());
}

TEST_F(FrameWorkTest, EveryBecomeActiveGivesUpAnUnansweredLogin) {
    // The player may come back from the other app while the game never went to the background.
    TPlatformObserver* observer = TPlatformUtil::GetIns()->GetObserver();
    for (bool fromBackground : {false, true}) {
        SCOPED_TRACE(fromBackground ? "after a pause" : "without a pause");
        observer->WaitLoginBack(TPlatformUtil::kPlatformZimo);
        if (fromBackground) {
            r3aFrameWorkPause();
        }
        r3aFrameWorkResume();
        EXPECT_EQ(observer->GetAwaitedPlatform(), TPlatformUtil::kPlatformNone);
        EXPECT_EQ(observer->GetLastRetType(), TPlatformObserver::kRetLogin);
        // The failure goes out with the next update, on a tick too early for a game frame.
        const uint32_t entityEvents = Zudad::EntityManager::self->GetEventCount();
        r3aFrameWorkUpdate();
        EXPECT_EQ(observer->GetLastRetType(), TPlatformObserver::kRetNone);
        EXPECT_EQ(Zudad::EntityManager::self->GetEventCount(), entityEvents + 1); // 10/212
    }
}

TEST_F(FrameWorkTest, GamePauseKeepsTheFrameLoopRunning) {
    Game::self->Pause();
    const uint32_t frames = FrameworkUpdates();
    Tick(16);
    Tick(17);
    EXPECT_EQ(FrameworkUpdates(), frames + 1);
}

TEST(FrameWorkLifeTest, PauseResumeAndUpdateBeforeInitDoNothing) {
    testsupport::VirtualClock clock;
    const uint32_t polls = PlatformUpdates();
    r3aFrameWorkPause();
    EXPECT_FALSE(r3aFrameWorkIsInterrupted());
    r3aFrameWorkResume();
    r3aFrameWorkUpdate();
    EXPECT_EQ(PlatformUpdates(), polls);
    EXPECT_TRUE(CanRedrawFramework());
    EXPECT_EQ(Game::self, nullptr);
}

TEST(FrameWorkLifeTest, InitAndDoneRepeatAndDoneForgetsEverything) {
    testsupport::VirtualClock clock(5000);
    for (int round = 0; round < 2; ++round) {
        r3aFrameWorkSetSeed(42);
        r3aFrameWorkInit(1136, 640);
        const std::vector<int> drawn{rand(), rand(), rand()};
        EXPECT_EQ(drawn, RandomRun(42));
        // The photo service is made for the screen's desktop.
        ASSERT_NE(HalvornGame::PhotoCreator::self, nullptr);
        EXPECT_EQ(HalvornGame::PhotoCreator::self->GetTargetWidth(), 1024u);
        clock.Advance(100);
        r3aFrameWorkUpdate();
        r3aFrameWorkPause();
        r3aFrameWorkDone();

        EXPECT_FALSE(r3aFrameWorkIsInitialized());
        EXPECT_FALSE(r3aFrameWorkIsInterrupted());
        EXPECT_TRUE(CanRedrawFramework());
        EXPECT_EQ(Game::self, nullptr);
        EXPECT_EQ(HalvornGame::PhotoCreator::self, nullptr);
        EXPECT_EQ(Zudad::App::self, nullptr);
        EXPECT_EQ(Zudad::EntityManager::self, nullptr);
        EXPECT_EQ(GameConfig::self, nullptr);
        EXPECT_EQ(ConfigCenter::self, nullptr);
        EXPECT_EQ(NPConfig::mGUIDesktop.x, 0.0f) << "the screen's desktop is forgotten";
        EXPECT_EQ(NPConfig::mGUIDesktop.y, 0.0f);
        EXPECT_FALSE(TPlatformUtil::GetIns()->IsInitialized());
    }

    // Without a seed the clock seeds the generator again.
    clock.Set(777);
    r3aFrameWorkInit(960, 640);
    const std::vector<int> drawn{rand(), rand(), rand()};
    EXPECT_EQ(drawn, RandomRun(777));
    r3aFrameWorkDone();
}

// The art fonts' image files and the photo target wait for the first drawn frame and are ready in
// the update after it, whatever the frame limiter says about that update.
// The loop is told when the first frame falls due to the microsecond: the limiter counts whole
// milliseconds of the engine's clock, so the frame falls due as that clock enters the due one.
TEST(FrameWorkLifeTest, TheFirstFrameFallsDueAsTheLimiterCountsIt) {
    testsupport::VirtualClock clock(1000000);
    EXPECT_EQ(r3aFrameWorkMicrosUntilFrameDue(), -1) << "before start-up";
    r3aFrameWorkInit(960, 640);
    clock.Advance(10);
    EXPECT_EQ(r3aFrameWorkMsUntilFrameDue(), 23);
    EXPECT_EQ(r3aFrameWorkMicrosUntilFrameDue(), 23000);
    clock.Advance(22);
    EXPECT_EQ(r3aFrameWorkMicrosUntilFrameDue(), 1000);
    clock.Advance(1);
    EXPECT_EQ(r3aFrameWorkMicrosUntilFrameDue(), 0);
    r3aFrameWorkDone();
    EXPECT_EQ(r3aFrameWorkMicrosUntilFrameDue(), -1) << "after shutdown";
}

TEST(FrameWorkLifeTest, ArtFontsAndPhotoTargetFollowTheFirstFrame) {
    testsupport::VirtualClock clock(1000000);
    testsupport::FileSandbox sandbox;
    sandbox.Bundle().Write(
        "ArtFont/Digits.npModule",
        R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/ArtFont/" File="X.png"/></SCTexList>)"
        R"(<ImageList><Image ID="48" Name="0" SrcX="0" SrcY="0" SrcW="24" SrcH="32"/></ImageList>)");
    r3aFrameWorkInit(960, 640);
    NPConfig::mArtFontVec = {"ArtFont/Digits.npModule"};
    NP2DSImageFileMgr* images = NP2DSImageFileMgr::sInstance;
    const uint32_t font = images->AddFile(12, "ArtFont/", "Digits.npModule");
    HalvornGame::PhotoCreator* photo = HalvornGame::PhotoCreator::self;
    ASSERT_NE(photo, nullptr);
    clock.Advance(33);
    r3aFrameWorkUpdate();
    EXPECT_FALSE(photo->IsPrepared());
    EXPECT_EQ(images->GetLoadedFile(font), nullptr);

    r3aFrameWorkRender();
    EXPECT_FALSE(photo->IsPrepared());
    clock.Advance(1);
    r3aFrameWorkUpdate();
    EXPECT_TRUE(photo->IsPrepared());
    EXPECT_NE(images->GetLoadedFile(font), nullptr);
    r3aFrameWorkDone();
    NPConfig::mArtFontVec.clear();
}

// The start's images are decoded on a helper from start-up on, whenever the first frame comes: a
// first frame drawn at launch (a window whose start-up outlasted the frame interval) waits for what
// is left, as does one drawn later from the loop, and the images it did not take are counted once
// after it.
TEST(FrameWorkLifeTest, TheStartsImagesAreDecodedAheadBeforeTheFirstFrame) {
    // A picture of one pixel.
    const std::string png(
        "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
        "\x08\x06\x00\x00\x00\x1F\x15\xC4\x89\x00\x00\x00\x0D\x49\x44\x41\x54\x78\x9C\x63\xF8\xCF\xC0\xF0"
        "\x1F\x00\x05\x00\x01\xFF\x89\x99\x3D\x1D\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
        70);
    for (const bool drawnAtLaunch : {true, false}) {
        SCOPED_TRACE(drawnAtLaunch ? "first frame at launch" : "first frame in the loop");
        testsupport::VirtualClock clock(1000000);
        testsupport::FileSandbox sandbox;
        sandbox.Bundle().Write("Texture/StartImages.txt",
                               "Texture/One.png\n../Outside.png\nTexture/Two.png\n");
        sandbox.Bundle().Write("Texture/One.png", png);
        sandbox.Bundle().Write("Texture/Two.png", png);
        testsupport::LogCapture log;
        r3aFrameWorkInit(960, 640);
        if (drawnAtLaunch) {
            clock.Advance(33);
            r3aFrameWorkUpdate();
            // How many the helper decoded depends on how far it got: the first frame makes the rest.
            EXPECT_TRUE(log.Contains(" of the 2 images of Texture/StartImages.txt decoded ahead"));
            r3aFrameWorkRender();
        }
        // The loop's spare moments, as many as it takes.
        int steps = 0;
        while (r3aFrameWorkWarmNextStartState() && steps < 100) {
            ++steps;
        }
        if (!drawnAtLaunch) {
            clock.Advance(33);
            r3aFrameWorkUpdate();
            // How many the helper decoded depends on how far it got: the first frame makes the rest.
            EXPECT_TRUE(log.Contains(" of the 2 images of Texture/StartImages.txt decoded ahead"));
            r3aFrameWorkRender();
        }
        clock.Advance(33);
        r3aFrameWorkUpdate();
        const std::vector<std::string> lines = log.Lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("images of Texture/StartImages.txt decoded ahead") !=
                                           std::string::npos;
                                }),
                  1);
        // Neither image is one this game's first frame draws; the name outside the content folder
        // was never opened.
        EXPECT_TRUE(
            log.Contains("2 of the images of Texture/StartImages.txt were not drawn by the first frame"));
        EXPECT_FALSE(log.Contains("Outside.png"));
        EXPECT_FALSE(r3aFrameWorkWarmNextStartState());
        r3aFrameWorkDone();
    }
}

// A helper parses the start's documents from the framework's start on; a load of a listed document
// takes the parsed one while its file is the one parsed (one changed since is read again), the first
// frame makes what the helper has not reached, and the documents no load took are counted once after
// it. In the wait for the first frame the loop makes what is left
// of the start one piece a step; after it nothing is made ahead.
TEST(FrameWorkLifeTest, TheStartsDocumentsAreParsedAheadForTheirLoads) {
    testsupport::VirtualClock clock(1000000);
    testsupport::FileSandbox sandbox;
    sandbox.Bundle().Write("Config/StartDocuments.txt",
                           "Layout/A.npLayout\n../Outside.npLayout\nLayout/B.npLayout\n");
    sandbox.Bundle().Write("Layout/A.npLayout", "<Window><Name>A</Name></Window>");
    sandbox.Bundle().Write("Layout/B.npLayout", "<Window><Name>B</Name></Window>");
    testsupport::LogCapture log;
    r3aFrameWorkInit(960, 640);
    // The GUI's text table and templates, which the toolkit's start leaves for later, are made
    // before the start-up ends.
    EXPECT_EQ(NPGUITemplate::WaitingCount(), 0u);
    ASSERT_NE(NPGUILanguage::sInstance, nullptr);
    EXPECT_FALSE(NPGUILanguage::sInstance->LoadWaiting());
    int steps = 0;
    while (r3aFrameWorkWarmNextStartState() && steps < 100) {
        ++steps;
    }
    // The glyph page, then the threads that would start with their first work: three streaming
    // workers and the music thread.
    EXPECT_EQ(steps, 5);
    EXPECT_FALSE(log.Contains("Outside"));
    // What the first frame does first: whatever the helper has not parsed yet is parsed now.
    NPXmlHelper::FinishPreparingDocuments();
    sandbox.Bundle().Write("Layout/A.npLayout", "<Window><Name>A later</Name></Window>");
    const std::unique_ptr<TiXmlDocument> a =
        NPXmlHelper::LoadDocument("Layout/A.npLayout", R3A_UPDATE_FOLDER);
    std::string name;
    NPXmlHelper::ImportValue(NPXmlHelper::ImportValue(a.get(), "Window"), "Name", name);
    EXPECT_EQ(name, "A later");
    EXPECT_TRUE(log.Contains("Layout/A.npLayout changed since it was made ahead; it is read again"));
    clock.Advance(33);
    r3aFrameWorkUpdate();
    EXPECT_TRUE(log.Contains(" documents parsed ahead, the 2 of Config/StartDocuments.txt and the GUI's "
                             "templates"));
    r3aFrameWorkRender();
    EXPECT_FALSE(r3aFrameWorkWarmNextStartState());
    clock.Advance(33);
    r3aFrameWorkUpdate();
    EXPECT_TRUE(
        log.Contains("1 of the documents of Config/StartDocuments.txt were not loaded by the first frame"));
    r3aFrameWorkDone();
}

TEST(FrameWorkLifeTest, SecondInitIsRefused) {
    testsupport::VirtualClock clock;
    testsupport::LogCapture log;
    r3aFrameWorkInit(960, 640);
    Game* game = Game::self;
    r3aFrameWorkInit(960, 640);
    EXPECT_EQ(Game::self, game);
    EXPECT_TRUE(log.Contains("already initialised"));
    r3aFrameWorkDone();
}

} // namespace

} // namespace FrameWorkTestCases
