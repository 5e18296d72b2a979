#pragma once

#include <cstdint>

#include "NPBase.h"

/// Rectangle in pixels, y growing downwards: left, top, right, bottom as signed 32-bit values.
class NPRect : public NPBase {
public:
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    constexpr NPRect() : left(0), top(0), right(0), bottom(0) {}
    constexpr NPRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

    static const NPRect Empty;

    /// The overlap of the two rectangles; Empty when they do not overlap. Rectangles that only
    /// touch at an edge meet in a rectangle of zero width or height.
    NPRect GetIntersection(const NPRect& other) const;

    constexpr bool operator==(const NPRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const NPRect& o) const { return !(*this == o); }
};

inline constexpr NPRect NPRect::Empty{0, 0, 0, 0};
