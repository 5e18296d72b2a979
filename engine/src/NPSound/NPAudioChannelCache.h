#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class NPAudioChannel;

/// The channels of one manager: a pool that any entry borrows from and preserved channels that
/// each stay bound to one entry. Owns every channel; elements are filled on first use, pool
/// elements with channels made with the cache.
///
/// Only the main thread changes the cache. The music thread may walk the pool at the same time
/// (GetPoolChannel), which is why pool elements are published atomically; pool channels are never
/// destroyed before the cache itself.
class NPAudioChannelCache {
public:
    NPAudioChannelCache(int32_t poolSize, int32_t preservedSize);
    ~NPAudioChannelCache();
    NPAudioChannelCache(const NPAudioChannelCache&) = delete;
    NPAudioChannelCache& operator=(const NPAudioChannelCache&) = delete;

    /// The first pool channel holding entry that is ready or stopped (replay without upload).
    NPAudioChannel* getReplayReadyChannel(int32_t entry);
    /// The first empty pool element gets a new channel; else, among the channels not playing, the
    /// one whose last play started most recently; null when every channel plays.
    NPAudioChannel* getLRUIdleChannel(int32_t entry);
    /// The first empty pool element gets a new channel; else the channel started most recently.
    NPAudioChannel* getLRUChannel(int32_t entry);
    NPAudioChannel* getPreservedChannel(int32_t entry);
    /// The preserved channel holding entry, else a fresh one in place of one holding no sound or
    /// in the first empty element; null when every element holds another entry.
    NPAudioChannel* addPreservedChannel(int32_t entry);
    /// Destroys the preserved channel holding entry.
    void freePreservedChannel(int32_t entry);

    int32_t GetPoolSize() const { return mPoolSize; }
    int32_t GetPreservedSize() const { return mPreservedSize; }
    /// Pool element i, null while empty. Safe from the music thread.
    NPAudioChannel* GetPoolChannel(int32_t i) const;
    /// Resumes the first paused pool channel playing entry; false when there is none.
    bool ResumePoolEntry(int16_t entry);
    NPAudioChannel* GetPreservedChannelAt(int32_t i) const;

private:
    NPAudioChannel* CreatePoolChannel(int32_t i);

    std::unique_ptr<std::atomic<NPAudioChannel*>[]> mPool; // owns what it points at
    std::vector<std::unique_ptr<NPAudioChannel>> mPreserved;
    /// Pool element i's channel until the element takes it.
    std::vector<std::unique_ptr<NPAudioChannel>> mSpare;
    int32_t mPoolSize;
    int32_t mPreservedSize;
};
