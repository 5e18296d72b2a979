/*
 * Defines the al* and alc* functions itself and passes each call on to an OpenAL library opened at
 * run time. Every forwarder asks OpenAL() for a table of function pointers; the loader behind it
 * opens the library and fills the table from the HOST_OPENAL_FUNCTIONS list. The table is used
 * only when all the listed functions were found. Otherwise the forwarders get nullptr and answer
 * with a failure value or do nothing, so callers need no separate check for a missing library.
 */
#include "HostOpenAL.h"

#include "HostLazyLibrary.h"
#include "HostLog.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

// The OpenAL functions the program calls.
#define HOST_OPENAL_FUNCTIONS(X)                                                                             \
    X(alcGetString)                                                                                          \
    X(alcOpenDevice)                                                                                         \
    X(alcCloseDevice)                                                                                        \
    X(alcCreateContext)                                                                                      \
    X(alcDestroyContext)                                                                                     \
    X(alcMakeContextCurrent)                                                                                 \
    X(alGetError)                                                                                            \
    X(alGenSources)                                                                                          \
    X(alDeleteSources)                                                                                       \
    X(alIsSource)                                                                                            \
    X(alGenBuffers)                                                                                          \
    X(alDeleteBuffers)                                                                                       \
    X(alIsBuffer)                                                                                            \
    X(alBufferData)                                                                                          \
    X(alSourcei)                                                                                             \
    X(alSourcef)                                                                                             \
    X(alGetSourcei)                                                                                          \
    X(alSourcePlay)                                                                                          \
    X(alSourceStop)                                                                                          \
    X(alSourceRewind)

namespace host {

namespace {

// The soname the development package links against: the ABI these declarations describe.
constexpr const char* kOpenALLibrary = "libopenal.so.1";

// One pointer per listed function, typed from its declaration in the OpenAL headers, so
// X(alSourcePlay) becomes a member alSourcePlay with the type of &::alSourcePlay. The leading ::
// picks the global function rather than the member of the same name. A newly used OpenAL function
// needs both an entry in the list, which adds its slot and its lookup, and a forwarder below.
struct OpenALFunctions {
#define HOST_OPENAL_SLOT(name) decltype(&::name) name = nullptr;
    HOST_OPENAL_FUNCTIONS(HOST_OPENAL_SLOT)
#undef HOST_OPENAL_SLOT
};

// The library's name: the installed one, or a test's (read and written under gOpenAL's lock).
const char* gOpenALName = kOpenALLibrary;
LazyLibrary<OpenALFunctions> gOpenAL;
// The functions found by the last load, for the life of the process: devices, contexts, sources
// and buffers live in the library.
OpenALFunctions gOpenALFound;

const OpenALFunctions* LoadOpenAL() {
    // RTLD_NOW makes an unresolved function in the library fail here, where it can be handled,
    // instead of at a later call. RTLD_LOCAL keeps the library's own al* names, which are the same
    // as the forwarders' names, from being offered to libraries loaded later.
    void* library = dlopen(gOpenALName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        Log("Sound: cannot open %s (%s); sound is off", gOpenALName, dlerror());
        return nullptr;
    }
    // The table is static, so the returned pointer needs no freeing. It is cleared before it is
    // filled, so that a second load, after a test has chosen another library, keeps no pointer
    // from the first. That load rewrites the table in place, under anyone still holding the
    // pointer.
    OpenALFunctions* functions = &gOpenALFound;
    *functions = OpenALFunctions();
    bool ok = true;
// The lookup stands left of && so that it runs for every name even after one has failed; with ok
// first, the first missing function would end the search. One miss leaves ok false to the end.
#define HOST_OPENAL_FIND(name) ok = LibraryFunction(library, #name, functions->name) && ok;
    HOST_OPENAL_FUNCTIONS(HOST_OPENAL_FIND)
#undef HOST_OPENAL_FIND
    if (!ok) {
        Log("Sound: %s lacks functions this program calls; sound is off", gOpenALName);
        // A partly filled table is never handed out, so the forwarders test only the table pointer
        // and not the single slots.
        return nullptr;
    }
    return functions;
}

// The library's functions, opening it on first use; nullptr when it cannot be used.
const OpenALFunctions* OpenAL() {
    return gOpenAL.Get(&LoadOpenAL);
}

} // namespace

bool OpenALLoaded() {
    return gOpenAL.Loaded();
}

void UseOpenALLibraryForTesting(const char* name) {
    // Only the pointer is kept, not the text: name must stay valid for as long as a load may still
    // read it, as a string literal does.
    gOpenAL.Forget([name] { gOpenALName = name != nullptr ? name : kOpenALLibrary; });
}

} // namespace host

