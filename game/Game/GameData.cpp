/*
 * Keeps the state of one run and turns what happens in it into scores. BeginGame clears the run,
 * AddScore and AddScoreByCoin raise the running totals, SaveCurrentStatistic cuts those totals
 * into one record per life, and EndGame builds the final score from the life records and the
 * distance, so the last life must be recorded before it. Used items and revives are saved as they
 * happen and read back into a separate map. The lucky prop getters decode one kind and value pair,
 * which can replace the player's own role, mount or pet. Gift texts and loaded courses are handled
 * here too.
 */
#include "GameData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "ConfigCenter.h"
#include "DailyTaskModel.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "GameUtils.h"
#include "HostNumbers.h"
#include "NPBinaryStream.h"
#include "NPStringUtil.h"
#include "PetManager.h"
#include "PlayerManager.h"
#include "ShopModel.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// A number of a gift text (outside input): decimal, held to the 32-bit range rather than
// overflowing; anything unparsable is 0, as it was before.
int32_t GiftNumber(const std::string& text) {
    // strtoll stops at the first character that can't belong to the number, so "12abc" gives 12,
    // and a number too long for 64 bits comes back as the 64-bit limit before it is narrowed.
    return host::SaturatedInteger<int32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// The spawner inserts the bonus level on it.
constexpr int32_t kEventFeverStart = 126;

// Falls back to a default-built PlayerManager while the singleton doesn't exist, so the score code
// needs no null checks. Fetch it afresh for each calculation: a kept reference would miss a
// manager created later.
const PlayerManager& Factors() {
    static const PlayerManager kStock;
    return PlayerManager::self != nullptr ? *PlayerManager::self : kStock;
}

// Passes on the four bytes as they lie in memory, so the byte order is the machine's own; ReadU32
// relies on the same order.
bool WriteU32(NPBinaryStream* stream, uint32_t value) {
    return stream->Write(&value, 4) == 4;
}

// A short read isn't reported, it just leaves 0 in the value, so DoSerialization checks
// Remaining() before it calls this.
uint32_t ReadU32(NPBinaryStream* stream) {
    uint32_t value = 0;
    stream->Read(&value, 4);
    return value;
}

} // namespace

// Fills the base gold per star kind that GetGold looks up, and zeroes the death causes, without
// which SetDeadType would count nothing. The reserved room keeps early additions in a run from
// allocating.
GameData::GameData() {
    goldByStarType = {{0, 5},   {1, 3},   {2, 1},   {3, 6},   {4, 4},   {5, 2},   {6, 10},
                      {7, 7},   {8, 9},   {9, 10},  {10, 10}, {11, 8},  {12, 10}, {13, 12},
                      {14, 13}, {15, 50}, {16, 30}, {17, 10}, {18, 60}, {19, 40}, {20, 20}};
    InitDeadTypeMap();
    constexpr size_t kRunUpRoom = 64;
    runUpAccounts.reserve(kRunUpRoom);
    constexpr size_t kDeathRoom = 8;
    deathNodes.Reserve(deathRecords, kDeathRoom);
}

GameData::~GameData() = default;

// Gives an empty player record while none is attached, so callers can read through the result
// without a check.
const PlayerData& GameData::Player() const {
    static const PlayerData kNone;
    return mPlayerData != nullptr ? *mPlayerData : kNone;
}

// An id with an unacceptable character gives an empty name, which callers must take as "no file".
// An empty id passes the check and gives "GameData.dat".
std::string GameData::GetSavedPathName() const {
    // The account id comes from the server: only plain characters may become part of a path.
    if (!std::all_of(mAccountId.begin(), mAccountId.end(), IsFileIdChar)) {
        return {};
    }
    return "GameData" + mAccountId + ".dat";
}

