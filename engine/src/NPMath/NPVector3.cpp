/*
 * Computes a 3D vector's length and its unit-length copy, with zero again staying zero.
 */
#include "NPVector3.h"

#include <cmath>

float NPVector3::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

NPVector3 NPVector3::GetNormalized() const {
    const float length = Length();
    return length > 0.0f ? NPVector3(x / length, y / length, z / length) : Zero;
}
