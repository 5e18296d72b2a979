#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "Singleton.h"
#include "Vec2D.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

class PlayerModel;
struct PlayerUpgradeInfo;
struct MountsUpgradeInfo;

// The run's characters (the base runner, a relay runner that takes over once, and the base runner
// again after a revive) and the numbers every run component multiplies by: the run speed with its
// sprint and leap coefficients, the role's, mount's and pet's score and coin factors, the power-up
// durations and the fever threshold. The run controller creates it for one run; outside a run it
// is absent and readers use the values at construction.
class PlayerManager : public Zudad::Singleton<PlayerManager> {
public:
    // Divisor of the fever bar at the stock threshold.
    static constexpr uint32_t MIN_COLLECT_STAR_COUNT = 800;
    // The player state read without a character (dead: nothing runs).
    static constexpr int32_t kStateNone = 7;
    static constexpr int32_t kStateSprint = 3;
    // The magnet never pulls faster than this (before the speed scale).
    static constexpr float kMaxPullSpeed = 3000.0f;

    // What a character was created as; the runner's AI keeps the same once it exists.
    struct CharactorInfo {
        int32_t role = 1;
        uint32_t roleLevel = 1;
        int32_t mount = 0;
        uint32_t mountLevel = 1;
    };

    PlayerManager();
    virtual ~PlayerManager();
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    // ---- Characters ----
    void ReqCreateCharactors();
    Zudad::Entity* CreateBaseCharactor();
    bool CanHasRelay() const;
    // Null when no role can be drawn (none published).
    Zudad::Entity* CreateRelayCharactor();
    Zudad::Entity* CreateCharactor(int32_t role, int32_t mount, uint32_t roleLevel, uint32_t mountLevel);
    void SwitchUseCharactor(Zudad::Entity* entity);
    void ReqRelay();
    void ReqReborn();
    void ClearAllCharactors();

    // The relay's role: draws 1..9 with draw() until a published role comes up; without a mount a
    // draw equal to the previous candidate (at first runRole) is drawn again. 0 when no role is
    // published, or no published role came up within a bound of draws.
    static int32_t DrawRelayRole(int32_t runRole, bool hasMount,
                                 const std::function<bool(int32_t)>& published,
                                 const std::function<int()>& draw);
    // Whether the shop sells a role now: the live shop model's answer; without a shop model every
    // role 1 to 9 counts.
    static bool IsRolePublished(int32_t role);
    // What the relay's draw asks instead of the shop (tests); null asks the shop again.
    void SetRolePublishedCheck(std::function<bool(int32_t)> published) {
        mRolePublished = std::move(published);
    }
    // The entity template of a role's character.
    static const char* GetCharactorTemplate(int32_t role, bool tutorial);
    // Where the runner stands in the world: its screen x plus the camera x.
    static float GetRunnerWorldX();

    // Queries on the current character.
    bool IsCurMagnet() const;
    int32_t GetCurState() const;
    bool IsCurSprint() const;
    Zudad::Vec2D<float> GetCurPos() const;
    Zudad::Vec2D<float> GetCurScale() const;
    bool IsBaseCharactor(const Zudad::Entity* entity) const;
    bool CanUseRelay() const;
    // The current character dies as after a fall off the screen; false when no run is playing.
    bool ReqFallDeath();
    // The character playing now; null outside a run.
    Zudad::Entity* GetCurCharactor() const { return mCurCharactor; }
    Zudad::Entity* GetBaseCharactor() const { return mBaseCharactor; }
    Zudad::Entity* GetRelayCharactor() const { return mRelayCharactor; }
    // What the character was created as; null for one this manager did not create.
    const CharactorInfo* GetCharactorInfo(const Zudad::Entity* entity) const;
    // The "SceneSpawner" entity, given by the run controller.
    Zudad::Entity* GetSceneSpawner() const { return mSceneSpawner; }
    void SetSceneSpawner(Zudad::Entity* spawner) { mSceneSpawner = spawner; }
    // For tests whose characters have no runner's AI: whether such a character sprints. A
    // runner's AI answers for itself, so nothing in a run calls this.
    void SetSprintForTesting(bool sprinting) { mCurSprint = sprinting; }

    // ---- Speed ----
    void SetCurSpeed(float speed);
    void SetCurSpeedCoeffSprint(float coeff);
    void SetCurSpeedCoeffLeap(float coeff);
    void RefreshBGSpeed();
    float GetCurSpeed() const { return mRunIn ? 0.0f : mCurSpeed; }
    float GetBaseSpeed() const { return mBaseSpeed; }
    float GetSprintCoeff() const { return mSprintCoeff; }
    float GetLeapCoeff() const { return mLeapCoeff; }
    float GetMagnetPullSpeed() const { return mMagnetPullSpeed; }
    float GetMagnetRadius() const { return mMagnetRadius; }
    bool IsRunIn() const { return mRunIn; }
    void SetRunIn(bool runIn) { mRunIn = runIn; }

