#include "NPMathWrap.h"

#include <algorithm>
#include <cmath>

#include "HostNumbers.h"

float NPMathWrap::mSinLUT[NPMathWrap::LUTSize];
float NPMathWrap::mCosLUT[NPMathWrap::LUTSize];

namespace {
// Fill the tables before main, so that a lookup made before the renderer's start-up reads real
// values instead of zeros.
const bool kTablesFilled = (NPMathWrap::SetupLUT(), true);
} // namespace

float NPMathWrap::Sin(float radians) {
    return std::sin(radians);
}
float NPMathWrap::Cos(float radians) {
    return std::cos(radians);
}
float NPMathWrap::Tan(float radians) {
    return std::tan(radians);
}
float NPMathWrap::ATan(float value) {
    return std::atan(value);
}
float NPMathWrap::ASin(float value) {
    return std::asin(std::clamp(value, -1.0f, 1.0f));
}
float NPMathWrap::ACos(float value) {
    return std::acos(std::clamp(value, -1.0f, 1.0f));
}
float NPMathWrap::Ceil(float value) {
    return std::ceil(value);
}
float NPMathWrap::Floor(float value) {
    return std::floor(value);
}
float NPMathWrap::Sqrt(float value) {
    return std::sqrt(value);
}

int32_t NPMathWrap::TruncToInt32(float value) {
    return host::SaturatedInteger<int32_t>(value);
}

int32_t NPMathWrap::ClampToInt32(int64_t value) {
    return host::SaturatedInteger<int32_t>(value);
}

void NPMathWrap::SetupLUT() {
    const double kRadiansPerStep = 0.5 * 3.14159265358979323846 / 180.0;
    for (int32_t i = 0; i < LUTSize; ++i) {
        mSinLUT[i] = static_cast<float>(std::sin(i * kRadiansPerStep));
        mCosLUT[i] = static_cast<float>(std::cos(i * kRadiansPerStep));
    }
}

int32_t NPMathWrap::LUTIndex(float degrees) {
    if (!std::isfinite(degrees)) {
        return 0;
    }
    // fmod before truncating keeps huge angles defined; the remainder has the angle's sign, so the
    // index is that of truncate-then-remainder.
    return static_cast<int32_t>(std::fmod(static_cast<double>(degrees) * 2.0, static_cast<double>(LUTSize)));
}

float NPMathWrap::LUTSin(float degrees) {
    const int32_t i = LUTIndex(degrees);
    return i >= 0 ? mSinLUT[i] : -mSinLUT[-i];
}

float NPMathWrap::LUTCos(float degrees) {
    const int32_t i = LUTIndex(degrees);
    return mCosLUT[i >= 0 ? i : -i];
}
