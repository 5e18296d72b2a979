/*
 * Feeds the JPEG decoder from an engine stream; a null stream reads as ended.
 */
#include "NPJpegDecoderSteam.h"

#include "NPStream.h"

uint32_t NPJpegDecoderSteam::read(uint8_t* buffer, uint32_t maximum, bool* endOfFile) {
    const uint32_t got = mStream != nullptr ? mStream->Read(buffer, maximum) : 0;
    if (endOfFile != nullptr) {
        *endOfFile = got == 0;
    }
    return got;
}
