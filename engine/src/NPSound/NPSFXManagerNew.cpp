/*
 * Keeps decoded effects in an entry table and plays them by number on a pool of shared channels.
 * Play tries a paused channel of the entry first, then one already holding it, then an idle one,
 * and last takes over a playing one; samples are uploaded only if the chosen channel holds another
 * entry. Channels exist only between AcquireAudioResource and ReleaseAudioResource, and the
 * methods that use them do nothing without the cache. Entry numbers and samples outlast a release.
 */
#include "NPSFXManagerNew.h"

#include "NPAudioChannel.h"
#include "NPAudioChannelCache.h"
#include "NPAudioLoader.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPSFXManagerNew, NPObjectRef)

NPSFXManagerNew::NPSFXManagerNew() {
    AcquireAudioResource();
}

NPSFXManagerNew::~NPSFXManagerNew() {
    ReleaseAudioResource();
}

int16_t NPSFXManagerNew::AddSFX(const std::string& path, int32_t) {
    // The lookup comes before the reader check, so adding a registered path again returns its
    // number without touching the file.
    const int32_t existing = mEntries.FindByName(path);
    if (existing > 0) {
        return static_cast<int16_t>(existing);
    }
    if (NPAudioLoader::sInstance == nullptr || !NPAudioLoader::sInstance->ReadAudioFileSupport(path)) {
        r3aLog("NPSFXManagerNew: no reader for %s", path.c_str());
        return -1;
    }
    // Effects stay decoded while registered: a long one is refused.
    std::unique_ptr<NPAudioEntry> loaded =
        NPAudioEntryTable::Load(path, NPAudioReader::kMaxEffectSampleBytes);
    if (!loaded) {
        return -1;
    }
    const int32_t number = mEntries.Store(std::move(loaded), path);
    if (number < 0) {
        r3aLog("NPSFXManagerNew: no free entry for %s", path.c_str());
        return -1;
    }
    return static_cast<int16_t>(number);
}

void NPSFXManagerNew::Play(int16_t entry, bool loop) {
    if (!mEntries.IsTaken(entry) || !mCache) {
        return;
    }
    // Neither loop nor mVolume is applied on this path: a resumed channel goes on with the
    // settings it had when it was paused.
    if (Resume(entry)) {
        return;
    }
    // A channel still playing the entry does not count as ready, so a second Play during the first
    // normally takes another channel and the two overlap.
    NPAudioChannel* channel = mCache->getReplayReadyChannel(entry);
    if (channel == nullptr) {
        const NPAudioEntry* stored = mEntries.Get(entry);
        if (stored == nullptr) {
            return;
        }
        channel = mCache->getLRUIdleChannel(entry);
        if (channel == nullptr) {
            // Every channel plays: the effect started most recently gives way.
            channel = mCache->getLRUChannel(entry);
            if (channel == nullptr) {
                return;
            }
            channel->Stop();
        }
        // The channel taken over may already hold this entry, and then its buffer is reused. A
        // failed upload ends the play silently.
        if (channel->GetCurrentEntry() != entry && !channel->PrepareAudio(&stored->info)) {
            return;
        }
    }
    channel->SetVolumn(mVolume);
    channel->Play(loop);
}

void NPSFXManagerNew::Stop(int16_t entry) {
    // An empty channel reports entry 0, so 0 must not reach the comparison below.
    if (!mCache || entry <= 0) {
        return;
    }
    // The loop runs through the whole pool because one effect can sound on several channels at
    // once.
    for (int32_t i = 0; i < mCache->GetPoolSize(); ++i) {
        NPAudioChannel* channel = mCache->GetPoolChannel(i);
        if (channel == nullptr || channel->GetCurrentEntry() != entry) {
            continue;
        }
        const int32_t state = channel->GetState();
        if (state == R3A_SOUND_STATE_PLAYING || state == R3A_SOUND_STATE_PAUSED) {
            channel->Stop();
        }
    }
}

void NPSFXManagerNew::StopAll() {
    if (!mCache) {
        return;
    }
    for (int32_t i = 0; i < mCache->GetPoolSize(); ++i) {
        if (NPAudioChannel* channel = mCache->GetPoolChannel(i)) {
            channel->Stop();
        }
    }
}

void NPSFXManagerNew::SetVolumn(int16_t entry, uint32_t volume) {
    if (!mCache || !mEntries.IsTaken(entry)) {
        return;
    }
    for (int32_t i = 0; i < mCache->GetPoolSize(); ++i) {
        NPAudioChannel* channel = mCache->GetPoolChannel(i);
        if (channel != nullptr && channel->GetCurrentEntry() == entry) {
            channel->SetVolumn(volume);
        }
    }
}

bool NPSFXManagerNew::Resume(int16_t entry) {
    return mCache && mCache->ResumePoolEntry(entry);
}

void NPSFXManagerNew::Update(float) {
    if (!mCache) {
        return;
    }
    for (int32_t i = 0; i < mCache->GetPoolSize(); ++i) {
        if (NPAudioChannel* channel = mCache->GetPoolChannel(i)) {
            channel->Update();
        }
    }
}

void NPSFXManagerNew::AcquireAudioResource() {
    // A repeated acquire keeps the existing channels and what they play.
    if (!mCache) {
        mCache = std::make_unique<NPAudioChannelCache>(kPoolSize, kPreservedSize);
    }
}

void NPSFXManagerNew::ReleaseAudioResource() {
    mCache.reset();
}
