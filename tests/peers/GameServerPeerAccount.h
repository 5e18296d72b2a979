#pragma once

#include "GameServerPeerCodec.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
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
    /// rank types 0 and 1, each record with the roles, mounts, pets and coins its card counts), the
    /// player records asked for by open id (the player's own included), the status marks, the mail
    /// count, mail pages (empty unless SetMails), the challenge lists (two sent, one received), the
    /// world match history (one match), the world match status, the position report, hearts sent to
    /// friends and the share reports (671 and 675).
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
    /// The result answered to status mark requests (130); by default 0. A refused request leaves the
    /// player's marks as they were.
    void SetStatusMarkResult(int32_t result) { mStatusMarkResult = result; }
    /// The result of a world match status request (532); by default 1, the match still running.
    void SetMatchStatusResult(int32_t result) { mMatchStatusResult = result; }
    /// The server's bonus percent on a run's coins, answered to every settlement (114) as attribute
    /// 50 of the run result pile (by default 0).
    void SetCoinBonus(uint32_t percent) { mCoinBonus = percent; }
    /// The result answered to the share reports 671 and 675 (by default 0).
    void SetShareResult(int32_t result) { mShareResult = result; }
    /// The notices answered to 601 in place of the demo account's (GameServerPeerNotices).
    void SetNotices(const std::vector<PeerNotice>& notices) {
        mNotices = notices;
        mNoticesSet = true;
    }
    /// The address of the demo account's picture notice (by default none).
    void SetNoticePictureUrl(const std::string& url) { mNoticePictureUrl = url; }
    /// The address of the page server that serves the demo notices' pages (by default none).
    void SetNoticePages(const std::string& url) { mNoticePages = url; }
    /// The demo friends' pictures lie under base + "/friendNN" (none when base is empty).
    void SetFriendPictures(const std::string& base) { mFriendPictures = base; }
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
    /// The consecutive login days the attributes (110) report as attribute 12 (by default 4); 0
    /// leaves the login reward out.
    void SetLoginDays(uint32_t days) { mLoginDays = days; }
    /// Whether the attributes' answer is followed by the demo daily report (711); off by default, so
    /// that its card does not cover the hall of every run.
    void SetDailyReport(bool send) { mDailyReport = send; }
    /// Whether the weekly rank (303) asks for its page; off by default, so that the weekly page
    /// does not cover the hall of every run.
    void SetWeekRankAnnounced(bool announce) { mWeekRankAnnounced = announce; }
    /// The player's place in last week's classic list (0 gold, 1 silver by default, 2 bronze).
    void SetWeekRankPlace(uint32_t place) { mWeekRankPlace = place; }
    /// The activity points the attributes (110) report as attribute 16 (by default 0).
    void SetActivityPoints(uint32_t points) { mActivityPoints = points; }
    /// The result of purchases (118) of itemId; itemId 0 stands for every item without a result of
    /// its own (by default 0). A bought item comes back in the reply as an item pile (22) holding
    /// the item id with the count bought; a refused one with no piles.
    void SetPurchaseResult(uint32_t itemId, int32_t result) { mPurchaseResults[itemId] = result; }
    /// A bought itemId hatches a pet of petType: the reply's last pile is the new pet's (21), ids
    /// counting up from kFirstBoughtPetId, and the pet joins the pet pages (124). The demo account's
    /// egg, kDemoEggItem, hatches the demo catalogue's pets in turn (kDemoEggPets) unless set here.
    void SetPurchasePet(uint32_t itemId, uint32_t petType) { mPurchasePets[itemId] = petType; }
    static constexpr uint32_t kFirstBoughtPetId = 201;
    static constexpr uint32_t kDemoEggItem = 3005;
    static constexpr uint32_t kDemoEggPets[] = {2, 24, 1, 25};
    /// The price of one of the item the next purchase (118) names, as the catalogue and the running
    /// sale make it: a demo purchase the purse cannot pay is answered kNotEnoughResult and costs
    /// nothing (a result set with SetPurchaseResult comes first).
    void Quote(uint32_t coinPrice, uint32_t crystalPrice) {
        mQuoteCoins = coinPrice;
        mQuoteCrystals = crystalPrice;
    }
    static constexpr int32_t kNotEnoughResult = -5;
    /// A demo level-up (items 1 to 399 and 401 to 999) of a role or mount the account does not own.
    static constexpr int32_t kNotOwnedResult = -1;
    /// The seconds a pet's product takes to ripen, for the next harvest (140, action 4): a pet
    /// harvested less than that long ago (by the server's clock) is answered kNotRipeResult.
    void QuoteHarvest(uint32_t periodSeconds) { mHarvestPeriod = periodSeconds; }
    static constexpr int32_t kNotRipeResult = 1;
    /// A harvest of petId the account grants: the product starts growing again now. The pet's pile
    /// with its new harvest start (attribute 4) for the attribute notification (4); false for a
    /// product that is not ripe, an unknown pet or without the demo account.
    bool Harvest(uint64_t petId, PeerPile& pet);
    /// The weekly reward the weekly rank (303) announces joins the purse once an announcing rank
    /// went out: the purse after it, for the attribute notification; false without the demo
    /// account or an announcement.
    bool TakeWeekReward(PeerPile& purse);
    static constexpr uint32_t kDemoWeekRewardCoins = 500;
    /// The result of attribute set requests (112): the choice of role (7), mount (27), pet (26) or
    /// background (65). Accepted choices show in later attributes (110); a background choice is
    /// followed by the attribute notification (4) carrying attribute 65.
    void SetSelectResult(int32_t result) { mSelectResult = result; }
    /// What the activity reward (140, action 0) gives: the reply's value is the item id in its upper
    /// 16 bits and the amount in its lower 16 (by default 500 coins, 9999).
    void SetActiveReward(int32_t result, uint32_t itemId, uint32_t amount) {
        mActiveResult = result;
        mActiveItem = itemId;
        mActiveAmount = amount;
    }
    /// The result of task reward requests (142; by default 0).
    void SetTaskResult(int32_t result) { mTaskResult = result; }
    /// What a reported invitation (680) earns (by default 2 wings); the reply counts the invites.
    void SetInviteReward(const PeerInviteReward& reward) { mInviteReward = reward; }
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
    /// The demo account pays a world match's stake: the coins and crystals the attributes (110)
    /// report drop by it (a stake above the purse empties it). The pile of coins and crystals
    /// after it, for the attribute notification (4) that tells the client; false without the
    /// demo account or a stake.
    bool PayStake(uint32_t coins, uint32_t crystals, PeerPile& purse);
    /// Whether this is the demo account, whose purse and points move with what it is paid.
    bool IsDemo() const { return mDemo; }
    /// The purse the account holds now: coins, crystals.
    std::pair<uint32_t, uint32_t> Purse() const { return {mCoins, mCrystals}; }
    const std::map<uint32_t, uint32_t>& RoleLevels() const { return mRoleLevels; }
    /// The demo account gains coins and crystals (a prize, a reward); the purse after it, as
    /// PayStake gives it.
    bool Gain(uint32_t coins, uint32_t crystals, PeerPile& purse);
    /// The demo account receives credit: the purse grows, hearts join the wings, run props the bag.
    /// The piles the attribute notification (4) then tells the client: the purse (with the wings
    /// when hearts came) and the new count of each credited prop; false without the demo account or
    /// when nothing is credited.
    bool Credit(const PeerCredit& credit, std::vector<PeerPile>& piles);
    /// What a granted activity reward (140, action 0) credits; false for any other request, a
    /// refused reward or without the demo account.
    bool ActiveReward(uint32_t cmdId, const Bytes& body, PeerCredit& credit) const;
    /// A points-mall offer of the demo (GameServerPeerShare::DemoOffers) the account exchanged
    /// points for: the role joins the role list at level 1, the mount or the pet (a new pet id,
    /// counting on from the bought ones) is owned. The pile the attribute notification (4) then
    /// tells the client; false without the demo account or for another item id.
    bool Exchanged(uint32_t itemId, std::vector<PeerPile>& piles);
    /// The pet type of one of the demo account's pets (pet page 124); 0 for any other pet id.
    uint32_t PetType(uint64_t petId) const;
    /// The type of the pet the account takes into runs (0 for none).
    uint32_t RunPetType() const { return PetType(mPet); }
    /// The coins a settled run (114: its piles) brings, as the player's results page shows them:
    /// the run's coins (attribute 4 of the run result pile) and the share the server's coin bonus
    /// percent gives of the run's score (attribute 2) at the configuration's coin-per-point factor
    /// (the third value of the settings the role list carries, in ten-thousandths), in single
    /// precision and truncated. 0 for piles without a run result.
    uint32_t SettledRunCoins(const std::vector<PeerPile>& settled) const;
    /// The coins of coin pack itemId (4001 to 4005) and the hearts of heart pack itemId (5001 to
    /// 5005), as the demo catalogue's pack names read; 0 for any other item.
    static uint32_t PackCoins(uint32_t itemId);
    static uint32_t PackHearts(uint32_t itemId);
    /// A purchase the demo account was granted (118): the price leaves the purse, a run prop joins
    /// the bag, a level-up raises the current role (items below 400) or mount (400 + level) a
    /// level. The piles the attribute notification (4) then tells the client: the purse and the
    /// prop's new count in the bag, or the role's or mount's new level; false without the demo
    /// account, for a refused purchase or an unreadable request.
    bool Bought(const Bytes& request, uint32_t coinPrice, uint32_t crystalPrice,
                std::vector<PeerPile>& piles);
    // The demo friends with their pictures.
    std::vector<PeerRankPlayer> Friends() const;
    /// The players a run of the demo account may overtake, which a server names at the run's
    /// start (319) with their pictures: the demo friends, the nearest distance first, while the
    /// friends have pictures; empty otherwise.
    std::vector<PeerOvertaken> PlayersAhead() const;
    /// A granted reward claim (574) settles the demo account's finished sent challenge of key: it
    /// leaves the sent list (566, 578) for good. Whether the player won it; false without the demo
    /// account, for another key or a challenge already settled.
    bool SettleChallenge(const std::string& key, bool& won);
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
    // The result of a purchase of count of itemId at a price, for the role or mount the request
    // names (subject): the scripted one, else kNotOwnedResult for a demo level-up of nothing the
    // account owns, -5 for a demo purse that cannot pay, else 0.
    int32_t PurchaseResult(uint32_t itemId, uint64_t count, uint32_t coinPrice, uint32_t crystalPrice,
                           uint32_t subject) const;
    // The level a level-up item raises, of the role or mount subject (0: the current one); null
    // for any other item or for a subject the account does not own.
    const uint32_t* LevelOf(uint32_t itemId, uint32_t subject) const;
    uint32_t* LevelOf(uint32_t itemId, uint32_t subject);
    // The pet type a bought itemId hatches; 0 for an item that hatches nothing.
    uint32_t HatchType(uint32_t itemId) const;
    // Whether petId's product is ripe by the server's clock.
    bool Ripe(uint64_t petId) const;
    // The account's pets: the demo's and the new ones, with their harvest starts.
    std::vector<PeerPile> Pets() const;
    bool Purchase(const Bytes& body, Bytes& reply) const;
    // The purse (with the wings when asked) and the bag's counts of itemIds, for the attribute
    // notification.
    std::vector<PeerPile> Figures(bool wings, const std::vector<uint32_t>& itemIds) const;
    // Puts count of a run prop in the bag; false for an item the bag does not hold.
    bool AddToBag(uint32_t itemId, uint64_t count);

    bool mDemo = false;
    // The keys of the sent challenges whose results were settled (their rewards taken).
    std::set<std::string> mSettledChallenges;
    std::string mOwnOpenId = "demo";
    std::array<uint32_t, 3> mMarks{};
    int32_t mStartResult = 0;
    int32_t mSendHeartResult = 0;
    bool mSendHeartScripted = false;
    int32_t mMatchStatusResult = 1;
    int32_t mStatusMarkResult = 0;
    uint32_t mMount = 1;
    uint32_t mCoins = kDemoCoins;
    uint32_t mCrystals = kDemoCrystals;
    uint32_t mWings = kDemoWings;
    // The run props in the bag (116), by item id.
    std::map<uint32_t, uint32_t> mBag{{3001, 3}, {3002, 2}, {3003, 1}};
    // The owned roles' levels (the role list, 120) and the current mount's level (138).
    std::map<uint32_t, uint32_t> mRoleLevels{{1, 3}, {2, 1}};
    uint32_t mMountLevel = 1;
    uint32_t mCoinBonus = 0;
    std::array<uint32_t, 3> mOwnScores{12000, 6000, 0};
    std::array<uint32_t, 3> mOwnLastScores{9000, 3000, 0};
    int32_t mShareResult = 0;
    std::vector<PeerNotice> mNotices;
    bool mNoticesSet = false;
    std::string mNoticePictureUrl;
    std::string mNoticePages;
    std::string mFriendPictures;
    std::vector<std::array<uint32_t, 5>> mOwnAchievements;
    uint64_t mServerTime = 1700000000;
    uint32_t mLoginDays = kDemoLoginDays;
    bool mDailyReport = false;
    bool mWeekRankAnnounced = false;
    uint32_t mWeekRankPlace = 1;
    uint32_t mActivityPoints = 0;
    uint32_t mRole = 1;
    uint32_t mPet = kDemoRunPetId;
    uint32_t mBackground = 1;
    std::map<uint32_t, int32_t> mPurchaseResults;
    std::map<uint32_t, uint32_t> mPurchasePets;
    uint32_t mPetsBought = 0; // counting the purchase being answered
    // Pets bought, hatched or exchanged, in the order they came (pet id, pet type).
    std::vector<std::pair<uint32_t, uint32_t>> mNewPets;
    // The mounts bought besides the current one (type -> level).
    std::map<uint32_t, uint32_t> mBoughtMounts;
    // The server second of each pet's last harvest.
    std::map<uint64_t, uint64_t> mHarvestStarts;
    uint32_t mQuoteCoins = 0;
    uint32_t mQuoteCrystals = 0;
    uint32_t mHarvestPeriod = 0;
    int32_t mSelectResult = 0;
    int32_t mActiveResult = 0;
    uint32_t mActiveItem = 9999;
    uint32_t mActiveAmount = 500;
    int32_t mTaskResult = 0;
    PeerInviteReward mInviteReward{0, 0, 0, 2};
    uint32_t mInvites = 0; // counting the invitation being answered
    bool mMailsAnswered = false;
    std::map<uint32_t, uint32_t> mMails; // mail type -> number of mails
};

} // namespace testpeers
