/*
 * Counts dropped frames by kind in a map of bounded size; Count tells its caller when a frame
 * deserves a log line, and Flush prints the sums and zeroes all counters.
 */
#include "DroppedFrameTally.h"

#include "r3aLog.h"

namespace HalvornGame {

bool DroppedFrameTally::Count(const std::string& kind) {
    ++mTotal;
    auto found = mCounts.find(kind);
    if (found != mCounts.end()) {
        ++found->second;
        return false;
    }
    if (mCounts.size() >= kMaxKinds) {
        ++mOthers;
        // True once past the cap: with 64 kinds held, the first further frame returns true, the
        // next false.
        return mOthers == 1;
    }
    mCounts.emplace(kind, 1);
    return true;
}

void DroppedFrameTally::Flush(const char* who) {
    for (const auto& entry : mCounts) {
        if (entry.second > 1) {
            r3aLog("%s: %llu frames dropped on this connection: %s", who,
                   static_cast<unsigned long long>(entry.second), entry.first.c_str());
        }
    }
    if (mOthers > 0) {
        r3aLog("%s: %llu frames of further kinds dropped on this connection", who,
               static_cast<unsigned long long>(mOthers));
    }
    mCounts.clear();
    mOthers = 0;
    mTotal = 0;
}

} // namespace HalvornGame
