#pragma once

#include <cstdint>

#include "PlayerAIComp.h"
#include "RetinueHolder.h"
#include "SkillCoolDown.h"
#include "Vec2D.h"

namespace HalvornGame {

struct UpgradeParams;

// The Engineer (role 5): a runner with two air jumps that shells itself whenever its skill has
// charged (and at the start of every run). A hazard that breaks this shell throws the Engineer
// into a short sprint and the charge starts again. Its aircraft follows it and drops a fly star
// after 15 s, then two more half a second apart, over and over.
class EngineerAIComp : public PlayerAIComp {
public:
    static const Zudad::RTTI TYPE;
    // The role table's values are kept within these.
    static constexpr float kMinCoolDownSeconds = 22.0f;
    static constexpr float kMaxBreakSprintSeconds = 5.0f;
    // Seconds between drops, taken in turn.
    static constexpr float kDropIntervals[3] = {15.0f, 0.5f, 0.5f};
    // Where a star drops from, relative to the aircraft, in design pixels.
    static constexpr float kDropOffsetX = -60.0f;
    static constexpr float kDropOffsetY = -135.0f;
    // 10/410 to the course spawner: {f32 x, f32 y} of a fly star to launch.
    static constexpr int32_t kEventDropStar = 410;

    EngineerAIComp();
    ~EngineerAIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using PlayerAIComp::OnCreate;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnDestroy() override;
    void OnUpdate(float dt) override;
    void StopShell() override;
    void SetPlayerInfo(RoleType role, unsigned char roleLevel, MountsType mount,
                       unsigned char mountLevel) override;
    void EndShell() override;
    void SkillRecover() override;

    // The skill values of the role's level: the cool-down (at least 22 s) and the sprint a broken
    // shell gives (at most 5 s). Null changes nothing.
    void ApplyUpgradeParams(const UpgradeParams* params);
    // The skill's part of the tick: the shell when charged, the charge, its reports, the drops.
    void UpdateSkill(float dt);
    void ReqEngineerShell();
    void UpdateSpawnFlyStar(float dt);

    const SkillCoolDown& GetCoolDown() const { return mCoolDown; }
    bool IsEngineerShell() const { return mEngineerShell; }
    int32_t GetBreakSprintUnits() const { return mBreakSprint; }
    int32_t GetShellTime() const { return mShellTime; }
    int32_t GetDropClock() const { return mDropClock; }
    uint32_t GetDropIndex() const { return mDropIndex; }
    Zudad::Entity* GetAircraft() const { return mAircraft.Get(); }

private:
    SkillCoolDown mCoolDown;
    // Units of 0.0001 s.
    int32_t mBreakSprint;
    int32_t mShellTime = 0;
    int32_t mDropClock = 0;
    bool mEngineerShell = false;
    uint32_t mDropIndex = 0;
    RetinueHolder mAircraft;
};

} // namespace HalvornGame
