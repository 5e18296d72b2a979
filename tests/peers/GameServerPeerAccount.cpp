#include "GameServerPeerAccount.h"

#include "GameServerPeerNotices.h"
#include "GameServerPeerShare.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace testpeers {

namespace {

constexpr uint32_t kNoticeCmd = 601;
constexpr uint32_t kBagCmd = 116;
constexpr uint32_t kPetListCmd = 124;
constexpr uint32_t kAttributeCmd = 110;
constexpr uint32_t kShareStatusCmd = 677;
constexpr uint32_t kMountListCmd = 138;
constexpr uint32_t kBackgroundListCmd = 147;
constexpr uint32_t kWeekRankNotify = 303;
constexpr uint32_t kRankPageNotify = 312;
constexpr uint32_t kDailyReportNotify = 711;
constexpr uint32_t kRankPageSize = 30;
constexpr uint32_t kAccountStatusMarkCmd = 130;
constexpr uint32_t kAccountMailCountCmd = 210;
constexpr uint32_t kAccountPositionCmd = 306;
constexpr uint32_t kAccountOtherPlayerCmd = 145;
constexpr uint32_t kAccountMaskQueryCmd = 323;
// Another player's pets: the only kind of information the demo tells.
constexpr uint32_t kAccountOtherPlayerPets = 1;
// The demo's price of masking a friend, in coins and in crystals.
constexpr uint32_t kAccountMaskGold = 200;
constexpr uint32_t kAccountMaskCrystals = 5;
constexpr uint32_t kAccountPlayerInfoCmd = 310;
constexpr uint32_t kAccountSendHeartCmd = 402;
constexpr uint32_t kAccountMatchStatusCmd = 532;
constexpr uint32_t kAccountShowoffCmd = 671;
constexpr uint32_t kAccountFriendExceedCmd = 675;
constexpr uint32_t kAccountMatchHistoryCmd = 539;
constexpr uint32_t kAccountSentChallengesCmd = 566;
constexpr uint32_t kAccountReceivedChallengesCmd = 568;
constexpr uint32_t kAccountSentChallengesNotify = 578;
constexpr uint32_t kAccountReceivedChallengesNotify = 579;
// The start result that stands for too few wings: the start then reports none left.
constexpr int32_t kAccountNoWingsResult = 1;
// Hearts a friend refuses are answered with this result.
constexpr int32_t kAccountHeartRefusedResult = 4;
// A friend can be sent the next heart a day after the last one.
constexpr uint64_t kAccountHeartPeriod = 86400;
constexpr size_t kAccountMarks = 3;
constexpr uint32_t kAccountPurchaseCmd = 118;
constexpr uint32_t kAccountSetAttributeCmd = 112;
constexpr uint32_t kAccountActionCmd = 140;
constexpr uint32_t kAccountTaskRewardCmd = 142;
constexpr uint32_t kAccountInviteCmd = 680;
constexpr uint32_t kAccountAttributesNotify = 4;
// The generic action that asks for the activity reward.
constexpr uint32_t kAccountActiveRewardAction = 0;
// The generic action that harvests a pet's product, naming the pet.
constexpr uint32_t kAccountHarvestAction = 4;
// The activity reward's value: the item id above, the amount below.
constexpr uint32_t kAccountRewardShift = 16;
constexpr uint32_t kAccountRewardAmountMask = 0xFFFF;
// Basic-profile attributes a choice or the hall reads.
constexpr uint32_t kAccountRoleAttribute = 7;
constexpr uint32_t kAccountMountAttribute = 27;
constexpr uint32_t kAccountPetAttribute = 26;
constexpr uint32_t kAccountBackgroundAttribute = 65;
constexpr uint32_t kAccountLoginDaysAttribute = 12;
constexpr uint32_t kAccountActivityAttribute = 16;

// Pile kinds and basic-profile attribute ids the client routes by.
constexpr uint32_t kBasicPile = 20;
constexpr uint32_t kPetPile = 21;
constexpr uint32_t kItemPile = 22;
// The run props, the items the bag holds.
constexpr uint32_t kFirstRunProp = 3001;
constexpr uint32_t kLastRunProp = 3007;
// Level-up items: role levels below 400, mount levels 400 + L.
constexpr uint32_t kFirstMountLevelUp = 400;
constexpr uint32_t kLastMountLevelUp = 999;
// Roles and mounts bought whole: 6000 + role type, 7000 + mount type.
constexpr uint32_t kFirstRoleItem = 6000;
constexpr uint32_t kLastRoleItem = 6999;
constexpr uint32_t kFirstMountItem = 7000;
constexpr uint32_t kLastMountItem = 7999;
constexpr uint32_t kRolePile = 23;
constexpr uint32_t kMountPile = 24;
constexpr uint32_t kBackgroundPile = 220;
// The codes that stand for coins and wings among credited items.
constexpr uint32_t kCoinsItem = 9999;
constexpr uint32_t kWingsItem = 10000;
constexpr uint32_t kWingsAttribute = 2;
// The packs' quantities, as the demo catalogue's pack names read them.
constexpr uint32_t kFirstCoinPack = 4001;
constexpr uint32_t kFirstHeartPack = 5001;
constexpr uint32_t kPackCoins[] = {1000, 5500, 12000, 26000, 70000};
constexpr uint32_t kPackHearts[] = {5, 12, 30, 65, 140};
constexpr uint32_t kPacks = 5;

// A mail page holds at most 10 entries, a pet page at most 20 piles.
constexpr uint32_t kMailPageCapacity = 10;
constexpr uint32_t kMailTime = 1700000000;

const std::vector<PeerPile>& DemoPets() {
    // Pile attributes: 0 the pet id, 1 its level, 2 its pet type. The crawling pup and the
    // flying pet with a skill, which the account takes into runs (kDemoRunPetId).
    static const std::vector<PeerPile> pets = {
        {kPetPile, {{0, 101}, {1, 1}, {2, 1}}},
        {kPetPile, {{0, GameServerPeerAccount::kDemoRunPetId}, {1, 1}, {2, 25}}}};
    return pets;
}

// Rank pages exist for the two game modes and for the friends' match list (type 2).
bool DemoRankType(uint32_t rankType) {
    return rankType <= 2;
}

// A classic-mode challenge with demo friend n, whose best classic score it is to beat.
PeerChallenge DemoChallenge(const std::string& key, uint32_t n, uint64_t challengeId, uint32_t state,
                            const std::string& text) {
    PeerChallenge challenge;
    challenge.key = key;
    challenge.openId = (n < 10 ? "friend0" : "friend") + std::to_string(n);
    challenge.nickName = "Runner " + std::to_string(n);
    challenge.challengeId = challengeId;
    challenge.score = 40000 - 1000 * n;
    challenge.state = state;
    challenge.text = text;
    return challenge;
}

// What a demo friend's card counts, as cumulative achievements (kind 0): the roles (0), mounts (1)
// and pets (2) the friend owns and the coins (5) gathered, from the friend's number n.
std::vector<std::array<uint32_t, 5>> FriendCounters(uint32_t n) {
    return {{0, 0, 1 + n % 5, 0, 0}, {1, 0, 1 + n % 3, 0, 0}, {2, 0, 2, 0, 0}, {5, 0, 5000 + 1000 * n, 0, 0}};
}

std::vector<PeerReportItem> DemoReport() {
    PeerReportItem overtaken;
    overtaken.kind = 1;
    overtaken.openId = "friend01";
    overtaken.nickName = "Runner 1";
    // The name runs straight into the template on the card, so the template brings its own space.
    overtaken.text = " overtook you by %d points";
    overtaken.values = {0, 250, 0};
    PeerReportItem news;
    news.kind = 2;
    // The kilometres are hundredths and are only filled in after a "%d".
    news.text = "Your friends ran %d times and %b km this week";
    news.values = {0, 42, 1234};
    return {overtaken, news};
}

// The score settings the role list carries: the client takes its coin-per-point factor from the
// third value, which the server's settlement must count with too.
PeerVitalConfig AccountVitalConfig() {
    PeerVitalConfig config;
    config.value1 = 15;
    config.value2 = 120;
    return config;
}

} // namespace

