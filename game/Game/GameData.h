#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "ChanllengeData.h"
#include "LocalSaveBase.h"
#include "MapNodeReuse.h"
#include "PlayerData.h"
#include "RankData.h"
#include "RunDefines.h"
#include "SceneData.h"
#include "ScoreData.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// Index of GameData::scoreParts: the kinds of score sources.
enum ScoreType : int32_t {
    SCORE_TYPE_STAR = 0,
    SCORE_TYPE_FLYSTAR_COIN = 1,
    SCORE_TYPE_MONSTER = 2,
    SCORE_TYPE_STAR_GROUP = 3,
    SCORE_TYPE_FLYSTAR_COUNT = 4,
    SCORE_TYPE_THIEF = 5,
    SCORE_TYPE_BLACKHOLE = 6,
    SCORE_TYPE_COUNT = 7,
};

// The visual theme of a run's background.
enum GameStyle : int32_t {
    GAME_STYLE_SEA = 0,
    GAME_STYLE_CHURCH = 1,
    GAME_STYLE_WAREHOUSE = 2,
    GAME_STYLE_GULF = 3,
};

// One life's record.
struct PlayerScoreStatistic {
    uint32_t parts[SCORE_TYPE_COUNT] = {};
    uint32_t score = 0;
    uint32_t scoreBonus = 0;
    uint32_t coinBonus = 0;
};

// One black hole of the run, placed from the server's data.
struct BlackHoleData {
    int32_t distance = 0;
    int32_t bonus = 0;
    bool passed = false;
    bool placed = false;
    float x = 0.0f;                  // where the course spawner placed it
    Zudad::Entity* entity = nullptr; // not owned
};

struct DeathRecord {
    uint32_t courseId = 0;
    uint32_t distance = 0;
};

// A gift bag of the login rewards and the update log: items of a type with their sub-items.
struct GiftSubItem {
    int32_t id = 0;
    int32_t count = 0;
};
struct GiftItem {
    int32_t type = 0;
    std::vector<GiftSubItem> subItems;
};
struct GiftBag {
    std::vector<GiftItem> items;
};

// The data of the current run: the score and its parts, coins, fever, deaths, revives, courses,
// overtaken friends, the lives' records behind the final score, the lent lucky prop and the items
// consumed. The profile owns the one instance. The consumed items and the revive counters are also
// kept in a recovery file, so that a run cut short by a crash is reported at the next start.
class GameData : public LocalSaveBase {
public:
    static constexpr uint32_t kDataVersion = 3;
    static constexpr uint32_t kNoCourseDistance = 0xFFFFFFFFu;
    // The distance score per metre without the server's thresholds, and always offline.
    static constexpr uint32_t kDefaultDistanceScore = 12;

    GameData();
    ~GameData() override;

    // The recovery file is named after the account.
    void SetAccountId(const std::string& accountId) { mAccountId = accountId; }
    const std::string& GetAccountId() const { return mAccountId; }

    // Local save.
    std::string GetSavedPathName() const override;
    uint32_t GetDataVersion() const override { return kDataVersion; }
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

    // Run life.
    void BeginGame();
    void InitDeadTypeMap();
    void EndGame();
    void Update(float dt) { (void)dt; }

    // Score.
    void AddScore(const ScoreData& data, ScoreType type, int32_t flag);
    // Returns the fever bar fraction: 0 during a fever or a black-hole level.
    float AddScoreByCoin(uint32_t starKind, bool flying);
    void SetIsLuckRushing(bool rushing);
    uint32_t GetGold(uint32_t starKind) const;
    void SaveCurrentStatistic();
    uint32_t CalFinalScore() const;
    uint32_t GetDistanceScoreParam(uint32_t distance) const;
    uint64_t GetRecordSetionByDist() const;
    uint32_t GetRecordSetionByScore() const;
    // The distance's share of the final score, its coefficient applied (at most finalScore): where
    // the settlement's count of the final score stands between its two steps.
    uint32_t GetFinalScoreByDist() const;
    uint32_t CalUpFriendBonus() const;
    void RefreshEnterFeverPercent() const;
    // feverStarCount over the current fever threshold.
    float GetFeverFraction() const;

    // Collections and deaths.
    void CollectedAllStars(int32_t group);
    void SetDeadType(int32_t type);
    void SetDeadInfo(uint32_t courseId, uint32_t distance);
    void AddRunUpAccount(const std::string& account);
    void AddSceneLevelID(uint32_t id) { courseIds.push_back(id); }

    // Courses: each is read once by name and kept for the rest of the program.
    // Reads "Level/<name>.npCourse.bin" unless the course is already kept; false (with a log line)
    // when it cannot be read.
    bool AddSceneLevel(const std::string& name);
    // Keeps a course read elsewhere under a name (tools and tests); replaces one of the same name.
    void AddSceneData(const std::string& name, const SceneData& course) { mCourses[name] = course; }
    // The kept course of that name, or null.
    const SceneData* GetSceneData(const std::string& name) const;
    void ComputerCurAverageFrameRate(float sample);
    void ThiefCatched(uint32_t value);

