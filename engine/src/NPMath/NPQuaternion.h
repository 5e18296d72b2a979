#pragma once

#include "NPBase.h"

class NPMatrix4x4;

/// Rotation quaternion, scalar part first. A default quaternion is the identity.
class NPQuaternion : public NPBase {
public:
    float w;
    float x;
    float y;
    float z;

    constexpr NPQuaternion() : w(1.0f), x(0.0f), y(0.0f), z(0.0f) {}
    constexpr NPQuaternion(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    static const NPQuaternion Zero;
    static const NPQuaternion Identity;

    /// Rotation by `angle` radians about the axis (x, y, z), which is used as given (not normalised).
    void FmAxisAngle(float axisX, float axisY, float axisZ, float angle);
    /// Writes the rotation matrix of this quaternion (translation zero, m15 = 1).
    void ToRotationMatrix(NPMatrix4x4& out) const;

    /// Hamilton product: the rotation `o` followed by this one.
    constexpr NPQuaternion operator*(const NPQuaternion& o) const {
        return NPQuaternion(w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w);
    }
    constexpr bool operator==(const NPQuaternion& o) const {
        return w == o.w && x == o.x && y == o.y && z == o.z;
    }
    constexpr bool operator!=(const NPQuaternion& o) const { return !(*this == o); }
};

inline constexpr NPQuaternion NPQuaternion::Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr NPQuaternion NPQuaternion::Identity{1.0f, 0.0f, 0.0f, 0.0f};
