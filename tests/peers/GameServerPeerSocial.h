#pragma once

#include "GameServerPeerCodec.h"
#include "PeerScriptedResults.h"

#include <cstdint>

namespace testpeers {

/// The social requests as the game-server peer answers them for the demo account: the nearby
/// ranking request (304, {0, gender filter}), the removal of the position (308, one byte) and the
/// seen-by-all flags of achievements (702, a count of at most 13 then id and flag pairs), each
/// answered with its scripted result (0 unless scripted); and the notes' mail requests: deleting
/// mails (202, a count of at most 100 then the ids; each id answered with result 0); marking a note
/// read (208) has no answer. The demo has no nearby players, so no player
/// pushes follow. A request that does not read whole is not answered.
class GameServerPeerSocial {
public:
    static constexpr uint32_t kNearbyRankCmd = 304;
    static constexpr uint32_t kClearPositionCmd = 308;
    static constexpr uint32_t kAchieveFlagCmd = 702;
    static constexpr uint32_t kMaxAchieveFlags = 13;
    static constexpr uint32_t kDeleteMailsCmd = 202;
    static constexpr uint32_t kMaxDeletedMails = 100;

    void Enable() { mEnabled = true; }
    /// The result of cmdId (one of the three above; any other is refused with false).
    bool SetResult(uint32_t cmdId, int32_t result);
    /// The answer to a request of cmdId with body; false when this part of the peer has none.
    bool Answer(uint32_t cmdId, const Bytes& body, uint32_t& replyCmd, Bytes& reply);

private:
    bool mEnabled = false;
    PeerScriptedResults mResults{kNearbyRankCmd, kClearPositionCmd, kAchieveFlagCmd, kDeleteMailsCmd};
};

} // namespace testpeers
