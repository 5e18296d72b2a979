#pragma once

#include <cstdint>

/// Single-precision scalar functions (radians) and the half-degree sine and cosine tables that
/// per-particle updates use instead of the standard functions.
class NPMathWrap {
public:
    static constexpr float PI = 3.1415927f;
    static constexpr float PI2 = 6.2831855f;
    static constexpr float PIHalf = 1.5707964f;

    /// Entries of each table: one per half degree over a full turn.
    static constexpr int32_t LUTSize = 720;
    /// sin and cos of i * 0.5 degrees. Filled at start-up and again by SetupLUT.
    static float mSinLUT[LUTSize];
    static float mCosLUT[LUTSize];

    static float Sin(float radians);
    static float Cos(float radians);
    static float Tan(float radians);
    static float ATan(float value);
    /// The argument is clamped to [-1, 1] first.
    static float ASin(float value);
    /// The argument is clamped to [-1, 1] first.
    static float ACos(float value);
    static float Ceil(float value);
    static float Floor(float value);
    static float Sqrt(float value);
    /// Truncation toward zero that stays defined outside the int32 range: values beyond it give
    /// the nearest end, NaN gives 0. For pixel values computed from outside input.
    static int32_t TruncToInt32(float value);
    /// value, stopped at the ends of the int32 range.
    static int32_t ClampToInt32(int64_t value);

    /// a + t * (b - a), per component.
    template <class T> static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }

    /// Fills mSinLUT and mCosLUT.
    static void SetupLUT();

    /// Table index of an angle in degrees: twice the angle truncated toward zero, remainder 720
    /// with the sign of the angle (-719..719). A non-finite angle gives 0.
    static int32_t LUTIndex(float degrees);
    /// Table sine and cosine of an angle in degrees: half-degree steps, no interpolation.
    static float LUTSin(float degrees);
    static float LUTCos(float degrees);
};
