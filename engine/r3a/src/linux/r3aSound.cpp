#include "r3aSound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <mutex>
#include <string>

#include "r3aLog.h"

namespace {

// The channel's own bookkeeping state, beside the one the library reports.
constexpr int32_t kOwnUnprepared = 1;
constexpr int32_t kOwnPrepared = 2;
constexpr int32_t kOwnPlaying = 4;
constexpr int32_t kOwnStopped = 16;

ALCdevice* gDevice = nullptr;
ALCcontext* gContext = nullptr;
std::atomic<bool> gInitialized{false};
std::atomic<bool> gNoDevice{false};

// Serialises preparation, release, play, stop and update between the main thread and the music
// thread. Recursive because an update stops the channel it examines. It lives for the whole
// process, so a channel operation can never meet a destroyed lock.
std::recursive_mutex& SoundMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

bool IsKnownFormat(uint32_t format) {
    return format == R3A_SOUND_FORMAT_MONO8 || format == R3A_SOUND_FORMAT_MONO16 ||
           format == R3A_SOUND_FORMAT_STEREO8 || format == R3A_SOUND_FORMAT_STEREO16;
}

} // namespace

struct r3aSoundChannel {
    ALuint source = 0;
    ALuint buffer = 0;
    bool loop = false;
    int32_t state = kOwnUnprepared;
    _r3aSoundInfo info{}; // own copy; entry > 0 while the channel holds a sound
    std::string name;     // what info.name points at
};

namespace {

constexpr size_t kChannelNameReserve = 128;

bool HasValidSource(const r3aSoundChannel* channel) {
    return channel != nullptr && channel->source != 0 && gInitialized.load() && alIsSource(channel->source);
}

void DeleteObjects(r3aSoundChannel* channel) {
    if (gInitialized.load()) {
        if (channel->source != 0 && alIsSource(channel->source)) {
            alSourceStop(channel->source);
            alSourcei(channel->source, AL_BUFFER, 0);
            alSourceRewind(channel->source);
            alDeleteSources(1, &channel->source);
        }
        if (channel->buffer != 0 && alIsBuffer(channel->buffer)) {
            alDeleteBuffers(1, &channel->buffer);
        }
    }
    channel->source = 0;
    channel->buffer = 0;
}

} // namespace

extern "C" int r3aSoundInitialize(void) {
    std::lock_guard<std::recursive_mutex> lock(SoundMutex());
    if (gInitialized.load()) {
        return 0;
    }
    if (gNoDevice.load()) {
        r3aLog("r3aSound: no sound device wanted, sound is off");
        return 1;
    }
    // The first output device the system lists; the list is a run of NUL-terminated names.
    const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    if (names == nullptr || names[0] == '\0') {
        r3aLog("r3aSound: no sound output device, sound is off");
        return 1;
    }
    ALCdevice* device = alcOpenDevice(names);
    if (device == nullptr) {
        r3aLog("r3aSound: cannot open sound device \"%s\", sound is off", names);
        return 1;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        alcCloseDevice(device);
        r3aLog("r3aSound: cannot create a sound context, sound is off");
        return 1;
    }
    alcMakeContextCurrent(context);
    gDevice = device;
    gContext = context;
    gInitialized.store(true);
    return 0;
}

extern "C" void r3aSoundTerminate(void) {
    std::lock_guard<std::recursive_mutex> lock(SoundMutex());
    if (!gInitialized.load()) {
        return;
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(gContext);
    alcCloseDevice(gDevice);
    gContext = nullptr;
    gDevice = nullptr;
    gInitialized.store(false);
}

extern "C" r3aSoundChannel* r3aSoundCreateChannel(void) {
    auto* channel = new r3aSoundChannel();
    // A pooled channel takes one sound after another; room for a usual file name from the start
    // keeps each change of sound from allocating its copy of the name.
    channel->name.reserve(kChannelNameReserve);
    return channel;
}

extern "C" void r3aSoundReleaseChannel(r3aSoundChannel* channel) {
    if (channel == nullptr) {
        return;
    }
    r3aSoundUnPrepareChannel(channel);
    delete channel;
}

extern "C" int r3aSoundPrepareChannel(r3aSoundChannel* channel, const _r3aSoundInfo* info) {
    if (channel == nullptr || info == nullptr) {
        return 1;
    }
    std::lock_guard<std::recursive_mutex> lock(SoundMutex());
    if (channel->info.entry > 0 || channel->source != 0) {
        r3aSoundUnPrepareChannel(channel);
    }
    if (gInitialized.load()) {
        if (info->data == nullptr || info->size == 0 || info->frequency == 0 ||
            !IsKnownFormat(info->format)) {
            r3aLog("r3aSound: entry %d has no playable samples", static_cast<int>(info->entry));
            return 1;
        }
        alGetError();
        alGenSources(1, &channel->source);
        alGenBuffers(1, &channel->buffer);
        alBufferData(channel->buffer, static_cast<ALenum>(info->format), info->data,
                     static_cast<ALsizei>(info->size), static_cast<ALsizei>(info->frequency));
        alSourcei(channel->source, AL_BUFFER, static_cast<ALint>(channel->buffer));
        alSourceRewind(channel->source);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            DeleteObjects(channel);
            r3aLog("r3aSound: the device refused entry %d (error 0x%x)", static_cast<int>(info->entry),
                   static_cast<unsigned>(error));
            return 1;
        }
    }
    // The copy lets the channel describe its sound after the caller freed or replaced its own.
    channel->info = *info;
    channel->info.data = nullptr;
    channel->name = info->name != nullptr ? info->name : "";
    channel->info.name = channel->name.c_str();
    channel->state = kOwnPrepared;
    return 0;
}