std::vector<PeerRankPlayer> GameServerPeerAccount::DemoFriends() {
    std::vector<PeerRankPlayer> friends;
    for (uint32_t i = 1; i <= kDemoFriends; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        PeerRankPlayer player;
        player.openId = "friend" + number;
        player.nickName = "Runner " + std::to_string(i);
        player.distance = 100 * i;
        // Falling scores, the advanced mode's in another order.
        // The match list's wins climb by 25 a friend, through every star badge to the cap.
        player.scores = {40000 - 1000 * i, 1000 * i, 25 * i};
        player.lastScores = {20000 - 500 * i, 500 * i, 0};
        // The card shows the best-score record, which a server keeps beside the rank's score.
        player.bestRecord = player.scores[0];
        player.marks = {i == kDemoRefusingFriend ? 1u : 0u, 0, 0};
        friends.push_back(player);
    }
    return friends;
}

std::vector<PeerOvertaken> GameServerPeerAccount::PlayersAhead() const {
    std::vector<PeerOvertaken> ahead;
    if (!mDemo || mFriendPictures.empty()) {
        return ahead;
    }
    // DemoFriends climbs in distance already.
    for (const PeerRankPlayer& player : Friends()) {
        ahead.push_back({player.openId, player.scores[0], player.scores[1], player.headUrl, player.nickName});
    }
    return ahead;
}

std::vector<PeerRankPlayer> GameServerPeerAccount::Friends() const {
    std::vector<PeerRankPlayer> friends = DemoFriends();
    // The friends' records come with the counts their cards show.
    for (size_t i = 0; i < friends.size(); ++i) {
        friends[i].achievements = FriendCounters(static_cast<uint32_t>(i + 1));
    }
    if (!mFriendPictures.empty()) {
        for (PeerRankPlayer& player : friends) {
            player.headUrl = mFriendPictures + "/" + player.openId;
        }
    }
    return friends;
}

void GameServerPeerAccount::UseDemoAccount() {
    mDemo = true;
    mMailsAnswered = true;
}

PeerRankPlayer GameServerPeerAccount::OwnEntry() const {
    PeerRankPlayer own;
    own.openId = mOwnOpenId;
    own.nickName = "Demo Runner";
    own.distance = 2400;
    own.scores = mOwnScores;
    own.lastScores = mOwnLastScores;
    own.bestRecord = mOwnScores[0];
    own.marks.assign(mMarks.begin(), mMarks.end());
    own.achievements = mOwnAchievements;
    return own;
}

bool GameServerPeerAccount::PayStake(uint32_t coins, uint32_t crystals, PeerPile& purse) {
    if (!mDemo || (coins == 0 && crystals == 0)) {
        return false;
    }
    mCoins -= std::min(coins, mCoins);
    mCrystals -= std::min(crystals, mCrystals);
    purse = PeerPile{kBasicPile, {{0, mCoins}, {1, mCrystals}}};
    return true;
}

bool GameServerPeerAccount::Gain(uint32_t coins, uint32_t crystals, PeerPile& purse) {
    PeerCredit credit;
    credit.coins = coins;
    credit.crystals = crystals;
    std::vector<PeerPile> piles;
    if (!Credit(credit, piles)) {
        return false;
    }
    purse = piles.front();
    return true;
}

uint32_t GameServerPeerAccount::PackCoins(uint32_t itemId) {
    return itemId >= kFirstCoinPack && itemId < kFirstCoinPack + kPacks ? kPackCoins[itemId - kFirstCoinPack] : 0;
}

uint32_t GameServerPeerAccount::PackHearts(uint32_t itemId) {
    return itemId >= kFirstHeartPack && itemId < kFirstHeartPack + kPacks ? kPackHearts[itemId - kFirstHeartPack]
                                                                            : 0;
}

std::vector<PeerPile> GameServerPeerAccount::Figures(bool wings, const std::vector<uint32_t>& itemIds) const {
    PeerPile purse{kBasicPile, {{0, mCoins}, {1, mCrystals}}};
    if (wings) {
        purse.attributes.emplace_back(kWingsAttribute, mWings);
    }
    std::vector<PeerPile> piles{purse};
    PeerPile counts{kItemPile, {}};
    for (uint32_t itemId : itemIds) {
        const auto held = mBag.find(itemId);
        if (held != mBag.end()) {
            counts.attributes.emplace_back(itemId, held->second);
        }
    }
    if (!counts.attributes.empty()) {
        piles.push_back(counts);
    }
    return piles;
}

