#pragma once

#include <cstdint>

#include "Singleton.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// The run's character owner and the factors every run component multiplies by. For now only the
// factors and the fever threshold the run data reads; the characters arrive with their subsystem.
// Created by the run controller for one run; absent outside a run (readers then use the values
// at construction).
class PlayerManager : public Zudad::Singleton<PlayerManager> {
public:
    // Divisor of the fever bar at the stock threshold.
    static constexpr uint32_t MIN_COLLECT_STAR_COUNT = 800;

    uint32_t GetFeverThreshold() const { return mFeverThreshold; }
    void SetFeverThreshold(uint32_t stars) { mFeverThreshold = stars; }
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
    float GetMonsterScoreFactor() const { return mMonsterScoreFactor; }
    float GetBonusScoreFactor() const { return mBonusScoreFactor; }
    // Chance that a broken monster drops a fly star.
    float GetFlyStarRate() const { return mFlyStarRate; }
    // The character playing now; null outside a run.
    Zudad::Entity* GetCurCharactor() const { return mCurCharactor; }
    bool IsCurSprint() const { return mCurSprint; }
    void SetCurSprint(bool sprinting) { mCurSprint = sprinting; }

private:
    uint32_t mFeverThreshold = 800;
    float mScoreAddition = 0.0f;
    float mGoldAddition = 0.0f;
    float mFeverFactor = 1.0f;
    float mSprintFactor = 1.0f;
    uint32_t mPlayScoreAddition = 10000;
    uint32_t mFlyCoinAddition = 0;
    bool mCurSprint = false;
    float mMonsterScoreFactor = 1.0f;
    float mBonusScoreFactor = 1.0f;
    float mFlyStarRate = 0.0f;
    Zudad::Entity* mCurCharactor = nullptr;
};

} // namespace HalvornGame