// The layout is a count n, then n pairs of item id and count, then the two revive values and the
// lucky prop word, each 4 bytes: two items take 4 + 16 + 12 = 32 bytes. Both directions must
// change together. Writing takes consumedProps, but reading fills lastConsumedProps, so loaded
// uses don't mix with those of the current run.
bool GameData::DoSerialization(NPBinaryStream* stream, bool read) {
    if (!read) {
        bool ok = WriteU32(stream, static_cast<uint32_t>(consumedProps.size()));
        for (const auto& [id, count] : consumedProps) {
            ok = ok && WriteU32(stream, id) && WriteU32(stream, count);
        }
        return ok && WriteU32(stream, reviveCount) && WriteU32(stream, reviveCrystals) &&
               WriteU32(stream, luckyPropWord);
    }
    if (stream->Remaining() < 4) {
        return false;
    }
    const uint32_t n = ReadU32(stream);
    // The count must fit the bytes left with the three values behind the entries.
    if (stream->Remaining() < 12 || n > (stream->Remaining() - 12) / 8) {
        // Nothing has been assigned yet, so damaged data leaves the earlier values in place. With
        // n = 2, at least 28 bytes must remain; dividing the remainder, instead of multiplying n
        // by 8, keeps a huge n from overflowing past the check.
        return false;
    }
    std::map<uint32_t, uint32_t> entries;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t id = ReadU32(stream);
        const uint32_t count = ReadU32(stream);
        // If an id occurs twice, emplace keeps the first count.
        entries.emplace(id, count);
    }
    lastConsumedProps = std::move(entries);
    reviveCount = ReadU32(stream);
    reviveCrystals = ReadU32(stream);
    luckyPropWord = ReadU32(stream);
    return true;
}

// Resets what belongs to a single run. The score coefficients, the distance thresholds and
// lastConsumedProps are left alone. The lucky prop word is zeroed as well, so one meant for the
// new run has to be set after this call.
void GameData::BeginGame() {
    blackHoles.clear();
    curBlackHole = -1;
    blackHolesEntered = 0;
    blackHoleLevel = false;
    std::fill(std::begin(scoreParts), std::end(scoreParts), 0u);
    curScore = 0;
    finalScore = 0;
    coinBonusTotal = 0;
    distance = 0;
    feverStarCount = 0;
    maxStarGroupChain = 0;
    starGroupChain = 0;
    luckyPropWord = 0;
    runTime = 0;
    newRecord = false;
    feverOn = false;
    stageIndex = 0;
    starGroupsCompleted = 0;
    friendsExceeded = false;
    exceededFriends.clear();
    serverBonus = 0;
    consumedProps.clear();
    runUpAccounts.clear();
    completedStarGroups.clear();
    relayRoleType = 0;
    // Emptied entry by entry through deathNodes, which the constructor reserved with and
    // SetDeadInfo assigns through; a plain clear() would bypass it.
    while (!deathRecords.empty()) {
        deathNodes.Erase(deathRecords, deathRecords.begin());
    }
    runAbandoned = false;
    avgFrameRate = 0.0f;
    frameRateSamples = 0;
    lifeRecords.clear();
    courseIds.clear();
    // A run's records grow as it goes; room for a long run's worth, made now, keeps them off
    // the heap mid-run.
    completedStarGroups.reserve(256);
    courseIds.reserve(256);
    goldChange = false;
    countedCourseDistance = kNoCourseDistance;
    luckRushing = false;
    // Revives are counted per run; offline no settlement reply would clear them.
    reviveCount = 0;
    reviveCrystals = 0;
    InitDeadTypeMap();
    if (ConfigCenter::self != nullptr && ConfigCenter::self->GetDailyTaskModel() != nullptr) {
        ConfigCenter::self->GetDailyTaskModel()->ResetReportTasks();
    }
    thiefRun = false;
    thiefCaught = false;
    thiefCatchValue = 0;
    // Element 0 is skipped on purpose and keeps its value from run to run.
    std::fill(std::begin(thiefParams) + 1, std::end(thiefParams), 0u);
}