bool GameServerPeerAccount::AddToBag(uint32_t itemId, uint64_t count) {
    if (itemId < kFirstRunProp || itemId > kLastRunProp) {
        return false;
    }
    uint32_t& held = mBag[itemId];
    held += static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX - held));
    return true;
}

bool GameServerPeerAccount::Credit(const PeerCredit& credit, std::vector<PeerPile>& piles) {
    if (!mDemo) {
        return false;
    }
    uint64_t coins = credit.coins;
    const uint64_t crystals = credit.crystals;
    uint64_t hearts = credit.hearts;
    std::vector<uint32_t> props;
    for (const auto& [itemId, count] : credit.items) {
        if (count == 0) {
            continue;
        }
        if (itemId == kCoinsItem) {
            coins += count;
        } else if (itemId == kWingsItem) {
            hearts += count;
        } else if (AddToBag(itemId, count)) {
            props.push_back(itemId);
        }
    }
    if (coins == 0 && crystals == 0 && hearts == 0 && props.empty()) {
        return false;
    }
    mCoins += static_cast<uint32_t>(std::min<uint64_t>(coins, UINT32_MAX - mCoins));
    mCrystals += static_cast<uint32_t>(std::min<uint64_t>(crystals, UINT32_MAX - mCrystals));
    mWings += static_cast<uint32_t>(std::min<uint64_t>(hearts, UINT32_MAX - mWings));
    piles = Figures(hearts != 0, props);
    return true;
}

bool GameServerPeerAccount::ActiveReward(uint32_t cmdId, const Bytes& body, PeerCredit& credit) const {
    uint32_t action = 0;
    uint64_t value = 0;
    if (!mDemo || cmdId != kAccountActionCmd || !GameServerPeerCodec::ReadActionRequest(body, action, value) ||
        action != kAccountActiveRewardAction || mActiveResult != 0) {
        return false;
    }
    credit = PeerCredit{};
    credit.items[mActiveItem] = mActiveAmount & kAccountRewardAmountMask;
    return true;
}

bool GameServerPeerAccount::Exchanged(uint32_t itemId, std::vector<PeerPile>& piles) {
    // Offer pile attributes: 0 the kind (4 role, 5 mount, 6 pet), 1 the figure, 4 the item id.
    constexpr uint32_t kRoleOffer = 4;
    constexpr uint32_t kMountOffer = 5;
    constexpr uint32_t kPetOffer = 6;
    if (!mDemo) {
        return false;
    }
    for (const PeerPile& offer : GameServerPeerShare::DemoOffers()) {
        if (offer.attributes[4].second != itemId) {
            continue;
        }
        const uint32_t figure = offer.attributes[1].second;
        switch (offer.attributes[0].second) {
            case kRoleOffer: {
                uint32_t& level = mRoleLevels[figure];
                level = std::max(level, 1u);
                piles = {PeerPile{kRolePile, {{0, 1}, {1, figure}, {2, level}}}};
                return true;
            }
            case kMountOffer:
                piles = {PeerPile{kMountPile, {{0, figure}, {1, 1}}}};
                return true;
            case kPetOffer:
                ++mPetsBought;
                mNewPets.emplace_back(kFirstBoughtPetId + mPetsBought - 1, figure);
                piles = {PeerPile{kPetPile, {{0, kFirstBoughtPetId + mPetsBought - 1}, {1, 1}, {2, figure}}}};
                return true;
            default:
                return false;
        }
    }
    return false;
}

uint32_t GameServerPeerAccount::SettledRunCoins(const std::vector<PeerPile>& settled) const {
    constexpr uint32_t kRunScoreAttribute = 2;
    constexpr uint32_t kRunCoinsAttribute = 4;
    for (const PeerPile& pile : settled) {
        if (pile.type != kRunResultPile) {
            continue;
        }
        uint32_t coins = 0;
        uint32_t score = 0;
        for (const auto& [id, value] : pile.attributes) {
            coins = id == kRunCoinsAttribute ? value : coins;
            score = id == kRunScoreAttribute ? value : score;
        }
        // The results page adds the bonus share to the run's coins the same way.
        const float coinPerPoint = static_cast<float>(static_cast<int32_t>(AccountVitalConfig().value3)) * 0.0001f;
        const float bonus = static_cast<float>(mCoinBonus) * 0.01f;
        const float shown = static_cast<float>(coins) + bonus * (static_cast<float>(score) * coinPerPoint);
        if (!(shown > 0.0f)) {
            return 0;
        }
        return shown >= 4294967296.0f ? UINT32_MAX : static_cast<uint32_t>(shown);
    }
    return 0;
}

uint32_t GameServerPeerAccount::PetType(uint64_t petId) const {
    for (const PeerPile& pet : Pets()) {
        if (pet.attributes[0].second == petId) {
            return pet.attributes[2].second;
        }
    }
    return 0;
}

std::vector<PeerPile> GameServerPeerAccount::Pets() const {
    std::vector<PeerPile> pets = DemoPets();
    for (const auto& [petId, petType] : mNewPets) {
        pets.push_back(PeerPile{kPetPile, {{0, petId}, {1, 1}, {2, petType}}});
    }
    for (PeerPile& pet : pets) {
        const auto harvested = mHarvestStarts.find(pet.attributes[0].second);
        if (harvested != mHarvestStarts.end()) {
            pet.attributes.emplace_back(4, static_cast<uint32_t>(harvested->second));
        }
    }
    return pets;
}

bool GameServerPeerAccount::Ripe(uint64_t petId) const {
    const auto harvested = mHarvestStarts.find(petId);
    return harvested == mHarvestStarts.end() || mServerTime >= harvested->second + mHarvestPeriod;
}

bool GameServerPeerAccount::Harvest(uint64_t petId, PeerPile& pet) {
    if (!mDemo || PetType(petId) == 0 || !Ripe(petId)) {
        return false;
    }
    mHarvestStarts[petId] = mServerTime;
    for (const PeerPile& owned : Pets()) {
        if (owned.attributes[0].second == petId) {
            pet = owned;
        }
    }
    return true;
}

