#pragma once

#include "NPImageBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace HalvornGame {

// What a picture's side file records: when it was saved, its extension and its size in bytes.
struct UserImageInfo {
    // The extensions a cached picture may have; ".un" is a body that is no known picture.
    static constexpr const char* kExts[] = {".gif", ".bmp", ".png", ".jpg", ".un"};
    // A side file is three short lines; anything longer is not one.
    static constexpr uint32_t kMaxSideFileBytes = 64;

    std::string uin;
    std::string url;
    std::string ext;
    int32_t saveTime = 0;
    int32_t size = -1; // -1: unknown

    // The side file's text: the save time, the extension and the size, each line ended by a line
    // feed; a negative size leaves the third line empty.
    static std::string Format(int32_t saveTime, const std::string& ext, int32_t size);
    // Reads a side file's text into saveTime, ext and size; false, with out unchanged, unless the
    // first line is a time, the second a known extension and the third a size or empty (-1).
    static bool Parse(const std::string& text, UserImageInfo& out);
    // The extension the first two bytes of a body name (".un" for anything else, also for a body
    // under two bytes); reads at most two bytes.
    static const char* ExtOfBody(const uint8_t* body, uint32_t length);
    // The width and height a picture's header announces (PNG, JPEG, GIF, BMP), read from the
    // first bytes of its file without decoding anything; false when the bytes give no size.
    static bool PictureSize(const uint8_t* head, size_t length, uint32_t& width, uint32_t& height);
    // How many bytes of a file PictureSize may need: a JPEG's size follows its leading segments.
    static constexpr size_t kMaxHeadBytes = npimage::kMaxHeadBytes;
};

} // namespace HalvornGame
