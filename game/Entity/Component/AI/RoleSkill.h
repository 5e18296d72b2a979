#pragma once

#include <cstdint>

#include "RunDefines.h"

namespace HalvornGame {

struct UpgradeParams;

// The charge of a role's skill. Times count in 0.0001 s and are signed: a charge that runs past
// its end reads below zero, and an unsigned count would wrap there and never become ready.
class SkillCooldown {
public:
    static constexpr float kUnits = 10000.0f;

    explicit SkillCooldown(float fullSeconds) {
        SetFull(fullSeconds);
        left_ = full_;
    }

    // Sets the full charge time; the charge itself is unchanged.
    void SetFull(float seconds) { full_ = ToUnits(seconds); }
    // The charge starts from empty.
    void Restart() {
        ready_ = false;
        left_ = full_;
        used_ = 0;
    }
    void SetReady() { ready_ = true; }
    bool IsReady() const { return ready_; }
    // Charges for dt seconds; true on the tick the skill becomes ready.
    bool Charge(float dt);
    // Counts the display's refresh down; true when a report is due (every Refresh_CD_Time).
    bool RefreshDue(float dt);
    // The next refresh is due at once.
    void RefreshNow() { refreshLeft_ = 0.0f; }

    // The display's report (9/395): {0, 1} when ready, else {seconds left, fraction charged}.
    struct Report {
        float secondsLeft = 0.0f;
        float charge = 1.0f;
    };
    Report MakeReport() const;

    int32_t GetFull() const { return full_; }
    int32_t GetLeft() const { return left_; }
    int32_t GetUsed() const { return used_; }
    float GetFullSeconds() const { return static_cast<float>(full_) / kUnits; }

    // Seconds to counts, truncated; never below zero.
    static int32_t ToUnits(float seconds);

private:
    int32_t full_ = 0;
    int32_t left_ = 0;
    int32_t used_ = 0;
    float refreshLeft_ = 0.0f;
    bool ready_ = false;
};

namespace RoleSkill {

// The role's skill values at its level; null without the tables or a record.
const UpgradeParams* Params(RoleType role, unsigned char level);
// A table value clamped into [low, high]; a value that is not a number gives fallback.
float Clamp(float value, float low, float high, float fallback);
// 9/395 to the running display.
void PostCooldown(const SkillCooldown& cooldown);
// 9/394: the display's skill panel shows the icon and plays its switch.
void PostStateIcon(uint16_t icon);

// Events of the role skills.
inline constexpr int32_t kEventStateIcon = 394;    // 9: u16 icon
inline constexpr int32_t kEventCooldown = 395;     // 9: two f32
inline constexpr int32_t kEventAskStateIcon = 392; // 10: the role type (i32) whose icon to resend
inline constexpr int32_t kEventUseSkill = 397;     // any category: the skill button

} // namespace RoleSkill

} // namespace HalvornGame
