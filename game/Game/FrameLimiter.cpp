/*
 * Paces game frames: Step turns the time between ticks into a carried balance and spends one
 * interval of it when a frame is due. GameConfig holds that balance between ticks, so the next
 * Step is right only if the caller stored carriedMs. Start sets the clocks before the first tick.
 */
#include "FrameLimiter.h"

#include <algorithm>

#include "GameConfig.h"

namespace HalvornGame {

int32_t FrameLimiter::ClockDiff(int32_t to, int32_t from) {
    // Subtracting unsigned avoids signed overflow: from 2147483647 to -2147483648 is 1 ms.
    return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

void FrameLimiter::Reset() {
    *this = FrameLimiter();
}

void FrameLimiter::Start(int32_t nowMs) {
    mCurTime = nowMs;
    mLastTime = nowMs;
    mLastUpdateTime = nowMs;
}

void FrameLimiter::Resync(int32_t nowMs) {
    mLastTime = nowMs;
    mLastUpdateTime = nowMs;
}

FrameLimiter::Tick FrameLimiter::Step(int32_t nowMs, GameConfig& config) {
    Tick tick;
    mCurTime = nowMs;
    tick.elapsedMs = std::clamp(ClockDiff(mCurTime, mLastTime), 0, kMaxElapsedMs);
    config.AddFpsAccumTime(static_cast<float>(tick.elapsedMs) / 1000.0f);
    mLastTime = mCurTime;

    int32_t carried = config.GetOffsetLimitTime() + tick.elapsedMs;
    mOffsetRenderTime = carried;
    const int32_t interval = config.GetLimitFrameTime();
    tick.due = carried >= interval;
    mRedrawEnabled = tick.due;

    if (tick.due) {
        // With 20 ms carried, 17 elapsed and an interval of 33, 37 is due and 4 remain.
        carried -= interval;
        mOffsetRenderTime = carried;
        // A clock that went backwards gives no negative dt.
        const int32_t gap = std::clamp(ClockDiff(mCurTime, mLastUpdateTime), 0, kMaxElapsedMs);
        mLastUpdateTime = mCurTime;
        tick.dt = static_cast<float>(gap) / 1000.0f;
        mLastFrameDt = tick.dt;
    } else {
        tick.dt = static_cast<float>(tick.elapsedMs) / 1000.0f;
    }
    tick.carriedMs = carried;
    return tick;
}

} // namespace HalvornGame
