#pragma once

#include <cstdint>

// Vorbis file access through the engine's file layer, so that Ogg Vorbis sounds are read through
// the update overlay like every other file.

struct r3aFile;
struct OggVorbis_File;

extern "C" {

/// ov_open_callbacks over an open engine file, which the library sees only up to the end of the
/// Ogg pages it starts with (trailing bytes are never read). On success the stream owns the file
/// and ov_clear closes it; on failure the caller still owns it.
int ov_open_r3a(r3aFile* file, OggVorbis_File* vf, const char* initial, long initialBytes);
/// Opens path through the update folder and the stream on it. 0 on success; -1 when the path does
/// not open; otherwise the library's error, after closing the file.
int ov_r3aFileOpen(const char* path, OggVorbis_File* vf);
/// The library's seek callback: -1 without a handle, else 0 or -1 as the seek went.
int _r3aFileSeek64_wrap(r3aFile* file, int64_t offset, int whence);

} // extern "C"