bool GameServerPeerAccount::TakeWeekReward(PeerPile& purse) {
    return mDemo && mWeekRankAnnounced && Gain(kDemoWeekRewardCoins, 0, purse);
}

uint32_t GameServerPeerAccount::HatchType(uint32_t itemId) const {
    const auto pet = mPurchasePets.find(itemId);
    if (pet != mPurchasePets.end()) {
        return pet->second;
    }
    constexpr size_t kEggPets = sizeof(kDemoEggPets) / sizeof(kDemoEggPets[0]);
    return mDemo && itemId == kDemoEggItem ? kDemoEggPets[mNewPets.size() % kEggPets] : 0;
}

bool GameServerPeerAccount::Bought(const Bytes& request, uint32_t coinPrice, uint32_t crystalPrice,
                                   std::vector<PeerPile>& piles) {
    PeerPurchaseRequest purchase;
    if (!mDemo || !GameServerPeerCodec::ReadPurchaseRequest(request, purchase) ||
        purchase.itemId > 0xFFFFFFFFu) {
        return false;
    }
    const uint32_t itemId = static_cast<uint32_t>(purchase.itemId);
    const uint64_t count = purchase.count;
    if (PurchaseResult(itemId, count, coinPrice, crystalPrice, purchase.value) != 0) {
        return false;
    }
    mCoins -= static_cast<uint32_t>(std::min<uint64_t>(count * coinPrice, mCoins));
    mCrystals -= static_cast<uint32_t>(std::min<uint64_t>(count * crystalPrice, mCrystals));
    // A pack brings what its name promises, once for every pack bought.
    const uint64_t packCoins = count * PackCoins(itemId);
    const uint64_t packHearts = count * PackHearts(itemId);
    mCoins += static_cast<uint32_t>(std::min<uint64_t>(packCoins, UINT32_MAX - mCoins));
    mWings += static_cast<uint32_t>(std::min<uint64_t>(packHearts, UINT32_MAX - mWings));
    // An egg hatches into the pet the answer names instead of going into the bag.
    if (HatchType(itemId) == 0 && AddToBag(itemId, count)) {
        piles = Figures(false, {itemId});
        return true;
    }
    piles = Figures(packHearts != 0, {});
    if (itemId > kFirstRoleItem && itemId <= kLastRoleItem) {
        // A bought role is owned for good from level 1.
        const uint32_t role = itemId - kFirstRoleItem;
        uint32_t& level = mRoleLevels[role];
        level = std::max(level, 1u);
        piles.push_back(PeerPile{kRolePile, {{0, 1}, {1, role}, {2, level}}});
    } else if (itemId > kFirstMountItem && itemId <= kLastMountItem) {
        const uint32_t mount = itemId - kFirstMountItem;
        uint32_t& level = mount == mMount ? mMountLevel : mBoughtMounts[mount];
        level = std::max(level, 1u);
        piles.push_back(PeerPile{kMountPile, {{0, mount}, {1, level}}});
    } else if (uint32_t* level = LevelOf(itemId, purchase.value)) {
        const uint32_t subject = purchase.value != 0 ? purchase.value : itemId < kFirstMountLevelUp ? mRole : mMount;
        if (itemId < kFirstMountLevelUp) {
            *level = itemId + 1;
            piles.push_back(PeerPile{kRolePile, {{0, 1}, {1, subject}, {2, *level}}});
        } else {
            *level = itemId - kFirstMountLevelUp + 1;
            piles.push_back(PeerPile{kMountPile, {{0, subject}, {1, *level}}});
        }
    }
    return true;
}

std::vector<PeerChallenge> GameServerPeerAccount::DemoSentChallenges() {
    // The friend won (the text names no winner the player could be): the friend's run, the
    // second, is the higher one.
    // A run's record: the score, a value, the distance, a value.
    PeerChallenge open = DemoChallenge("sent01", 3, 11, 0, "Beat this!");
    open.score1 = {30000, 0, 1000, 0};
    PeerChallenge finished = DemoChallenge("sent02", 4, 12, 2, "Too slow");
    finished.score1 = {35000, 0, 1100, 0};
    finished.score2 = {36000, 0, 1200, 0};
    return {open, finished};
}

bool GameServerPeerAccount::SettleChallenge(const std::string& key, bool& won) {
    if (!mDemo || mSettledChallenges.count(key) != 0) {
        return false;
    }
    constexpr uint32_t kFinished = 2;
    for (const PeerChallenge& sent : DemoSentChallenges()) {
        if (sent.key == key && sent.state == kFinished) {
            mSettledChallenges.insert(key);
            // The player's run is the first of a challenge the player sent.
            won = sent.score1[0] >= sent.score2[0];
            return true;
        }
    }
    return false;
}

std::vector<PeerChallenge> GameServerPeerAccount::DemoReceivedChallenges() {
    // The friend has run the challenge: the player is to beat that run.
    PeerChallenge received = DemoChallenge("recv01", 2, 21, 0, "Catch me");
    received.score1 = {1800, 0, 210, 0};
    return {received};
}

std::vector<PeerMatchItem> GameServerPeerAccount::DemoMatchHistory() {
    PeerMatchItem match;
    match.matchId = 1001;
    match.matchLevel = 1;
    match.rewardTaken = 1;
    // The result, then the player's run and the rival's (score, a value, distance, a value), the
    // rival's best score, role, mount, pet and level.
    match.values1 = {1, 15000, 0, 1600, 0};
    match.values2 = {12000, 0, 1350, 0, 12000, 3, 0, 0, 7};
    match.openId = "rival01";
    match.nickName = "Rival 1";
    return {match};
}

