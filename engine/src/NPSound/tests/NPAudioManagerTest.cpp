#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "NPAudio.h"
#include "NPAudioChannel.h"
#include "NPAudioChannelCache.h"
#include "NPAudioEntryTable.h"
#include "NPAudioManager.h"
#include "NPBGMManagerNew.h"
#include "NPSFXManagerNew.h"
#include "NPSoundTestSupport.h"
#include "TestSupport.h"
#include "r3aAppPath.h"
#include "r3aFile.h"
#include "r3aSound.h"

namespace NPAudioManagerTestCases {

namespace {

using namespace soundtest;

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(r3a::SetAppPath(mDir.Path().c_str()));
        r3a::SoundSetNoDevice(NoDevice());
        NPAudio::Init();
        ASSERT_NE(NPAudioManager::sInstance, nullptr);
        mManager = NPAudioManager::sInstance;
        mSFX = mManager->GetSFXManager();
        mBGM = mManager->GetBGMManager();
    }
    void TearDown() override {
        NPAudio::ShutDown();
        r3a::SoundSetNoDevice(false);
    }
    virtual bool NoDevice() const { return false; }

    // A looping-friendly 0.2 s tone under Sound/.
    std::string Wav(const std::string& name, double hz = 440) {
        const std::string path = "Sound/" + name;
        mDir.Write(path, ToneWav(22050, hz, 4410));
        return path;
    }

    NPAudioChannel* PoolChannelOf(NPAudioChannelCache* cache, int32_t entry) {
        for (int32_t i = 0; cache != nullptr && i < cache->GetPoolSize(); ++i) {
            NPAudioChannel* channel = cache->GetPoolChannel(i);
            if (channel != nullptr && channel->GetCurrentEntry() == entry) {
                return channel;
            }
        }
        return nullptr;
    }

    bool IsPlaying(NPAudioChannel* channel) {
        return channel != nullptr && channel->GetState() == R3A_SOUND_STATE_PLAYING;
    }

    testsupport::TempDir mDir;
    testsupport::LogCapture mLog;
    NPAudioManager* mManager = nullptr;
    NPSFXManagerNew* mSFX = nullptr;
    NPBGMManagerNew* mBGM = nullptr;
};

#define REQUIRE_DEVICE()                                                                                     \
    do {                                                                                                     \
        if (!r3a::SoundIsInitialized()) {                                                                    \
            GTEST_SKIP() << "no sound output device";                                                        \
        }                                                                                                    \
    } while (0)

// ---- Entry numbers -----------------------------------------------------------------------------

TEST_F(ManagerTest, EffectEntriesAreNumberedFromOneAndLoadedOnce) {
    const std::string a = Wav("sfx/a.wav");
    EXPECT_EQ(mSFX->AddSFX(a, 0), 1);
    // A second add of the path neither reloads it (the file is gone) nor takes a number.
    ASSERT_EQ(std::remove((mDir.Path() + "/" + a).c_str()), 0);
    EXPECT_EQ(mSFX->AddSFX(a, 0), 1);
    mDir.Write("Sound/sfx/bad.wav", "RIFF....WAVEjunk");
    EXPECT_EQ(mSFX->AddSFX("Sound/sfx/a.mp3", 0), -1);
    EXPECT_EQ(mSFX->AddSFX("Sound/sfx/missing.wav", 0), -1);
    EXPECT_EQ(mSFX->AddSFX("Sound/sfx/bad.wav", 0), -1);
    EXPECT_EQ(mSFX->AddSFX(Wav("sfx/b.wav"), 0), 2);
}

TEST_F(ManagerTest, EffectNumbersRunOutAfter255) {
    for (int i = 1; i <= 255; ++i) {
        const std::string file = "Sound/e" + std::to_string(i) + ".wav";
        mDir.Write(file, ToneWav(22050, 440, 8));
        ASSERT_EQ(mSFX->AddSFX(file, 0), i);
    }
    mDir.Write("Sound/last.wav", ToneWav(22050, 440, 8));
    EXPECT_EQ(mSFX->AddSFX("Sound/last.wav", 0), -1);
    EXPECT_TRUE(mLog.Contains("no free entry"));
    EXPECT_EQ(mSFX->AddSFX("Sound/e17.wav", 0), 17);
}

