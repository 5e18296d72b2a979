#include "NPCurveChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kInitialCacheKey = -1.0f;
constexpr float kInitialCacheValue = 0.0f;

float EvaluateSegment(const NPCurveControlPoint& p, const NPCurveControlPoint& q, float t) {
    const float u = (t - p.key) / (q.key - p.key);
    const float s = 1.0f - u;
    switch (p.mode) {
        case NPCurveControlPoint::kLinear:
            return p.value * s + q.value * u;
        case NPCurveControlPoint::kCubic: {
            const float d = std::fabs(p.value - q.value);
            const float c1 = p.value + p.leaveSlope * d;
            const float c2 = q.value + q.enterSlope * d;
            return s * s * s * p.value + 3.0f * s * s * u * c1 + 3.0f * s * u * u * c2 + u * u * u * q.value;
        }
        case NPCurveControlPoint::kStep:
            return p.value;
        default:
            return std::numeric_limits<float>::max();
    }
}

} // namespace

NPCurveChannel::NPCurveChannel() : mCacheKey(kInitialCacheKey), mCacheValue(kInitialCacheValue) {}

void NPCurveChannel::Append(const NPCurveControlPoint& point) {
    const auto at = std::upper_bound(mPoints.begin(), mPoints.end(), point.key,
                                     [](float key, const NPCurveControlPoint& p) { return key < p.key; });
    mPoints.insert(at, point);
    ResetCache();
}

void NPCurveChannel::Delete() {
    mPoints.clear();
    ResetCache();
}

void NPCurveChannel::ResetCache() const {
    // A NaN key matches no t. Going back to the initial (-1, 0) would make a curve with points
    // answer 0 at key -1 instead of its first value.
    mCacheKey = std::numeric_limits<float>::quiet_NaN();
    mCacheValue = kInitialCacheValue;
}

float NPCurveChannel::Sample(float t) const {
    if (t == mCacheKey) {
        return mCacheValue;
    }
    if (mPoints.empty()) {
        return 0.0f;
    }
    if (t <= mPoints.front().key) {
        return mPoints.front().value;
    }
    if (t >= mPoints.back().key) {
        return mPoints.back().value;
    }
    // First point with a key greater than t; the segment starts just before it. Segments of zero
    // length are never chosen, so the division in EvaluateSegment is safe.
    const auto next = std::upper_bound(mPoints.begin(), mPoints.end(), t,
                                       [](float key, const NPCurveControlPoint& p) { return key < p.key; });
    if (next == mPoints.begin() || next == mPoints.end()) {
        // Only a NaN t gets here: it compares false with every key.
        return mPoints.back().value;
    }
    const float value = EvaluateSegment(*(next - 1), *next, t);
    mCacheKey = t;
    mCacheValue = value;
    return value;
}