    // Revives and items.
    void StRebornInfo(uint32_t cost);
    void ConsumeProp(int32_t specialPropType, uint32_t count);
    uint32_t GetConsumedProp(int32_t specialPropType) const;
    uint32_t GetConsumedPropByItem(uint32_t itemId) const;
    void ClearConsumedProps();
    bool LoadLastConsumedProps() { return Load(); }

    // Black holes.
    void SetCurBlackHolePassed();
    int32_t GetCurBlackHoleBonus() const;
    void ResetBlackHoleDist(int32_t x);

    // Lucky prop, role and mount of the run.
    uint32_t GetLuckyPropKind() const { return luckyPropWord >> 16; }
    uint32_t GetLuckyPropValue() const { return luckyPropWord & 0xFFFFu; }
    int32_t GetLuckyProp() const;
    RoleData GetGameRoleData() const;
    MountsData GetGameMountData() const;
    bool AnalyzeLPForRole(RoleData& role) const;
    bool AnalyzeLPForMount(MountsData& mount) const;
    int32_t GetLuckPetType() const;
    int32_t GetCurrentPetType() const;
    uint32_t GetXYFWCCJL() const;
    float GetLuckyGoldAdd() const;
    float GetLuckyFlyStarAdd() const;
    uint32_t GetLuckyMonsterTimes() const;
    float GetLuckyScoreAddition() const;
    int32_t GetLuckPropsIconIndex() const;

    void SetGameStyle(GameStyle style) { gameStyle = style; }

    static void ParseGiftBag(const std::string& text, GiftBag& bag);

    // The account data the run reads (the profile's, or one of its own outside a profile).
    void SetPlayerData(const PlayerData* playerData) { mPlayerData = playerData; }

    // Fields: see the run's data table. "reset" fields are set again by BeginGame.
    uint32_t scoreParts[SCORE_TYPE_COUNT] = {};
    uint32_t curScore = 0;
    uint32_t finalScore = 0;
    uint32_t coinBonusTotal = 0;
    uint32_t distance = 0;
    uint32_t curSection = 0;
    uint32_t feverStarCount = 0;
    uint32_t maxStarGroupChain = 0;
    uint32_t starGroupChain = 0;
    uint32_t luckyPropWord = 0;
    uint32_t runTime = 0; // 1/10000 s
    bool feverOn = false;
    uint32_t stageIndex = 0;
    uint32_t starGroupsCompleted = 0;
    bool friendsExceeded = false;
    // The run raised the player's own best score in its rank list.
    bool newRecord = false;
    std::list<RankData> exceededFriends;
    uint32_t serverBonus = 0;
    std::map<uint32_t, uint32_t> lastConsumedProps;
    std::map<uint32_t, uint32_t> consumedProps;
    std::map<uint32_t, uint32_t> goldByStarType;
    // The friends passed this run, special accounts first; room for a run's worth is taken once.
    std::vector<std::string> runUpAccounts;
    std::vector<int32_t> completedStarGroups; // ascending
    int32_t relayRoleType = 0;
    std::map<uint32_t, DeathRecord> deathRecords;
    // Keeps deathRecords' nodes from run to run: a death mid-run then takes a kept one.
    Zudad::MapNodeReuse<std::map<uint32_t, DeathRecord>> deathNodes;
    std::map<int32_t, uint32_t> deathsByCause;
    bool runAbandoned = false;
    float avgFrameRate = 0.0f;
    uint32_t frameRateSamples = 0;
    std::deque<PlayerScoreStatistic> lifeRecords;
    std::vector<uint32_t> courseIds;
    GameStyle gameStyle = GAME_STYLE_SEA;
    std::map<uint32_t, bool> tutorialMarks;
    bool tutorialRun = false;
    bool tutorialPause = false;
    bool goldChange = false;
    // The theme switch x: scene objects from this x on take the second look of the run's style.
    uint32_t countedCourseDistance = kNoCourseDistance;
    bool luckRushing = false;
    float scoreBonusCoef = 1.0f;
    float finalScoreCoef = 1.0f;
    uint32_t reviveCount = 0;
    uint32_t reviveCrystals = 0;
    uint32_t gameMode = 0;
    int32_t loginWait = 0;
    // Only the server's thief notification sets it: a run has no thief unless the server asked.
    bool thiefRun = false;
    bool thiefCaught = false;
    uint32_t thiefCatchValue = 0;
    // The server's thief settings: reward kind (2 diamonds), appearance distance (m), slowdown,
    // sprint bonus (px/s), sprint attempts, sprint chance (%), reward amount, spit rule.
    static constexpr size_t kThiefParamDistance = 1;
    uint32_t thiefParams[8] = {20, 100, 30, 30, 1, 50, 1000, 0};
    float coinBonusCoef = 0.01f;
    bool blackHoleLevel = false;
    ChanllengeData match;
    std::vector<BlackHoleData> blackHoles;
    int32_t curBlackHole = -1;
    // Contacts with a black hole the runner could enter in this run.
    uint32_t blackHolesEntered = 0;
    std::map<uint64_t, uint32_t> distanceScoreParams;

private:
    void StartFever();
    const PlayerData& Player() const;

    std::string mAccountId;
    std::map<std::string, SceneData> mCourses;
    const PlayerData* mPlayerData = nullptr; // not owned
};

} // namespace HalvornGame