TEST_F(ManagerTest, RemovedMusicNumberIsReusedByTheNextAdd) {
    EXPECT_EQ(mBGM->AddPreservedBGM(Wav("bgm/a.wav")), 1);
    EXPECT_EQ(mBGM->AddPreservedBGM(Wav("bgm/b.wav")), 2);
    mBGM->RemovePreservedBGM(1);
    EXPECT_EQ(mBGM->GetChannelCache()->getPreservedChannel(1), nullptr);
    EXPECT_EQ(mBGM->AddPreservedBGM(Wav("bgm/c.wav")), 1);
    NPAudioChannel* channel = mBGM->GetChannelCache()->getPreservedChannel(1);
    ASSERT_NE(channel, nullptr);
    EXPECT_STREQ(channel->GetCurrentSoundInfo()->name, "Sound/bgm/c.wav");
    // Uploaded once: the entry keeps no samples of its own.
    EXPECT_EQ(mBGM->GetEntries().Get(1)->info.data, nullptr);
    EXPECT_EQ(mBGM->AddPreservedBGM("Sound/bgm/missing.ogg"), -1);
    EXPECT_EQ(mBGM->AddPreservedBGM("Sound/bgm/a.flac"), -1);
}

TEST_F(ManagerTest, AddingRegisteredMusicAgainKeepsItsNumberAndChannel) {
    const std::string music = Wav("bgm/m.wav");
    const int16_t track = mBGM->AddPreservedBGM(music);
    ASSERT_EQ(track, 1);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(mBGM->AddPreservedBGM(music), track) << "add " << i;
    }
    // Nothing leaked: four more entries each get a preserved channel, and numbers remain.
    for (int i = 2; i <= 5; ++i) {
        EXPECT_EQ(mBGM->AddPreservedBGM(Wav("bgm/" + std::to_string(i) + ".wav")), i);
    }
    if (!r3a::SoundIsInitialized()) {
        return;
    }
    NPAudioChannelCache* cache = mBGM->GetChannelCache();
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NE(cache->getPreservedChannel(i), nullptr) << "entry " << i;
    }

    // After a trip to the background the samples are gone; adding again (without removing) reads
    // the file once more into the same number and binds a channel to it.
    mManager->ReleaseAudioResource();
    mManager->AcquireAudioResource();
    EXPECT_EQ(mBGM->AddPreservedBGM(music), track);
    EXPECT_EQ(mBGM->AddPreservedBGM(music), track);
    mBGM->Play(track, true);
    EXPECT_TRUE(IsPlaying(mBGM->GetChannelCache()->getPreservedChannel(track)));
    EXPECT_EQ(mBGM->GetEntries().Get(track)->info.data, nullptr);
}

// ---- Channel choice through the managers --------------------------------------------------------

TEST_F(ManagerTest, EleventhEffectTakesTheChannelOfTheLatestStarted) {
    REQUIRE_DEVICE();
    for (int i = 1; i <= 11; ++i) {
        ASSERT_EQ(mSFX->AddSFX(Wav("sfx/" + std::to_string(i) + ".wav", 200.0 + 50 * i), 0), i);
    }
    NPAudioChannelCache* cache = mSFX->GetChannelCache();
    for (int i = 1; i <= 10; ++i) {
        mSFX->Play(static_cast<int16_t>(i), true);
    }
    NPAudioChannel* tenth = PoolChannelOf(cache, 10);
    ASSERT_TRUE(IsPlaying(tenth));
    mSFX->Play(11, true);
    EXPECT_EQ(PoolChannelOf(cache, 11), tenth);
    EXPECT_TRUE(IsPlaying(tenth));
    EXPECT_EQ(PoolChannelOf(cache, 10), nullptr);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_TRUE(IsPlaying(PoolChannelOf(cache, i))) << "entry " << i;
    }
    // Stopping one entry leaves the others playing.
    mSFX->Stop(5);
    EXPECT_EQ(PoolChannelOf(cache, 5)->GetState(), R3A_SOUND_STATE_STOPPED);
    EXPECT_TRUE(IsPlaying(PoolChannelOf(cache, 4)));
    // A stopped effect replays on its own channel, without a new upload.
    NPAudioChannel* fifth = PoolChannelOf(cache, 5);
    mSFX->Play(5, false);
    EXPECT_EQ(PoolChannelOf(cache, 5), fifth);
    EXPECT_TRUE(IsPlaying(fifth));
    mManager->SetSFXSwitch(false);
    for (int i = 0; i < cache->GetPoolSize(); ++i) {
        EXPECT_FALSE(IsPlaying(cache->GetPoolChannel(i)));
    }
}