// Creates an entry for each known cause as well as zeroing it; SetDeadType counts only causes that
// have an entry.
void GameData::InitDeadTypeMap() {
    for (int32_t cause = DEAD_MONSTER; cause <= DEAD_ICEAWL; ++cause) {
        deathsByCause[cause] = 0;
    }
}

// Works from lifeRecords, not from curScore, so points gathered since the last
// SaveCurrentStatistic call are missing from both results.
void GameData::EndGame() {
    finalScore = CalFinalScore();
    uint32_t total = 0;
    for (const PlayerScoreStatistic& life : lifeRecords) {
        total += life.coinBonus;
    }
    coinBonusTotal = total;
}

// scoreParts collects the plain score, while curScore gets the multiplied one. For a star score of
// 100 with factor 1.5, the part grows by 100; a play score addition of 20000 (10000 means times 1)
// turns 150 into 300, and a fever factor of 2 would make it 600. Types outside the four listed
// below get just their own factor.
void GameData::AddScore(const ScoreData& data, ScoreType type, int32_t flag) {
    (void)flag; // marks a large monster; the score is the same
    if (type < 0 || type >= SCORE_TYPE_COUNT) {
        return;
    }
    scoreParts[type] += data.score;
    int32_t v = host::SaturatedInteger<int32_t>(static_cast<float>(data.score) * data.factor);
    if (type == SCORE_TYPE_STAR || type == SCORE_TYPE_FLYSTAR_COIN || type == SCORE_TYPE_MONSTER ||
        type == SCORE_TYPE_FLYSTAR_COUNT) {
        const PlayerManager& pm = Factors();
        v = host::SaturatedInteger<int32_t>(static_cast<float>(v) *
                                            (static_cast<float>(pm.GetPlayScoreAddition()) * 0.0001f));
        if (feverOn) {
            v = host::SaturatedInteger<int32_t>(static_cast<float>(v) * pm.GetFeverFactor());
        }
        if (pm.IsCurSprint()) {
            v = host::SaturatedInteger<int32_t>(static_cast<float>(v) * pm.GetSprintFactor());
        }
    }
    curScore += static_cast<uint32_t>(v);
}

// Adds one star's gold to the score and returns how full the fever bar is, or 0 when the star
// doesn't count towards it or has just started a fever. Kind 0 is worth 5; goldChange makes it 10,
// and an addition of 20000 makes it 20.
float GameData::AddScoreByCoin(uint32_t starKind, bool flying) {
    const PlayerManager& pm = Factors();
    uint32_t g = GetGold(starKind);
    if (goldChange) {
        g *= 2;
    }
    g = host::SaturatedInteger<uint32_t>(static_cast<double>(g) * pm.GetPlayScoreAddition() / 10000.0);
    if (feverOn) {
        g = host::SaturatedInteger<uint32_t>(static_cast<float>(g) * pm.GetFeverFactor());
    }
    if (pm.IsCurSprint()) {
        g = host::SaturatedInteger<uint32_t>(static_cast<float>(g) * pm.GetSprintFactor());
    }
    if (flying) {
        scoreParts[SCORE_TYPE_FLYSTAR_COUNT] += 1;
        scoreParts[SCORE_TYPE_FLYSTAR_COIN] += g;
        // The flying part above was booked before this multiplier, so it differs from what
        // curScore gains: with a pet value of 1 and a fly coin addition of 5000, a part of 20 adds
        // 20 * 1.5 = 30 to the score.
        const uint32_t pet = PetManager::self != nullptr ? PetManager::self->GetFlyStarBron() : 1;
        g = host::SaturatedInteger<uint32_t>(
            static_cast<float>(g) *
            (static_cast<float>(pet) + static_cast<float>(pm.GetFlyCoinAddition()) / 10000.0f));
    } else {
        scoreParts[SCORE_TYPE_STAR] += g;
    }
    curScore += g;
    // Stars taken during a fever or in a black hole level still score but don't fill the bar.
    if (feverOn || blackHoleLevel) {
        return 0.0f;
    }
    feverStarCount += 1;
    // During a luck rush the count may run past the threshold; SetIsLuckRushing starts the
    // held-back fever when the rush ends.
    if (feverStarCount >= pm.GetFeverThreshold() && !luckRushing) {
        StartFever();
        return 0.0f;
    }
    return GetFeverFraction();
}

