/*
 * Gives 3D float arithmetic, including dot and cross products, as small functions that return new
 * vectors; only the compound operators modify the object they are called on. The length-based
 * functions are declared here and defined out of line, while the constexpr ones must be visible to
 * callers and so stay in the header.
 */
#pragma once

#include "NPBase.h"

/// 3D vector of floats; a plain value.
class NPVector3 : public NPBase {
public:
    float x;
    float y;
    float z;

    constexpr NPVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr NPVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // These are defined below the class, where the type is complete and constexpr objects of it
    // can be made.
    static const NPVector3 Zero;
    static const NPVector3 PositiveOne;
    static const NPVector3 NegativeOne;
    static const NPVector3 PositiveUnitX;
    static const NPVector3 PositiveUnitY;
    static const NPVector3 PositiveUnitZ;
    static const NPVector3 NegativeUnitX;
    static const NPVector3 NegativeUnitY;
    static const NPVector3 NegativeUnitZ;

    constexpr NPVector3 operator+(const NPVector3& o) const { return NPVector3(x + o.x, y + o.y, z + o.z); }
    constexpr NPVector3 operator-(const NPVector3& o) const { return NPVector3(x - o.x, y - o.y, z - o.z); }
    constexpr NPVector3 operator-() const { return NPVector3(-x, -y, -z); }
    constexpr NPVector3 operator*(float s) const { return NPVector3(x * s, y * s, z * s); }
    constexpr NPVector3 operator/(float s) const { return NPVector3(x / s, y / s, z / s); }
    NPVector3& operator+=(const NPVector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    NPVector3& operator-=(const NPVector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    NPVector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison, so results of rounding arithmetic need a tolerance instead; a NaN
    // component is never equal.
    constexpr bool operator==(const NPVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const NPVector3& o) const { return !(*this == o); }

    constexpr float Dot(const NPVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // The result is perpendicular to both inputs, and swapping them flips its sign. For X cross Y,
    // (1, 0, 0) and (0, 1, 0), only the last term survives: 1 * 1 - 0 * 0 = 1, which gives Z.
    constexpr NPVector3 Cross(const NPVector3& o) const {
        return NPVector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    float Length() const;
    /// This vector scaled to length 1; Zero for a zero-length vector.
    NPVector3 GetNormalized() const;
};

// Scalar-first form; it forwards to the member operator so both orders give the same result.
inline constexpr NPVector3 operator*(float s, const NPVector3& v) {
    return v * s;
}

inline constexpr NPVector3 NPVector3::Zero{0.0f, 0.0f, 0.0f};
inline constexpr NPVector3 NPVector3::PositiveOne{1.0f, 1.0f, 1.0f};
inline constexpr NPVector3 NPVector3::NegativeOne{-1.0f, -1.0f, -1.0f};
inline constexpr NPVector3 NPVector3::PositiveUnitX{1.0f, 0.0f, 0.0f};
inline constexpr NPVector3 NPVector3::PositiveUnitY{0.0f, 1.0f, 0.0f};
inline constexpr NPVector3 NPVector3::PositiveUnitZ{0.0f, 0.0f, 1.0f};
inline constexpr NPVector3 NPVector3::NegativeUnitX{-1.0f, 0.0f, 0.0f};
inline constexpr NPVector3 NPVector3::NegativeUnitY{0.0f, -1.0f, 0.0f};
inline constexpr NPVector3 NPVector3::NegativeUnitZ{0.0f, 0.0f, -1.0f};
