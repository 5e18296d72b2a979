#pragma once

#include <cstdint>

/// Software decoder for PVRTC (first generation) at 2 and 4 bits per pixel, for GL drivers that
/// cannot sample the format. Pure functions of their arguments; safe from any thread.
class NPPVRTCDecoder {
public:
    /// Bytes of one level: 64-bit words in a grid of at least 2 x 2 words (one word covers 4 x 4
    /// pixels at 4 bits per pixel, 8 x 4 at 2 bits per pixel). 0 for a size the format cannot
    /// hold (zero, or not a power of two).
    static uint64_t LevelBytes(uint32_t width, uint32_t height, bool twoBit);

    /// Decodes one level of width x height pixels from LevelBytes(width, height, twoBit) bytes of
    /// data into RGBA 8-8-8-8 rows, top row first. With opaque set (the RGB variants) every alpha
    /// is 255. False, with nothing written, when the size is not one LevelBytes accepts.
    static bool DecodeLevel(const uint8_t* data, uint32_t width, uint32_t height, bool twoBit, bool opaque,
                            uint8_t* rgba);
};
