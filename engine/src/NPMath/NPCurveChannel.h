#pragma once

#include <vector>

#include "NPBase.h"
#include "NPCurveControlPoint.h"

/// Animation curve sampled over a particle's life: control points in ascending key order and a
/// one-entry cache of the last sample, because modules often sample the same key repeatedly.
class NPCurveChannel : public NPBase {
public:
    NPCurveChannel();

    /// Inserts the point before the first point with a greater key (equal keys keep their order).
    void Append(const NPCurveControlPoint& point);
    /// Removes every point.
    void Delete();
    /// The curve's value at `t`: the first (last) point's value at or before the first (after the
    /// last) key. A channel without points answers its cache for the cached key, else 0.
    float Sample(float t) const;

    const std::vector<NPCurveControlPoint>& GetPoints() const { return mPoints; }

private:
    void ResetCache() const;

    std::vector<NPCurveControlPoint> mPoints;
    mutable float mCacheKey;
    mutable float mCacheValue;
};