float GameData::GetFeverFraction() const {
    // The bar fills towards the threshold in force (a role may lower it), not the stock 800.
    const uint32_t threshold = Factors().GetFeverThreshold();
    // Avoids dividing by zero; a threshold of 0 counts as a full bar.
    if (threshold == 0) {
        return 1.0f;
    }
    return static_cast<float>(feverStarCount) / static_cast<float>(threshold);
}

// The count and the flag change before the event goes out, so a listener that looks back here
// already finds the fever on and the bar empty.
void GameData::StartFever() {
    feverStarCount = 0;
    feverOn = true;
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::Event event(EVENT_CATEGORY_ENTITY, kEventFeverStart);
        Zudad::EntityManager::self->OnEvent(&event);
    }
}

// Acts on the change from rushing to not rushing, when a bar filled meanwhile starts its fever. In
// a black hole level it doesn't start, and the stars stay counted. The flag is updated last, so
// listeners to the fever event still see the rush as on.
void GameData::SetIsLuckRushing(bool rushing) {
    if (luckRushing && !rushing && feverStarCount >= Factors().GetFeverThreshold() && !blackHoleLevel) {
        StartFever();
    }
    luckRushing = rushing;
}

// An unknown star kind is worth nothing.
uint32_t GameData::GetGold(uint32_t starKind) const {
    auto it = goldByStarType.find(starKind);
    return it != goldByStarType.end() ? it->second : 0;
}

// The totals run on across revives, so a life's share is the total minus the earlier records: with
// 500 points recorded and curScore at 800, this life scored 300. Call it once at the end of each
// life, before EndGame.
void GameData::SaveCurrentStatistic() {
    PlayerScoreStatistic life;
    uint32_t earlierScore = 0;
    uint32_t earlierParts[SCORE_TYPE_COUNT] = {};
    for (const PlayerScoreStatistic& record : lifeRecords) {
        for (int32_t i = 0; i < SCORE_TYPE_COUNT; ++i) {
            earlierParts[i] += record.parts[i];
        }
        earlierScore += record.score;
    }
    for (int32_t i = 0; i < SCORE_TYPE_COUNT; ++i) {
        life.parts[i] = scoreParts[i] - earlierParts[i];
    }
    life.score = curScore - earlierScore;
    const PlayerManager& pm = Factors();
    const float g = static_cast<float>(life.score);
    // Holds the whole score with its additions, not just the extra: 300 points with a score
    // addition of 0.25 and no lucky addition give 375.
    life.scoreBonus =
        host::SaturatedInteger<uint32_t>(g * (pm.GetScoreAddition() + 1.0f + GetLuckyScoreAddition()));
    life.coinBonus = host::SaturatedInteger<uint32_t>(coinBonusCoef * g *
                                                      (pm.GetGoldAddition() + GetLuckyGoldAdd() + 1.0f));
    lifeRecords.push_back(life);
}

uint32_t GameData::GetRecordSetionByScore() const {
    uint32_t sum = 0;
    for (const PlayerScoreStatistic& life : lifeRecords) {
        sum += life.scoreBonus;
    }
    return sum;
}

// The rate found for the full distance applies to every metre, not band by band: if 1500 m falls
// under a rate of 3, the result is 4500.
uint64_t GameData::GetRecordSetionByDist() const {
    // In 64 bits: a server's score per metre times a long run must not wrap.
    return static_cast<uint64_t>(distance) * GetDistanceScoreParam(distance);
}

