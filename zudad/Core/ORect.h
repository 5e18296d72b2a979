#pragma once

namespace Zudad {

// An axis-aligned rectangle by its edges: left, top, right, bottom (y grows downward).
template <class T> struct ORect {
    T left{};
    T top{};
    T right{};
    T bottom{};

    ORect() = default;
    ORect(T left_, T top_, T right_, T bottom_) : left(left_), top(top_), right(right_), bottom(bottom_) {}

    bool operator==(const ORect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const ORect& o) const { return !(*this == o); }
};

} // namespace Zudad
