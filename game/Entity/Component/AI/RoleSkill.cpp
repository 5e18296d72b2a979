/*
 * Counts a skill's charge in whole units and turns it into display reports, next to helpers that
 * look up and clamp table values and post to the GUI. Charge runs the count down until the skill
 * is ready, and Restart begins it again.
 */
#include "RoleSkill.h"

#include <cmath>
#include <limits>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "PlayerModel.h"
#include "RoleUpdateParam.h"
#include "RunEventPost.h"

namespace HalvornGame {

int32_t SkillCooldown::ToUnits(float seconds) {
    const float units = seconds * kUnits;
    // Written as a negation so that a NaN also gives 0 instead of reaching the integer cast.
    if (!(units > 0.0f)) {
        return 0;
    }
    constexpr float kMax = static_cast<float>(std::numeric_limits<int32_t>::max() / 2);
    return units >= kMax ? static_cast<int32_t>(kMax) : static_cast<int32_t>(units);
}

bool SkillCooldown::Charge(float dt) {
    if (ready_) {
        return false;
    }
    const int32_t step = ToUnits(dt);
    used_ += step;
    left_ -= step;
    // Ready comes only below zero. A full charge of 0.5 s is 5000 units; ticks of 0.25 s leave
    // 2500, then 0, and the third tick makes it ready.
    if (left_ < 0) {
        ready_ = true;
        refreshLeft_ = 0.0f;
        return true;
    }
    return false;
}

bool SkillCooldown::RefreshDue(float dt) {
    refreshLeft_ -= dt;
    if (refreshLeft_ > 0.0f) {
        return false;
    }
    refreshLeft_ = RunConst::Refresh_CD_Time;
    return true;
}

SkillCooldown::Report SkillCooldown::MakeReport() const {
    if (ready_) {
        return {0.0f, 1.0f};
    }
    const float left = static_cast<float>(left_) / kUnits;
    const float full = static_cast<float>(full_) / kUnits;
    // With 2500 of 5000 units left the report is {0.25, 0.5}. A full time of 0 would divide by
    // zero, so it reports fully charged.
    return {left, full > 0.0f ? 1.0f - left / full : 1.0f};
}

namespace RoleSkill {

const UpgradeParams* Params(RoleType role, unsigned char level) {
    const PlayerModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPlayerModel() : nullptr;
    return model != nullptr ? model->GetUpgradeParamInfo(static_cast<uint32_t>(role), level) : nullptr;
}

float Clamp(float value, float low, float high, float fallback) {
    if (std::isnan(value)) {
        return fallback;
    }
    return value < low ? low : (value > high ? high : value);
}

void PostCooldown(const SkillCooldown& cooldown) {
    SkillCooldown::Report report = cooldown.MakeReport();
    float values[2] = {report.secondsLeft, report.charge};
    PostToGUIManager(EVENT_CATEGORY_MENU, kEventCooldown, values);
}

void PostStateIcon(uint16_t icon) {
    PostToGUIManager(EVENT_CATEGORY_MENU, kEventStateIcon, &icon);
}

} // namespace RoleSkill

} // namespace HalvornGame
