/*
 * Gives 2D float arithmetic in which the plain operators return new vectors, while the compound
 * ones change the left side and return it. The constructors are constexpr, so the named constants
 * at the end of the header are built at compile time.
 */
#pragma once

#include "NPBase.h"

/// 2D vector of floats; a plain value.
class NPVector2 : public NPBase {
public:
    float x;
    float y;

    constexpr NPVector2() : x(0.0f), y(0.0f) {}
    constexpr NPVector2(float x_, float y_) : x(x_), y(y_) {}

    // Declared const here and constexpr at the definition, since the class is still incomplete at
    // this point and cannot hold a constexpr object of itself.
    static const NPVector2 Zero;
    static const NPVector2 PositiveOne;
    static const NPVector2 NegativeOne;
    static const NPVector2 PositiveUnitX;
    static const NPVector2 PositiveUnitY;
    static const NPVector2 NegativeUnitX;
    static const NPVector2 NegativeUnitY;

    constexpr NPVector2 operator+(const NPVector2& o) const { return NPVector2(x + o.x, y + o.y); }
    constexpr NPVector2 operator-(const NPVector2& o) const { return NPVector2(x - o.x, y - o.y); }
    constexpr NPVector2 operator-() const { return NPVector2(-x, -y); }
    constexpr NPVector2 operator*(float s) const { return NPVector2(x * s, y * s); }
    constexpr NPVector2 operator/(float s) const { return NPVector2(x / s, y / s); }
    NPVector2& operator+=(const NPVector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    NPVector2& operator-=(const NPVector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    NPVector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares exactly, with no tolerance: 0.0 equals -0.0, and a NaN component makes a vector
    // unequal even to itself.
    constexpr bool operator==(const NPVector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const NPVector2& o) const { return !(*this == o); }

    constexpr float Dot(const NPVector2& o) const { return x * o.x + y * o.y; }
    float Length() const;
    /// This vector scaled to length 1; Zero for a zero-length vector.
    NPVector2 GetNormalized() const;
};

// Lets the scalar stand on the left, which a member operator cannot do.
inline constexpr NPVector2 operator*(float s, const NPVector2& v) {
    return v * s;
}

// inline allows the definition to appear in each source file that includes the header without a
// duplicate symbol at link time.
inline constexpr NPVector2 NPVector2::Zero{0.0f, 0.0f};
inline constexpr NPVector2 NPVector2::PositiveOne{1.0f, 1.0f};
inline constexpr NPVector2 NPVector2::NegativeOne{-1.0f, -1.0f};
inline constexpr NPVector2 NPVector2::PositiveUnitX{1.0f, 0.0f};
inline constexpr NPVector2 NPVector2::PositiveUnitY{0.0f, 1.0f};
inline constexpr NPVector2 NPVector2::NegativeUnitX{-1.0f, 0.0f};
inline constexpr NPVector2 NPVector2::NegativeUnitY{0.0f, -1.0f};
