#include "NPBGMManagerNew.h"

#include "NPAudioChannel.h"
#include "NPAudioChannelCache.h"
#include "NPAudioLoader.h"
#include "m3ethread.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPBGMManagerNew, NPObjectRef)

NPBGMManagerNew::NPBGMManagerNew() {
    AcquireAudioResource();
}

NPBGMManagerNew::~NPBGMManagerNew() {
    ReleaseAudioResource();
}

int16_t NPBGMManagerNew::AddPreservedBGM(const std::string& path) {
    if (NPAudioLoader::sInstance == nullptr || !NPAudioLoader::sInstance->ReadAudioFileSupport(path)) {
        r3aLog("NPBGMManagerNew: no reader for %s", path.c_str());
        return -1;
    }
    const int32_t previous = mEntries.FindByName(path);
    if (previous > 0 && mEntries.IsTaken(previous)) {
        return static_cast<int16_t>(AddAgain(previous, path));
    }
    // A description left behind by RemovePreservedBGM: its number is free, so it is dropped and
    // the music registered afresh.
    if (previous > 0) {
        mEntries.Discard(previous);
    }
    std::unique_ptr<NPAudioEntry> loaded = NPAudioEntryTable::Load(path);
    if (!loaded) {
        return -1;
    }
    const int32_t number = mEntries.Store(std::move(loaded), path);
    if (number < 0) {
        r3aLog("NPBGMManagerNew: no free entry for %s", path.c_str());
        return -1;
    }
    // A pool channel may still hold an older sound under this number.
    DropPoolChannels(number);
    BindPreserved(number);
    return static_cast<int16_t>(number);
}

int32_t NPBGMManagerNew::AddAgain(int32_t number, const std::string& path) {
    // Registering the same music twice keeps its number and its channel: a second number or a
    // second preserved channel for one sound would never be given back.
    if (mCache && mCache->getPreservedChannel(number) != nullptr) {
        return number;
    }
    // No channel holds it (the resources were released and acquired again, or every preserved
    // channel was taken when it was added). Samples already uploaded and freed are read again.
    if (mEntries.Get(number)->info.data == nullptr) {
        std::unique_ptr<NPAudioEntry> loaded = NPAudioEntryTable::Load(path);
        if (!loaded) {
            return -1;
        }
        DropPoolChannels(number);
        mEntries.Replace(number, std::move(loaded), path);
    }
    BindPreserved(number);
    return number;
}

void NPBGMManagerNew::BindPreserved(int32_t number) {
    NPAudioEntry* entry = mEntries.Get(number);
    NPAudioChannel* channel = mCache ? mCache->addPreservedChannel(number) : nullptr;
    // Uploaded once: from now on the entry plays from its channel's buffer. Without a preserved
    // channel the samples stay, so that the entry can still play from the pool.
    if (entry != nullptr && channel != nullptr && channel->PrepareAudio(&entry->info)) {
        entry->FreeSamples();
    }
}

void NPBGMManagerNew::RemovePreservedBGM(int16_t entry) {
    if (entry <= 0) {
        return;
    }
    mEntries.FreeNumber(entry);
    if (mCache) {
        mCache->freePreservedChannel(entry);
    }
    DropPoolChannels(entry);
}

void NPBGMManagerNew::DropPoolChannels(int32_t entry) {
    if (!mCache) {
        return;
    }
    for (int32_t i = 0; i < mCache->GetPoolSize(); ++i) {
        NPAudioChannel* channel = mCache->GetPoolChannel(i);
        if (channel != nullptr && channel->GetCurrentEntry() == entry) {
            channel->UnprepareAudio();
        }
    }
}

void NPBGMManagerNew::Play(int16_t entry, bool loop) {
    if (!mEntries.IsTaken(entry) || !mCache) {
        return;
    }
    if (Resume(entry)) {
        return;
    }
    if (PlayPreserved(entry, loop)) {
        return;
    }
    NPAudioChannel* channel = mCache->getReplayReadyChannel(entry);
    if (channel == nullptr) {
        // Only a sound that still has its samples can be uploaded to a pool channel.
        const NPAudioEntry* stored = mEntries.Get(entry);
        if (stored == nullptr || stored->info.data == nullptr) {
            return;
        }
        channel = mCache->getLRUIdleChannel(entry);
        if (channel == nullptr) {
            channel = mCache->getLRUChannel(entry);
            if (channel == nullptr) {
                return;
            }
            channel->Stop();
        }
        if (channel->GetCurrentEntry() != entry && !channel->PrepareAudio(&stored->info)) {
            return;
        }
    }
    // The thread watches the pool: it is needed from the pool's first sound on.
    StartThread();
    channel->SetVolumn(mVolume);
    channel->Play(loop);
}