TEST_F(ManagerTest, SixthMusicEntryPlaysFromThePool) {
    REQUIRE_DEVICE();
    for (int i = 1; i <= 6; ++i) {
        ASSERT_EQ(mBGM->AddPreservedBGM(Wav("bgm/" + std::to_string(i) + ".wav")), i);
    }
    NPAudioChannelCache* cache = mBGM->GetChannelCache();
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NE(cache->getPreservedChannel(i), nullptr) << "entry " << i;
    }
    EXPECT_EQ(cache->getPreservedChannel(6), nullptr);
    mBGM->Play(6, true);
    EXPECT_TRUE(IsPlaying(PoolChannelOf(cache, 6)));
    mBGM->Play(2, true);
    EXPECT_TRUE(IsPlaying(cache->getPreservedChannel(2)));

    mManager->SetBGMSwitch(false);
    EXPECT_FALSE(mManager->GetBGMSwitch());
    EXPECT_FALSE(IsPlaying(PoolChannelOf(cache, 6)));
    EXPECT_FALSE(IsPlaying(cache->getPreservedChannel(2)));
    mManager->SetBGMSwitch(true);
    EXPECT_FALSE(IsPlaying(cache->getPreservedChannel(2)));

    // Once its number is given back, the pool no longer replays the old sound under it.
    mBGM->RemovePreservedBGM(6);
    EXPECT_EQ(PoolChannelOf(cache, 6), nullptr);
    mBGM->Play(6, true);
    EXPECT_EQ(PoolChannelOf(cache, 6), nullptr);
}

// ---- Background and foreground ---------------------------------------------------------------

TEST_F(ManagerTest, ReleaseAndReacquireKeepEffectsPlayable) {
    REQUIRE_DEVICE();
    const int16_t effect = mSFX->AddSFX(Wav("sfx/e.wav"), 0);
    const std::string music = Wav("bgm/m.wav");
    const int16_t track = mBGM->AddPreservedBGM(music);
    mSFX->Play(effect, true);
    mBGM->Play(track, true);
    // The track plays on its own channel: nothing plays on the pool the thread watches yet.
    EXPECT_FALSE(mBGM->IsThreadRunning());
    EXPECT_TRUE(mBGM->StartThread());
    EXPECT_TRUE(mBGM->IsThreadRunning());
    EXPECT_FALSE(mBGM->StartThread());

    mManager->ReleaseAudioResource();
    EXPECT_FALSE(r3a::SoundIsInitialized());
    EXPECT_FALSE(mBGM->IsThreadRunning());
    EXPECT_EQ(mSFX->GetChannelCache(), nullptr);
    EXPECT_EQ(mBGM->GetChannelCache(), nullptr);
    mSFX->Play(effect, false); // nothing to play on, nothing happens
    mBGM->Play(track, false);
    mSFX->SetVolumn(effect, 50);
    mBGM->StopAll();

    mManager->AcquireAudioResource();
    EXPECT_TRUE(r3a::SoundIsInitialized());
    EXPECT_FALSE(mBGM->IsThreadRunning());
    mSFX->Play(effect, true);
    EXPECT_TRUE(IsPlaying(PoolChannelOf(mSFX->GetChannelCache(), effect)));
    // Music was uploaded and freed: it plays again only once registered again.
    mBGM->Play(track, true);
    EXPECT_FALSE(IsPlaying(PoolChannelOf(mBGM->GetChannelCache(), track)));
    mBGM->RemovePreservedBGM(track);
    const int16_t again = mBGM->AddPreservedBGM(music);
    EXPECT_EQ(again, track);
    mBGM->Play(again, true);
    EXPECT_TRUE(IsPlaying(mBGM->GetChannelCache()->getPreservedChannel(again)));
}

