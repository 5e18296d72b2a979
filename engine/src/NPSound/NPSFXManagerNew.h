#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NPAudioEntryTable.h"
#include "NPObjectRef.h"

class NPAudioChannel;
class NPAudioChannelCache;

/// Sound effects: entries registered by path, kept decoded in memory and played by number on one
/// of ten pooled channels. With all ten playing, the effect started most recently gives way.
class NPSFXManagerNew : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPoolSize = 10;
    static constexpr int32_t kPreservedSize = 2;

    /// Acquires the audio resources at once.
    NPSFXManagerNew();
    ~NPSFXManagerNew() override;
    NPSFXManagerNew(const NPSFXManagerNew&) = delete;
    NPSFXManagerNew& operator=(const NPSFXManagerNew&) = delete;

    /// The entry number of path, registering (decoding) it when new; -1 when it cannot be read or
    /// every number is taken. Every sound is decoded whole, whatever streamed says.
    int16_t AddSFX(const std::string& path, int32_t streamed);
    /// Plays the entry; a paused one plays on. Nothing for -1, a free number or while released.
    void Play(int16_t entry, bool loop);
    /// Stops every channel playing (or pausing) the entry.
    void Stop(int16_t entry);
    void StopAll();
    /// Sets the volume of the channels holding the entry now; the next play uses the manager's.
    void SetVolumn(int16_t entry, uint32_t volume);
    /// A paused channel of the entry plays on; false when there is none.
    bool Resume(int16_t entry);
    /// Marks effects that ran out as stopped. Once per frame.
    void Update(float dt);

    void AcquireAudioResource();
    /// Destroys every channel. Entries keep their samples and upload again at their next play.
    void ReleaseAudioResource();

    bool IsAcquired() const { return mCache != nullptr; }
    /// Null while released.
    NPAudioChannelCache* GetChannelCache() const { return mCache.get(); }
    const NPAudioEntryTable& GetEntries() const { return mEntries; }

private:
    uint32_t mVolume = 100;
    NPAudioEntryTable mEntries;
    std::unique_ptr<NPAudioChannelCache> mCache;
};
