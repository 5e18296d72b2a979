/*
 * Checks the states a single channel goes through and the rules by which the cache hands out pool
 * and preserved channels. The channel tests and most pool tests play generated tones through the
 * sound library, using a long tone where a channel must stay busy and a very short one where it
 * must run out. The allocation test opens no device, and the preserved channel tests run both with
 * and without one. Several expectations depend on the order in which channels were started, so the
 * order of the Play calls matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "NPAudioChannel.h"
#include "NPAudioChannelCache.h"
#include "NPSoundTestSupport.h"
#include "TestSupport.h"
#include "r3aSound.h"

namespace NPAudioChannelTestCases {

namespace {

using namespace soundtest;

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override { SOUNDTEST_REQUIRE_DEVICE(); }
    // Channels and caches are locals of the test bodies, so they are destroyed before this runs
    // and the library is still up when they let go of their sounds.
    void TearDown() override { r3aSoundTerminate(); }

    // Ten seconds of tone: it plays for the whole test unless stopped.
    std::string mLong = Tone16(22050, 440, 220500);
    // 64 samples at 22050 Hz last about 3 ms, so this tone runs out almost at once.
    std::string mShort = Tone16(22050, 440, 64);
    testsupport::LogCapture mLog;
};

// Polls the library (no sleep of fixed length) until the channel reports the state.
bool WaitForState(NPAudioChannel& channel, int32_t state) {
    // The limit only turns a state that never comes into a failed assertion; normally the loop
    // ends much earlier.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (channel.GetState() != state) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
    }
    return true;
}

// The first tone loops, so it is certainly still playing when the second is prepared. PrepareAudio
// has to end that run itself and leave the channel ready, not playing.
TEST_F(ChannelTest, PreparingAPlayingChannelReplacesItsSound) {
    NPAudioChannel channel;
    _r3aSoundInfo first = InfoFor(mLong, 22050, 1);
    _r3aSoundInfo second = InfoFor(mShort, 22050, 2);
    EXPECT_EQ(channel.GetState(), R3A_SOUND_STATE_NONE);
    ASSERT_TRUE(channel.PrepareAudio(&first));
    EXPECT_EQ(channel.GetState(), R3A_SOUND_STATE_READY);
    channel.Play(true);
    EXPECT_EQ(channel.GetState(), R3A_SOUND_STATE_PLAYING);

    ASSERT_TRUE(channel.PrepareAudio(&second));
    EXPECT_EQ(channel.GetState(), R3A_SOUND_STATE_READY);
    ASSERT_NE(channel.GetCurrentSoundInfo(), nullptr);
    EXPECT_EQ(channel.GetCurrentSoundInfo()->entry, 2);
    EXPECT_EQ(channel.GetCurrentSoundInfo()->size, mShort.size());

    channel.UnprepareAudio();
    EXPECT_EQ(channel.GetCurrentSoundInfo(), nullptr);
    EXPECT_EQ(channel.GetState(), R3A_SOUND_STATE_NONE);
}

TEST_F(ChannelTest, DescriptionOutlivesTheCallersCopy) {
    NPAudioChannel channel;
    {
        // Both strings die at the end of this block. A channel that had kept the caller's pointers
        // would read freed memory in the checks below, so the name must be its own copy and the
        // sample pointer must be null.
        std::string pcm = Tone16(22050, 440, 100);
        std::string name = "Sound/sfx/gone.wav";
        _r3aSoundInfo info = InfoFor(pcm, 22050, 7);
        info.name = name.c_str();
        ASSERT_TRUE(channel.PrepareAudio(&info));
    }
    const _r3aSoundInfo* held = channel.GetCurrentSoundInfo();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->entry, 7);
    EXPECT_STREQ(held->name, "Sound/sfx/gone.wav");
    EXPECT_EQ(held->data, nullptr);
}

TEST_F(ChannelTest, EndedSoundReadsStoppedAndPlaysAgain) {
    NPAudioChannel channel;
    _r3aSoundInfo info = InfoFor(mShort, 22050, 1);
    ASSERT_TRUE(channel.PrepareAudio(&info));
    channel.Play(false);
    // No Update has run yet, so GetState by itself must notice that the sound ended.
    ASSERT_TRUE(WaitForState(channel, R3A_SOUND_STATE_STOPPED));
    channel.Update();
    EXPECT_EQ(channel.GetState(), R3A_SOUND_STATE_STOPPED);
    // The update marked it stopped; a later update must not stop the new run.
    channel.Play(true);
    // The new run loops because 3 ms of tone could end before the state is read.
    channel.Update();
    EXPECT_EQ(channel.GetState(), R3A_SOUND_STATE_PLAYING);
}

TEST_F(ChannelTest, RefusesSamplesItCannotUpload) {
    NPAudioChannel channel;
    _r3aSoundInfo info = InfoFor(mShort, 22050, 1);
    info.data = nullptr;
    EXPECT_FALSE(channel.PrepareAudio(&info));
    // The description is rebuilt so that the format is the only thing wrong with it this time.
    info = InfoFor(mShort, 22050, 1);
    info.format = 0x1234;
    EXPECT_FALSE(channel.PrepareAudio(&info));
    // After both refusals the channel must still look unused: entry 0 and no state.
    EXPECT_EQ(channel.GetCurrentEntry(), 0);
    EXPECT_EQ(channel.GetState(), R3A_SOUND_STATE_NONE);
    EXPECT_TRUE(mLog.Contains("no playable samples"));
}

// ---- Cache -------------------------------------------------------------------------------------

class CacheTest : public ChannelTest {
protected:
    // Prepares pool channels 0..n-1 with entries 1..n and plays them in that order.
    void FillPool(NPAudioChannelCache& cache, int n, bool loop) {
        // Needs a fresh cache: channels are created in index order before any is reused, so
        // request i must yield pool channel i. Entry numbers start at 1 because 0 stands for no
        // sound.
        mInfos.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            NPAudioChannel* channel = cache.getLRUIdleChannel(i + 1);
            ASSERT_EQ(channel, cache.GetPoolChannel(i));
            mInfos[static_cast<size_t>(i)] = InfoFor(mLong, 22050, i + 1);
            ASSERT_TRUE(channel->PrepareAudio(&mInfos[static_cast<size_t>(i)]));
            channel->Play(loop);
        }
    }
    std::vector<_r3aSoundInfo> mInfos;
};

TEST_F(CacheTest, IdleChannelIsCreatedBeforeAnyIsReused) {
    NPAudioChannelCache cache(10, 2);
    FillPool(cache, 3, false);
    for (int i = 0; i < 3; ++i) {
        cache.GetPoolChannel(i)->Stop();
    }
    // Channels 0 to 2 are stopped and could be reused, yet the request must open channel 3. Its
    // entry of 0 shows that it never held a sound.
    NPAudioChannel* fourth = cache.getLRUIdleChannel(9);
    EXPECT_EQ(fourth, cache.GetPoolChannel(3));
    EXPECT_EQ(fourth->GetCurrentEntry(), 0);
}

TEST_F(CacheTest, AllPlayingGivesNoIdleAndTheLatestStarted) {
    NPAudioChannelCache cache(10, 2);
    FillPool(cache, 10, true);
    // All ten sounds loop, so none can run out and become idle during the test.
    EXPECT_EQ(cache.getLRUIdleChannel(11), nullptr);
    // Despite its name, getLRUChannel picks the channel started last, which is channel 9 after
    // FillPool.
    EXPECT_EQ(cache.getLRUChannel(11), cache.GetPoolChannel(9));
    // Restarting channel 4 makes it the latest.
    cache.GetPoolChannel(4)->Play(true);
    EXPECT_EQ(cache.getLRUChannel(11), cache.GetPoolChannel(4));
}

// Effects first heard in the middle of a run borrow pool elements never used before, and pooled
// channels change sounds all the time: neither allocates once the cache exists. No device is
// opened, as in a headless run, so that only our own allocations count.
TEST(CachePool, BorrowingAndChangingSoundsAllocatesNothing) {
    std::vector<std::string> names;
    std::vector<_r3aSoundInfo> infos;
    std::string pcm = Tone16(22050, 440, 64);
    for (int i = 0; i < 14; ++i) {
        // With at least 36 characters, these names do not fit the small-string buffers of the
        // usual standard libraries, so copying one into a fresh string would allocate and be
        // counted.
        names.push_back("Sound/sfx/an-effect-of-the-run-" + std::to_string(i) + ".wav");
    }
    // The name pointers are taken in a second loop, once the vector has stopped growing, since
    // growth moves the strings and can invalidate them.
    for (int i = 0; i < 14; ++i) {
        infos.push_back(InfoFor(pcm, 22050, i + 1));
        infos.back().name = names[static_cast<size_t>(i)].c_str();
    }
    NPAudioChannelCache cache(10, 2);
    EXPECT_EQ(cache.GetPoolChannel(0), nullptr);
    // The count starts after the cache is built, so the storage it sets up in advance is left out.
    const uint64_t before = testsupport::ThreadAllocationCount();
    // Fourteen sounds on ten channels cover both cases: ten first uses, then four changes of
    // sound.
    for (const _r3aSoundInfo& info : infos) {
        NPAudioChannel* channel = cache.getLRUIdleChannel(info.entry);
        ASSERT_NE(channel, nullptr);
        ASSERT_TRUE(channel->PrepareAudio(&info));
        channel->Play(false);
        channel->Stop();
    }
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(cache.GetPoolChannel(i), nullptr);
    }
    // The last four sounds went to channels already used: the most recently started first.
    EXPECT_EQ(cache.GetPoolChannel(9)->GetCurrentEntry(), 14);
}

TEST_F(CacheTest, IdleChoiceIsTheMostRecentlyStartedIdleChannel) {
    NPAudioChannelCache cache(4, 0);
    FillPool(cache, 4, true);
    cache.GetPoolChannel(1)->Stop();
    cache.GetPoolChannel(2)->Stop();
    // Channel 3 was started later still, but it is playing and so is no candidate. Of the idle
    // channels 1 and 2, channel 2 started last.
    EXPECT_EQ(cache.getLRUIdleChannel(9), cache.GetPoolChannel(2));
    // A short restart puts channel 1 ahead of channel 2.
    cache.GetPoolChannel(1)->Play(false);
    cache.GetPoolChannel(1)->Stop();
    EXPECT_EQ(cache.getLRUIdleChannel(9), cache.GetPoolChannel(1));
}

TEST_F(CacheTest, ReplayReadyOnlyForReadyOrStoppedChannelsOfTheEntry) {
    NPAudioChannelCache cache(3, 0);
    FillPool(cache, 2, true);
    EXPECT_EQ(cache.getReplayReadyChannel(1), nullptr); // playing
    cache.GetPoolChannel(0)->Stop();
    EXPECT_EQ(cache.getReplayReadyChannel(1), cache.GetPoolChannel(0));
    EXPECT_EQ(cache.getReplayReadyChannel(3), nullptr);
    EXPECT_EQ(cache.getReplayReadyChannel(0), nullptr);
}

// Preserved channels are bookkeeping only, so they behave the same without a device.
class PreservedTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The parameter is true for the run with an output. The switch is set before
        // initialization, and its state outlives the fixture, so TearDown has to reset it for
        // later tests.
        r3a::SoundSetNoDevice(!GetParam());
        if (GetParam() && r3aSoundInitialize() != 0) {
            GTEST_SKIP() << "no sound output device";
        }
    }
    void TearDown() override {
        r3aSoundTerminate();
        r3a::SoundSetNoDevice(false);
    }
    std::string mPcm = Tone16(22050, 440, 100);
};

TEST_P(PreservedTest, FiveEntriesEachKeepOneChannel) {
    NPAudioChannelCache cache(1, 5);
    std::vector<_r3aSoundInfo> infos;
    for (int entry = 1; entry <= 5; ++entry) {
        infos.push_back(InfoFor(mPcm, 22050, entry));
    }
    for (int entry = 1; entry <= 5; ++entry) {
        NPAudioChannel* channel = cache.addPreservedChannel(entry);
        ASSERT_NE(channel, nullptr);
        ASSERT_TRUE(channel->PrepareAudio(&infos[static_cast<size_t>(entry - 1)]));
        // Adding a bound entry again must return the same channel and not use up a second place.
        EXPECT_EQ(cache.addPreservedChannel(entry), channel);
        EXPECT_EQ(cache.getPreservedChannel(entry), channel);
    }
    // Unlike the pool, a full preserved set takes nothing away from another entry: the sixth
    // simply gets none.
    EXPECT_EQ(cache.addPreservedChannel(6), nullptr);

    // Entry 3 sits at index 2. Freeing it empties that place, and entry 6 then moves in.
    cache.freePreservedChannel(3);
    EXPECT_EQ(cache.getPreservedChannel(3), nullptr);
    EXPECT_EQ(cache.GetPreservedChannelAt(2), nullptr);
    NPAudioChannel* sixth = cache.addPreservedChannel(6);
    EXPECT_EQ(sixth, cache.GetPreservedChannelAt(2));

    // A channel holding no sound is replaced by a fresh one for the next entry.
    cache.getPreservedChannel(1)->UnprepareAudio();
    // The places now belong to entries 1, 2, 6, 4 and 5. Entry 6 was never given a sound either,
    // but index 0 is expected to be chosen first, so entry 7 replaces entry 1 and entry 2 stays
    // where it was.
    NPAudioChannel* seventh = cache.addPreservedChannel(7);
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(seventh, cache.GetPreservedChannelAt(0));
    EXPECT_EQ(cache.getPreservedChannel(2), cache.GetPreservedChannelAt(1));
}

INSTANTIATE_TEST_SUITE_P(Device, PreservedTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The strings become part of the test names, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return std::string(info.param ? "NullOutput" : "NoDevice");
                         });

} // namespace

} // namespace NPAudioChannelTestCases
