/*
 * Computes a 2D vector's length and its unit-length copy, with zero staying zero.
 */
#include "NPVector2.h"

#include <cmath>

float NPVector2::Length() const {
    return std::sqrt(x * x + y * y);
}

NPVector2 NPVector2::GetNormalized() const {
    const float length = Length();
    return length > 0.0f ? NPVector2(x / length, y / length) : Zero;
}
