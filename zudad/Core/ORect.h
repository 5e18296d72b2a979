#pragma once

namespace Zudad {

// An axis-aligned rectangle by its edges: float for bodies and bounds in screen pixels.
template <class T> struct ORect {
    T left{};
    T top{};
    T right{};
    T bottom{};

    ORect() = default;
    ORect(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}

    bool operator==(const ORect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const ORect& o) const { return !(*this == o); }
};

} // namespace Zudad
