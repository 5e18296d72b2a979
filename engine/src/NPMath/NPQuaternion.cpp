/*
 * Converts axis and angle to a quaternion, and a quaternion to a column-major matrix; the matrix
 * is a pure rotation only for unit length, hence a unit axis.
 */
#include "NPQuaternion.h"

#include <cmath>

#include "NPMatrix4x4.h"

void NPQuaternion::FmAxisAngle(float axisX, float axisY, float axisZ, float angle) {
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    w = std::cos(half);
    x = axisX * s;
    y = axisY * s;
    z = axisZ * s;
}

void NPQuaternion::ToRotationMatrix(NPMatrix4x4& out) const {
    float* m = out.m;
    // A quarter turn about z has w = z = 0.7071, giving m[0] = 0 and m[1] = 1.
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y + w * z);
    m[2] = 2.0f * (x * z - w * y);
    m[3] = 0.0f;
    m[4] = 2.0f * (x * y - w * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z + w * x);
    m[7] = 0.0f;
    m[8] = 2.0f * (x * z + w * y);
    m[9] = 2.0f * (y * z - w * x);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}
