#pragma once

#include <cstdint>

#include "NPObjectRef.h"

struct _r3aSoundInfo;
struct r3aSoundChannel;

/// One playable channel of the sound layer, remembering when its last play started.
class NPAudioChannel : public NPObjectRef {
public:
    NPAudioChannel();
    ~NPAudioChannel() override;
    NPAudioChannel(const NPAudioChannel&) = delete;
    NPAudioChannel& operator=(const NPAudioChannel&) = delete;

    /// Stops and releases the sound the channel holds, then prepares it with info (an upload).
    bool PrepareAudio(const _r3aSoundInfo* info);
    /// Stops and releases the sound the channel holds, if any.
    void UnprepareAudio();
    /// Records the start time, then plays.
    void Play(bool loop);
    /// Plays again with the loop flag of the last play.
    void Resume();
    void Stop();
    /// R3A_SOUND_STATE_*.
    int32_t GetState() const;
    /// Whether the sound held was last played in a loop.
    bool IsLooping() const;
    /// The description of the sound held, null when none (see r3aSoundGetCurrentInfo).
    const _r3aSoundInfo* GetCurrentSoundInfo() const;
    /// The entry number of the sound held, 0 when none.
    int32_t GetCurrentEntry() const;
    /// Marks a sound that ran out as stopped.
    void Update();
    void SetVolumn(uint32_t volume);
    /// When the last play started, in microseconds of a monotonic clock; 0 before any play.
    int64_t GetLastPlayTime() const { return mLastPlayTime; }

private:
    r3aSoundChannel* mChannel; // owned
    int64_t mLastPlayTime = 0;
};
