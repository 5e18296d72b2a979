/*
 * Checks the order in which the game's services start and stop, the popup messages and wait
 * overlay, the resource update, and what pausing does to the music. ServiceTrace appends service
 * steps to a vector in the fixture, which tests compare or count. Some tests create and destroy
 * singletons directly, while others start the framework and use the managers it brings up.
 * GameFrameTest starts it in SetUp and drives frames on a virtual clock; the music tests start it
 * in their bodies, after the track is written to the sandbox.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigCenter.h"
#include "Game.h"
#include "NPAudioChannel.h"
#include "NPAudioChannelCache.h"
#include "NPAudioManager.h"
#include "NPBGMManagerNew.h"
#include "PlayAudioMgr.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ResourceUpdateManager.h"
#include "ServiceTrace.h"
#include "TestSupport.h"
#include "r3aFrameWork.h"
#include "r3aSound.h"

namespace GameServicesTestCases {

namespace {

using HalvornGame::ServiceTrace;

class GameServicesTest : public ::testing::Test {
protected:
    // The trace holds a pointer into this fixture, so TearDown has to clear it before the vector
    // dies; otherwise a later service step would write to freed memory.
    void SetUp() override { ServiceTrace::Install(&steps); }
    void TearDown() override { ServiceTrace::Install(nullptr); }

    std::vector<std::string> steps;
};

TEST_F(GameServicesTest, ServicesComeUpAndGoDownInTheirFixedOrders) {
    HalvornGame::Game game;
    game.OnCreateManagers();
    // A plus marks a creation, a minus a release, and the other entries are calls made in between.
    // Whole vectors are compared, so one step added, lost or moved fails the test.
    const std::vector<std::string> created = {"+SormBinLoader",
                                              "SormBinLoader::Init",
                                              "+NuboVisualManager",
                                              "+PhysicsManager",
                                              "+AudioManager",
                                              "+ParticleManager",
                                              "+ConfigCenter",
                                              "ConfigCenter::PreInit",
                                              "+PanelCenter",
                                              "+PopupGUI",
                                              "+PlayAudioMgr",
                                              "+LocalSaveHelper",
                                              "+ProfileManager",
                                              "+ResManager",
                                              "+TimerManager",
                                              "+UserImageMgr",
                                              "UserImageMgr::Init HalvornGame",
                                              "+NetDataLog",
                                              "NetDataLog::Init HalvornGame",
                                              "NPSocketManager::Init",
                                              "+ShareUtils",
                                              "+LBSNoteMananger",
                                              "+NetworkOpManager",
                                              "NetworkOpManager::AddNotifyObsevers",
                                              "ProfileManager::InitHeartBeat"};
    EXPECT_EQ(steps, created);

    // A run cut short is recorded; a regular exit clears the record before the profile goes.
    HalvornGame::ProfileManager::self->SetAccidentOccur(true);
    steps.clear();
    game.OnReleaseManagers();
    // The same 18 services leave as were created, but not in mirrored order: ShareUtils, created
    // sixteenth, goes last, and LBSNoteMananger goes before NetworkOpManager although it was
    // created first of the two.
    const std::vector<std::string> released = {
        "-LBSNoteMananger",   "-NetworkOpManager", "-NetDataLog",   "-UserImageMgr",    "-TimerManager",
        "-ParticleManager",   "-ProfileManager",   "-ResManager",   "-LocalSaveHelper", "-PlayAudioMgr",
        "-PopupGUI",          "-PanelCenter",      "-ConfigCenter", "-AudioManager",    "-PhysicsManager",
        "-NuboVisualManager", "-SormBinLoader",    "-ShareUtils"};
    EXPECT_EQ(steps, released);
    EXPECT_EQ(HalvornGame::ProfileManager::self, nullptr);

    // Release tolerates services that were never created or are already gone.
    steps.clear();
    game.OnReleaseManagers();
    EXPECT_TRUE(steps.empty());
}

TEST_F(GameServicesTest, AMessageRaisedBeforeTheDialogExistsIsShownWhenItComesUp) {
    // A table rejected while the configuration comes up reports before the dialog service.
    HalvornGame::PopupGUI::ShowMessage("table rejected");
    // ShowMessage works without an instance: the text is held as pending, and Create below moves
    // it to the shown list, so the pending count goes from 1 to 0.
    EXPECT_EQ(HalvornGame::PopupGUI::GetPendingCount(), 1u);
    Zudad::Singleton<HalvornGame::PopupGUI>::Create();
    ASSERT_EQ(HalvornGame::PopupGUI::self->GetShownMessages().size(), 1u);
    EXPECT_EQ(HalvornGame::PopupGUI::self->GetShownMessages()[0].GetText(), "table rejected");
    EXPECT_EQ(HalvornGame::PopupGUI::GetPendingCount(), 0u);
    // With the dialog up, a message goes straight to the shown list and joins the first one
    // instead of replacing it.
    HalvornGame::PopupGUI::ShowMessage("second");
    EXPECT_EQ(HalvornGame::PopupGUI::self->GetShownMessages().size(), 2u);
    // The singleton outlives the test object, so leaving it up would carry its messages into the
    // next test.
    Zudad::Singleton<HalvornGame::PopupGUI>::DestroyInstance();
}

TEST_F(GameServicesTest, TheNetworkWaitOverlayShowsWithOrWithoutDelayUntilTakenDown) {
    Zudad::Singleton<HalvornGame::PopupGUI>::Create();
    // Hiding ends each pass, so the second pass also starts without an overlay and its result does
    // not depend on the first.
    for (const bool delayed : {false, true}) {
        HalvornGame::PopupGUI::ShowNetworkWaiting(delayed);
        EXPECT_TRUE(HalvornGame::PopupGUI::IsNetworkWaitingShown()) << delayed;
        HalvornGame::PopupGUI::HideNetworkLoad();
        EXPECT_FALSE(HalvornGame::PopupGUI::IsNetworkWaitingShown());
    }
    Zudad::Singleton<HalvornGame::PopupGUI>::DestroyInstance();
}

// Adds a running framework to the trace. The trace is installed first so that startup steps are
// recorded, and the framework goes down first so that its release steps still find a live vector.
class GameFrameTest : public GameServicesTest {
protected:
    void SetUp() override {
        GameServicesTest::SetUp();
        r3aFrameWorkInit(960, 640);
    }
    void TearDown() override {
        r3aFrameWorkDone();
        GameServicesTest::TearDown();
    }
    // Time moves before each update, 34 units a frame, so 12 frames advance the clock by 408.
    // Nothing here waits for real time.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(34);
            r3aFrameWorkUpdate();
        }
    }
    // The login page starts the update step a moment into the logo world.
    static void StartUpdate() {
        HalvornGame::ResourceUpdateManager::self->Init();
        HalvornGame::ResourceUpdateManager::self->StartUpdate();
    }
    testsupport::VirtualClock clock{1000000};
};

// Without an update server the step ends at once.
TEST_F(GameFrameTest, TheResourceUpdateWithoutAServerEndsAtItsStartAndLoadsTheTablesOnce) {
    // Startup creates ConfigCenter without loading its tables, and the three frames that follow do
    // not finish the update either: it has to be started explicitly.
    EXPECT_FALSE(HalvornGame::ConfigCenter::self->IsInited());
    RunFrames(3);
    EXPECT_FALSE(HalvornGame::ResourceUpdateManager::self->IsFinished());
    StartUpdate();
    RunFrames(12);
    EXPECT_TRUE(HalvornGame::ResourceUpdateManager::self->IsFinished());
    EXPECT_TRUE(HalvornGame::ConfigCenter::self->IsInited());
    EXPECT_TRUE(HalvornGame::PlayAudioMgr::self->IsAudioInited());
    // The comparison is for the exact text, so the ConfigCenter::PreInit step from startup is not
    // counted. A second load of the tables would make this 2.
    int inits = 0;
    for (const std::string& step : steps) {
        inits += step == "ConfigCenter::Init" ? 1 : 0;
    }
    EXPECT_EQ(inits, 1);
}

TEST_F(GameFrameTest, APausedGameLeavesTheResourceUpdateWaiting) {
    RunFrames(3);
    HalvornGame::Game::self->Pause();
    StartUpdate();
    // These 15 frames are more than the 12 that complete the update in the test above, so an
    // unfinished update here comes from the pause and not from too little time.
    RunFrames(15);
    EXPECT_FALSE(HalvornGame::ResourceUpdateManager::self->IsFinished());
    HalvornGame::Game::self->Resume();
    RunFrames(15);
    EXPECT_TRUE(HalvornGame::ResourceUpdateManager::self->IsFinished());
}

// A silent 16-bit mono track of 441 samples at 22050 Hz, header laid out by hand.
std::string SilentWav() {
    // Emits the low byte first: le(22050, 4), which is 0x5622, gives the bytes 22 56 00 00.
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
        return out;
    };
    // 441 samples of 2 bytes make 882 data bytes, so the RIFF size field is 36 + 882 = 918. The
    // byte rate is 22050 * 2 = 44100 and the block size is 2; these fields must change together
    // with the format.
    const uint32_t dataBytes = 441 * 2;
    return "RIFF" + le(36 + dataBytes, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) +
           le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(dataBytes, 4) + std::string(dataBytes, '\0');
}

// Whether any music channel plays; the sound tests run on the null output, which keeps states.
bool MusicPlaying() {
    // A missing audio manager, music manager or cache ends in a null cache, which skips the loop
    // and returns false. False therefore also covers audio that is not up at all.
    NPBGMManagerNew* music =
        NPAudioManager::sInstance != nullptr ? NPAudioManager::sInstance->GetBGMManager() : nullptr;
    NPAudioChannelCache* cache = music != nullptr ? music->GetChannelCache() : nullptr;
    for (int32_t i = 0; cache != nullptr && i < cache->GetPreservedSize(); ++i) {
        NPAudioChannel* channel = cache->GetPreservedChannelAt(i);
        // A preserved slot can be empty, hence the null check before its state is read.
        if (channel != nullptr && channel->GetState() == R3A_SOUND_STATE_PLAYING) {
            return true;
        }
    }
    return false;
}

// Selects Sound/menu.wav as the menu track and plays it.
void PlayMenuTrack(HalvornGame::PlayAudioMgr& audio) {
    HalvornGame::AudioInfoNode menu;
    menu.event = 29;
    menu.path = "Sound/menu.wav";
    audio.SetMainBGMAudioInfo(menu);
    audio.PlayAudio(29, true);
}

TEST_F(GameServicesTest, MusicSurvivesATripToTheBackground) {
    testsupport::FileSandbox files;
    files.Bundle().Write("Sound/menu.wav", SilentWav());
    r3aFrameWorkInit(960, 640);
    // GTEST_SKIP returns from the test body and this fixture's TearDown knows nothing of the
    // framework, so it must be shut down here before skipping.
    if (!r3a::SoundIsInitialized()) {
        r3aFrameWorkDone();
        GTEST_SKIP() << "no sound output device";
    }
    HalvornGame::PlayAudioMgr& audio = *HalvornGame::PlayAudioMgr::self;
    PlayMenuTrack(audio);
    ASSERT_GE(audio.GetMainBGM().soundId, 0);
    EXPECT_TRUE(MusicPlaying());

    // Pausing the application must silence the music, and resuming must bring it back without a
    // new PlayAudio call.
    r3aFrameWorkPause();
    EXPECT_FALSE(MusicPlaying());
    r3aFrameWorkResume();
    EXPECT_TRUE(MusicPlaying());
    EXPECT_GE(audio.GetMainBGM().soundId, 0);
    // Compares addresses: the current track must be the main track's own object, not an equal
    // copy.
    EXPECT_EQ(audio.GetCurBGM(), &audio.GetMainBGM());

    // The player's own pause: the game stays paused, the music comes back with the application.
    HalvornGame::Game::self->Pause();
    r3aFrameWorkPause();
    r3aFrameWorkResume();
    // The two pauses are independent: resuming the application restarts the music but must not
    // clear the pause set through Game.
    EXPECT_TRUE(HalvornGame::Game::self->IsPaused());
    EXPECT_TRUE(MusicPlaying());
    r3aFrameWorkDone();
}

TEST_F(GameServicesTest, PausingTwiceAndResumingOnceLeavesTheGameRunningWithItsMusic) {
    testsupport::FileSandbox files;
    files.Bundle().Write("Sound/menu.wav", SilentWav());
    r3aFrameWorkInit(960, 640);
    if (!r3a::SoundIsInitialized()) {
        r3aFrameWorkDone();
        GTEST_SKIP() << "no sound output device";
    }
    HalvornGame::Game& game = *HalvornGame::Game::self;
    HalvornGame::PlayAudioMgr& audio = *HalvornGame::PlayAudioMgr::self;
    PlayMenuTrack(audio);
    game.Pause();
    EXPECT_FALSE(MusicPlaying());
    // Pauses do not nest. Were they counted, the single Resume below would leave one outstanding
    // and the game still paused.
    game.Pause();
    game.Resume();
    EXPECT_FALSE(game.IsPaused());
    EXPECT_TRUE(MusicPlaying());
    // A resume without a pause does not touch the music.
    audio.PauseBGM(false);
    game.Resume();
    // PauseBGM silenced the music while the game was running, so Resume has no pause to undo. A
    // Resume that restarted the music unconditionally would fail here.
    EXPECT_FALSE(MusicPlaying());
    r3aFrameWorkDone();
}

} // namespace

} // namespace GameServicesTestCases
