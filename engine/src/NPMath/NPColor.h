/*
 * Does arithmetic on four-channel colours one channel at a time, alpha included. Results are not
 * clamped, so sums and differences can leave 0..1 and the caller must limit them where that
 * matters. The named constants are declared in the class and defined below it as inline constexpr,
 * which lets several source files include them without duplicate definitions.
 */
#pragma once

#include "NPBase.h"

/// Colour of four float channels in 0..1, held in the order R, G, B, A. A default colour is white.
class NPColor : public NPBase {
public:
    float R;
    float G;
    float B;
    float A;

    constexpr NPColor() : R(1.0f), G(1.0f), B(1.0f), A(1.0f) {}
    constexpr NPColor(float r, float g, float b, float a = 1.0f) : R(r), G(g), B(b), A(a) {}

    // Declared const rather than constexpr because the class is still incomplete here; the
    // definitions after the class add constexpr.
    static const NPColor White;
    static const NPColor Black;
    static const NPColor Red;
    static const NPColor Green;
    static const NPColor Blue;
    static const NPColor Yellow;
    static const NPColor Gray;
    static const NPColor Purple;
    static const NPColor Golden;
    static const NPColor Orange;
    static const NPColor Transparent;

    constexpr NPColor operator+(const NPColor& o) const {
        // Alpha adds up too: two opaque colours give alpha 2.
        return NPColor(R + o.R, G + o.G, B + o.B, A + o.A);
    }
    constexpr NPColor operator-(const NPColor& o) const {
        return NPColor(R - o.R, G - o.G, B - o.B, A - o.A);
    }
    /// Channel by channel (modulation).
    constexpr NPColor operator*(const NPColor& o) const {
        return NPColor(R * o.R, G * o.G, B * o.B, A * o.A);
    }
    // Scales alpha along with the rest, so halving an opaque colour also makes it half
    // transparent.
    constexpr NPColor operator*(float s) const { return NPColor(R * s, G * s, B * s, A * s); }
    // Exact float comparison: a NaN channel makes a colour unequal even to itself.
    constexpr bool operator==(const NPColor& o) const { return R == o.R && G == o.G && B == o.B && A == o.A; }
    constexpr bool operator!=(const NPColor& o) const { return !(*this == o); }
};

inline constexpr NPColor operator*(float s, const NPColor& c) {
    return c * s;
}

inline constexpr NPColor NPColor::White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr NPColor NPColor::Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr NPColor NPColor::Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr NPColor NPColor::Green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr NPColor NPColor::Blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr NPColor NPColor::Yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr NPColor NPColor::Gray{0.5f, 0.5f, 0.5f, 1.0f};
// Three equal channels, a light grey: kept as the engine has always defined its "purple".
inline constexpr NPColor NPColor::Purple{0.63f, 0.63f, 0.63f, 1.0f};
inline constexpr NPColor NPColor::Golden{1.0f, 0.85f, 0.0f, 1.0f};
inline constexpr NPColor NPColor::Orange{1.0f, 0.65f, 0.0f, 1.0f};
inline constexpr NPColor NPColor::Transparent{0.0f, 0.0f, 0.0f, 0.0f};
