#pragma once

#include "GameServerPeerCodec.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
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
    /// The pet the demo account takes into runs: pet type 25, which flies and has a skill.
    static constexpr uint32_t kDemoRunPetId = 102;

    /// Answers the wings (a start of a run spends one), the settlement, the notices (kinds 0 and 1),
    /// the bag, the pet pages (two pets), the attributes, the share status, the mount list, the role
    /// list (two roles and the score parameters), the background list, the friend ranks (35 friends in
    /// rank types 0 and 1), the player records asked for by open id (the player's own included),
    /// the status marks, the mail count, mail pages (empty unless SetMails), the challenge lists
    /// (two sent, one received), the world match history (one match), the world match status, the
    /// position report, hearts sent to friends and the share reports (671 and 675).
    void UseDemoAccount();
    /// What a request changes in the account, before it is answered: every request names the
    /// player's open id in its head; status mark requests (130) set the player's marks.
    void Note(uint32_t cmdId, const std::string& openId, const Bytes& body);
    /// The result of a start of a run that spends a wing (400): 0 (the default), 1 not enough wings,
    /// -2, -3, -4 an expired trial role, mount or pet. A refused start spends nothing.
    void SetStartResult(int32_t result) { mStartResult = result; }
    /// The result of a heart sent to a friend (402); by default 0, or 4 for a friend who refuses
    /// hearts. Set, it answers every heart.
    void SetSendHeartResult(int32_t result) {
        mSendHeartResult = result;
        mSendHeartScripted = true;
    }
    /// The result of a world match status request (532); by default 1, the match still running.
    void SetMatchStatusResult(int32_t result) { mMatchStatusResult = result; }
    /// The server's bonus percent on a run's coins, answered to every settlement (114) as attribute
    /// 50 of the run result pile (by default 0).
    void SetCoinBonus(uint32_t percent) { mCoinBonus = percent; }
    /// The result answered to the share reports 671 and 675 (by default 0).
    void SetShareResult(int32_t result) { mShareResult = result; }
    /// The player's own best and last score in both game modes (by default 12000 and 9000 classic,
    /// 6000 and 3000 advanced).
    void SetOwnBestScore(uint32_t score) {
        mOwnScores = {score, score, 0};
        mOwnLastScores = {score, score, 0};
    }
    /// Achievements the player's own record carries (each {id, kind, value, level, flag}).
    void SetOwnAchievements(const std::vector<std::array<uint32_t, 5>>& items) { mOwnAchievements = items; }
    /// The account's current mount type (by default 1), owned at level 1.
    void SetMount(uint32_t type) { mMount = type; }
    /// The server's clock, from which a friend's next heart is due a day after one was sent.
    void SetServerTime(uint64_t seconds) { mServerTime = seconds; }
    /// n mails of mailType, answered to mail list requests page by page and counted in the mail
    /// count (210); also makes every other mail type answer with an empty list.
    void SetMails(uint32_t mailType, uint32_t n);
    /// The answer to a request of cmdId with body, for a reader of head version `version`. False
    /// when the account has none: an unset command, or a paged request whose body does not read.
    bool Answer(uint32_t cmdId, const Bytes& body, uint16_t version, uint32_t& replyCmd, Bytes& reply) const;
    /// The notifications (command, body) that follow the answer to cmdId: the rank page a rank
    /// request names; after the attributes, the weekly rank and the daily report.
    std::vector<std::pair<uint32_t, Bytes>> Pushes(uint32_t cmdId, const Bytes& body, uint16_t version) const;
    /// The notifications that go out before the answer to cmdId because the client collects them
    /// until the answer closes the list: the challenge lists (578 before 567, 579 before 569).
    std::vector<std::pair<uint32_t, Bytes>> Preludes(uint32_t cmdId, const Bytes& body,
                                                     uint16_t version) const;
    /// The demo account's friends: 35, with scores in both game modes (rank types 0 and 1).
    static std::vector<PeerRankPlayer> DemoFriends();
    static constexpr uint32_t kDemoFriends = 35;
    /// The friend of the demo account who refuses hearts (receive-hearts mark set).
    static constexpr uint32_t kDemoRefusingFriend = 7;
    /// The player's own rank record: the open id the requests name, the player's scores and the
    /// status marks as the last status mark requests left them.
    PeerRankPlayer OwnEntry() const;
    /// The demo challenge lists: sent (an open and a finished one) and received (an open one).
    static std::vector<PeerChallenge> DemoSentChallenges();
    static std::vector<PeerChallenge> DemoReceivedChallenges();
    /// The demo world match history: one match whose reward was taken.
    static std::vector<PeerMatchItem> DemoMatchHistory();
    /// The index-th mail (from 0) of a scenario's mails of mailType.
    static PeerMail Mail(uint32_t mailType, uint32_t index);

private:
    Bytes NoticePage(uint32_t noticeType, uint32_t all) const;
    Bytes PetPage(uint32_t start, uint32_t pageSize) const;
    Bytes MailPage(uint32_t start, uint32_t count, uint32_t mailType) const;

    Bytes MailCount() const;
    Bytes PlayerInfo(const Bytes& body, uint16_t version, bool& readable) const;
    Bytes SendHeart(const Bytes& body, bool& readable) const;

    bool mDemo = false;
    std::string mOwnOpenId = "demo";
    std::array<uint32_t, 3> mMarks{};
    int32_t mStartResult = 0;
    int32_t mSendHeartResult = 0;
    bool mSendHeartScripted = false;
    int32_t mMatchStatusResult = 1;
    uint32_t mMount = 1;
    uint32_t mCoinBonus = 0;
    std::array<uint32_t, 3> mOwnScores{12000, 6000, 0};
    std::array<uint32_t, 3> mOwnLastScores{9000, 3000, 0};
    int32_t mShareResult = 0;
    std::vector<std::array<uint32_t, 5>> mOwnAchievements;
    uint64_t mServerTime = 1700000000;
    bool mMailsAnswered = false;
    std::map<uint32_t, uint32_t> mMails; // mail type -> number of mails
};

} // namespace testpeers