bool NPBGMManagerNew::PlayPreserved(int16_t entry, bool loop) {
    NPAudioChannel* channel = mCache ? mCache->getPreservedChannel(entry) : nullptr;
    if (channel == nullptr) {
        return false;
    }
    channel->SetVolumn(mVolume);
    channel->Play(loop);
    return true;
}

void NPBGMManagerNew::StopAll() {
    if (!mCache) {
        return;
    }
    for (int32_t i = 0; i < mCache->GetPoolSize(); ++i) {
        if (NPAudioChannel* channel = mCache->GetPoolChannel(i)) {
            channel->Stop();
        }
    }
    StopAllPreserved();
}

void NPBGMManagerNew::StopAllPreserved() {
    if (!mCache) {
        return;
    }
    for (int32_t i = 0; i < mCache->GetPreservedSize(); ++i) {
        if (NPAudioChannel* channel = mCache->GetPreservedChannelAt(i)) {
            channel->Stop();
        }
    }
}

void NPBGMManagerNew::SetAllVolumn(uint32_t volume) {
    mVolume = volume;
    if (!mCache) {
        return;
    }
    for (int32_t i = 0; i < mCache->GetPoolSize(); ++i) {
        if (NPAudioChannel* channel = mCache->GetPoolChannel(i)) {
            channel->SetVolumn(volume);
        }
    }
    SetAllVolumnPreserved(volume);
}

void NPBGMManagerNew::SetAllVolumnPreserved(uint32_t volume) {
    if (!mCache) {
        return;
    }
    for (int32_t i = 0; i < mCache->GetPreservedSize(); ++i) {
        if (NPAudioChannel* channel = mCache->GetPreservedChannelAt(i)) {
            channel->SetVolumn(volume);
        }
    }
}

bool NPBGMManagerNew::Resume(int16_t entry) {
    return mCache && mCache->ResumePoolEntry(entry);
}

bool NPBGMManagerNew::ResumePreserved(int16_t entry) {
    NPAudioChannel* channel = mCache ? mCache->getPreservedChannel(entry) : nullptr;
    if (channel == nullptr || channel->GetState() != R3A_SOUND_STATE_PAUSED) {
        return false;
    }
    channel->Resume();
    return true;
}

void NPBGMManagerNew::Update(float) {}

void NPBGMManagerNew::AcquireAudioResource() {
    if (mAcquired) {
        return;
    }
    mCache = std::make_unique<NPAudioChannelCache>(kPoolSize, kPreservedSize);
    {
        std::lock_guard<std::mutex> lock(mThreadMutex);
        mStop = false;
    }
    mThreadCache = mCache.get();
    mThreadRunPeriod = mThreadPeriod;
    mAcquired = true;
}

bool NPBGMManagerNew::StartThread() {
    if (!mAcquired || mThreadTried) {
        return false;
    }
    mThreadTried = true;
    mThreadStarted = m3ethread_create(&mThread, nullptr, &NPBGMManagerNew::ThreadEntry, this) == 0;
    if (!mThreadStarted) {
        // Music still plays; only a pool sound that ran out is noticed later (at its next play).
        r3aLog("NPBGMManagerNew: cannot start the music thread");
    }
    return true;
}

void NPBGMManagerNew::ReleaseAudioResource() {
    if (!mAcquired) {
        return;
    }
    if (mThreadStarted) {
        {
            std::lock_guard<std::mutex> lock(mThreadMutex);
            mStop = true;
        }
        // Woken at once rather than at the end of its period, so a pause does not wait for it.
        mThreadWake.notify_all();
        pthread_join(mThread, nullptr);
        mThreadStarted = false;
    }
    mThreadTried = false;
    mThreadCache = nullptr;
    mCache.reset();
    mAcquired = false;
}

void* NPBGMManagerNew::ThreadEntry(void* manager) {
    static_cast<NPBGMManagerNew*>(manager)->ThreadMain();
    return nullptr;
}

void NPBGMManagerNew::ThreadMain() {
    std::unique_lock<std::mutex> lock(mThreadMutex);
    while (!mStop) {
        const auto deadline = std::chrono::steady_clock::now() + mThreadRunPeriod;
        mThreadWake.wait_until(lock, deadline, [this] { return mStop; });
        if (mStop) {
            break;
        }
        lock.unlock();
        mThreadWakes.fetch_add(1);
        for (int32_t i = 0; i < mThreadCache->GetPoolSize(); ++i) {
            if (NPAudioChannel* channel = mThreadCache->GetPoolChannel(i)) {
                channel->Update();
            }
        }
        lock.lock();
    }
}