extern "C" int r3aSoundUnPrepareChannel(r3aSoundChannel* channel) {
    if (channel == nullptr) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(SoundMutex());
    DeleteObjects(channel);
    channel->info = _r3aSoundInfo{};
    channel->name.clear();
    channel->loop = false;
    channel->state = kOwnUnprepared;
    return 0;
}

extern "C" int r3aSoundChannelPlay(r3aSoundChannel* channel, bool loop) {
    // Locked, unlike the library call alone would need: an update that saw the previous run end
    // must not stop the run started here.
    std::lock_guard<std::recursive_mutex> lock(SoundMutex());
    if (!HasValidSource(channel)) {
        return 1;
    }
    channel->loop = loop;
    alSourcei(channel->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(channel->source);
    channel->state = kOwnPlaying;
    return 0;
}

extern "C" int r3aSoundChannelStop(r3aSoundChannel* channel) {
    std::lock_guard<std::recursive_mutex> lock(SoundMutex());
    if (!HasValidSource(channel)) {
        return 1;
    }
    alSourceStop(channel->source);
    channel->state = kOwnStopped;
    return 0;
}

extern "C" int32_t r3aSoundGetState(r3aSoundChannel* channel) {
    if (!HasValidSource(channel)) {
        return R3A_SOUND_STATE_NONE;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
    switch (state) {
        case AL_INITIAL: {
            ALint buffer = 0;
            alGetSourcei(channel->source, AL_BUFFER, &buffer);
            return buffer != 0 ? R3A_SOUND_STATE_READY : R3A_SOUND_STATE_INITIAL;
        }
        case AL_PLAYING:
            return R3A_SOUND_STATE_PLAYING;
        case AL_PAUSED:
            return R3A_SOUND_STATE_PAUSED;
        case AL_STOPPED:
            return R3A_SOUND_STATE_STOPPED;
        default:
            return R3A_SOUND_STATE_NONE;
    }
}

extern "C" bool r3aSoundGetLoop(r3aSoundChannel* channel) {
    return HasValidSource(channel) && channel->loop;
}

extern "C" const _r3aSoundInfo* r3aSoundGetCurrentInfo(r3aSoundChannel* channel) {
    if (channel == nullptr || channel->info.entry <= 0) {
        return nullptr;
    }
    return &channel->info;
}

extern "C" void r3aSetSoundChannelVolume(r3aSoundChannel* channel, uint32_t volume) {
    if (HasValidSource(channel)) {
        alSourcef(channel->source, AL_GAIN, static_cast<ALfloat>(volume) / 100.0f);
    }
}

extern "C" void r3aSoundUpdateBuffer(r3aSoundChannel* channel) {
    std::lock_guard<std::recursive_mutex> lock(SoundMutex());
    if (!HasValidSource(channel)) {
        return;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && channel->state != kOwnStopped) {
        r3aSoundChannelStop(channel);
    }
}

namespace r3a {

void SoundSetNoDevice(bool noDevice) {
    gNoDevice.store(noDevice);
}

bool SoundIsInitialized() {
    return gInitialized.load();
}

int32_t SoundGetCurrentEntry(r3aSoundChannel* channel) {
    if (channel == nullptr) {
        return 0;
    }
    // The music thread never changes what a channel holds, so the main thread reads this unlocked.
    return channel->info.entry > 0 ? channel->info.entry : 0;
}

} // namespace r3a
