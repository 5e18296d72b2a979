#pragma once

#include <cstdint>

// The sound layer: one output device, one context, and channels that each play one fully
// decoded sound from one source and one buffer. The music and effect managers are its only users.

// Sample layouts, numbered as the audio library numbers them.
enum : uint32_t {
    R3A_SOUND_FORMAT_MONO8 = 0x1100,
    R3A_SOUND_FORMAT_MONO16 = 0x1101,
    R3A_SOUND_FORMAT_STEREO8 = 0x1102,
    R3A_SOUND_FORMAT_STEREO16 = 0x1103,
};

enum : uint32_t {
    R3A_SOUND_CODEC_WAV = 0,
    R3A_SOUND_CODEC_OGG = 1,
};

// Channel states as r3aSoundGetState reports them.
enum : int32_t {
    R3A_SOUND_STATE_NONE = 0,    // no channel, or no valid source (also: no device)
    R3A_SOUND_STATE_INITIAL = 1, // a source without a buffer
    R3A_SOUND_STATE_READY = 2,   // a source with a buffer, not started yet
    R3A_SOUND_STATE_PLAYING = 4,
    R3A_SOUND_STATE_PAUSED = 8,
    R3A_SOUND_STATE_STOPPED = 16,
};

/// One decoded sound. Plain data: whoever fills it owns the samples and the name.
struct _r3aSoundInfo {
    char* data;         // PCM samples; null once they were uploaded and freed
    uint32_t size;      // bytes of samples, a whole number of frames
    uint32_t frequency; // frames per second
    uint32_t format;    // R3A_SOUND_FORMAT_*
    uint32_t bits;      // bits per sample: 8 or 16
    uint32_t offset;    // byte offset of the samples in a WAV file, 0 for Ogg Vorbis
    uint32_t channels;  // 1 or 2
    uint32_t byteRate;  // bytes per second
    uint32_t codec;     // R3A_SOUND_CODEC_*
    uint32_t streamed;  // always 0: every sound is decoded whole
    const char* name;   // the file path
    int32_t entry;      // entry number in its manager; a channel holds a sound only while above 0
};

/// A playable channel; opaque. Created by r3aSoundCreateChannel, freed by r3aSoundReleaseChannel.
struct r3aSoundChannel;

extern "C" {

/// Opens the first output device with one context. 0 on success or when already initialised,
/// 1 when there is no device (or none was wanted): every channel operation is then a no-op.
int r3aSoundInitialize(void);
/// Closes the context and the device. Channels must have been released before.
void r3aSoundTerminate(void);

r3aSoundChannel* r3aSoundCreateChannel(void);
/// Unprepares the channel when needed and frees it; null is accepted.
void r3aSoundReleaseChannel(r3aSoundChannel* channel);

/// Copies the description and uploads its samples into a new source and buffer (state ready).
/// Without a device only the description is kept. 0 on success; 1 for a null channel or info,
/// samples missing, or an upload the device refused (the channel then holds nothing).
int r3aSoundPrepareChannel(r3aSoundChannel* channel, const _r3aSoundInfo* info);
/// Deletes the source and buffer and forgets the description. 0.
int r3aSoundUnPrepareChannel(r3aSoundChannel* channel);

/// 1 when the channel has no valid source, else 0.
int r3aSoundChannelPlay(r3aSoundChannel* channel, bool loop);
/// 0 when stopped, 1 when the channel has no valid source.
int r3aSoundChannelStop(r3aSoundChannel* channel);
/// R3A_SOUND_STATE_*, read from the source.
int32_t r3aSoundGetState(r3aSoundChannel* channel);
/// The loop flag of the last play; false without a valid source.
bool r3aSoundGetLoop(r3aSoundChannel* channel);
/// The channel's own copy of the description it was prepared with (its samples pointer cleared);
/// null for a null channel or while it holds no sound. Valid until the channel is unprepared.
const _r3aSoundInfo* r3aSoundGetCurrentInfo(r3aSoundChannel* channel);
/// Gain volume / 100 (100 = full gain).
void r3aSetSoundChannelVolume(r3aSoundChannel* channel, uint32_t volume);
/// Marks a channel whose sound ran out as stopped.
void r3aSoundUpdateBuffer(r3aSoundChannel* channel);

} // extern "C"

namespace r3a {

/// With true, r3aSoundInitialize opens no device (headless runs, --mute). Set before initialising.
void SoundSetNoDevice(bool noDevice);
bool SoundIsInitialized();
/// The entry number of the sound the channel holds, 0 when it holds none.
int32_t SoundGetCurrentEntry(r3aSoundChannel* channel);

} // namespace r3a