void GameServerPeerAccount::Note(uint32_t cmdId, const std::string& openId, const Bytes& body) {
    if (!openId.empty()) {
        mOwnOpenId = openId;
    }
    if (mDemo && cmdId == kAccountSetAttributeCmd && mSelectResult == 0) {
        PeerPile pile;
        if (GameServerPeerCodec::ReadPile(body, pile)) {
            for (const auto& [id, value] : pile.attributes) {
                uint32_t* chosen = id == kAccountRoleAttribute         ? &mRole
                                   : id == kAccountMountAttribute      ? &mMount
                                   : id == kAccountPetAttribute        ? &mPet
                                   : id == kAccountBackgroundAttribute ? &mBackground
                                                                       : nullptr;
                if (chosen != nullptr) {
                    *chosen = value;
                }
            }
        }
    }
    PeerPurchaseRequest purchase;
    if (mDemo && cmdId == kAccountPurchaseCmd && GameServerPeerCodec::ReadPurchaseRequest(body, purchase) &&
        purchase.itemId <= 0xFFFFFFFFu) {
        const uint32_t itemId = static_cast<uint32_t>(purchase.itemId);
        const uint32_t hatched = HatchType(itemId);
        if (hatched != 0 && PurchaseResult(itemId, purchase.count, mQuoteCoins, mQuoteCrystals, purchase.value) == 0) {
            ++mPetsBought;
            mNewPets.emplace_back(kFirstBoughtPetId + mPetsBought - 1, hatched);
            // A pet just hatched starts growing its product now.
            mHarvestStarts[kFirstBoughtPetId + mPetsBought - 1] = mServerTime;
        }
    }
    std::vector<uint32_t> invite;
    if (mDemo && cmdId == kAccountInviteCmd && mInviteReward.result == 0 &&
        GameServerPeerCodec::ReadU32s(body, 1, invite)) {
        ++mInvites;
    }
    std::vector<std::pair<uint32_t, uint32_t>> marks;
    if (mDemo && cmdId == kAccountStatusMarkCmd && mStatusMarkResult == 0 &&
        GameServerPeerCodec::ReadStatusMarkRequest(body, marks)) {
        for (const auto& [kind, value] : marks) {
            if (kind < kAccountMarks) {
                mMarks[kind] = value;
            }
        }
    }
}

void GameServerPeerAccount::SetMails(uint32_t mailType, uint32_t n) {
    mMails[mailType] = n;
    mMailsAnswered = true;
}

