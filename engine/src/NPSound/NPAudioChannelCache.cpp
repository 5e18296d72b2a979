/*
 * Hands out channels in two ways: pool channels, chosen by entry, state and start stamp, and
 * preserved channels, found by the entry they hold. What a channel is bound to is read from the
 * channel itself, so one handed out fresh matches no entry until the caller prepares it. Pool
 * channels start in mSpare, move once to mPool and stay there until the destructor, so a pointer
 * to one lasts as long as the cache.
 */
#include "NPAudioChannelCache.h"

#include "NPAudioChannel.h"
#include "r3aSound.h"

namespace {
int32_t NonNegative(int32_t n) {
    return n > 0 ? n : 0;
}
} // namespace

// The initialisers read the parameters rather than mPoolSize and mPreservedSize, since those
// members are declared last and are not set yet at this point.
NPAudioChannelCache::NPAudioChannelCache(int32_t poolSize, int32_t preservedSize)
    : mPool(new std::atomic<NPAudioChannel*>[static_cast<size_t>(NonNegative(poolSize))]),
      mPreserved(static_cast<size_t>(NonNegative(preservedSize))), mPoolSize(NonNegative(poolSize)),
      mPreservedSize(NonNegative(preservedSize)) {
    // The pool's channels are made now, while the manager acquires its resources, and an element
    // takes its own on first use: an effect first heard in the middle of a run then costs no
    // allocation. The element stays empty until then, so the choice of channel is unchanged.
    mSpare.reserve(static_cast<size_t>(mPoolSize));
    for (int32_t i = 0; i < mPoolSize; ++i) {
        mPool[i].store(nullptr);
        mSpare.push_back(std::make_unique<NPAudioChannel>());
    }
}

NPAudioChannelCache::~NPAudioChannelCache() {
    // Deletes just the channels that elements have taken; those still in mSpare, and the preserved
    // ones, go with their own unique_ptrs.
    for (int32_t i = 0; i < mPoolSize; ++i) {
        delete mPool[i].exchange(nullptr);
    }
}

NPAudioChannel* NPAudioChannelCache::GetPoolChannel(int32_t i) const {
    return i >= 0 && i < mPoolSize ? mPool[i].load(std::memory_order_acquire) : nullptr;
}

NPAudioChannel* NPAudioChannelCache::GetPreservedChannelAt(int32_t i) const {
    return i >= 0 && i < mPreservedSize ? mPreserved[static_cast<size_t>(i)].get() : nullptr;
}

// Call once per element, while it is empty: mSpare[i] is null afterwards, and a second call would
// publish null.
NPAudioChannel* NPAudioChannelCache::CreatePoolChannel(int32_t i) {
    NPAudioChannel* channel = mSpare[static_cast<size_t>(i)].release();
    // Release pairs with the acquire in GetPoolChannel: a thread that sees the pointer also sees
    // the finished channel.
    mPool[i].store(channel, std::memory_order_release);
    return channel;
}

NPAudioChannel* NPAudioChannelCache::getReplayReadyChannel(int32_t entry) {
    if (entry <= 0) {
        return nullptr;
    }
    for (int32_t i = 0; i < mPoolSize; ++i) {
        NPAudioChannel* channel = GetPoolChannel(i);
        if (channel == nullptr || channel->GetCurrentEntry() != entry) {
            continue;
        }
        const int32_t state = channel->GetState();
        if (state == R3A_SOUND_STATE_READY || state == R3A_SOUND_STATE_STOPPED) {
            return channel;
        }
    }
    return nullptr;
}

// An empty element ends the walk at once, even if an idle channel came before it. Paused channels
// count as candidates. With start stamps 10, 30 and 20, none of them playing, the one at 30 is
// returned.
NPAudioChannel* NPAudioChannelCache::getLRUIdleChannel(int32_t) {
    NPAudioChannel* best = nullptr;
    for (int32_t i = 0; i < mPoolSize; ++i) {
        NPAudioChannel* channel = GetPoolChannel(i);
        if (channel == nullptr) {
            return CreatePoolChannel(i);
        }
        if (channel->GetState() == R3A_SOUND_STATE_PLAYING) {
            continue;
        }
        if (best == nullptr || channel->GetLastPlayTime() > best->GetLastPlayTime()) {
            best = channel;
        }
    }
    return best;
}

// Playing channels are candidates too, so the result may still be sounding; it is null only for a
// pool of size 0.
NPAudioChannel* NPAudioChannelCache::getLRUChannel(int32_t) {
    NPAudioChannel* best = nullptr;
    for (int32_t i = 0; i < mPoolSize; ++i) {
        NPAudioChannel* channel = GetPoolChannel(i);
        if (channel == nullptr) {
            return CreatePoolChannel(i);
        }
        if (best == nullptr || channel->GetLastPlayTime() > best->GetLastPlayTime()) {
            best = channel;
        }
    }
    return best;
}

NPAudioChannel* NPAudioChannelCache::getPreservedChannel(int32_t entry) {
    if (entry <= 0) {
        return nullptr;
    }
    for (auto& channel : mPreserved) {
        if (channel && channel->GetCurrentEntry() == entry) {
            return channel.get();
        }
    }
    return nullptr;
}

NPAudioChannel* NPAudioChannelCache::addPreservedChannel(int32_t entry) {
    if (entry <= 0) {
        return nullptr;
    }
    for (auto& channel : mPreserved) {
        if (!channel) {
            continue;
        }
        if (channel->GetCurrentEntry() == entry) {
            return channel.get();
        }
        if (channel->GetCurrentEntry() <= 0) {
            // The assignment destroys the soundless channel, so pointers taken to it earlier are
            // no longer valid.
            channel = std::make_unique<NPAudioChannel>();
            return channel.get();
        }
    }
    for (auto& channel : mPreserved) {
        if (!channel) {
            channel = std::make_unique<NPAudioChannel>();
            return channel.get();
        }
    }
    return nullptr;
}

void NPAudioChannelCache::freePreservedChannel(int32_t entry) {
    if (entry <= 0) {
        return;
    }
    for (auto& channel : mPreserved) {
        if (channel && channel->GetCurrentEntry() == entry) {
            channel.reset();
            return;
        }
    }
}

bool NPAudioChannelCache::ResumePoolEntry(int16_t entry) {
    if (entry <= 0) {
        return false;
    }
    for (int32_t i = 0; i < GetPoolSize(); ++i) {
        NPAudioChannel* channel = GetPoolChannel(i);
        if (channel != nullptr && channel->GetCurrentEntry() == entry &&
            channel->GetState() == R3A_SOUND_STATE_PAUSED) {
            channel->Resume();
            return true;
        }
    }
    return false;
}
