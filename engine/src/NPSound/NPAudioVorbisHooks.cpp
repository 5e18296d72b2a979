#include "NPAudioVorbisHooks.h"

#include <vorbis/vorbisfile.h>

#include "r3aFile.h"

namespace {

size_t ReadHook(void* buffer, size_t size, size_t count, void* source) {
    return r3aFileRead(buffer, size, count, static_cast<r3aFile*>(source));
}

int SeekHook(void* source, ogg_int64_t offset, int whence) {
    return _r3aFileSeek64_wrap(static_cast<r3aFile*>(source), offset, whence);
}

int CloseHook(void* source) {
    return r3aFileClose(static_cast<r3aFile*>(source));
}

long TellHook(void* source) {
    return static_cast<long>(r3aFileTell(static_cast<r3aFile*>(source)));
}

} // namespace

extern "C" int _r3aFileSeek64_wrap(r3aFile* file, int64_t offset, int whence) {
    if (file == nullptr) {
        return -1;
    }
    return r3aFileSeek(file, offset, whence) == 0 ? 0 : -1;
}

extern "C" int ov_open_r3a(r3aFile* file, OggVorbis_File* vf, const char* initial, long initialBytes) {
    const ov_callbacks callbacks = {ReadHook, SeekHook, CloseHook, TellHook};
    return ov_open_callbacks(file, vf, initial, initialBytes, callbacks);
}

extern "C" int ov_r3aFileOpen(const char* path, OggVorbis_File* vf) {
    r3aFile* file = r3aFileOpen(path, "rb", R3A_UPDATE_FOLDER);
    if (file == nullptr) {
        return -1;
    }
    const int result = ov_open_r3a(file, vf, nullptr, 0);
    if (result != 0) {
        r3aFileClose(file);
    }
    return result;
}
