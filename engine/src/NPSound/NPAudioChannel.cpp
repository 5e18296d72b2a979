/*
 * Forwards to one sound-layer channel, adding a start stamp for each play and a fixed order for
 * letting go of a sound: stop it if active, then unprepare it. PrepareAudio runs that sequence
 * first, so a channel can be handed from one sound to the next without the caller clearing it.
 */
#include "NPAudioChannel.h"

#include <atomic>
#include <ctime>

#include "r3aSound.h"

namespace {

// Start times order the channels ("the one started most recently"). A monotonic clock cannot
// step back, and two plays in the same microsecond still get distinct, ordered times.
int64_t NextPlayTime() {
    // Shared by all channels, so stamps can be compared between them.
    static std::atomic<int64_t> last{0};
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t stamp = static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    int64_t previous = last.load();
    // A failed exchange reloads previous, so the stamp is checked again: with last at 500 and a
    // clock reading of 500, it becomes 501.
    do {
        if (stamp <= previous) {
            stamp = previous + 1;
        }
    } while (!last.compare_exchange_weak(previous, stamp));
    return stamp;
}

bool IsActive(int32_t state) {
    return state == R3A_SOUND_STATE_PLAYING || state == R3A_SOUND_STATE_PAUSED;
}

} // namespace

NPAudioChannel::NPAudioChannel() : mChannel(r3aSoundCreateChannel()) {}

NPAudioChannel::~NPAudioChannel() {
    if (IsActive(GetState())) {
        Stop();
    }
    r3aSoundReleaseChannel(mChannel);
}

bool NPAudioChannel::PrepareAudio(const _r3aSoundInfo* info) {
    UnprepareAudio();
    return r3aSoundPrepareChannel(mChannel, info) == 0;
}

void NPAudioChannel::UnprepareAudio() {
    if (GetCurrentEntry() <= 0) {
        return;
    }
    if (IsActive(GetState())) {
        Stop();
    }
    r3aSoundUnPrepareChannel(mChannel);
}

void NPAudioChannel::Play(bool loop) {
    mLastPlayTime = NextPlayTime();
    r3aSoundChannelPlay(mChannel, loop);
}

// Takes no new stamp, so a resumed channel keeps its place in the start order.
void NPAudioChannel::Resume() {
    r3aSoundChannelPlay(mChannel, r3aSoundGetLoop(mChannel));
}

void NPAudioChannel::Stop() {
    r3aSoundChannelStop(mChannel);
}

int32_t NPAudioChannel::GetState() const {
    return r3aSoundGetState(mChannel);
}

bool NPAudioChannel::IsLooping() const {
    return r3aSoundGetLoop(mChannel);
}

const _r3aSoundInfo* NPAudioChannel::GetCurrentSoundInfo() const {
    return r3aSoundGetCurrentInfo(mChannel);
}

int32_t NPAudioChannel::GetCurrentEntry() const {
    return r3a::SoundGetCurrentEntry(mChannel);
}

void NPAudioChannel::Update() {
    r3aSoundUpdateBuffer(mChannel);
}

void NPAudioChannel::SetVolumn(uint32_t volume) {
    r3aSetSoundChannelVolume(mChannel, volume);
}
