#pragma once

#include "NPBase.h"
#include "NPRect.h"
#include "NPVector3.h"

class NPQuaternion;
class NPTransform;

/// 4x4 float matrix, column-major: element m[column * 4 + row]; translation in m[12..14]. Points
/// are column vectors, so in A * B the matrix B acts first. A default matrix is the identity.
class NPMatrix4x4 : public NPBase {
public:
    float m[16];

    constexpr NPMatrix4x4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    /// The 16 elements in storage order (column by column).
    constexpr NPMatrix4x4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                          float m8, float m9, float m10, float m11, float m12, float m13, float m14,
                          float m15)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

    static const NPMatrix4x4 Zero;
    static const NPMatrix4x4 Identity;

    float& operator[](int index) { return m[index]; }
    constexpr float operator[](int index) const { return m[index]; }

    NPMatrix4x4 operator*(const NPMatrix4x4& other) const;
    /// This matrix times the transform's matrix.
    NPMatrix4x4 operator*(const NPTransform& transform) const;
    /// Bounding rectangle of the four transformed corners (as 2D points), truncated toward zero.
    NPRect operator*(const NPRect& rect) const;
    /// The point (x, y, z, 1) transformed, without a perspective divide.
    NPVector3 operator*(const NPVector3& point) const;

    bool operator==(const NPMatrix4x4& o) const;
    bool operator!=(const NPMatrix4x4& o) const { return !(*this == o); }

    /// Pixels (y down, origin top-left) to clip space: x 0..width to -1..1, y 0..height to 1..-1.
    void Ortho2D(float width, float height, float zNear, float zFar);
    /// Perspective for 2D content around the screen point (centreX, centreY); depth 0..1.
    void Persp2D(float width, float height, float zNear, float zFar, float centreX, float centreY);
    /// View matrix looking from `eye` at `target`.
    void LookAt(const NPVector3& eye, const NPVector3& target, const NPVector3& up);
    /// The rotation matrix of `q`.
    void SetRotationQuat(const NPQuaternion& q);

    float GetDeterminant() const;
    /// The inverse; Identity when the determinant is exactly 0.
    NPMatrix4x4 GetInvert() const;
};

inline constexpr NPMatrix4x4 NPMatrix4x4::Zero{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr NPMatrix4x4 NPMatrix4x4::Identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
