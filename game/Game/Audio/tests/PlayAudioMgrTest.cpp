/*
 * Drives the game's audio manager from sound tables to started sounds, with sounds synthesized in
 * memory and a clock the tests move by hand. A test usually writes tables and WAV files into a
 * sandbox, calls InitAudio, sends events, and then judges the result by the manager's start
 * counters and its current and main music slots rather than by listening. The fixtures build on
 * one another: the plain manager, then the component layer with AudioManager, then whole world
 * loads, with a separate branch for clicks on GUI pages. Managers are singletons, created in SetUp
 * and destroyed in reverse order in TearDown. Checks that need a real output channel skip
 * themselves when there is no device.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../Config/tests/GameTables.h"
#include "AIManager.h"
#include "AnimMarkAudioComp.h"
#include "AudioManager.h"
#include "ComicAudioComp.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameGUIWinInterface.h"
#include "GameStrDef.h"
#include "HalvornAudioComp.h"
#include "NPAudio.h"
#include "NPAudioChannel.h"
#include "NPAudioChannelCache.h"
#include "NPAudioManager.h"
#include "NPBGMManagerNew.h"
#include "NPGUIControl.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPSFXManagerNew.h"
#include "PlayAudioMgr.h"
#include "ProfileManager.h"
#include "TestSupport.h"
#include "UpdateGUIComp.h"
#include "World.h"
#include "WorldLoader.h"
#include "r3aSound.h"

namespace PlayAudioMgrTestCases {

namespace {

using HalvornGame::AudioInfoNode;
using HalvornGame::GameStrDef;
using HalvornGame::PlayAudioMgr;

// A 0.1 s 16-bit mono WAV at 22050 Hz, header laid out by hand; the level is the sample value.
std::string Wav(int16_t level) {
    // Writes the low byte first, as RIFF requires: le(22050, 4) gives 22 56 00 00 in hex.
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
        return out;
    };
    // 2205 frames at 22050 Hz make the 0.1 s; at two bytes a frame that is 4410 bytes of samples.
    const uint32_t frames = 2205;
    std::string pcm;
    for (uint32_t i = 0; i < frames; ++i) {
        // A square wave, 25 samples up and 25 down, so 22050 / 50 = 441 Hz. The cast keeps the
        // two's complement bits of negative samples: -8000 becomes 0xE0C0, written as C0 E0.
        pcm += le(static_cast<uint16_t>(i % 50 < 25 ? level : -level), 2);
    }
    // The RIFF size counts what follows it: 4 for "WAVE", 8 + 16 for the format chunk and 8 for
    // the data chunk's header make 36, plus the samples, here 4446. The byte rate 44100 is 22050
    // frames of 2 bytes, and both sizes must follow if the frame count or sample width changes.
    return "RIFF" + le(36 + 2 * frames, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) +
           le(22050, 4) + le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(2 * frames, 4) + pcm;
}

// A sound-table record built from the table's description: 4 bytes the game does not read, the
// file name in a 64-byte NUL-filled field, and for effects one flag byte.
std::string MusicRecord(const std::string& file) {
    std::string r(68, '\0');
    // Non-zero filler, so a reader that took the name from offset 0 instead of 4 would get a wrong
    // path. The explicit length 4 limits what is copied.
    r.replace(0, 4, "\xEE\xEE\xEE\xEE", 4);
    // Overwrites as many NULs as the name has characters, so the record stays 68 bytes. The name
    // must be shorter than 64 characters to keep a closing NUL; one longer than 64 would lengthen
    // the record.
    r.replace(4, file.size(), file);
    return r;
}

// The flag lands at offset 68, right after the name field, which makes the record 69 bytes. That
// one byte of difference is what the wrong-record-size cases further down rely on.
std::string EffectRecord(const std::string& file, uint8_t flag = 1) {
    std::string r = MusicRecord(file);
    r.push_back(static_cast<char>(flag));
    return r;
}

// Position carries the meaning: records hold no event id, so the order of the files decides which
// id of the list a track gets.
std::string MusicTable(const std::vector<std::string>& files) {
    std::vector<std::string> records;
    for (const std::string& file : files) {
        records.push_back(MusicRecord(file));
    }
    return gametables::Table(records, 68);
}

// Effects for the first ids of the effect list, in order (107, 192, 193, ...).
std::string EffectTable(const std::vector<std::string>& files) {
    std::vector<std::string> records;
    for (const std::string& file : files) {
        records.push_back(EffectRecord(file));
    }
    return gametables::Table(records, 69);
}

// The sound tables and the sounds they name in a bundle, the engine's audio on the null output
// and the effect clock on a virtual one.
class PlayAudioMgrTest : public ::testing::Test {
protected:
    // The engine's audio comes up before the manager that plays through it. No table is read here:
    // tests write their tables first and then call InitAudio themselves, since a second call on
    // the same manager loads nothing more.
    void SetUp() override {
        r3a::SoundSetNoDevice(false);
        NPAudio::Init();
        PlayAudioMgr::Create();
        HalvornGame::ProfileManager::Create();
    }
    // Undoes SetUp in reverse, so the engine's audio goes last. One test shuts the engine's audio
    // down itself, so ShutDown also has to cope with a second call here.
    void TearDown() override {
        HalvornGame::ProfileManager::DestroyInstance();
        PlayAudioMgr::DestroyInstance();
        NPAudio::ShutDown();
    }

    void WriteSound(const std::string& path, int16_t level = 8000) {
        mTables.Files().Bundle().Write(path, Wav(level));
    }

    // Two menu tracks, four in-game tracks (two on one file) and effects for 107, 192 and 193.
    void WriteDemoTables() {
        // The ids follow from the positions: menu.wav gets 29 and comic.wav 30.
        mTables.Write(GameStrDef::MENUBGMLIST_INFO, MusicTable({"menu.wav", "comic.wav"}));
        // run1.wav appears twice on purpose of the same-file test: events 25 and 27 then share one
        // file, while 26 has run2.wav and 446 has run3.wav.
        mTables.Write(GameStrDef::INGAMEBGMLIST_INFO,
                      MusicTable({"run1.wav", "run2.wav", "run1.wav", "run3.wav"}));
        mTables.Write(GameStrDef::SFXLIST_INFO, EffectTable({"hurt.wav", "star.wav", "star2.wav"}));
        for (const char* file : {"menu.wav", "comic.wav", "run1.wav", "run2.wav", "run3.wav"}) {
            WriteSound(std::string("Sound/bgm/") + file, 4000);
        }
        for (const char* file : {"hurt.wav", "star.wav", "star2.wav"}) {
            WriteSound(std::string("Sound/sfx/") + file);
        }
    }

    // Looks the instance up on each call, so it stays right after a test destroys and recreates
    // the manager. References taken from the old instance, such as its lists, do not survive that.
    PlayAudioMgr& Audio() { return *PlayAudioMgr::self; }
    NPAudioManager& Engine() { return *NPAudioManager::sInstance; }
    // Counts effects that really started. A play that is found but held back by the gap or the
    // switch leaves it unchanged, which is how the tests tell the two apart.
    uint32_t Effects() { return Audio().GetSFXStartCount(); }
    uint32_t Tracks() { return Audio().GetBGMStartCount(); }

    // Sandbox and clock are members, so they exist before SetUp creates the managers and outlive
    // TearDown, which destroys them.
    gametables::TableSandbox mTables;
    // Milliseconds. The start value leaves room to go back: one hour less is still 1400000, above
    // zero.
    testsupport::VirtualClock mClock{5000000};
};

TEST_F(PlayAudioMgrTest, TablesFillTheListsInRecordOrderOnce) {
    WriteDemoTables();
    Audio().InitAudio();

    // Record i is paired with id i of the menu list, and the bare file name gets the music folder
    // put in front.
    const auto& menu = Audio().GetMenuBGMList();
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].event, 29);
    EXPECT_EQ(menu[0].path, "Sound/bgm/menu.wav");
    EXPECT_EQ(menu[0].soundId, -1); // music is loaded only when selected
    EXPECT_EQ(menu[1].event, 30);
    EXPECT_EQ(menu[1].path, "Sound/bgm/comic.wav");

    const auto& run = Audio().GetInGameBGMList();
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ(run[3].event, 446);
    EXPECT_EQ(run[3].path, "Sound/bgm/run3.wav");

    const auto& effects = Audio().GetSFXList();
    ASSERT_EQ(effects.size(), 3u);
    const int32_t events[] = {107, 192, 193};
    // Unlike music, effects are loaded during InitAudio: the entry then holds the engine's sound
    // id and its path is empty.
    for (size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(effects[i].event, events[i]) << i;
        EXPECT_GE(effects[i].soundId, 1) << i;
        EXPECT_TRUE(effects[i].path.empty()) << i;
        EXPECT_TRUE(effects[i].flag) << i;
    }
    // The stored id must be the engine's own entry for that file, not just some positive number.
    EXPECT_EQ(Engine().GetSFXManager()->GetEntries().FindByName("Sound/sfx/star.wav"), effects[1].soundId);

    // A second InitAudio must not append the records again; the sizes stay 3 and 2.
    Audio().InitAudio();
    EXPECT_EQ(Audio().GetSFXList().size(), 3u);
    EXPECT_EQ(Audio().GetMenuBGMList().size(), 2u);
}

TEST_F(PlayAudioMgrTest, EffectFlagIsTheRecordsLastByte) {
    // 0 and 7 show that the flag is a zero or non-zero test, not a comparison with 1. Neither WAV
    // is written to the bundle, which is why the sound id stays -1 although both entries are
    // listed.
    mTables.Write(GameStrDef::SFXLIST_INFO,
                  gametables::Table({EffectRecord("a.wav", 0), EffectRecord("b.wav", 7)}, 69));
    Audio().InitAudio();
    ASSERT_EQ(Audio().GetSFXList().size(), 2u);
    EXPECT_FALSE(Audio().GetSFXList()[0].flag);
    EXPECT_TRUE(Audio().GetSFXList()[1].flag);
    // Files that cannot be read leave their entries without a sound.
    EXPECT_EQ(Audio().GetSFXList()[0].soundId, -1);
}

TEST_F(PlayAudioMgrTest, ATableThatDoesNotFitItsIdListIsRefusedAndTheOthersLoad) {
    struct Case {
        const char* what;
        const char* table;
        std::string bytes;
        const char* log;
    };
    // One record more than the list has ids: 3 for 2, 5 for 4 and 69 for 68. These are refused as
    // a whole table, not cut to the ids that exist.
    const std::vector<std::string> threeMenus = {"a.wav", "b.wav", "c.wav"};
    const std::vector<std::string> fiveRuns = {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"};
    const std::vector<std::string> effects69(69, "e.wav");
    const Case cases[] = {
        {"three menu tracks for two ids", GameStrDef::MENUBGMLIST_INFO, MusicTable(threeMenus), "refused"},
        {"five in-game tracks for four ids", GameStrDef::INGAMEBGMLIST_INFO, MusicTable(fiveRuns), "refused"},
        {"69 effects for 68 ids", GameStrDef::SFXLIST_INFO, EffectTable(effects69), "refused"},
        {"music records of the effect size", GameStrDef::MENUBGMLIST_INFO,
         gametables::Table({EffectRecord("a.wav")}, 69), "not loaded"},
        {"effect records of the music size", GameStrDef::SFXLIST_INFO, MusicTable({"a.wav"}), "not loaded"},
    };
    for (const Case& c : cases) {
        // A fresh manager for each case, because InitAudio fills the lists only once per instance.
        PlayAudioMgr::DestroyInstance();
        PlayAudioMgr::Create();
        // Three good one-record tables first, then the bad one over its own good one. The bad
        // table's list must therefore be empty while the other two hold one entry each.
        mTables.Write(GameStrDef::MENUBGMLIST_INFO, MusicTable({"m.wav"}));
        mTables.Write(GameStrDef::INGAMEBGMLIST_INFO, MusicTable({"r.wav"}));
        mTables.Write(GameStrDef::SFXLIST_INFO, EffectTable({"s.wav"}));
        mTables.Write(c.table, c.bytes);
        testsupport::LogCapture log;
        Audio().InitAudio();

        // A std::string, so the comparisons below look at the characters and not at the pointers.
        const std::string table = c.table;
        EXPECT_EQ(Audio().GetMenuBGMList().size(), table == GameStrDef::MENUBGMLIST_INFO ? 0u : 1u) << c.what;
        EXPECT_EQ(Audio().GetInGameBGMList().size(), table == GameStrDef::INGAMEBGMLIST_INFO ? 0u : 1u)
            << c.what;
        EXPECT_EQ(Audio().GetSFXList().size(), table == GameStrDef::SFXLIST_INFO ? 0u : 1u) << c.what;
        EXPECT_TRUE(log.Contains(std::string("sound table ") + c.table)) << c.what;
        // The log separates two failures: "refused" for too many records and "not loaded" for a
        // record size that does not match.
        EXPECT_TRUE(log.Contains(c.log)) << c.what;
    }
}

TEST_F(PlayAudioMgrTest, FullTablesGiveEveryIdItsRecord) {
    // Exactly as many records as ids is the upper limit that still loads; one more is the refused
    // case above. s.wav is not written, which does not matter because only the pairing of ids is
    // checked.
    mTables.Write(GameStrDef::SFXLIST_INFO, EffectTable(std::vector<std::string>(68, "s.wav")));
    Audio().InitAudio();
    ASSERT_EQ(Audio().GetSFXList().size(), 68u);
    for (size_t i = 0; i < 68; ++i) {
        EXPECT_EQ(Audio().GetSFXList()[i].event, PlayAudioMgr::m_SFXEventList[i]) << i;
    }
    EXPECT_EQ(Audio().GetSFXList()[67].event, 442);
}

TEST_F(PlayAudioMgrTest, QuickRepeatsOfAStarEffectPlayOncePerGap) {
    WriteDemoTables();
    Audio().InitAudio();

    // Times from here: 0 ms plays, 30 is held, 70 plays, 129 is held, 130 plays. PlaySFX returns
    // true for a held effect as well, so the return value says "found" and only the counter says
    // "sounded".
    EXPECT_TRUE(Audio().PlaySFX(192, false));
    EXPECT_EQ(Effects(), 1u);
    mClock.Advance(30);
    EXPECT_TRUE(Audio().PlaySFX(192, false)); // found, held back
    EXPECT_EQ(Effects(), 1u);
    // 193 keeps its own time.
    EXPECT_TRUE(Audio().PlaySFX(193, false));
    EXPECT_EQ(Effects(), 2u);
    mClock.Advance(40); // 70 ms after the first play of 192
    // Proves that the held attempt at 30 ms did not restart the gap: counted from there only 40 ms
    // have passed, and the effect would be held again.
    Audio().PlaySFX(192, false);
    EXPECT_EQ(Effects(), 3u);
    // The gap counts from the last play that sounded; 59 ms is inside it, 60 ms is past it.
    mClock.Advance(59);
    Audio().PlaySFX(192, false);
    EXPECT_EQ(Effects(), 3u);
    mClock.Advance(1);
    Audio().PlaySFX(192, false);
    EXPECT_EQ(Effects(), 4u);
    // Other effects have no gap.
    Audio().PlaySFX(107, false);
    Audio().PlaySFX(107, false);
    EXPECT_EQ(Effects(), 6u);
}

TEST_F(PlayAudioMgrTest, AClockSetBackDoesNotSilenceAStarEffect) {
    WriteDemoTables();
    Audio().InitAudio();
    Audio().PlaySFX(192, false);
    // Back from 5000000 to 1400000, so the last play lies an hour in the future and the elapsed
    // time is negative. A plain "less than 60 ms" test would hold the effect until the clock
    // caught up.
    mClock.Advance(-3600 * 1000);
    Audio().PlaySFX(192, false);
    EXPECT_EQ(Effects(), 2u);
    // From the new time on the gap holds as usual.
    mClock.Advance(10);
    Audio().PlaySFX(192, false);
    EXPECT_EQ(Effects(), 2u);
}

TEST_F(PlayAudioMgrTest, EventsWithoutAnEffectGoToTheMusic) {
    WriteDemoTables();
    Audio().InitAudio();
    // Selecting a track loads it and makes it current but starts nothing; the play below is the
    // first to count.
    Audio().AddMenuBGM(29);
    ASSERT_NE(Audio().GetCurBGM(), nullptr);
    EXPECT_GE(Audio().GetMainBGM().soundId, 1);

    // PlayAudio looks for an effect with the event first. 29 has none, so the call falls through
    // to the music.
    Audio().PlayAudio(29, true);
    EXPECT_EQ(Tracks(), 1u);
    EXPECT_EQ(Effects(), 0u);
    // Any event that is not an effect starts the selected track again.
    Audio().PlayAudio(12345, true);
    EXPECT_EQ(Tracks(), 2u);
    // The silent event makes the silent slot current and plays nothing.
    Audio().PlayAudio(HalvornGame::kSilentBGMEvent, true);
    EXPECT_EQ(Tracks(), 2u);
    EXPECT_EQ(Audio().GetCurBGM()->event, HalvornGame::kSilentBGMEvent);
    // An effect event plays the effect, not the music.
    Audio().PlayAudio(107, false);
    EXPECT_EQ(Effects(), 1u);
    EXPECT_EQ(Tracks(), 2u);
    // Asking for the event of the main slot brings that slot back from the silent one and starts
    // it. The loaded track was not lost while silence was current.
    Audio().PlayAudio(29, true);
    EXPECT_EQ(Tracks(), 3u);
    EXPECT_EQ(Audio().GetCurBGM(), &Audio().GetMainBGM());
}

TEST_F(PlayAudioMgrTest, SelectingTheSameMenuTrackAgainKeepsItLoaded) {
    WriteDemoTables();
    Audio().InitAudio();
    Audio().AddMenuBGM(29);
    const int16_t loaded = Audio().GetMainBGM().soundId;
    ASSERT_GE(loaded, 1);
    // The sound id is unchanged, so the repeated selection reuses the loaded track instead of
    // opening a new entry.
    Audio().AddMenuBGM(29);
    EXPECT_EQ(Audio().GetMainBGM().soundId, loaded);
    EXPECT_EQ(Audio().GetCurBGM(), &Audio().GetMainBGM());
    // An event no menu entry has changes nothing.
    Audio().AddMenuBGM(31);
    EXPECT_EQ(Audio().GetMainBGM().event, 29);
    EXPECT_EQ(Audio().GetCurBGM(), &Audio().GetMainBGM());
}

TEST_F(PlayAudioMgrTest, AnotherEventOnTheLoadedFileKeepsTheTrackAndWaitsForThePlay) {
    WriteDemoTables();
    Audio().InitAudio();
    const auto& runs = Audio().GetInGameBGMList();
    // Setting the main slot directly loads the file but, unlike AddMenuBGM, does not make the slot
    // current. That waits for a play with its event.
    Audio().SetMainBGMAudioInfo(runs[0]); // 25 on run1.wav
    const int16_t loaded = Audio().GetMainBGM().soundId;
    ASSERT_GE(loaded, 1);
    // Event changes from 25 to 27 while the file stays the same, so the slot takes the new event
    // and keeps its loaded sound.
    Audio().SetMainBGMAudioInfo(runs[2]); // 27 on run1.wav
    EXPECT_EQ(Audio().GetMainBGM().event, 27);
    EXPECT_EQ(Audio().GetMainBGM().soundId, loaded);
    EXPECT_EQ(Audio().GetCurBGM(), nullptr);
    Audio().PlayAudio(27, true);
    EXPECT_EQ(Audio().GetCurBGM(), &Audio().GetMainBGM());
    EXPECT_EQ(Tracks(), 1u);

    // Another file replaces the loaded track.
    Audio().SetMainBGMAudioInfo(runs[1]);
    EXPECT_EQ(Audio().GetMainBGM().path, "Sound/bgm/run2.wav");
    EXPECT_GE(Audio().GetMainBGM().soundId, 1);
    EXPECT_EQ(Engine().GetBGMManager()->GetEntries().FindByName("Sound/bgm/run1.wav"), -1);
}

TEST_F(PlayAudioMgrTest, InGameTrackIsOneOfTheListAndNoneWithoutATable) {
    Audio().InitAudio();
    // With an empty list there is nothing to choose, so no slot becomes current and the main slot
    // keeps the silent event.
    Audio().AddInGameBGM();
    EXPECT_EQ(Audio().GetCurBGM(), nullptr);
    EXPECT_EQ(Audio().GetMainBGM().event, HalvornGame::kSilentBGMEvent);

    // InitAudio has already run on the first manager, so the tables written now are read only by a
    // new one.
    PlayAudioMgr::DestroyInstance();
    PlayAudioMgr::Create();
    WriteDemoTables();
    Audio().InitAudio();
    Audio().AddInGameBGM();
    const int32_t event = Audio().GetMainBGM().event;
    // The test does not depend on which track is chosen; it accepts the four ids of the in-game
    // list.
    EXPECT_TRUE(event == 25 || event == 26 || event == 27 || event == 446) << event;
    EXPECT_EQ(Audio().GetCurBGM(), &Audio().GetMainBGM());
}

TEST_F(PlayAudioMgrTest, TheEffectSwitchHoldsEffectsBack) {
    WriteDemoTables();
    Audio().InitAudio();
    EXPECT_TRUE(Audio().WasSFXOn());
    // The switch is passed on to the engine's audio manager too, so both sides must agree that
    // effects are off.
    Audio().SetSFXSwitch(false);
    EXPECT_FALSE(Audio().WasSFXOn());
    EXPECT_FALSE(Engine().GetSFXSwitch());
    EXPECT_TRUE(Audio().PlaySFX(107, false)); // found, not played
    EXPECT_EQ(Effects(), 0u);
    Audio().SetSFXSwitch(true);
    Audio().PlaySFX(107, false);
    EXPECT_EQ(Effects(), 1u);
}

TEST_F(PlayAudioMgrTest, TheMusicSwitchHoldsMusicBackAndReplaysOnRequest) {
    WriteDemoTables();
    Audio().InitAudio();
    // The second argument asks for a replay, which matters only when music goes from off to on;
    // switching off with it set starts nothing.
    Audio().SetBGMSwitch(false, true);
    EXPECT_FALSE(Audio().WasBGMOn());
    // Selections still load their tracks.
    Audio().AddMenuBGM(29);
    EXPECT_GE(Audio().GetMainBGM().soundId, 1);
    Audio().PlayAudio(29, true);
    EXPECT_EQ(Tracks(), 0u);

    Audio().SetBGMSwitch(true, false);
    EXPECT_EQ(Tracks(), 0u);
    // Music is already on at this point, so it has to go off first for the replay request to take
    // effect.
    Audio().SetBGMSwitch(false, false);
    Audio().SetBGMSwitch(true, true);
    EXPECT_EQ(Tracks(), 1u);
    // Switching on what is already on replays nothing.
    Audio().SetBGMSwitch(true, true);
    EXPECT_EQ(Tracks(), 1u);
}

TEST_F(PlayAudioMgrTest, StopBGMForgetsTheTrackOnlyWhenAsked) {
    WriteDemoTables();
    Audio().InitAudio();
    Audio().AddMenuBGM(29);
    // A stop without forgetting leaves the slot current, so PlayCurBGM can start it again. After
    // StopBGM(true) there is no current slot and PlayCurBGM does nothing, which keeps the count at
    // 1.
    Audio().StopBGM(false);
    Audio().PlayCurBGM(true);
    EXPECT_EQ(Tracks(), 1u);
    Audio().StopBGM(true);
    EXPECT_EQ(Audio().GetCurBGM(), nullptr);
    Audio().PlayCurBGM(true);
    EXPECT_EQ(Tracks(), 1u);
    // The application's return loads the selected track again and makes it current.
    Audio().LoadCurBGM();
    EXPECT_EQ(Audio().GetCurBGM(), &Audio().GetMainBGM());
    EXPECT_GE(Audio().GetMainBGM().soundId, 1);
}

TEST_F(PlayAudioMgrTest, AWaitingTutorialStepOnlyLowersTheMusic) {
    WriteDemoTables();
    Audio().InitAudio();
    Audio().AddMenuBGM(29);
    Audio().PlayAudio(29, true);
    HalvornGame::ProfileManager& profile = *HalvornGame::ProfileManager::self;
    profile.SetInTutorial(true);
    profile.SetTutorialStepWaiting(true);

    // The argument says whether the application itself is pausing. With false, during a waiting
    // step, the music keeps running at volume 50; the resume puts it back to 100, ends the waiting
    // state and starts no track, so the count stays 1.
    Audio().PauseBGM(false);
    EXPECT_EQ(Engine().GetBGMManager()->GetVolume(), 50u);
    Audio().ResumeBGM(false);
    EXPECT_EQ(Engine().GetBGMManager()->GetVolume(), 100u);
    EXPECT_FALSE(profile.IsTutorialStepWaiting());
    EXPECT_EQ(Tracks(), 1u);

    // The application's own pause stops everything; its resume plays at the lowered volume.
    profile.SetTutorialStepWaiting(true);
    Audio().PauseBGM(true);
    Audio().ResumeBGM(true);
    EXPECT_EQ(Tracks(), 2u);
    EXPECT_EQ(Engine().GetBGMManager()->GetVolume(), 50u);
    EXPECT_FALSE(profile.IsTutorialStepWaiting());

    // Outside a waiting step the game's resume simply plays.
    Audio().ResumeBGM(false);
    EXPECT_EQ(Tracks(), 3u);
}

TEST_F(PlayAudioMgrTest, AddSFXUsesTheEffectFolder) {
    // No table and no InitAudio are needed: AddSFX takes a bare file name, puts the effect folder
    // in front and returns the engine's entry id.
    WriteSound("Sound/sfx/wrenna.wav");
    const int16_t entry = Audio().AddSFX("wrenna.wav");
    EXPECT_GE(entry, 1);
    EXPECT_EQ(Engine().GetSFXManager()->GetEntries().FindByName("Sound/sfx/wrenna.wav"), entry);
}

TEST_F(PlayAudioMgrTest, WithoutTheEngineAudioNothingPlaysAndNothingFails) {
    WriteDemoTables();
    // Shut down before InitAudio, so the tables can still be read but no sound can be loaded:
    // three effects are listed with sound id -1. PlaySFX then returns false even for a listed
    // event.
    NPAudio::ShutDown();
    Audio().InitAudio();
    ASSERT_EQ(Audio().GetSFXList().size(), 3u);
    EXPECT_EQ(Audio().GetSFXList()[0].soundId, -1);
    EXPECT_FALSE(Audio().PlaySFX(107, false));
    Audio().PlayAudio(192, false);
    Audio().AddMenuBGM(29);
    EXPECT_EQ(Audio().GetCurBGM(), nullptr);
    Audio().PlayAudio(29, true);
    // These calls have no checks of their own; they must simply return without the engine's audio.
    // The switches still remember their state, and both counters must end at 0.
    Audio().StopAllAudio();
    Audio().PauseBGM(false);
    Audio().ResumeBGM(true);
    Audio().SetBGMSwitch(false, true);
    Audio().SetSFXSwitch(false);
    EXPECT_FALSE(Audio().WasBGMOn());
    EXPECT_FALSE(Audio().WasSFXOn());
    EXPECT_EQ(Audio().AddSFX("wrenna.ogg"), -1);
    // The getter hands out a const node while the loader takes a mutable one, hence the cast.
    EXPECT_FALSE(Audio().LoadBGMAudioRes(const_cast<AudioInfoNode&>(Audio().GetMainBGM())));
    EXPECT_EQ(Effects(), 0u);
    EXPECT_EQ(Tracks(), 0u);
}

// ---- Sound components ----------------------------------------------------------------------------

class AudioComponentTest : public PlayAudioMgrTest {
protected:
    // AudioManager is added on top of the base fixture and, in TearDown, removed before it, so
    // components can reach both managers for the whole test.
    void SetUp() override {
        PlayAudioMgrTest::SetUp();
        HalvornGame::AudioManager::Create();
    }
    void TearDown() override {
        HalvornGame::AudioManager::DestroyInstance();
        PlayAudioMgrTest::TearDown();
    }
};

// Plays the effect of every category 10 event it hears.
class EchoAudioComp : public HalvornGame::HalvornAudioComp {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 10) {
            PlayAudioByEvent(event->mId, false);
        }
    }
};

TEST_F(AudioComponentTest, LiveSoundComponentsHearTheAudioManagersEventsInIdOrder) {
    WriteDemoTables();
    Audio().InitAudio();
    HalvornGame::AudioManager& manager = *HalvornGame::AudioManager::self;
    // The entity with the higher id is created and finalized first, so finding id 3 at the front
    // shows that the order comes from the ids and not from registration.
    auto first = std::make_unique<Zudad::Entity>(7, "a", nullptr);
    auto second = std::make_unique<Zudad::Entity>(3, "b", nullptr);
    auto* firstComp = new EchoAudioComp();
    auto* secondComp = new EchoAudioComp();
    ASSERT_TRUE(first->AddComponent(firstComp));
    ASSERT_TRUE(second->AddComponent(secondComp));
    EXPECT_EQ(firstComp->GetFamily(), 9);
    // Finalizing an entity is what registers its sound component with AudioManager, under the
    // entity's id; releasing it takes the entry out again.
    first->OnFinalize();
    second->OnFinalize();
    ASSERT_EQ(manager.GetComponents().size(), 2u);
    EXPECT_EQ(manager.GetComponents().begin()->first, 3u);

    Zudad::Event event(10, 107);
    // One event reaches both components, and each plays effect 107. That effect has no repeat gap,
    // so both starts count although they share an instant; with one component left the next event
    // adds just one.
    manager.OnEvent(&event);
    EXPECT_EQ(Effects(), 2u);

    first->OnRelease();
    EXPECT_EQ(manager.GetComponent(7), nullptr);
    EXPECT_EQ(manager.GetComponent(3), secondComp);
    manager.OnEvent(&event);
    EXPECT_EQ(Effects(), 3u);
    second->OnRelease();
    EXPECT_TRUE(manager.GetComponents().empty());
}

TEST_F(AudioComponentTest, StopSFXEndsALoopingEffect) {
    WriteDemoTables();
    Audio().InitAudio();
    // Without a device no channel would reach the playing state, so the rest has nothing to
    // observe.
    if (!r3a::SoundIsInitialized()) {
        GTEST_SKIP() << "no sound output device";
    }
    HalvornGame::HalvornAudioComp comp;
    comp.PlayAudioByEvent(107, true);
    // Channels know sound ids, not events, so the id of event 107 is taken from the first effect
    // entry.
    const int16_t id = Audio().GetSFXList()[0].soundId;
    // True if a pool channel holds this sound and is playing; a missing cache or channel counts as
    // not playing.
    auto playing = [&] {
        NPAudioChannelCache* cache = Engine().GetSFXManager()->GetChannelCache();
        for (int32_t i = 0; cache != nullptr && i < cache->GetPoolSize(); ++i) {
            NPAudioChannel* channel = cache->GetPoolChannel(i);
            if (channel != nullptr && channel->GetCurrentEntry() == id &&
                channel->GetState() == R3A_SOUND_STATE_PLAYING) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(playing());
    // Playing it again restarts it; it stays playing until stopped.
    comp.PlayAudioByEvent(107, true);
    EXPECT_TRUE(playing());
    // Takes the event, not the sound id. One stop has to be enough after two looping plays, with
    // no channel left running.
    comp.StopSFX(107);
    EXPECT_FALSE(playing());
}

// The comic world selects the comic track and then sends 10/30: the comic's sound plays it in a
// loop; no other event sounds.
TEST_F(AudioComponentTest, TheComicMusicLoopsOnTheComicWorldsEventOnly) {
    WriteDemoTables();
    Audio().InitAudio();
    // Loads comic.wav into the main slot without starting it, so a start counted later can only
    // come from the component.
    Audio().AddMenuBGM(HalvornGame::EVENT_COMIC_WORLD_BUILT);
    ASSERT_GE(Audio().GetMainBGM().soundId, 1);
    HalvornGame::ComicAudioComp comic;
    // Right category with wrong ids, among them the menu track 29 and the real effect 107, then
    // the right id 30 in wrong categories. Both parts have to match before the component plays.
    const struct {
        int32_t category;
        int32_t id;
    } ignored[] = {{10, 29}, {10, 31}, {10, 107}, {11, 30}, {1, 30}};
    for (const auto& e : ignored) {
        Zudad::Event event(e.category, e.id);
        comic.OnEvent(&event);
        EXPECT_EQ(Tracks() + Effects(), 0u) << e.category << "/" << e.id;
    }
    comic.OnEvent(nullptr);
    Zudad::Event built(10, HalvornGame::EVENT_COMIC_WORLD_BUILT);
    comic.OnEvent(&built);
    EXPECT_EQ(Tracks(), 1u);
    EXPECT_EQ(Effects(), 0u);
    EXPECT_EQ(Audio().GetCurBGM()->event, HalvornGame::EVENT_COMIC_WORLD_BUILT);
    // The counters above hold without a device; the channel state below does not, so the skip
    // comes this late.
    if (!r3a::SoundIsInitialized()) {
        GTEST_SKIP() << "no sound output device";
    }
    const int16_t track = Audio().GetMainBGM().soundId;
    NPAudioChannelCache* cache = Engine().GetBGMManager()->GetChannelCache();
    ASSERT_NE(cache, nullptr);
    // The track may sit on a channel preserved for it or on one of the pool, so the pool is
    // searched only if the first lookup finds nothing.
    NPAudioChannel* playing = cache->getPreservedChannel(track);
    for (int32_t i = 0; playing == nullptr && i < cache->GetPoolSize(); ++i) {
        NPAudioChannel* channel = cache->GetPoolChannel(i);
        if (channel != nullptr && channel->GetCurrentEntry() == track) {
            playing = channel;
        }
    }
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->GetState(), R3A_SOUND_STATE_PLAYING);
    EXPECT_TRUE(playing->IsLooping());
}

// Voices the "step" mark of its entity's animation with event 107 (the first effect of the tables).
TEST_F(AudioComponentTest, AnAnimationMarkSoundsOnlyItsOwnMark) {
    WriteDemoTables();
    Audio().InitAudio();
    Json::Value description;
    description["Mark"] = "step";
    // The template gives the sound's event id as text, which the component has to turn into a
    // number.
    description["Sound"] = "107";
    HalvornGame::AnimMarkAudioComp comp;
    comp.OnCreate(&description);
    std::string step = "step";
    std::string land = "land";

    // The event carries a pointer to the mark's name, so the string must live as long as the event
    // is used.
    Zudad::Event mark(10, 13, &step);
    comp.OnEvent(&mark);
    EXPECT_EQ(Effects(), 1u);
    // Each of these differs from the matching event in one point: the name, the id (12 for 13),
    // the category (5 for 10) or a missing name. The last matching event shows that the component
    // still works after ignoring them.
    Zudad::Event otherMark(10, 13, &land);
    Zudad::Event ended(10, 12, &step);
    Zudad::Event otherCategory(5, 13, &step);
    Zudad::Event noName(10, 13, nullptr);
    for (Zudad::Event* event : {&otherMark, &ended, &otherCategory, &noName}) {
        comp.OnEvent(event);
    }
    EXPECT_EQ(Effects(), 1u);
    comp.OnEvent(&mark);
    EXPECT_EQ(Effects(), 2u);
}

TEST_F(AudioComponentTest, AnAnimationMarkSoundWithoutAValidTemplateStaysSilentAndSaysSo) {
    WriteDemoTables();
    Audio().InitAudio();
    std::string step = "step";
    Zudad::Event mark(10, 13, &step);
    // A nullptr leaves the key out of the template. The cases are no sound, no mark, a negative
    // event, text that is no number and an empty mark name.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"step", nullptr}, {nullptr, "107"}, {"step", "-107"}, {"step", "loud"}, {"", "107"}};
    for (const auto& [name, sound] : cases) {
        // A new capture per case, so a message from an earlier template cannot satisfy the check
        // for this one.
        testsupport::LogCapture log;
        Json::Value description(Json::objectValue);
        if (name != nullptr) {
            description["Mark"] = name;
        }
        if (sound != nullptr) {
            description["Sound"] = sound;
        }
        HalvornGame::AnimMarkAudioComp comp;
        comp.OnCreate(&description);
        comp.OnEvent(&mark);
        EXPECT_EQ(Effects(), 0u) << (sound != nullptr ? sound : "no sound");
        EXPECT_TRUE(log.Contains("AnimMarkAudioComp: ")) << (sound != nullptr ? sound : "no sound");
    }
}

// ---- World loads ---------------------------------------------------------------------------------

// Records the category 10 events its entity hears.
class ProbeAudioComp : public HalvornGame::HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;
    // One list shared by all instances, because the components under test are made inside the
    // entity system and the test holds no pointer to them. It outlives a test, so SetUp and
    // LoadWorld clear it.
    static std::vector<std::string>& Heard() {
        static std::vector<std::string> heard;
        return heard;
    }
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    // The entity system is handed one prototype of this class; clones of it become the components
    // of the entities built from the templates.
    Zudad::Component* Clone() const override { return new ProbeAudioComp(); }
    // Writes entries such as "MainMenu 10/29". The category is not filtered here, so an event of
    // another category that reached the probe would show up in the list and break the exact
    // comparisons.
    void OnEvent(Zudad::Event* event) override {
        Heard().push_back(GetEntity()->GetTemplateName() + " " + std::to_string(event->mCategory) + "/" +
                          std::to_string(event->mId));
    }
};
// The name has to match the ClassName used in the templates below, and the parent type marks the
// probe as a sound component.
const Zudad::RTTI ProbeAudioComp::TYPE("ProbeAudioComp", &HalvornGame::HalvornAudioComp::TYPE);

constexpr const char* kWorldTemplates = R"({"EntitySystem": {"EntityTemplate": {"Template": [
    {"TemplateName": "Logo", "Component": {"ClassName": "ProbeAudioComp"}},
    {"TemplateName": "Splash", "Component": {"ClassName": "ProbeAudioComp"}},
    {"TemplateName": "MainMenu", "Component": {"ClassName": "ProbeAudioComp"}},
    {"TemplateName": "Game", "Component": {"ClassName": "ProbeAudioComp"}},
    {"TemplateName": "Comic", "Component": {"ClassName": "ProbeAudioComp"}}
]}}})";

class WorldSoundTest : public AudioComponentTest {
protected:
    void SetUp() override {
        AudioComponentTest::SetUp();
        ProbeAudioComp::Heard().clear();
        Zudad::Singleton<Zudad::AIManager>::Create();
        Zudad::Singleton<Zudad::GUIManager>::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        Zudad::Singleton<HalvornGame::World>::Create();
        // JSON mode and the prototype are set before the templates are read, since the templates
        // are JSON and name the probe's class. If reading fails, the assertion ends SetUp and
        // googletest skips the test body but still runs TearDown.
        Zudad::EntityManager::self->SetJsonMode(true);
        Zudad::EntityManager::self->AddComponentPrototype(new ProbeAudioComp());
        ASSERT_TRUE(Zudad::EntityManager::self->ReadTemplates(
            kWorldTemplates, std::char_traits<char>::length(kWorldTemplates), "test"));
        WriteDemoTables();
    }
    void TearDown() override {
        Zudad::Singleton<HalvornGame::World>::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<Zudad::GUIManager>::DestroyInstance();
        Zudad::Singleton<Zudad::AIManager>::DestroyInstance();
        AudioComponentTest::TearDown();
    }
    // Clears the record first, so it holds only what this load causes. One loader update and one
    // entity update of a 60th of a second follow, enough for the world's event to reach its
    // entities.
    void LoadWorld(HalvornGame::LoadType type) {
        ProbeAudioComp::Heard().clear();
        mLoader.Load(type, false);
        mLoader.Update(1.0f / 60.0f);
        Zudad::EntityManager::self->Update(1.0f / 60.0f);
    }

    // A fixture member, so it is constructed before SetUp creates the singletons and destroyed
    // after TearDown removes them; its constructor and destructor cannot use them.
    HalvornGame::WorldLoader mLoader;
};

TEST_F(WorldSoundTest, EachWorldSelectsItsMusicAndTellsItsSoundingEntities) {
    testsupport::LogCapture log;
    LoadWorld(HalvornGame::LOAD_LOGO);
    // The logo world registers the start-up jingle but reads no table yet.
    EXPECT_TRUE(log.Contains("Sound/sfx/wrenna.ogg"));
    EXPECT_FALSE(Audio().IsAudioInited());

    LoadWorld(HalvornGame::LOAD_MAIN_MENU);
    EXPECT_TRUE(Audio().IsAudioInited());
    EXPECT_EQ(Audio().GetMainBGM().event, 29);
    EXPECT_EQ(Audio().GetCurBGM(), &Audio().GetMainBGM());
    // Compared as a whole list: exactly one event, heard by the entity of this world and by none
    // left from the previous one.
    EXPECT_EQ(ProbeAudioComp::Heard(), std::vector<std::string>{"MainMenu 10/29"});

    LoadWorld(HalvornGame::LOAD_COMIC);
    EXPECT_EQ(Audio().GetMainBGM().event, 30);
    EXPECT_EQ(Audio().GetMainBGM().path, "Sound/bgm/comic.wav");
    EXPECT_EQ(ProbeAudioComp::Heard(), std::vector<std::string>{"Comic 10/30"});

    LoadWorld(HalvornGame::LOAD_GAME);
    const int32_t run = Audio().GetMainBGM().event;
    EXPECT_TRUE(run == 25 || run == 26 || run == 27 || run == 446) << run;
    // The game world sends 24, which is not one of the run track ids, while the menu and comic
    // worlds send the id of their own track.
    EXPECT_EQ(ProbeAudioComp::Heard(), std::vector<std::string>{"Game 10/24"});

    // The login world leaves no track current, although the run before it had selected one.
    LoadWorld(HalvornGame::LOAD_LOGIN);
    EXPECT_EQ(Audio().GetCurBGM(), nullptr);
}

// Every effect of the list sounds one file, so a press that plays any of them counts.
class PageClickPlaysTest : public PlayAudioMgrTest {
protected:
    void SetUp() override {
        PlayAudioMgrTest::SetUp();
        NPGUIDesktop::Init();
        // As many records as the effect list has ids, all on click.wav, so the test need not know
        // which event a click uses.
        mTables.Write(GameStrDef::SFXLIST_INFO, EffectTable(std::vector<std::string>(
                                                    PlayAudioMgr::m_SFXEventList.size(), "click.wav")));
        WriteSound("Sound/sfx/click.wav");
        Audio().InitAudio();
    }
    void TearDown() override {
        NPGUIDesktop::ShutDown();
        PlayAudioMgrTest::TearDown();
    }
    // The page goes straight under the desktop, the root that SetUp initialized after the audio
    // and TearDown shuts down before it.
    template <class Page> Page* AddPage() {
        auto* page = new Page();
        NPGUIDesktop::sInstance->AddChild(page);
        return page;
    }
    // A plain control that only carries the control name of a button, toggle or label, so what
    // decides about the click sound is that name and not the C++ class.
    static NPGUIControl* AddControl(NPGUIControl* parent, const char* control) {
        auto* child = new NPGUIControl();
        child->SetControl(control);
        parent->AddChild(child);
        return child;
    }
    // The effects a press on the control starts.
    uint32_t Press(NPGUIControl* control) {
        // Counts the difference, so presses made earlier in the test do not matter.
        const uint32_t before = Effects();
        NPGUIEventArgs args(control);
        control->HandleEvent(NPGUIEventType::MouseDown, args);
        return Effects() - before;
    }
};

TEST_F(PageClickPlaysTest, APressSoundsOnceFromItsPageAndTheUpdatePageStaysSilent) {
    auto* page = AddPage<HalvornGame::GameGUIWinInterface>();
    NPGUIControl* panel = AddControl(page, "NPGUIPanel");
    // The press lands on the button, two levels below the page, and must give one sound: not none
    // because of the panel between them, and not one for each level passed.
    EXPECT_EQ(Press(AddControl(panel, GameStrDef::NAME_NPGUIBUTTON)), 1u) << "a button deep in the page";
    EXPECT_EQ(Press(AddControl(page, GameStrDef::NAME_NPGUITOGGLE)), 1u);
    EXPECT_EQ(Press(AddControl(page, "NPGUILabel")), 0u);
    EXPECT_EQ(Press(panel), 0u);

    // The first page is still on the desktop during this press, so 0 also shows that it does not
    // answer for a button of another page.
    auto* update = AddPage<HalvornGame::UpdateGUIImpl>();
    EXPECT_EQ(Press(AddControl(update, GameStrDef::NAME_NPGUIBUTTON)), 0u);
}

} // namespace

} // namespace PlayAudioMgrTestCases
