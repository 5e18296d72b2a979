#include "GameServerPeerSocial.h"

namespace testpeers {

namespace {

constexpr size_t kSocialFlagEntryBytes = 8;

} // namespace

bool GameServerPeerSocial::SetResult(uint32_t cmdId, int32_t result) {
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
            if (body.size() != 1) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mResults.Of(cmdId));
            break;
        case kAchieveFlagCmd: {
            if (body.size() < 4) {
                return false;
            }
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
            if (count > kMaxDeletedMails || body.size() != 4 + size_t(count) * 8) {
                return false;
            }
            reply.clear();
            GameServerPeerCodec::PutText(reply, "");
            GameServerPeerCodec::PutU32(reply, count);
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* at = body.data() + 4 + size_t(i) * 8;
                const uint64_t id =
                    (uint64_t(GameServerPeerCodec::GetU32(at)) << 32) | GameServerPeerCodec::GetU32(at + 4);
                GameServerPeerCodec::PutU64(reply, id);
                GameServerPeerCodec::PutU32(reply, 0);
            }
            break;
        }
        default:
            return false;
    }
    replyCmd = cmdId + 1;
    return true;
}

} // namespace testpeers
