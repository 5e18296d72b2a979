#pragma once

#include "GameServerPeerCodec.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace testpeers {

/// The player's account as the game-server peer tells it: the demo account's answers to the
/// requests a client sends once logged in, and the mail pages of a scenario. Each answer is built
/// from its request, so paged requests get the page they name and bodies follow the head version.
class GameServerPeerAccount {
public:
    // Demo account values that tests and the usage text name.
    // Three wings of five, the next one regenerating.
    static constexpr uint32_t kDemoWings = 3;
    static constexpr uint32_t kDemoLoginDays = 4;
    static constexpr uint32_t kDemoCoins = 1500;
    static constexpr uint32_t kDemoCrystals = 30;

    /// Answers the wings (a start of a run spends one), the settlement, the notices (kinds 0 and 1),
    /// the bag, the pet pages (two pets), the attributes, the share status, the mount list, the role
    /// list (two roles and the score parameters), the background list, the friend ranks (35 friends in
    /// rank types 0 and 1), and mail pages (empty unless SetMails).
    void UseDemoAccount();
    /// n mails of mailType, answered to mail list requests page by page; also makes every other
    /// mail type answer with an empty list.
    void SetMails(uint32_t mailType, uint32_t n);
    /// The answer to a request of cmdId with body, for a reader of head version `version`. False
    /// when the account has none: an unset command, or a paged request whose body does not read.
    bool Answer(uint32_t cmdId, const Bytes& body, uint16_t version, uint32_t& replyCmd, Bytes& reply) const;
    /// The notifications (command, body) that follow the answer to cmdId: the rank page a rank
    /// request names; after the attributes, the weekly rank and the daily report.
    std::vector<std::pair<uint32_t, Bytes>> Pushes(uint32_t cmdId, const Bytes& body, uint16_t version) const;
    /// The demo account's friends: 35, with scores in both game modes (rank types 0 and 1).
    static std::vector<PeerRankPlayer> DemoFriends();
    static constexpr uint32_t kDemoFriends = 35;
    /// The index-th mail (from 0) of a scenario's mails of mailType.
    static PeerMail Mail(uint32_t mailType, uint32_t index);

private:
    Bytes NoticePage(uint32_t noticeType, uint32_t all) const;
    Bytes PetPage(uint32_t start, uint32_t pageSize) const;
    Bytes MailPage(uint32_t start, uint32_t count, uint32_t mailType) const;

    bool mDemo = false;
    bool mMailsAnswered = false;
    std::map<uint32_t, uint32_t> mMails; // mail type -> number of mails
};

} // namespace testpeers