// Weighs the two shares and scales their sum. With 4500 by distance, 375 by score, a
// scoreBonusCoef of 2 and a finalScoreCoef of 1, the result is 4500 + 750 = 5250.
uint32_t GameData::CalFinalScore() const {
    const float byDistance = static_cast<float>(GetRecordSetionByDist());
    const float byScore = scoreBonusCoef * static_cast<float>(GetRecordSetionByScore());
    return host::SaturatedInteger<uint32_t>(finalScoreCoef * (byDistance + byScore));
}

// Capped so that the distance share can't exceed the total. finalScore is 0 from BeginGame until
// EndGame, so this gives 0 during a run.
uint32_t GameData::GetFinalScoreByDist() const {
    const auto byDistance =
        host::SaturatedInteger<uint32_t>(finalScoreCoef * static_cast<float>(GetRecordSetionByDist()));
    return std::min(byDistance, finalScore);
}

uint32_t GameData::GetDistanceScoreParam(uint32_t metres) const {
    // Offline (1, and 2 alike) the server's thresholds never arrive.
    const GameVersion version =
        GameConfig::self != nullptr ? GameConfig::self->GetGameVersion() : GameVersionDebug;
    if (version == 1 || version == 2) {
        return kDefaultDistanceScore;
    }
    // Each key is the inclusive upper end of its band: with keys 1000 and 2000, 1000 m uses the
    // first and 1001 m the second. Past the last key, or with an empty table, the default applies.
    auto it = distanceScoreParams.lower_bound(metres);
    return it != distanceScoreParams.end() ? it->second : kDefaultDistanceScore;
}

uint32_t GameData::CalUpFriendBonus() const {
    return Player().GetUpFriendBonus() * static_cast<uint32_t>(runUpAccounts.size());
}

void GameData::RefreshEnterFeverPercent() const {
    if (Zudad::GUIManager::self == nullptr) {
        return;
    }
    // The fraction can pass 1 while a luck rush holds the fever back, hence the cap. The event
    // carries the address of this local, so a receiver must copy the value before OnEvent returns.
    float fraction = std::min(GetFeverFraction(), 1.0f);
    Zudad::Event event(EVENT_CATEGORY_MENU, EVENT_MENU_RUN_DISPLAY_UPDATE, &fraction);
    Zudad::GUIManager::self->OnEvent(&event);
}

// Keeps the finished groups sorted and free of duplicates, then counts the links of consecutive
// numbers back from the highest group. Groups 1, 2, 4, 5, 6 give a chain of 2; adding 3 closes the
// gap and gives 5. The chain can shrink when a higher, separate group is finished, so the maximum
// is kept apart.
void GameData::CollectedAllStars(int32_t group) {
    if (group < 0) {
        return;
    }
    auto at = std::lower_bound(completedStarGroups.begin(), completedStarGroups.end(), group);
    if (at != completedStarGroups.end() && *at == group) {
        return;
    }
    completedStarGroups.insert(at, group);
    uint32_t chain = 0;
    for (size_t i = completedStarGroups.size() - 1; i > 0; --i) {
        if (completedStarGroups[i - 1] != completedStarGroups[i] - 1) {
            break;
        }
        ++chain;
    }
    starGroupChain = chain;
    maxStarGroupChain = std::max(maxStarGroupChain, starGroupChain);
}

// A cause without an entry from InitDeadTypeMap is ignored.
void GameData::SetDeadType(int32_t type) {
    auto it = deathsByCause.find(type);
    if (it != deathsByCause.end()) {
        it->second += 1;
    }
}

// Keys count up from 1 in order of death. Using the size as the counter works because records are
// removed together, in BeginGame.
void GameData::SetDeadInfo(uint32_t courseId, uint32_t metres) {
    const uint32_t key = static_cast<uint32_t>(deathRecords.size()) + 1;
    deathNodes.Assign(deathRecords, key, DeathRecord{courseId, metres});
}

