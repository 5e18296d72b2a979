#pragma once

#include "GameServerPeerCodec.h"
#include "PeerScriptedResults.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testpeers {

/// The social requests as the game-server peer answers them for the demo account: the nearby
/// ranking request (304, {0, gender filter}), the removal of the position (308, one byte) and the
/// seen-by-all flags of achievements (702, a count of at most 13 then id and flag pairs), each
/// answered with its scripted result (0 unless scripted); and the notes' mail requests: deleting
/// mails (202, a count of at most 100 then the ids; each id answered with result 0); marking a note
/// read (208) has no answer; a note to a nearby player (200, mail type 4 whose blob is cut 1 and
/// a message body) is answered by 201 {result, new mail id from 9001, receiver, notes taken for
/// that receiver}. The demo has no nearby players of its own; the nearby pushes below
/// (313 players, 315 players gone, 317 list reloaded) are sent by script. A request that does not
/// read whole is not answered.
/// A note the peer took (200 of mail type 4): the receiver and the message mail's body.
struct PeerSentNote {
    std::string receiver;
    uint32_t senderValue = 0;
    std::string senderName;
    std::string message;
    std::string senderPicture;
};

class GameServerPeerSocial {
public:
    static constexpr uint32_t kNearbyRankCmd = 304;
    static constexpr uint32_t kClearPositionCmd = 308;
    static constexpr uint32_t kAchieveFlagCmd = 702;
    static constexpr uint32_t kMaxAchieveFlags = 13;
    static constexpr uint32_t kDeleteMailsCmd = 202;
    static constexpr uint32_t kMaxDeletedMails = 100;
    static constexpr uint32_t kSendNoteCmd = 200;
    static constexpr uint32_t kNearbyPlayersNotify = 313;
    static constexpr uint32_t kNearbyGoneNotify = 315;
    static constexpr uint32_t kNearbyReloadNotify = 317;
    static constexpr uint32_t kMaxNearbyGone = 30;

    /// The players-gone push (315): the count, then each open id as a text of at most 63
    /// characters; at most 30 ids are written.
    static Bytes NearbyGoneBody(const std::vector<std::string>& openIds);
    /// The reload push (317): its one value.
    static Bytes NearbyReloadBody(uint32_t value);
    /// count demo neighbours near01, near02, ... named "Neighbour N", best classic scores falling
    /// from 30000 by 1000 a place (also their cards' best-score records), the first with achievements, each picture under pictureBase + "/near0N" when pictureBase is
    /// not empty.
    static std::vector<PeerRankPlayer> DemoNeighbours(uint32_t count, const std::string& pictureBase = "");

    void Enable() { mEnabled = true; }
    /// The result of cmdId (one of the three above; any other is refused with false).
    bool SetResult(uint32_t cmdId, int32_t result);
    /// The answer to a request of cmdId with body; false when this part of the peer has none.
    bool Answer(uint32_t cmdId, const Bytes& body, uint32_t& replyCmd, Bytes& reply);
    /// The notes taken with result 0, in order.
    const std::vector<PeerSentNote>& SentNotes() const { return mNotes; }

private:
    bool mEnabled = false;
    bool AnswerNote(const Bytes& body, Bytes& reply);

    PeerScriptedResults mResults{kNearbyRankCmd, kClearPositionCmd, kAchieveFlagCmd, kDeleteMailsCmd,
                                 kSendNoteCmd};
    std::vector<PeerSentNote> mNotes;
    uint64_t mNextNoteId = 9001;
};

} // namespace testpeers
