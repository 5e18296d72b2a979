#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>

namespace testpeers {

/// The results a part of the game-server peer answers its commands with: 0 unless a test scripted
/// another for the command.
class PeerScriptedResults {
public:
    explicit PeerScriptedResults(std::initializer_list<uint32_t> commands) : mCommands(commands) {}

    /// Scripts the result of cmdId; false (and nothing kept) for a command of another part.
    bool Set(uint32_t cmdId, int32_t result) {
        if (mCommands.count(cmdId) == 0) {
            return false;
        }
        mResults[cmdId] = result;
        return true;
    }
    bool IsScripted(uint32_t cmdId) const { return mResults.count(cmdId) != 0; }
    int32_t Of(uint32_t cmdId) const {
        const auto it = mResults.find(cmdId);
        return it != mResults.end() ? it->second : 0;
    }

private:
    std::set<uint32_t> mCommands;
    std::map<uint32_t, int32_t> mResults;
};

} // namespace testpeers
