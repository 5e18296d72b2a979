#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameServerPeerCodec.h"

namespace testpeers {

/// A mailbox the peer keeps for a logged-in client: heart mails from the demo friends and bonus
/// mails, listed page by page (204), counted (210), taken as hearts (406) or as bonuses (212). A
/// taken mail leaves the mailbox, so the lists and counts that follow no longer hold it. Off until
/// filled; then it answers those four commands before the account does.
class GameServerPeerMail {
public:
    // The bonuses a demo mailbox holds, in turn: coins (reward kind 0, item 9999), wings (kind 1,
    // item 10000).
    static constexpr uint32_t kBonusCoinsAmount = 500;
    static constexpr uint32_t kBonusWingsAmount = 3;
    // A mail page holds at most this many mails.
    static constexpr uint32_t kPageCapacity = 10;

    /// hearts heart mails (type 2), the i-th from demo friend i % 35 + 1, all unread, and bonuses
    /// bonus mails (type 1), coins and wings in turn.
    void Fill(uint32_t hearts, uint32_t bonuses);
    bool IsOn() const { return mOn; }

    /// The answer to cmdId with body when the mailbox answers it: false for other commands, and
    /// for a body that does not read.
    bool Answer(uint32_t cmdId, const Bytes& body, uint32_t& replyCmd, Bytes& reply);

    /// The mails of a type still in the mailbox, in list order.
    std::vector<PeerMail> Mails(uint32_t mailType) const;
    /// The mail ids of every heart request (406) and bonus request (212), in arrival order.
    const std::vector<uint64_t>& HeartRequests() const { return mHeartRequests; }
    const std::vector<uint64_t>& BonusRequests() const { return mBonusRequests; }

    /// The index-th heart mail (from 0) and bonus mail of a demo mailbox.
    static PeerMail HeartMail(uint32_t index);
    static PeerMail BonusMail(uint32_t index);
    /// What the index-th bonus mail holds: the item (9999 coins, 10000 wings) and the amount.
    static std::pair<uint32_t, uint32_t> BonusContent(uint32_t index);
    /// What the last answer took from the mailbox credits, handed out once: the bonus of a bonus
    /// mail, or a heart for every heart mail taken; false when nothing was taken.
    bool TakeBonus(PeerCredit& credit);

    // The request and reply bodies, as the byte layouts give them.
    /// 406: count, then that many mail ids (at most 100).
    static bool ReadHeartRequest(const Bytes& body, std::vector<uint64_t>& mailIds);
    /// 407: received, count, then {result, mail id} per mail.
    static Bytes HeartReplyBody(int32_t received, const std::vector<std::pair<int32_t, uint64_t>>& results);
    /// 212: mail id, param.
    static bool ReadBonusRequest(const Bytes& body, uint64_t& mailId);
    /// 213: result, mail id, value, the attachment (count, 10 elements of 5 values) and the text.
    static Bytes BonusReplyBody(int32_t result, uint64_t mailId, const PeerMail* mail,
                                const std::string& text);

private:
    Bytes Page(uint32_t start, uint32_t count, uint32_t mailType) const;
    Bytes Count() const;

    bool mOn = false;
    uint64_t mBonusTaken = 0; // the mail id of the bonus the last answer took
    uint32_t mHeartsTaken = 0;                        // the heart mails the last answer took
    std::map<uint32_t, std::vector<PeerMail>> mMails; // mail type -> mails in list order
    std::vector<uint64_t> mHeartRequests;
    std::vector<uint64_t> mBonusRequests;
};

} // namespace testpeers
