#pragma once

#include <cstdint>

namespace HalvornGame {

class DataContainer;

/// Baseline JPEG encoding of RGBA pixels into a DataContainer, for the photos the game shares.
class JpegEncoder {
public:
    /// Appends the JPEG of width x height RGBA pixels (alpha ignored) to out: baseline, one pass,
    /// 2 x 2 chroma subsampling, quality 1..100 (clamped). bottomUp says the rows are stored
    /// bottom row first, as a GL read-back gives them. The output grows as the encoder writes, so
    /// any size fits (the headers of a tiny picture outweigh its pixels). False, with out as it
    /// was, for no pixels, a zero size, a size JPEG cannot hold or an encoder failure.
    static bool EncodeRGBA(const uint8_t* rgba, uint32_t width, uint32_t height, int quality, bool bottomUp,
                           DataContainer& out);

    /// The largest width or height a JPEG can hold.
    static constexpr uint32_t kMaxDimension = 65500;
};

} // namespace HalvornGame