// Special accounts come first, and within each group the newest leads. Adding special S1, plain A,
// special S2 and plain B gives S2, S1, B, A. Repeats aren't filtered, and CalUpFriendBonus pays
// for each entry.
void GameData::AddRunUpAccount(const std::string& account) {
    if (RankData::IsSpecialAccount(account)) {
        runUpAccounts.insert(runUpAccounts.begin(), account);
        return;
    }
    auto at = std::find_if(runUpAccounts.begin(), runUpAccounts.end(),
                           [](const std::string& a) { return !RankData::IsSpecialAccount(a); });
    runUpAccounts.insert(at, account);
}

// A running mean that needs no stored samples: 30 and then 60 give 30, then 30 + (60 - 30) / 2 =
// 45. The count must rise first, or the first sample would divide by zero.
void GameData::ComputerCurAverageFrameRate(float sample) {
    frameRateSamples += 1;
    avgFrameRate += (sample - avgFrameRate) / static_cast<float>(frameRateSamples);
}

void GameData::ThiefCatched(uint32_t value) {
    thiefCaught = true;
    thiefCatchValue = value;
}

void GameData::StRebornInfo(uint32_t cost) {
    reviveCount += 1;
    reviveCrystals += cost;
    // Crystals were spent: the record must survive a crash as the items' uses do.
    Save();
}

// Adds to this run's use of an item and saves at once, so the use outlasts a crash. A type with no
// item id is dropped.
void GameData::ConsumeProp(int32_t specialPropType, uint32_t count) {
    const uint32_t id = ShopModel::GetItemIDFromSPropsType(specialPropType);
    if (id == 0) {
        return;
    }
    uint32_t& used = consumedProps[id];
    r3aLog("GameData::ConsumeProp Type: %d, numCosume: %u, current:%u", specialPropType, count, used);
    used += count;
    Save();
}

uint32_t GameData::GetConsumedProp(int32_t specialPropType) const {
    return GetConsumedPropByItem(ShopModel::GetItemIDFromSPropsType(specialPropType));
}

uint32_t GameData::GetConsumedPropByItem(uint32_t itemId) const {
    auto it = consumedProps.find(itemId);
    return it != consumedProps.end() ? it->second : 0;
}

// Drops both the uses loaded from the file and those of the current run, along with the revives.
// It doesn't save, so the change is in memory until the next Save.
void GameData::ClearConsumedProps() {
    lastConsumedProps.clear();
    consumedProps.clear();
    reviveCount = 0;
    reviveCrystals = 0;
}

// An index of -1 means no current black hole; an index outside the list is ignored as well.
void GameData::SetCurBlackHolePassed() {
    if (curBlackHole >= 0 && static_cast<size_t>(curBlackHole) < blackHoles.size()) {
        blackHoles[static_cast<size_t>(curBlackHole)].passed = true;
    }
}

int32_t GameData::GetCurBlackHoleBonus() const {
    if (curBlackHole < 0 || static_cast<size_t>(curBlackHole) >= blackHoles.size()) {
        return 0;
    }
    return blackHoles[static_cast<size_t>(curBlackHole)].bonus;
}

// Moves the holes ahead together, so their spacing stays and the nearest lies 300 beyond x. For
// holes at 500 and 900 and x = 1000, the shift is 800, giving 1300 and 1700. Holes already far
// enough aren't pulled back. The sum is made in 64 bits and capped, so a far hole can't wrap to a
// negative distance.
void GameData::ResetBlackHoleDist(int32_t x) {
    if (blackHoles.empty()) {
        return;
    }
    int32_t nearest = blackHoles.front().distance;
    for (const BlackHoleData& hole : blackHoles) {
        nearest = std::min(nearest, hole.distance);
    }
    const int64_t shift = static_cast<int64_t>(x) - nearest + 300;
    if (shift > 0) {
        for (BlackHoleData& hole : blackHoles) {
            hole.distance = static_cast<int32_t>(
                std::min<int64_t>(hole.distance + shift, std::numeric_limits<int32_t>::max()));
        }
    }
}

