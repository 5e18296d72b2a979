#include "NPAudioVorbisHooks.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>

#include "NPAudioReader.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace {

// The decoder sees the file only up to the end of its last Ogg page. Anything after that (padding,
// a tag, garbage) is never read: a seekable stream would otherwise be searched backwards from the
// file's end for its last page, which takes minutes on a file padded to hundreds of megabytes.
struct BoundedFile {
    r3aFile* file;
    int64_t end;
};

constexpr size_t kPageHeaderBytes = 27;

// The end of the run of whole Ogg pages that starts the file; 0 when it does not start with one.
// Only page headers and segment tables are read: bodies are skipped by their declared lengths,
// so the cost is a few hundred bytes a page. ended tells whether the run's last page is whole and
// marks the end of its stream: a file cut at a page boundary still decodes, only shorter.
int64_t OggPagesEnd(r3aFile* file, bool& ended) {
    constexpr uint8_t kEndOfStream = 0x04;
    ended = false;
    const int64_t fileSize = r3aFileGetSize(file);
    int64_t pos = 0;
    while (fileSize - pos >= static_cast<int64_t>(kPageHeaderBytes)) {
        uint8_t header[kPageHeaderBytes + 255];
        if (r3aFileSeek(file, pos, 0) != 0 ||
            NPAudioReader::ReadFile(file, header, kPageHeaderBytes) != kPageHeaderBytes ||
            !std::equal(header, header + 4, "OggS") || header[4] != 0) {
            break;
        }
        const size_t segments = header[26];
        if (NPAudioReader::ReadFile(file, header + kPageHeaderBytes, segments) != segments) {
            // A last page cut short: the decoder may still use what is there.
            pos = fileSize;
            ended = false;
            break;
        }
        int64_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += header[kPageHeaderBytes + i];
        }
        const int64_t next = pos + static_cast<int64_t>(kPageHeaderBytes + segments) + body;
        ended = (header[5] & kEndOfStream) != 0 && next <= fileSize;
        pos = std::min(fileSize, next);
    }
    r3aFileSeek(file, 0, 0);
    return pos;
}

size_t ReadHook(void* buffer, size_t size, size_t count, void* source) {
    auto* bounded = static_cast<BoundedFile*>(source);
    const int64_t left = bounded->end - r3aFileTell(bounded->file);
    if (size == 0 || left <= 0) {
        return 0;
    }
    const size_t items = std::min(count, static_cast<size_t>(left) / size);
    return NPAudioReader::ReadFile(bounded->file, buffer, items * size) / size;
}

int SeekHook(void* source, ogg_int64_t offset, int whence) {
    auto* bounded = static_cast<BoundedFile*>(source);
    if (whence == SEEK_END) {
        return _r3aFileSeek64_wrap(bounded->file, bounded->end + offset, SEEK_SET);
    }
    return _r3aFileSeek64_wrap(bounded->file, offset, whence);
}

int CloseHook(void* source) {
    auto* bounded = static_cast<BoundedFile*>(source);
    const int result = r3aFileClose(bounded->file);
    delete bounded;
    return result;
}

long TellHook(void* source) {
    return static_cast<long>(r3aFileTell(static_cast<BoundedFile*>(source)->file));
}

} // namespace

extern "C" int _r3aFileSeek64_wrap(r3aFile* file, int64_t offset, int whence) {
    if (file == nullptr) {
        return -1;
    }
    return r3aFileSeek(file, offset, whence) == 0 ? 0 : -1;
}

extern "C" int ov_open_r3a(r3aFile* file, OggVorbis_File* vf, const char* initial, long initialBytes) {
    if (file == nullptr) {
        return OV_EREAD;
    }
    bool ended = false;
    const int64_t end = OggPagesEnd(file, ended);
    // A download cut short would play a shortened sound for good; the shipped one serves instead.
    if (!ended && r3a::IsUpdateCopy(file)) {
        r3aLog("NPAudioVorbisHooks: the stream is cut short (its last page does not end it)");
        return OV_EREAD;
    }
    auto* bounded = new BoundedFile{file, end};
    const ov_callbacks callbacks = {ReadHook, SeekHook, CloseHook, TellHook};
    const int result = ov_open_callbacks(bounded, vf, initial, initialBytes, callbacks);
    if (result != 0) {
        // The library does not close a source it failed to open: the file stays the caller's.
        delete bounded;
    }
    return result;
}

extern "C" int ov_r3aFileOpen(const char* path, OggVorbis_File* vf) {
    int result = -1;
    // A downloaded stream that does not open gives way to the shipped one.
    r3a::ReadWithShippedFallback(path, "not a readable Ogg Vorbis stream", [&] {
        r3aFile* file = r3aFileOpen(path, "rb", R3A_UPDATE_FOLDER);
        if (file == nullptr) {
            result = -1;
            return false;
        }
        result = ov_open_r3a(file, vf, nullptr, 0);
        if (result != 0) {
            r3aFileClose(file);
        }
        return result == 0;
    });
    return result;
}