    // ---- Factors ----
    void RefreshCurPlayerParam();
    void RefreshCharactorEffect(int32_t role, uint32_t level);
    void SetEnterFeverPercent(float percent);
    void RefreshMountEffect(int32_t mount, uint32_t level);
    void RefreshPetEffect();
    void SwitchBaseBounsScoreAddition(float value);
    void SetTPlayScoreAddition(float value);
    void SetTMonsterAddition(float value);
    void SetTFlyCoinAddition(float value);
    void SetTBounsAddition(float value);
    void ResetTAdditionParam();

    uint32_t GetFeverThreshold() const { return mFeverThreshold; }
    void SetFeverThreshold(uint32_t stars) { mFeverThreshold = stars; }
    float GetMagnetTime() const { return mMagnetTime; }
    float GetCloudLadderTime() const { return mCloudLadderTime; }
    float GetInvincibleTime() const { return mInvincibleTime; }
    float GetFlyTime() const { return mFlyTime; }
    float GetChangeGoldTime() const { return mChangeGoldTime; }
    float GetScoreAddition() const { return mScoreAddition; }
    void SetScoreAddition(float value) { mScoreAddition = value; }
    float GetGoldAddition() const { return mGoldAddition; }
    void SetGoldAddition(float value) { mGoldAddition = value; }
    float GetFeverFactor() const { return mFeverFactor; }
    void SetFeverFactor(float value) { mFeverFactor = value; }
    float GetSprintFactor() const { return mSprintFactor; }
    void SetSprintFactor(float value) { mSprintFactor = value; }
    // In 1/10000.
    uint32_t GetPlayScoreAddition() const { return mPlayScoreAddition; }
    void SetPlayScoreAddition(uint32_t value) { mPlayScoreAddition = value; }
    uint32_t GetFlyCoinAddition() const { return mFlyCoinAddition; }
    void SetFlyCoinAddition(uint32_t value) { mFlyCoinAddition = value; }
    uint32_t GetMonsterAddition() const { return mMonsterAddition; }
    uint32_t GetBonusAddition() const { return mBonusAddition; }
    float GetMonsterScoreFactor() const { return mMonsterScoreFactor; }
    float GetBonusScoreFactor() const { return mBonusScoreFactor; }
    uint32_t GetMountSkillValue() const { return mMountSkillValue; }
    // Chance that a broken monster drops a fly star: the third value of the role level's record,
    // plus that of the mount level's.
    float GetFlyStarRate() const { return mFlyStarRate; }

    // The role tables read; the configuration centre's unless one is given (tests).
    void SetPlayerModel(const PlayerModel* model) { mPlayerModel = model; }

    // ---- Resource names ----
    static const char* GetRoleTypeResName(int32_t role);
    static const char* GetMountTypeResName(int32_t mount);
    static std::string GetRoleMountResName(int32_t role, int32_t mount);
    // Whether the content holds the character a role (on the mount) is drawn with: its action
    // file with the "Normal" action. True while no sprite files are loaded (nothing is drawn).
    static bool HasCharactorRes(int32_t role, int32_t mount);
    static const char* GetRetinueResName(int32_t role);
    static bool IsMaleCharactor(int32_t role);

private:
    const PlayerModel* Model() const;
    void RecomputeSpeed();
    // Adds one level record's durations and additions (and the pet's terms) to the factors.
    void AddUpgradeValues(const PlayerUpgradeInfo& info, bool changeGold);
    // The level record of a ridden mount, or null (no mount, no record).
    static const MountsUpgradeInfo* MountLevelRecord(int32_t mount, uint32_t level);
    // Places a character at x, y.
    static void PlaceCharactor(Zudad::Entity* entity, float x, float y);

    uint32_t mFeverThreshold = 800;
    Zudad::Entity* mBaseCharactor = nullptr;
    Zudad::Entity* mRelayCharactor = nullptr;
    Zudad::Entity* mCurCharactor = nullptr;
    Zudad::Entity* mSceneSpawner = nullptr;
    std::function<bool(int32_t)> mRolePublished;
    float mMagnetTime = 5.0f;
    float mCloudLadderTime = 5.0f;
    float mInvincibleTime = 5.0f;
    float mFlyTime = 1.0f;
    float mChangeGoldTime = 3.0f;
    float mScoreAddition = 0.0f;
    float mGoldAddition = 0.0f;
    float mBonusScoreFactor = 1.0f;
    float mMonsterScoreFactor = 1.0f;
    float mFeverFactor = 1.0f;
    float mSprintFactor = 1.0f;
    uint32_t mPlayScoreAddition = 10000;
    uint32_t mMonsterAddition = 0;
    uint32_t mFlyCoinAddition = 0;
    uint32_t mBonusAddition = 0;
    uint32_t mMountSkillValue = 0;
    bool mRunIn = false;
    float mBaseSpeed = 300.0f;
    float mPullSpeedOffset = 1500.0f;
    float mMagnetRadius = 0.0f;
    float mSprintCoeff = 1.0f;
    float mLeapCoeff = 1.0f;
    float mCurSpeed = 0.0f;
    float mMagnetPullSpeed = 1500.0f;
    float mFlyStarRate = 0.0f;
    bool mCurSprint = false;
    std::map<const Zudad::Entity*, CharactorInfo> mInfo;
    const PlayerModel* mPlayerModel = nullptr; // not owned
};

} // namespace HalvornGame