bool GameServerPeerAccount::Answer(uint32_t cmdId, const Bytes& body, uint16_t version, uint32_t& replyCmd,
                                   Bytes& reply) const {
    std::vector<uint32_t> fields;
    replyCmd = cmdId + 1;
    if (cmdId == kMailListCmd && mMailsAnswered) {
        if (!GameServerPeerCodec::ReadU32s(body, 3, fields)) {
            return false;
        }
        reply = MailPage(fields[0], fields[1], fields[2]);
        return true;
    }
    if (cmdId == kAccountMailCountCmd && mMailsAnswered) {
        if (!GameServerPeerCodec::ReadU32s(body, 1, fields)) {
            return false;
        }
        reply = MailCount();
        return true;
    }
    if (!mDemo) {
        return false;
    }
    switch (cmdId) {
        case kStartRunCmd: {
            // Body: a value, then the wings the request spends (0 for a mere refresh), then more.
            if (body.size() < 8 ||
                !GameServerPeerCodec::ReadU32s(Bytes(body.begin(), body.begin() + 8), 2, fields)) {
                return false;
            }
            // Only a start that spends a wing can be refused; a refusal spends nothing.
            const bool spends = fields[1] != 0;
            PeerTicketReply ticket;
            ticket.result = spends ? mStartResult : 0;
            ticket.wings = ticket.result == kAccountNoWingsResult       ? 0
                           : spends && ticket.result == 0 && mWings > 0 ? mWings - 1
                                                                        : mWings;
            ticket.secondsToNextWing = 240;
            ticket.wingPeriod = 480;
            reply = GameServerPeerCodec::TicketReplyBody(ticket);
            return true;
        }
        case kSettleCmd:
            reply = GameServerPeerCodec::SettlementReplyBody(
                0, 0, {PeerPile{kRunResultPile, {{kServerBonusAttribute, mCoinBonus}}}});
            return true;
        case kAccountShowoffCmd:
        case kAccountFriendExceedCmd: {
            PeerShareReport report;
            const bool readable = cmdId == kAccountShowoffCmd
                                      ? GameServerPeerCodec::ReadShowoffRequest(body, report)
                                      : GameServerPeerCodec::ReadFriendExceedRequest(body, report);
            if (!readable) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mShareResult);
            return true;
        }
        case kNoticeCmd:
            if (!GameServerPeerCodec::ReadU32s(body, 2, fields)) {
                return false;
            }
            reply = NoticePage(fields[0], fields[1]);
            return true;
        case kBagCmd:
            reply = GameServerPeerCodec::ResultWarehouseBody(
                0,
                {PeerPile{kItemPile, std::vector<std::pair<uint32_t, uint32_t>>(mBag.begin(), mBag.end())}});
            return true;
        case kPetListCmd:
            if (!GameServerPeerCodec::ReadU32s(body, 2, fields)) {
                return false;
            }
            reply = PetPage(fields[0], fields[1]);
            return true;
        case kAttributeCmd: {
            // Coins, crystals, wings, best score, current role, mount, pet, background, login days
            // and, when there are any, activity points.
            PeerPile basic{kBasicPile,
                           {{0, mCoins},
                            {1, mCrystals},
                            {kWingsAttribute, mWings},
                            {31, 12000},
                            {kAccountRoleAttribute, mRole},
                            {kAccountMountAttribute, mMount},
                            {kAccountPetAttribute, mPet},
                            {kAccountBackgroundAttribute, mBackground},
                            {kAccountLoginDaysAttribute, mLoginDays}}};
            if (mActivityPoints != 0) {
                basic.attributes.emplace_back(kAccountActivityAttribute, mActivityPoints);
            }
            reply = GameServerPeerCodec::AttributeReplyBody(0, basic);
            return true;
        }
        case kAccountPurchaseCmd:
            return Purchase(body, reply);
        case kAccountSetAttributeCmd: {
            PeerPile pile;
            if (!GameServerPeerCodec::ReadPile(body, pile)) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mSelectResult);
            return true;
        }
        case kAccountActionCmd: {
            uint32_t action = 0;
            uint64_t value = 0;
            if (!GameServerPeerCodec::ReadActionRequest(body, action, value)) {
                return false;
            }
            // Only the activity reward gives anything; a harvest takes a ripe product, and the other
            // actions merely succeed.
            const bool reward = action == kAccountActiveRewardAction;
            const bool unripe = action == kAccountHarvestAction && !Ripe(value);
            const int32_t result = reward ? mActiveResult : unripe ? kNotRipeResult : 0;
            const uint32_t given = reward && result == 0 ? (mActiveItem << kAccountRewardShift) |
                                                               (mActiveAmount & kAccountRewardAmountMask)
                                                         : 0;
            reply = GameServerPeerCodec::ActionReplyBody(result, given);
            return true;
        }
        case kAccountTaskRewardCmd:
            if (!GameServerPeerCodec::ReadU32s(body, 1, fields)) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mTaskResult);
            return true;
        case kAccountInviteCmd:
            if (!GameServerPeerCodec::ReadU32s(body, 1, fields)) {
                return false;
            }
            reply = GameServerPeerCodec::InviteReplyBody(mInviteReward.result, mInviteReward, mInvites);
            return true;
        case kShareStatusCmd:
            reply = GameServerPeerCodec::ShareStatusReplyBody(0, 1, {{"friend1", 1}});
            return true;
        case kMountListCmd: {
            // Attributes: 0 the mount type, 1 its level.
            std::vector<PeerPile> mounts{PeerPile{kMountPile, {{0, mMount}, {1, mMountLevel}}}};
            for (const auto& [mount, level] : mBoughtMounts) {
                if (mount != mMount) {
                    mounts.push_back(PeerPile{kMountPile, {{0, mount}, {1, level}}});
                }
            }
            reply = GameServerPeerCodec::ResultWarehouseBody(0, mounts);
            return true;
        }
        case kRoleListCmd: {
            // Attributes: 0 the state (1 usable: the account owns the role), 1 the role type, 2 its
            // level.
            const PeerVitalConfig config = AccountVitalConfig();
            std::vector<PeerPile> roles;
            for (const auto& [role, level] : mRoleLevels) {
                roles.push_back(PeerPile{kRolePile, {{0, 1}, {1, role}, {2, level}}});
            }
            reply = GameServerPeerCodec::RoleListReplyBody(0, roles, config, version);
            return true;
        }
        case kRankCmd:
            // The kind, the page (-1 the player's own) and the rank type.
            if (!GameServerPeerCodec::ReadU32s(body, 3, fields)) {
                return false;
            }
            reply =
                GameServerPeerCodec::RankReplyBody(DemoRankType(fields[2]) ? kDemoFriends : 0, 0, version);
            return true;
        case kAccountPlayerInfoCmd: {
            bool readable = false;
            reply = PlayerInfo(body, version, readable);
            return readable;
        }
        case kAccountStatusMarkCmd: {
            std::vector<std::pair<uint32_t, uint32_t>> marks;
            if (!GameServerPeerCodec::ReadStatusMarkRequest(body, marks)) {
                return false;
            }
            reply = GameServerPeerCodec::ResultBody(mStatusMarkResult);
            return true;
        }
        case kAccountSendHeartCmd: {
            bool readable = false;
            reply = SendHeart(body, readable);
            return readable;
        }
        case kAccountSentChallengesCmd:
            if (!GameServerPeerCodec::ReadU32s(body, 1, fields)) {
                return false;
            }
            // Result and a value.
            reply = GameServerPeerCodec::ResultBody(0);
            GameServerPeerCodec::PutU32(reply, 0);
            return true;
        case kAccountReceivedChallengesCmd:
            if (!GameServerPeerCodec::ReadU32s(body, 1, fields)) {
                return false;
            }
            // Result, a 64-bit value and a value.
            reply = GameServerPeerCodec::ResultBody(0);
            GameServerPeerCodec::PutU64(reply, 0);
            GameServerPeerCodec::PutU32(reply, 0);
            return true;
        case kAccountMatchHistoryCmd:
            if (!GameServerPeerCodec::ReadU32s(body, 1, fields)) {
                return false;
            }
            reply = GameServerPeerCodec::MatchHistoryReplyBody(0, DemoMatchHistory());
            return true;
        case kAccountMatchStatusCmd: {
            std::string rival;
            PeerClientStatus status;
            if (!GameServerPeerCodec::ReadMatchStatusRequest(body, rival, status)) {
                return false;
            }
            reply = GameServerPeerCodec::MatchStatusReplyBody(mMatchStatusResult, status, rival);
            return true;
        }
        case kAccountPositionCmd:
            // The position itself is not kept: the demo has no nearby players.
            reply = GameServerPeerCodec::ResultBody(0);
            return true;
        case kAccountOtherPlayerCmd: {
            uint32_t infoType = 0;
            std::string playerId;
            if (!GameServerPeerCodec::ReadOtherPlayerRequest(body, infoType, playerId) ||
                infoType != kAccountOtherPlayerPets) {
                return false;
            }
            // Result, a value, then the pet types counted: every demo player keeps the crawling
            // pup and the flying pet with a skill.
            reply = GameServerPeerCodec::ResultBody(0);
            for (uint32_t word : {0u, 2u, 1u, 25u}) {
                GameServerPeerCodec::PutU32(reply, word);
            }
            return true;
        }
        case kAccountMaskQueryCmd: {
            std::string friendOpenId;
            if (!GameServerPeerCodec::ReadMaskQueryRequest(body, friendOpenId)) {
                return false;
            }
            // Result 0, then the six mask values: nobody masked yet, no limits, the two prices.
            reply = GameServerPeerCodec::ResultBody(0);
            for (uint32_t word : {0u, 0u, 0u, 0u, kAccountMaskGold, kAccountMaskCrystals}) {
                GameServerPeerCodec::PutU32(reply, word);
            }
            return true;
        }
        case kBackgroundListCmd:
            // Attributes: 0 the background type, 1 its value.
            reply =
                GameServerPeerCodec::ResultWarehouseBody(0, {PeerPile{kBackgroundPile, {{0, 1}, {1, 0}}}});
            return true;
        default:
            return false;
    }
}

