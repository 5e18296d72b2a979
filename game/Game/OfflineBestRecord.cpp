/*
 * Keeps the best offline score as four bytes in a fixed order. RecordRun loads the stored value,
 * compares, and saves only a higher one.
 */
#include "OfflineBestRecord.h"

#include "NPBinaryStream.h"
#include "r3aLog.h"

namespace HalvornGame {

bool OfflineBestRecord::DoSerialization(NPBinaryStream* stream, bool read) {
    if (!read) {
        // Low byte first on any machine: 1000 is written as E8 03 00 00.
        const uint8_t bytes[4] = {static_cast<uint8_t>(mBest), static_cast<uint8_t>(mBest >> 8),
                                  static_cast<uint8_t>(mBest >> 16), static_cast<uint8_t>(mBest >> 24)};
        return stream->Write(bytes, 4) == 4;
    }
    uint8_t bytes[4] = {};
    if (stream->Remaining() != 4 || stream->Read(bytes, 4) != 4) {
        return false;
    }
    mBest = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

uint32_t OfflineBestRecord::RecordRun(uint32_t finalScore) {
    // Cleared first, so that after a failed load the run is compared with 0 and not with an
    // earlier value.
    mBest = 0;
    Load();
    if (finalScore > mBest) {
        mBest = finalScore;
        if (!Save()) {
            r3aLog("OfflineBestRecord: the best score %u could not be saved", finalScore);
        }
    }
    return mBest;
}

} // namespace HalvornGame
