/*
 * Runs the charge of a role's skill as integer counts that Tick moves until nothing is left, and
 * tells the menu how far it has come. SetTotal, Restart, Hold and MakeReady set the state that
 * Tick and the reports read. The report timer is separate: TickReport has to be called as well as
 * Tick, or progress is only posted through Report or Post.
 */
#include "SkillCoolDown.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "PlayerModel.h"
#include "RunDefines.h"
#include "RunEventPost.h"

namespace HalvornGame {

namespace {

constexpr float kSkillUnitsPerSecond = 10000.0f;

} // namespace

int32_t SkillCoolDown::SecondsToUnits(float seconds) {
    const float units = seconds * kSkillUnitsPerSecond;
    // Negated so that NaN ends here too, along with zero and negative time; casting NaN to an
    // integer is undefined.
    if (!(units > 0.0f)) {
        return 0;
    }
    // 2^31 as a float: every float below it fits the counts.
    return units >= 2147483648.0f ? INT32_MAX : static_cast<int32_t>(units);
}

float SkillCoolDown::ClampTableValue(float value, float low, float high, float fallback) {
    if (std::isnan(value)) {
        return fallback;
    }
    return value < low ? low : (value > high ? high : value);
}

const UpgradeParams* SkillCoolDown::FindUpgradeParams(RoleType role, unsigned char level) {
    const PlayerModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPlayerModel() : nullptr;
    return model != nullptr ? model->GetUpgradeParamInfo(static_cast<uint32_t>(role), level) : nullptr;
}

void SkillCoolDown::SetTotalSeconds(float seconds, float minSeconds) {
    SetTotal(SecondsToUnits(
        ClampTableValue(seconds, minSeconds, std::numeric_limits<float>::infinity(), minSeconds)));
}

void SkillCoolDown::SetTotal(int32_t units) {
    mTotal = units;
    mLeft = units;
    mUsed = 0;
}

void SkillCoolDown::Restart() {
    mReady = false;
    mLeft = mTotal;
    mUsed = 0;
}

// Tick would complete a held charge at once, even with dt 0, because nothing is left; the caller
// must not tick it while it is held.
void SkillCoolDown::Hold() {
    mReady = false;
    mLeft = 0;
    mUsed = 0;
}

void SkillCoolDown::MakeReady(bool reportAtOnce) {
    mReady = true;
    if (reportAtOnce) {
        mReportLeft = 0.0f;
    }
}

bool SkillCoolDown::Tick(float dt) {
    if (mReady) {
        return false;
    }
    // Each tick drops its fraction of a unit: 1/60 s counts as 166, so a total of 10000 completes
    // on tick 61 with mLeft at -126.
    const int64_t step = SecondsToUnits(dt);
    // The sums are 64-bit, so they saturate instead of overflowing.
    mUsed = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, mUsed + step));
    mLeft = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, mLeft - step));
    if (mLeft < 1) {
        MakeReady();
        return true;
    }
    return false;
}

void SkillCoolDown::TickReport(float dt) {
    mReportLeft -= dt;
    if (mReportLeft <= 0.0f) {
        Report();
    }
}

void SkillCoolDown::Report() {
    Post();
    mReportLeft = RunConst::Refresh_CD_Time;
}

void SkillCoolDown::Post() const {
    float values[2] = {SecondsLeft(), Fraction()};
    PostToGUIManager(EVENT_CATEGORY_MENU, RoleSkill::kEventCooldown, values);
}

float SkillCoolDown::SecondsLeft() const {
    if (mReady) {
        return 0.0f;
    }
    return static_cast<float>(mLeft) / kSkillUnitsPerSecond;
}

float SkillCoolDown::Fraction() const {
    // Keeps a total of zero out of the division below; 20000 left of 80000 gives 0.75.
    if (mReady || mTotal <= 0) {
        return 1.0f;
    }
    return 1.0f - static_cast<float>(mLeft) / static_cast<float>(mTotal);
}

namespace RoleSkill {

void PostStateIcon(uint16_t icon) {
    PostToGUIManager(EVENT_CATEGORY_MENU, kEventStateIcon, &icon);
}

} // namespace RoleSkill

} // namespace HalvornGame
