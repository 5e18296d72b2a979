#include "GameServerPeerChallenges.h"

#include <cstring>
#include <utility>
#include <vector>

namespace testpeers {

namespace {

// Fields of the challenge requests, read in order: big-endian u32s and texts as a u32 byte count
// (the text and its NUL, at most the field's capacity) followed by those bytes.
class ChallengeFields {
public:
    explicit ChallengeFields(const Bytes& body) : mBody(body) {}

    bool U32(uint32_t& value) {
        if (mBody.size() - mPos < 4) {
            return false;
        }
        value = GameServerPeerCodec::GetU32(mBody.data() + mPos);
        mPos += 4;
        return true;
    }
    bool Text(std::string& text, uint32_t capacity) {
        uint32_t count = 0;
        if (!U32(count) || count == 0 || count > capacity || mBody.size() - mPos < count) {
            return false;
        }
        const char* at = reinterpret_cast<const char*>(mBody.data() + mPos);
        if (std::memchr(at, '\0', count) != at + count - 1) {
            return false;
        }
        text.assign(at, count - 1);
        mPos += count;
        return true;
    }
    bool AtEnd() const { return mPos == mBody.size(); }

private:
    const Bytes& mBody;
    size_t mPos = 0;
};

constexpr uint32_t kOpenIdCapacity = 64;
constexpr uint32_t kPokeTextCapacity = 128;

} // namespace

bool GameServerPeerChallenges::SetResult(uint32_t cmdId, int32_t result) {
    if (!mResults.Set(cmdId, result)) {
        return false;
    }
    mEnabled = true;
    return true;
}

bool GameServerPeerChallenges::Answer(uint32_t cmdId, const Bytes& body, uint32_t& replyCmd, Bytes& reply) {
    if (!mEnabled) {
        return false;
    }
    ChallengeFields in(body);
    std::string openId;
    uint32_t value = 0;
    switch (cmdId) {
        case kStartCmd:
            // The friend, a value; answered with the result and the new challenge's id.
            if (!in.Text(openId, kOpenIdCapacity) || !in.U32(value) || !in.AtEnd()) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mResults.Of(cmdId));
            GameServerPeerCodec::PutU32(reply, mResults.Of(cmdId) == 0 ? kFirstChallengeId + mStarted++ : 0);
            break;
        case kAcceptCmd:
            // The challenge key; answered with the result and a value.
            if (!in.Text(openId, kOpenIdCapacity) || !in.AtEnd()) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mResults.Of(cmdId));
            GameServerPeerCodec::PutU32(reply, 0);
            break;
        case kPokeCmd: {
            // A value, the friend, the text; answered with the result, a 64-bit value and the friend.
            std::string text;
            if (!in.U32(value) || !in.Text(openId, kOpenIdCapacity) || !in.Text(text, kPokeTextCapacity) ||
                !in.AtEnd()) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mResults.Of(cmdId));
            GameServerPeerCodec::PutU64(reply, 0);
            GameServerPeerCodec::PutText(reply, openId);
            break;
        }
        case kRewardCmd:
            // The challenge key; answered with the result and the key.
            if (!in.Text(openId, kOpenIdCapacity) || !in.AtEnd()) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mResults.Of(cmdId));
            GameServerPeerCodec::PutText(reply, openId);
            if (mResults.Of(cmdId) == 0) {
                mRewarded.push_back(openId);
            }
            break;
        case kSwitchCmd: {
            // Only a scripted switch result is answered here; the account answers the others.
            std::vector<std::pair<uint32_t, uint32_t>> marks;
            if (!mResults.IsScripted(cmdId) || !GameServerPeerCodec::ReadStatusMarkRequest(body, marks)) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mResults.Of(cmdId));
            break;
        }
        default:
            return false;
    }
    replyCmd = cmdId + 1;
    return true;
}

} // namespace testpeers
