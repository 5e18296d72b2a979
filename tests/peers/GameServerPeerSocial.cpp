/*
 * Answers the social commands of a client and builds the notification bodies and demo neighbours
 * that go with them. Answer picks a branch by command, and each branch checks the whole body
 * before it writes the reply, so a refused request leaves both outputs untouched. Scripted results
 * come from mResults, and setting one also turns the answers on. Notes are the only requests that
 * leave state behind: AnswerNote stores the accepted ones and numbers them.
 */
#include "GameServerPeerSocial.h"
#include "PeerFieldReader.h"

#include <algorithm>

namespace testpeers {

namespace {

constexpr size_t kSocialFlagEntryBytes = 8;
constexpr uint32_t kNoteMailType = 4;
constexpr uint32_t kNoteBlobCut = 1;
constexpr uint32_t kNoteBodyType = 1;
constexpr uint32_t kNoteBlobCapacity = 1024;

} // namespace

Bytes GameServerPeerSocial::NearbyGoneBody(const std::vector<std::string>& openIds) {
    // The count written first has to match the names that follow, so the list is capped before
    // either is written; ids beyond the cap are dropped.
    const size_t count = std::min<size_t>(openIds.size(), kMaxNearbyGone);
    Bytes out;
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        GameServerPeerCodec::PutText(out, openIds[i].substr(0, 63));
    }
    return out;
}

Bytes GameServerPeerSocial::NearbyReloadBody(uint32_t value) {
    Bytes out;
    GameServerPeerCodec::PutU32(out, value);
    return out;
}

std::vector<PeerRankPlayer> GameServerPeerSocial::DemoNeighbours(uint32_t count,
                                                                 const std::string& pictureBase) {
    std::vector<PeerRankPlayer> players;
    for (uint32_t i = 1; i <= count; ++i) {
        PeerRankPlayer player;
        // The padding keeps ids 1 to 99 the same length, near01 to near99, so they sort as text in
        // number order.
        player.openId = (i < 10 ? "near0" : "near") + std::to_string(i);
        player.nickName = "Neighbour " + std::to_string(i);
        // The cap at 30 keeps the unsigned subtraction from wrapping: neighbour 1 has 29000,
        // neighbour 30 has 0, and later ones stay at 0. The second score rises instead, 500 per
        // place, so the two scores order the neighbours in opposite ways.
        player.scores = {30000 - 1000 * std::min<uint32_t>(i, 30), 500 * i, 0};
        player.bestRecord = player.scores[0];
        if (i == 1) {
            // {id, kind, value, medal level, flag}: the role, mount and pet counters, medals of
            // three levels, a cumulative count and a locked medal that others' cards leave out.
            player.achievements = {{0, 0, 3, 0, 0},  {1, 0, 2, 0, 0},         {2, 0, 4, 0, 0},
                                   {4, 1, 7, 4, 0},  {6, 1, 3, 2, 0},         {8, 1, 1, 1, 0},
                                   {11, 0, 10001, 0, 0}, {7, 1, 0, 0, 0}};
        }
        if (!pictureBase.empty()) {
            player.headUrl = pictureBase + "/" + player.openId;
        }
        players.push_back(player);
    }
    return players;
}

bool GameServerPeerSocial::SetResult(uint32_t cmdId, int32_t result) {
    // A command that mResults does not take is refused before mEnabled changes, so a failed call
    // does not turn the answers on.
    if (!mResults.Set(cmdId, result)) {
        return false;
    }
    mEnabled = true;
    return true;
}