std::vector<std::pair<uint32_t, Bytes>> GameServerPeerAccount::Pushes(uint32_t cmdId, const Bytes& body,
                                                                      uint16_t version) const {
    std::vector<std::pair<uint32_t, Bytes>> pushes;
    std::vector<uint32_t> fields;
    if (!mDemo) {
        return pushes;
    }
    if (cmdId == kRankCmd && GameServerPeerCodec::ReadU32s(body, 3, fields) && DemoRankType(fields[2])) {
        const int32_t asked = static_cast<int32_t>(fields[1]);
        const uint32_t page = asked < 0 ? 0 : static_cast<uint32_t>(asked);
        std::vector<PeerRankPlayer> friends = Friends();
        const uint32_t type = fields[2];
        std::stable_sort(friends.begin(), friends.end(),
                         [type](const PeerRankPlayer& a, const PeerRankPlayer& b) {
                             return a.scores[type] > b.scores[type];
                         });
        const uint64_t start = std::min<uint64_t>(uint64_t(page) * kRankPageSize, friends.size());
        const uint64_t end = std::min<uint64_t>(start + kRankPageSize, friends.size());
        const std::vector<PeerRankPlayer> onPage(friends.begin() + static_cast<ptrdiff_t>(start),
                                                 friends.begin() + static_cast<ptrdiff_t>(end));
        pushes.emplace_back(kRankPageNotify,
                            GameServerPeerCodec::RankPageNotifyBody(onPage, type, version, page));
    } else if (cmdId == kAccountSetAttributeCmd && mSelectResult == 0) {
        // The chosen background reaches the client as an attribute of its own.
        PeerPile pile;
        if (GameServerPeerCodec::ReadPile(body, pile)) {
            for (const auto& [id, value] : pile.attributes) {
                if (id == kAccountBackgroundAttribute) {
                    pushes.emplace_back(kAccountAttributesNotify,
                                        GameServerPeerCodec::WarehouseBody(
                                            {PeerPile{kBasicPile, {{kAccountBackgroundAttribute, value}}}}));
                    break;
                }
            }
        }
    } else if (cmdId == kAttributeCmd) {
        // Last week's classic list placed the player second (unless told otherwise), behind the
        // first friend, with 500 gold to take.
        PeerWeekRank week = GameServerPeerShare::WeekRankAt(mWeekRankPlace, Friends(), OwnEntry(), 500);
        week.announce = mWeekRankAnnounced ? 1 : 0;
        pushes.emplace_back(kWeekRankNotify, GameServerPeerCodec::WeekRankNotifyBody(week, version));
        if (mDailyReport) {
            pushes.emplace_back(kDailyReportNotify, GameServerPeerCodec::DailyReportNotifyBody(DemoReport()));
        }
    }
    return pushes;
}

std::vector<std::pair<uint32_t, Bytes>> GameServerPeerAccount::Preludes(uint32_t cmdId, const Bytes& body,
                                                                        uint16_t version) const {
    std::vector<std::pair<uint32_t, Bytes>> preludes;
    std::vector<uint32_t> fields;
    if (!mDemo || !GameServerPeerCodec::ReadU32s(body, 1, fields)) {
        return preludes;
    }
    if (cmdId == kAccountSentChallengesCmd) {
        // A settled result is not reported again.
        std::vector<PeerChallenge> sent = DemoSentChallenges();
        sent.erase(
            std::remove_if(sent.begin(), sent.end(),
                           [this](const PeerChallenge& c) { return mSettledChallenges.count(c.key) != 0; }),
            sent.end());
        preludes.emplace_back(kAccountSentChallengesNotify,
                              GameServerPeerCodec::ChallengeListNotifyBody(sent, version));
    } else if (cmdId == kAccountReceivedChallengesCmd) {
        preludes.emplace_back(kAccountReceivedChallengesNotify, GameServerPeerCodec::ChallengeListNotifyBody(
                                                                    DemoReceivedChallenges(), version));
    }
    return preludes;
}

Bytes GameServerPeerAccount::MailCount() const {
    uint32_t total = 0;
    uint32_t unread = 0;
    std::vector<std::array<uint32_t, 3>> counts;
    for (const auto& [mailType, n] : mMails) {
        if (n == 0) {
            continue;
        }
        // Every other mail is read, the first one not (see Mail).
        const uint32_t typeUnread = n / 2 + n % 2;
        counts.push_back({mailType, n, typeUnread});
        total += n;
        unread += typeUnread;
    }
    return GameServerPeerCodec::MailCountReplyBody(0, total, unread, counts);
}

Bytes GameServerPeerAccount::PlayerInfo(const Bytes& body, uint16_t version, bool& readable) const {
    std::vector<std::string> openIds;
    readable = GameServerPeerCodec::ReadPlayerInfoRequest(body, openIds);
    if (!readable) {
        return {};
    }
    // Players the account does not know are left out.
    const std::vector<PeerRankPlayer> friends = Friends();
    std::vector<PeerRankPlayer> players;
    for (const std::string& openId : openIds) {
        if (openId == mOwnOpenId) {
            players.push_back(OwnEntry());
            continue;
        }
        for (const PeerRankPlayer& player : friends) {
            if (player.openId == openId) {
                players.push_back(player);
                break;
            }
        }
    }
    return GameServerPeerCodec::PlayerInfoReplyBody(players, version);
}

Bytes GameServerPeerAccount::SendHeart(const Bytes& body, bool& readable) const {
    std::string friendOpenId;
    readable = GameServerPeerCodec::ReadSendTicketRequest(body, friendOpenId);
    if (!readable) {
        return {};
    }
    std::vector<uint32_t> marks;
    for (const PeerRankPlayer& player : DemoFriends()) {
        if (player.openId == friendOpenId) {
            marks = player.marks;
        }
    }
    const bool refuses = !marks.empty() && marks[0] != 0;
    const int32_t result = mSendHeartScripted ? mSendHeartResult : refuses ? kAccountHeartRefusedResult : 0;
    // A heart that went out (0, or 2 without the share offer) makes the friend wait for the next.
    const uint64_t nextHeart = result == 0 || result == 2 ? mServerTime + kAccountHeartPeriod : 0;
    return GameServerPeerCodec::SendTicketReplyBody(result, friendOpenId, marks, nextHeart);
}

