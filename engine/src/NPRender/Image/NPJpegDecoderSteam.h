#pragma once

#include <cstdint>

class NPStream;

/// Adapts an engine stream to the JPEG decoder's input: the decoder pulls bytes through read.
/// Holds only the stream pointer (not owned), so it may sit in the decoder's plain-C state.
class NPJpegDecoderSteam {
public:
    explicit NPJpegDecoderSteam(NPStream* stream) : mStream(stream) {}

    /// Copies up to maximum bytes into buffer and returns how many the stream delivered; sets
    /// endOfFile when it delivered none.
    uint32_t read(uint8_t* buffer, uint32_t maximum, bool* endOfFile);

private:
    NPStream* mStream;
};
