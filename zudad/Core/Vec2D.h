#pragma once

namespace Zudad {

// 2D vector: float for positions and scales, int for touch points.
template <class T> struct Vec2D {
    T x{};
    T y{};

    Vec2D() = default;
    Vec2D(T x_, T y_) : x(x_), y(y_) {}

    bool operator==(const Vec2D& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2D& o) const { return !(*this == o); }
};

} // namespace Zudad