TEST_F(ManagerTest, MusicThreadWakesPeriodicallyAndEndsAtOnce) {
    mBGM->ReleaseAudioResource();
    mBGM->SetThreadPeriod(std::chrono::milliseconds(1));
    mBGM->AcquireAudioResource();
    ASSERT_TRUE(mBGM->StartThread());
    const uint64_t before = mBGM->GetThreadWakeCount();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mBGM->GetThreadWakeCount() < before + 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_GE(mBGM->GetThreadWakeCount(), before + 3);
    // The main thread works the pool channel while the music thread updates it.
    for (int i = 1; i <= 6; ++i) {
        ASSERT_EQ(mBGM->AddPreservedBGM(Wav("bgm/" + std::to_string(i) + ".wav")), i);
    }
    for (int i = 0; i < 200; ++i) {
        mBGM->Play(6, i % 2 == 0);
        if (i % 3 == 0) {
            mBGM->StopAll();
        }
        if (i % 50 == 0) {
            mBGM->RemovePreservedBGM(6);
            ASSERT_EQ(mBGM->AddPreservedBGM("Sound/bgm/6.wav"), 6);
        }
    }

    // With a period of a minute the release still returns long before it: the thread is woken,
    // not waited for. (Only a guard against waiting out the period, far from any load's delays.)
    mBGM->ReleaseAudioResource();
    mBGM->SetThreadPeriod(std::chrono::seconds(60));
    mBGM->AcquireAudioResource();
    // Acquired again, the thread starts with the pool's first sound (the sixth entry has no
    // channel of its own).
    EXPECT_FALSE(mBGM->IsThreadRunning());
    mBGM->Play(6, false);
    EXPECT_TRUE(mBGM->IsThreadRunning());
    const auto start = std::chrono::steady_clock::now();
    mBGM->ReleaseAudioResource();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(mBGM->IsThreadRunning());
}

// ---- Loaded ahead --------------------------------------------------------------------------------

// An effect loaded ahead is registered from what the helper decoded while its file is the one
// decoded; a file changed since is read again, one that did not decode is not tried a second time,
// an effect not on the list is read as before, and what no registration took is dropped.
TEST_F(ManagerTest, AnEffectLoadedAheadIsRegisteredFromTheHelpersCopy) {
    const std::string ahead = Wav("sfx/ahead.wav", 300);
    const std::string changed = Wav("sfx/changed.wav", 400);
    const std::string unused = Wav("sfx/unused.wav", 500);
    mDir.Write("Sound/sfx/broken.wav", "RIFF but nothing after");
    ASSERT_TRUE(NPAudioEntryTable::LoadAhead({ahead, changed, "Sound/sfx/broken.wav", unused}));
    EXPECT_TRUE(NPAudioEntryTable::LoadAhead({ahead})); // listed already: loaded once
    // The caller loads what the helper has not reached: only the helper's share is counted.
    EXPECT_LE(NPAudioEntryTable::FinishLoadingAhead(), 3u);
    EXPECT_EQ(NPAudioEntryTable::LoadedAheadBytes(), 3u * 4410u * 2u);
    mDir.Write(changed, "RIFF but nothing after");
    testsupport::LogCapture log;
    EXPECT_EQ(mSFX->AddSFX(ahead, 0), 1);
    EXPECT_EQ(mSFX->AddSFX(changed, 0), -1);
    EXPECT_TRUE(log.Contains("changed.wav changed since it was made ahead"));
    EXPECT_EQ(mSFX->AddSFX("Sound/sfx/broken.wav", 0), -1);
    EXPECT_FALSE(log.Contains("broken.wav")) << "read a second time";
    EXPECT_EQ(NPAudioEntryTable::DropLoadedAhead(), 1u); // unused.wav
    EXPECT_EQ(mSFX->AddSFX(unused, 0), 2);
    EXPECT_EQ(NPAudioEntryTable::DropLoadedAhead(), 0u);
}

