#pragma once

#include <cstdint>
#include <string>

#include "LocalSaveBase.h"

namespace HalvornGame {

// The best final score of the runs played without the game server, kept in the caches folder so
// that the results page can show it after every offline run and on every later launch (online,
// the server's rank entry holds the best).
class OfflineBestRecord : public LocalSaveBase {
public:
    static constexpr const char* kFileName = "OfflineBest.dat";

    std::string GetSavedPathName() const override { return kFileName; }
    uint32_t GetDataVersion() const override { return 1; }
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

    uint32_t GetBest() const { return mBest; }
    // Reads the saved best (0 when there is none or it cannot be read), raises it to finalScore
    // when that is higher and saves it then; returns the best after this run.
    uint32_t RecordRun(uint32_t finalScore);

private:
    uint32_t mBest = 0;
};

} // namespace HalvornGame