// Reduces the lucky prop to a number from 1 to 5, or 0 for none, which GetLuckPropsIconIndex uses
// as a key. For kind 3 the order is reversed: item types 1, 2, 3 become 3, 2, 1.
int32_t GameData::GetLuckyProp() const {
    switch (GetLuckyPropKind()) {
        case 15:
            return 5;
        case 12:
            return 4;
        case 3:
            switch (ShopModel::GetSPropsTypeFromItemID(GetLuckyPropValue())) {
                case 1:
                    return 3;
                case 2:
                    return 2;
                case 3:
                    return 1;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

// The value packs the type above the low 8 bits and the level within them: 0x0305 is type 3, level
// 5. For any other kind it returns false and leaves role untouched.
bool GameData::AnalyzeLPForRole(RoleData& role) const {
    if (GetLuckyPropKind() != 4) {
        return false;
    }
    role.type = static_cast<int32_t>(GetLuckyPropValue() >> 8);
    role.level = GetLuckyPropValue() & 0xFFu;
    return true;
}

// Unpacks like AnalyzeLPForRole, but for kind 5, and also sets the state, which the packed value
// doesn't carry.
bool GameData::AnalyzeLPForMount(MountsData& mount) const {
    if (GetLuckyPropKind() != 5) {
        return false;
    }
    mount.type = static_cast<int32_t>(GetLuckyPropValue() >> 8);
    mount.level = GetLuckyPropValue() & 0xFFu;
    mount.state = 1;
    return true;
}

// A role from the lucky prop takes precedence over the player's own for this run.
RoleData GameData::GetGameRoleData() const {
    RoleData role;
    if (AnalyzeLPForRole(role)) {
        return role;
    }
    role = Player().GetCurrentRoleData();
    // Play without an owned role (offline) runs the default role at its first level.
    if (role.type == 0) {
        role.type = Player().GetCurrentRoleType();
    }
    return role;
}

MountsData GameData::GetGameMountData() const {
    MountsData mount;
    return AnalyzeLPForMount(mount) ? mount : Player().GetCurrentMountsData();
}

// Here the whole value is the pet type, with no level packed in; 0 means no pet is lent, and
// GetCurrentPetType then takes the player's choice.
int32_t GameData::GetLuckPetType() const {
    return GetLuckyPropKind() == 6 ? static_cast<int32_t>(GetLuckyPropValue()) : 0;
}

int32_t GameData::GetCurrentPetType() const {
    const int32_t lent = GetLuckPetType();
    return lent != 0 ? lent : Player().GetSelectedPetType();
}

// Kind 10 brings its own value, while kind 12 has a fixed 400.
uint32_t GameData::GetXYFWCCJL() const {
    switch (GetLuckyPropKind()) {
        case 10:
            return GetLuckyPropValue();
        case 12:
            return 400;
        default:
            return 0;
    }
}

// The value is in hundredths, so 25 gives 0.25, which SaveCurrentStatistic adds to 1 rather than
// multiplying in. The fly star and score additions below use the same scale.
float GameData::GetLuckyGoldAdd() const {
    return GetLuckyPropKind() == 11 ? static_cast<float>(GetLuckyPropValue()) / 100.0f : 0.0f;
}

float GameData::GetLuckyFlyStarAdd() const {
    return GetLuckyPropKind() == 13 ? static_cast<float>(GetLuckyPropValue()) / 100.0f : 0.0f;
}

uint32_t GameData::GetLuckyMonsterTimes() const {
    return GetLuckyPropKind() == 14 ? GetLuckyPropValue() : 0;
}

float GameData::GetLuckyScoreAddition() const {
    return GetLuckyPropKind() == 16 ? static_cast<float>(GetLuckyPropValue()) / 100.0f : 0.0f;
}

// Returns the icon number, or -1 when nothing matches. The order matters for kind 12: GetLuckyProp
// maps it to 4 and so to icon 13, before its 400 could pick icon 4 in the next test. A role value
// of 0x0305 gives type 3 and icon 2.
int32_t GameData::GetLuckPropsIconIndex() const {
    static const std::map<int32_t, int32_t> kByProp = {{1, 8}, {2, 10}, {3, 9}, {4, 13}, {5, 7}};
    static const std::map<int32_t, int32_t> kByPet = {{13, 0},  {15, 1},  {24, 19},   {25, 20},
                                                      {34, 27}, {35, 28}, {2003, 29}, {2010, 30}};
    static const std::map<int32_t, int32_t> kByRole = {{2, 3},  {3, 2},  {4, 14}, {5, 15},
                                                       {6, 16}, {7, 21}, {8, 22}, {9, 23}};
    static const std::map<int32_t, int32_t> kByMount = {{2, 11}, {3, 12}, {4, 17}, {5, 18},
                                                        {6, 24}, {7, 25}, {8, 26}};
    auto lookup = [](const std::map<int32_t, int32_t>& table, int32_t key) {
        auto it = table.find(key);
        return it != table.end() ? it->second : -1;
    };
    const int32_t prop = lookup(kByProp, GetLuckyProp());
    if (prop >= 0) {
        return prop;
    }
    if (GetXYFWCCJL() > 0) {
        return GetXYFWCCJL() > 1999 ? 5 : 4;
    }
    if (GetLuckyMonsterTimes() != 0 || GetLuckyScoreAddition() > 0.0f || GetLuckyFlyStarAdd() > 0.0f) {
        return 7;
    }
    if (GetLuckyGoldAdd() > 0.0f) {
        return 6;
    }
    if (GetLuckPetType() != 0) {
        return lookup(kByPet, GetLuckPetType());
    }
    RoleData role;
    if (AnalyzeLPForRole(role)) {
        return lookup(kByRole, role.type);
    }
    MountsData mount;
    if (AnalyzeLPForMount(mount)) {
        return lookup(kByMount, mount.type);
    }
    return -1;
}

// Items are split by '|' and fields by ','. Type 3 holds parallel lists: "3,101;102,5;6" gives one
// item with 5 of 101 and 6 of 102. Other types hold a single pair. Pieces with fewer than three
// fields are skipped, and fields past the third are ignored.
void GameData::ParseGiftBag(const std::string& text, GiftBag& bag) {
    bag.items.clear();
    for (const std::string& piece : NPStringUtil::Split(text, '|')) {
        const std::vector<std::string> fields = NPStringUtil::Split(piece, ',');
        if (fields.size() < 3) {
            continue;
        }
        GiftItem item;
        item.type = GiftNumber(fields[0]);
        if (item.type == 3) {
            const std::vector<std::string> ids = NPStringUtil::Split(fields[1], ';');
            const std::vector<std::string> counts = NPStringUtil::Split(fields[2], ';');
            // Lists of different length can't be paired; the item is still added, but without
            // sub-items.
            if (ids.size() == counts.size()) {
                for (size_t i = 0; i < ids.size(); ++i) {
                    item.subItems.push_back(GiftSubItem{GiftNumber(ids[i]), GiftNumber(counts[i])});
                }
            }
        } else {
            item.subItems.push_back(GiftSubItem{GiftNumber(fields[1]), GiftNumber(fields[2])});
        }
        bag.items.push_back(std::move(item));
    }
}

// Loads a course once and keeps it under its name. A failed load isn't remembered, so the next
// call tries the file again.
bool GameData::AddSceneLevel(const std::string& name) {
    if (mCourses.count(name) != 0) {
        return true;
    }
    std::string path;
    SceneData course;
    if (!SceneData::MakeCoursePath(name, path) || !course.ReadSceneData(path)) {
        r3aLog("Failed to Load Level:%s\n", name.c_str());
        return false;
    }
    mCourses.emplace(name, std::move(course));
    return true;
}

// Looks up but doesn't load, so a course needs a successful AddSceneLevel first; otherwise the
// result is null. The pointer refers to the stored course, which GameData owns.
const SceneData* GameData::GetSceneData(const std::string& name) const {
    const auto it = mCourses.find(name);
    return it != mCourses.end() ? &it->second : nullptr;
}

} // namespace HalvornGame