// Effects stay decoded while registered: one longer than thirty seconds is refused with a line, and
// an update folder's copy so long gives way to the shipped effect; music may be longer. The list
// of sounds loaded ahead leaves such a sound to its registration, and holds no more than its budget.
TEST_F(ManagerTest, ALongEffectIsRefusedAndNotLoadedAhead) {
    testsupport::FileSandbox sandbox;
    // Mono 16-bit at 22,050 frames a second: 131 s take just over the effects' bound.
    const uint32_t longFrames = NPAudioReader::kMaxEffectSampleBytes / 2 + 22050;
    const std::string longWav = ToneWav(22050, 200, longFrames);
    sandbox.Bundle().Write("Sound/sfx/jingle.wav", ToneWav(22050, 300, 4410));
    sandbox.Bundle().Write("Sound/sfx/long.wav", longWav);
    sandbox.Bundle().Write("Sound/bgm/long.wav", longWav);
    sandbox.Home().Write("Library/Caches/Upgrade/Sound/sfx/jingle.wav", longWav);
    sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Sound/sfx/jingle.wav\n");
    r3aFileReloadUpdateList();
    std::vector<std::string> listed = {"Sound/sfx/long.wav", "Sound/bgm/long.wav"};
    // Short ones of 0.2 s (17,640 bytes) beyond the budget's worth.
    for (size_t i = 0; i * 4410u * 2u <= NPAudioEntryTable::kMaxLoadedAheadBytes; ++i) {
        listed.push_back("Sound/sfx/short" + std::to_string(i) + ".wav");
        sandbox.Bundle().Write(listed.back(), ToneWav(22050, 300, 4410));
    }
    ASSERT_TRUE(NPAudioEntryTable::LoadAhead(listed));
    NPAudioEntryTable::FinishLoadingAhead();
    EXPECT_LE(NPAudioEntryTable::LoadedAheadBytes(), NPAudioEntryTable::kMaxLoadedAheadBytes);
    EXPECT_GT(NPAudioEntryTable::LoadedAheadBytes(), NPAudioEntryTable::kMaxLoadedAheadBytes / 2);

    testsupport::LogCapture log;
    EXPECT_EQ(mSFX->AddSFX("Sound/sfx/long.wav", 0), -1);
    EXPECT_TRUE(log.Contains("bytes of samples is more than allowed (5760000)"));
    const int16_t jingle = mSFX->AddSFX("Sound/sfx/jingle.wav", 0);
    ASSERT_GT(jingle, 0);
    EXPECT_EQ(mSFX->GetEntries().Get(jingle)->info.size, 4410u * 2u);
    EXPECT_TRUE(log.Contains("the update folder's Sound/sfx/jingle.wav is refused (not a readable sound)"));
    EXPECT_GT(mBGM->AddPreservedBGM("Sound/bgm/long.wav"), 0);
    NPAudioEntryTable::DropLoadedAhead();
}

// ---- No device -----------------------------------------------------------------------------------

class NoDeviceTest : public ManagerTest {
protected:
    bool NoDevice() const override { return true; }
};

TEST_F(NoDeviceTest, EverySoundOperationIsAHarmlessNoOp) {
    EXPECT_FALSE(r3a::SoundIsInitialized());
    EXPECT_TRUE(mLog.Contains("sound is off"));
    const int16_t effect = mSFX->AddSFX(Wav("sfx/e.wav"), 0);
    const int16_t track = mBGM->AddPreservedBGM(Wav("bgm/m.wav"));
    EXPECT_EQ(effect, 1);
    EXPECT_EQ(track, 1);
    for (int round = 0; round < 2; ++round) {
        mSFX->Play(effect, false);
        mSFX->Play(effect, true);
        mSFX->SetVolumn(effect, 50);
        mSFX->Update(0.016f);
        mSFX->Stop(effect);
        mBGM->Play(track, true);
        mBGM->SetAllVolumn(50);
        mManager->SetBGMSwitch(false);
        mManager->SetBGMSwitch(true);
        mManager->StopAllSFX();
        mManager->ReleaseAudioResource();
        mManager->AcquireAudioResource();
    }
    NPAudioChannelCache* cache = mSFX->GetChannelCache();
    ASSERT_NE(cache, nullptr);
    for (int i = 0; i < cache->GetPoolSize(); ++i) {
        if (NPAudioChannel* channel = cache->GetPoolChannel(i)) {
            EXPECT_EQ(channel->GetState(), R3A_SOUND_STATE_NONE);
        }
    }
}

} // namespace

} // namespace NPAudioManagerTestCases