const uint32_t* GameServerPeerAccount::LevelOf(uint32_t itemId, uint32_t subject) const {
    // Level-up item L takes a role from level L to L + 1, item 400 + L a mount: the role or mount
    // the request names (the collections' level-up), else the current one (the preparation
    // page's, which names none).
    if (itemId >= 1 && itemId < kFirstMountLevelUp) {
        const auto owned = mRoleLevels.find(subject != 0 ? subject : mRole);
        return owned != mRoleLevels.end() ? &owned->second : nullptr;
    }
    if (itemId > kFirstMountLevelUp && itemId <= kLastMountLevelUp) {
        const uint32_t mount = subject != 0 ? subject : mMount;
        const auto bought = mBoughtMounts.find(mount);
        return mount != 0 && mount == mMount ? &mMountLevel : bought != mBoughtMounts.end() ? &bought->second : nullptr;
    }
    return nullptr;
}

uint32_t* GameServerPeerAccount::LevelOf(uint32_t itemId, uint32_t subject) {
    return const_cast<uint32_t*>(static_cast<const GameServerPeerAccount*>(this)->LevelOf(itemId, subject));
}

int32_t GameServerPeerAccount::PurchaseResult(uint32_t itemId, uint64_t count, uint32_t coinPrice,
                                              uint32_t crystalPrice, uint32_t subject) const {
    auto found = mPurchaseResults.find(itemId);
    if (found == mPurchaseResults.end()) {
        found = mPurchaseResults.find(0);
    }
    if (found != mPurchaseResults.end()) {
        return found->second;
    }
    const bool levelUp = itemId >= 1 && itemId <= kLastMountLevelUp && itemId != kFirstMountLevelUp;
    if (mDemo && levelUp && LevelOf(itemId, subject) == nullptr) {
        // A level of a role or mount the account does not own is no purchase.
        return kNotOwnedResult;
    }
    const bool pays = count * coinPrice <= mCoins && count * crystalPrice <= mCrystals;
    return mDemo && !pays ? kNotEnoughResult : 0;
}

bool GameServerPeerAccount::Purchase(const Bytes& body, Bytes& reply) const {
    PeerPurchaseRequest request;
    // Shop item ids are 32-bit; a wider one is no item the shop sells.
    if (!GameServerPeerCodec::ReadPurchaseRequest(body, request) || request.itemId > 0xFFFFFFFFu) {
        return false;
    }
    const uint32_t itemId = static_cast<uint32_t>(request.itemId);
    const int32_t result = PurchaseResult(itemId, request.count, mQuoteCoins, mQuoteCrystals, request.value);
    std::vector<PeerPile> piles;
    if (result == 0) {
        piles.push_back(PeerPile{kItemPile, {{itemId, request.count}}});
        if (HatchType(itemId) != 0 && !mNewPets.empty()) {
            // Pile attributes: 0 the pet id, 1 its level, 2 its pet type, 4 the server second its
            // product started growing. Note hatched this one.
            const auto& [petId, petType] = mNewPets.back();
            const auto started = mHarvestStarts.find(petId);
            const uint32_t start =
                started != mHarvestStarts.end() ? static_cast<uint32_t>(started->second) : 0;
            piles.push_back(PeerPile{kPetPile, {{0, petId}, {1, 1}, {2, petType}, {4, start}}});
        }
    }
    reply = GameServerPeerCodec::ResultWarehouseBody(result, piles);
    return true;
}

Bytes GameServerPeerAccount::NoticePage(uint32_t noticeType, uint32_t all) const {
    std::vector<PeerNotice> notices;
    const std::vector<PeerNotice> held =
        mNoticesSet ? mNotices : GameServerPeerNotices::DemoNotices(mNoticePictureUrl, mNoticePages);
    for (const PeerNotice& notice : held) {
        if (all != 0 || notice.noticeType == noticeType) {
            notices.push_back(notice);
        }
    }
    return GameServerPeerCodec::NoticeReplyBody(notices);
}

Bytes GameServerPeerAccount::PetPage(uint32_t start, uint32_t pageSize) const {
    const std::vector<PeerPile> pets = Pets();
    const uint64_t n = pets.size();
    const uint64_t end =
        std::min<uint64_t>(uint64_t(start) + std::min(pageSize, GameServerPeerCodec::kMaxPiles), n);
    std::vector<PeerPile> page;
    for (uint64_t i = start; i < end; ++i) {
        page.push_back(pets[i]);
    }
    const uint32_t lastPage = end >= n ? 1 : 0;
    return GameServerPeerCodec::SettlementReplyBody(0, lastPage, page);
}

Bytes GameServerPeerAccount::MailPage(uint32_t start, uint32_t count, uint32_t mailType) const {
    const auto found = mMails.find(mailType);
    const uint32_t total = found == mMails.end() ? 0 : found->second;
    const uint64_t end = std::min<uint64_t>(uint64_t(start) + std::min(count, kMailPageCapacity), total);
    std::vector<PeerMail> page;
    for (uint64_t i = start; i < end; ++i) {
        page.push_back(Mail(mailType, static_cast<uint32_t>(i)));
    }
    return GameServerPeerCodec::MailListReplyBody(0, total, 0, page);
}

PeerMail GameServerPeerAccount::Mail(uint32_t mailType, uint32_t index) {
    const std::string number = std::to_string(index);
    PeerMail mail;
    mail.mailId = (uint64_t(mailType) << 32) | (uint64_t(index) + 1);
    mail.senderOpenId = "sender" + number;
    mail.mailType = mailType;
    mail.status = index % 2;
    mail.time = kMailTime - 60 * (index % 1000000);
    mail.senderName = "Runner " + number;
    switch (mailType) {
        case 1:
            // One element: item id, a second value, the count, then two more values.
            mail.userData = GameServerPeerCodec::MailAccessoryBlob({{3001, 0, 1 + index % 5, 0, 0}});
            break;
        case 4:
            mail.userData =
                GameServerPeerCodec::MailMessageBlob(0, 0, mail.senderName, "Hello " + number, "");
            break;
        case 5:
            mail.userData = GameServerPeerCodec::MailSysNtfBlob(index, "Notice " + number, "");
            break;
        default:
            mail.userData = GameServerPeerCodec::MailHeartBlob("Ticket");
            break;
    }
    return mail;
}

} // namespace testpeers