bool GameServerPeerSocial::Answer(uint32_t cmdId, const Bytes& body, uint32_t& replyCmd, Bytes& reply) {
    if (!mEnabled) {
        return false;
    }
    switch (cmdId) {
        case kNearbyRankCmd:
            // {0, gender filter 0 to 2}; answered with two values and the result.
            if (body.size() != 8 || GameServerPeerCodec::GetU32(body.data()) != 0 ||
                GameServerPeerCodec::GetU32(body.data() + 4) > 2) {
                return false;
            }
            reply.clear();
            GameServerPeerCodec::PutU32(reply, 0);
            GameServerPeerCodec::PutU32(reply, 0);
            GameServerPeerCodec::PutU32(reply, static_cast<uint32_t>(mResults.Of(cmdId)));
            break;
        case kClearPositionCmd:
            // Only the length is checked; the value of the single byte does not affect the answer.
            if (body.size() != 1) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mResults.Of(cmdId));
            break;
        case kAchieveFlagCmd: {
            if (body.size() < 4) {
                return false;
            }
            // Read as signed so that 0xFFFFFFFF becomes -1 and is refused. A count of 0 with a
            // body of exactly 4 bytes is accepted, and the entries themselves are not looked at.
            const int32_t count = static_cast<int32_t>(GameServerPeerCodec::GetU32(body.data()));
            if (count < 0 || static_cast<uint32_t>(count) > kMaxAchieveFlags ||
                body.size() != 4 + static_cast<size_t>(count) * kSocialFlagEntryBytes) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mResults.Of(cmdId));
            break;
        }
        case kDeleteMailsCmd: {
            // The reply: an empty text, the count, then {mail id, result 0} per id.
            if (body.size() < 4) {
                return false;
            }
            const uint32_t count = GameServerPeerCodec::GetU32(body.data());
            // The cap comes first and the length must then match exactly: two ids need 20 bytes.
            // This is what keeps the reads in the loop below inside the body.
            if (count > kMaxDeletedMails || body.size() != 4 + size_t(count) * 8) {
                return false;
            }
            reply.clear();
            GameServerPeerCodec::PutText(reply, "");
            GameServerPeerCodec::PutU32(reply, count);
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* at = body.data() + 4 + size_t(i) * 8;
                // The high word comes first on the wire, so the two halves are joined in that
                // order.
                const uint64_t id =
                    (uint64_t(GameServerPeerCodec::GetU32(at)) << 32) | GameServerPeerCodec::GetU32(at + 4);
                GameServerPeerCodec::PutU64(reply, id);
                GameServerPeerCodec::PutU32(reply, 0);
            }
            break;
        }
        case kSendNoteCmd:
            // The note has its own reader because its fields vary in length, so no size check on
            // the body could stand in for reading it through.
            if (!AnswerNote(body, reply)) {
                return false;
            }
            break;
        default:
            return false;
    }
    replyCmd = cmdId + 1;
    return true;
}

// Reads a note in two layers, the outer mail fields and then the message packed inside the blob,
// and both must be used up to the last byte. The stored note takes its receiver from the outer
// layer and everything else from the blob; the outer sender name, text and two values are read
// only to move past them.
bool GameServerPeerSocial::AnswerNote(const Bytes& body, Bytes& reply) {
    PeerFieldReader fields(body.data(), body.size());
    PeerSentNote note;
    uint32_t mailType = 0, value1 = 0, value2 = 0, blobSize = 0;
    std::string senderName, text;
    const uint8_t* blob = nullptr;
    // The calls run in wire order and stop at the first failure, so reordering them would misread
    // the fields. The blob size is held to its capacity before the bytes are taken.
    if (!fields.Text(note.receiver, 64) || !fields.U32(mailType) || !fields.U32(value1) ||
        !fields.U32(value2) || !fields.Text(senderName, 128) || !fields.Text(text, 1024) ||
        !fields.U32(blobSize) || blobSize > kNoteBlobCapacity || !fields.Take(blobSize, blob) ||
        !fields.AtEnd() || mailType != kNoteMailType) {
        return false;
    }
    // The blob: the cut version, then the message body packed whole.
    PeerFieldReader message(blob, blobSize);
    uint32_t cut = 0, bodyType = 0, param = 0;
    if (!message.U32(cut) || cut != kNoteBlobCut || !message.U32(bodyType) || bodyType != kNoteBodyType ||
        !message.U32(param) || !message.U32(note.senderValue) || !message.Text(note.senderName, 128) ||
        !message.Text(note.message, 256) || !message.Text(note.senderPicture, 512) || !message.AtEnd()) {
        return false;
    }
    // A nonzero scripted result still gets a full reply, but with mail id 0 and count 0; the note
    // is not stored and no id is used up.
    const int32_t result = mResults.Of(kSendNoteCmd);
    uint64_t mailId = 0;
    uint64_t taken = 0;
    if (result == 0) {
        mailId = mNextNoteId++;
        mNotes.push_back(note);
        // Counted after the note is stored, so it includes this one: the third accepted note to
        // the same receiver reports 3.
        taken = static_cast<uint64_t>(
            std::count_if(mNotes.begin(), mNotes.end(),
                          [&note](const PeerSentNote& sent) { return sent.receiver == note.receiver; }));
    }
    reply.clear();
    GameServerPeerCodec::PutU32(reply, static_cast<uint32_t>(result));
    GameServerPeerCodec::PutU64(reply, mailId);
    GameServerPeerCodec::PutText(reply, note.receiver);
    GameServerPeerCodec::PutU64(reply, taken);
    return true;
}

} // namespace testpeers