// Without the library no device is listed or opened, so no context, source or buffer can exist:
// what asks for one gets none, and what acts on one does nothing.
extern "C" {

// Without the library this gives nullptr, not an empty string, so a caller must test the result
// before reading it as text or as a device list.
const ALCchar* alcGetString(ALCdevice* device, ALCenum parameter) {
    const host::OpenALFunctions* al = host::OpenAL();
    // The call through al reaches the library's function; the unqualified name would call this
    // forwarder again without end.
    return al != nullptr ? al->alcGetString(device, parameter) : nullptr;
}

ALCdevice* alcOpenDevice(const ALCchar* name) {
    const host::OpenALFunctions* al = host::OpenAL();
    return al != nullptr ? al->alcOpenDevice(name) : nullptr;
}

ALCboolean alcCloseDevice(ALCdevice* device) {
    const host::OpenALFunctions* al = host::OpenAL();
    return al != nullptr ? al->alcCloseDevice(device) : ALC_FALSE;
}

ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes) {
    const host::OpenALFunctions* al = host::OpenAL();
    return al != nullptr ? al->alcCreateContext(device, attributes) : nullptr;
}

void alcDestroyContext(ALCcontext* context) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alcDestroyContext(context);
    }
}

// Without the library even a nullptr context, which normally just releases the current one, gives
// ALC_FALSE.
ALCboolean alcMakeContextCurrent(ALCcontext* context) {
    const host::OpenALFunctions* al = host::OpenAL();
    return al != nullptr ? al->alcMakeContextCurrent(context) : ALC_FALSE;
}

// Reports an error without the library, so a caller that checks after alGenSources or alBufferData
// sees a failure and not AL_NO_ERROR. The library clears its error when it is read, but this
// answer repeats at each call: a loop that reads until AL_NO_ERROR would not end while no library
// is loaded.
ALenum alGetError(void) {
    const host::OpenALFunctions* al = host::OpenAL();
    return al != nullptr ? al->alGetError() : AL_INVALID_OPERATION;
}

// Without the library the sources array is left unwritten; the caller must set it beforehand or
// check alGetError before using the names.
void alGenSources(ALsizei count, ALuint* sources) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alGenSources(count, sources);
    }
}

void alDeleteSources(ALsizei count, const ALuint* sources) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alDeleteSources(count, sources);
    }
}

ALboolean alIsSource(ALuint source) {
    const host::OpenALFunctions* al = host::OpenAL();
    return al != nullptr ? al->alIsSource(source) : AL_FALSE;
}

// As with alGenSources, the buffers array keeps its earlier contents when there is no library.
void alGenBuffers(ALsizei count, ALuint* buffers) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alGenBuffers(count, buffers);
    }
}

void alDeleteBuffers(ALsizei count, const ALuint* buffers) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alDeleteBuffers(count, buffers);
    }
}

ALboolean alIsBuffer(ALuint buffer) {
    const host::OpenALFunctions* al = host::OpenAL();
    return al != nullptr ? al->alIsBuffer(buffer) : AL_FALSE;
}

void alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei bytes, ALsizei frequency) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alBufferData(buffer, format, data, bytes, frequency);
    }
}

void alSourcei(ALuint source, ALenum parameter, ALint value) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alSourcei(source, parameter, value);
    }
}

void alSourcef(ALuint source, ALenum parameter, ALfloat value) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alSourcef(source, parameter, value);
    }
}

// Without the library value is not written, so a caller reads back whatever it put there before
// the call; give it a starting value that means "not playing" when asking for a state.
void alGetSourcei(ALuint source, ALenum parameter, ALint* value) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alGetSourcei(source, parameter, value);
    }
}

void alSourcePlay(ALuint source) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alSourcePlay(source);
    }
}

void alSourceStop(ALuint source) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alSourceStop(source);
    }
}

void alSourceRewind(ALuint source) {
    if (const host::OpenALFunctions* al = host::OpenAL()) {
        al->alSourceRewind(source);
    }
}

} // extern "C"
