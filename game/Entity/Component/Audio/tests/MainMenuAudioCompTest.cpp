// The main menu's sounds, on the shipped sound tables and sounds: its world's event starts the
// menu music, its cues play their effects once, and nothing else sounds.

#include <gtest/gtest.h>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "MainMenuAudioComp.h"
#include "NPAudio.h"
#include "PlayAudioMgr.h"
#include "ProfileManager.h"
#include "SormBinLoader.h"
#include "TestSupport.h"
#include "r3aAppPath.h"
#include "r3aSound.h"

namespace MainMenuAudioCompTestCases {

namespace {

using HalvornGame::PlayAudioMgr;

// Brings up the audio managers and the tables they work from for each test, so that the
// component's requests show up in PlayAudioMgr's start counters.
class MainMenuAudioCompTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends SetUp and keeps the test body from running without its
        // content.
        ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
        r3a::SoundSetNoDevice(false);
        NPAudio::Init();
        HalvornGame::SormBinLoader::Init();
        HalvornGame::SormBinLoader::self->SetResPath("Config/");
        // Its start-up brings the tables' integrity check.
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        PlayAudioMgr::Create();
        HalvornGame::ProfileManager::Create();
        PlayAudioMgr::self->InitAudio();
        // Registers the world event as menu music, which is why the first row below expects a
        // track start and no effect.
        PlayAudioMgr::self->AddMenuBGM(HalvornGame::EVENT_MAIN_MENU_WORLD_BUILT);
    }
    void TearDown() override {
        // Takes everything down in the reverse order of SetUp, so nothing outlives what was
        // created before it.
        HalvornGame::ProfileManager::DestroyInstance();
        PlayAudioMgr::DestroyInstance();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        HalvornGame::SormBinLoader::Release();
        NPAudio::ShutDown();
    }

    testsupport::FileSandbox mSandbox;
};

TEST_F(MainMenuAudioCompTest, TheMenuWorldStartsTheMusicAndTheCuesPlayOnce) {
    HalvornGame::MainMenuAudioComp sound;
    // The last two numbers are the starts an event should add: {10, 29, 1, 0} is one track and no
    // effect, while {9, 34, 0, 0} repeats a cue's id under another category and must add nothing.
    const struct {
        int32_t category;
        int32_t id;
        uint32_t tracks;
        uint32_t effects;
    } cases[] = {
        {10, 29, 1, 0},  {10, 34, 0, 1},  {10, 55, 0, 1},  {10, 66, 0, 1},  {10, 172, 0, 1}, {10, 325, 0, 1},
        {10, 327, 0, 1}, {10, 328, 0, 1}, {10, 329, 0, 1}, {10, 330, 0, 1}, {10, 331, 0, 1}, {10, 335, 0, 1},
        {10, 424, 0, 1}, {10, 439, 0, 1}, {10, 440, 0, 1}, {10, 441, 0, 1}, {10, 442, 0, 1},
        // Not the menu's: the button click, the run's cues, the comic's music, another category.
        {10, 31, 0, 0},  {10, 93, 0, 0},  {10, 30, 0, 0},  {10, 443, 0, 0}, {9, 34, 0, 0},  {9, 29, 0, 0},
    };
    for (const auto& c : cases) {
        // The counters run on from row to row, so each row compares the difference against the
        // values taken just before its event.
        const uint32_t tracks = PlayAudioMgr::self->GetBGMStartCount();
        const uint32_t effects = PlayAudioMgr::self->GetSFXStartCount();
        Zudad::Event event(c.category, c.id);
        sound.OnEvent(&event);
        EXPECT_EQ(PlayAudioMgr::self->GetBGMStartCount() - tracks, c.tracks) << c.category << "/" << c.id;
        EXPECT_EQ(PlayAudioMgr::self->GetSFXStartCount() - effects, c.effects) << c.category << "/" << c.id;
    }
    // A null event has to be ignored without a crash.
    sound.OnEvent(nullptr);
    ASSERT_NE(PlayAudioMgr::self->GetCurBGM(), nullptr);
    // After all the cues and foreign events the menu music is still the current track, so none of
    // them replaced it.
    EXPECT_EQ(PlayAudioMgr::self->GetCurBGM()->event, HalvornGame::EVENT_MAIN_MENU_WORLD_BUILT);
}

} // namespace

} // namespace MainMenuAudioCompTestCases
