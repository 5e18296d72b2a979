#pragma once

#include <cstdint>

#include "RunDefines.h"

namespace HalvornGame {

struct UpgradeParams;

namespace RoleSkill {

// Events of the role skills.
inline constexpr int32_t kEventStateIcon = 394;    // 9: u16 icon
inline constexpr int32_t kEventCooldown = 395;     // 9: {f32 seconds left, f32 fraction done}
inline constexpr int32_t kEventAskStateIcon = 392; // 10: the role type (i32) whose icon to resend
inline constexpr int32_t kEventUseSkill = 397;     // any category: the skill button

// 9/394: the display's skill panel shows the icon and plays its switch.
void PostStateIcon(uint16_t icon);

} // namespace RoleSkill

// The charge of a role's skill: the full cool-down, what is left of it and what has passed, in
// units of 0.0001 s, and the timer of the reports the running display shows (9/395). The counts
// are signed: a tick may take the time left below zero, which is how the charge completes.
class SkillCoolDown {
public:
    // Seconds as units, truncated after the product is rounded to a float (0.01 s is 100 units,
    // not 99); a value that is not a number gives 0, and none goes beyond what the counts hold.
    static int32_t SecondsToUnits(float seconds);
    // A role table's value clamped into [low, high]; a value that is not a number gives fallback.
    static float ClampTableValue(float value, float low, float high, float fallback);
    // The role table's skill values of a role at a level; null without them.
    static const UpgradeParams* FindUpgradeParams(RoleType role, unsigned char level);

    explicit SkillCoolDown(int32_t totalUnits) : mTotal(totalUnits), mLeft(totalUnits) {}

    // A new full cool-down, all of it left; the ready flag stays as it is.
    void SetTotal(int32_t units);
    // The same from the role table's seconds, at least minSeconds (a value that is not a number
    // takes the bound).
    void SetTotalSeconds(float seconds, float minSeconds);
    // Not ready; the whole cool-down lies ahead.
    void Restart();
    // Not ready and nothing left: the charge is held (while its effect runs) until Restart.
    void Hold();
    // Ready at once; with reportAtOnce the next report is due at once, else the reports keep
    // their cadence.
    void MakeReady(bool reportAtOnce = true);
    // Advances the charge while it is not ready; true when this tick completed it.
    bool Tick(float dt);
    // Advances the report timer; posts the report when it is due and starts the next wait.
    void TickReport(float dt);
    // Posts the report now and starts the next wait.
    void Report();
    // Posts the report now; the next one stays when it was due.
    void Post() const;

    bool IsReady() const { return mReady; }
    int32_t GetTotal() const { return mTotal; }
    int32_t GetLeft() const { return mLeft; }
    int32_t GetUsed() const { return mUsed; }
    float GetReportLeft() const { return mReportLeft; }
    // What the report carries: seconds left and the fraction done; {0, 1} when ready.
    float SecondsLeft() const;
    float Fraction() const;

private:
    int32_t mTotal;
    int32_t mLeft;
    int32_t mUsed = 0;
    float mReportLeft = 0.0f;
    bool mReady = false;
};

} // namespace HalvornGame
