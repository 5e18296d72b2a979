#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace HalvornGame {

// Frames the game drops on one connection, counted by kind: the first of each kind is logged as it
// comes and the rest only counted, their numbers logged when the connection ends. A server (or
// anything posing as one) that floods the game with frames it cannot use then costs two lines a
// kind, not one a frame.
class DroppedFrameTally {
public:
    // Kinds told apart on one connection; frames of further kinds are counted together.
    static constexpr size_t kMaxKinds = 64;

    // Counts one frame of kind; true when it is the first of its kind on this connection (the
    // caller then logs it in full).
    bool Count(const std::string& kind);
    // Logs each kind dropped more than once with its count, for who, and starts a new connection.
    void Flush(const char* who);
    // Frames counted since the last Flush.
    uint64_t Total() const { return mTotal; }

private:
    std::map<std::string, uint64_t> mCounts;
    uint64_t mOthers = 0;
    uint64_t mTotal = 0;
};

} // namespace HalvornGame
