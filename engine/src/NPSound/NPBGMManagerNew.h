#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>

#include "NPAudioEntryTable.h"
#include "NPObjectRef.h"

class NPAudioChannel;
class NPAudioChannelCache;

/// Music: entries registered by path and played by number. Each entry is uploaded once into a
/// preserved channel that stays bound to it; an entry that gets none keeps its samples and plays
/// from the one pool channel. While the audio resources are acquired a music thread wakes
/// periodically to mark pool sounds that ran out as stopped; it starts with the pool's first sound
/// (or earlier, at StartThread), since starting a thread costs a good fraction of a millisecond
/// that the game's start-up spends where it has time to spare.
class NPBGMManagerNew : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPoolSize = 1;
    static constexpr int32_t kPreservedSize = 5;

    /// Acquires the audio resources at once.
    NPBGMManagerNew();
    ~NPBGMManagerNew() override;
    NPBGMManagerNew(const NPBGMManagerNew&) = delete;
    NPBGMManagerNew& operator=(const NPBGMManagerNew&) = delete;

    /// Decodes path and registers it; the entry number, or -1 when the file cannot be read or every
    /// number is taken. A path still registered keeps its number and channel (it is read again only
    /// when no channel holds its samples); a description left by RemovePreservedBGM is dropped.
    int16_t AddPreservedBGM(const std::string& path);
    /// Gives the number back and destroys the channel bound to it.
    void RemovePreservedBGM(int16_t entry);
    /// Plays the entry; a paused one plays on. Nothing for -1, a free number or while released.
    void Play(int16_t entry, bool loop);
    /// Plays the entry's preserved channel at the manager's volume; false when it has none.
    bool PlayPreserved(int16_t entry, bool loop);
    void StopAll();
    void StopAllPreserved();
    /// Stores the volume (100 = full gain) and applies it to every channel.
    void SetAllVolumn(uint32_t volume);
    /// Applies the volume to the preserved channels without storing it.
    void SetAllVolumnPreserved(uint32_t volume);
    /// A paused pool channel of the entry plays on; false when there is none.
    bool Resume(int16_t entry);
    bool ResumePreserved(int16_t entry);
    void Update(float dt);

    /// Creates the channels (when not acquired); the music thread starts later.
    void AcquireAudioResource();
    /// Starts the music thread unless it was started (or tried) since the resources were acquired;
    /// false when nothing was tried (also while released).
    bool StartThread();
    /// Ends the music thread, then destroys every channel (when acquired). Entries stay.
    void ReleaseAudioResource();

    bool IsAcquired() const { return mAcquired; }
    uint32_t GetVolume() const { return mVolume; }
    /// Null while released.
    NPAudioChannelCache* GetChannelCache() const { return mCache.get(); }
    const NPAudioEntryTable& GetEntries() const { return mEntries; }
    /// How long the music thread sleeps between updates; takes effect at the next acquire.
    void SetThreadPeriod(std::chrono::milliseconds period) { mThreadPeriod = period; }
    /// Wake-ups of the music thread since the manager was made.
    uint64_t GetThreadWakeCount() const { return mThreadWakes.load(); }
    bool IsThreadRunning() const { return mThreadStarted; }

private:
    static void* ThreadEntry(void* manager);
    void ThreadMain();
    /// A second add of a registered path; the number, or -1 when the file cannot be read again.
    int32_t AddAgain(int32_t number, const std::string& path);
    /// Uploads the entry into a preserved channel when one is free, then frees its samples.
    void BindPreserved(int32_t number);
    /// Releases any pool channel still holding an entry whose description is going away.
    void DropPoolChannels(int32_t entry);

    uint32_t mVolume = 100;
    NPAudioEntryTable mEntries;
    std::unique_ptr<NPAudioChannelCache> mCache;

    bool mAcquired = false;
    pthread_t mThread{};
    bool mThreadStarted = false;
    // A start was tried since the last acquire (it may have failed).
    bool mThreadTried = false;
    // What the running thread works on; set before it starts, unchanged until it was joined.
    NPAudioChannelCache* mThreadCache = nullptr;
    std::chrono::milliseconds mThreadRunPeriod{300};
    std::mutex mThreadMutex;
    std::condition_variable mThreadWake;
    bool mStop = false; // guarded by mThreadMutex
    std::atomic<uint64_t> mThreadWakes{0};
    std::chrono::milliseconds mThreadPeriod{300};
};
