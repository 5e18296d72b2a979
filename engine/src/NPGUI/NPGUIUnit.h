#pragma once

#include "NPBase.h"
#include "NPValueFields.h"
#include "NPVector2.h"

/// A GUI length on one axis: offset + scale x a reference screen length, in pixels. Layouts write
/// the scale as "k" and the offset as "b".
class NPGUIUnit : public NPBase {
public:
    float scale;
    float offset;

    constexpr NPGUIUnit() : scale(0.0f), offset(0.0f) {}
    constexpr NPGUIUnit(float scale_, float offset_) : scale(scale_), offset(offset_) {}

    static const NPGUIUnit Zero;
    static const NPGUIUnit PositiveUnit;
    static const NPGUIUnit PositiveHalf;
    static const NPGUIUnit NegativeUnit;
    static const NPGUIUnit NegativeHalf;

    /// Pixels against the reference length, rounded half away from zero.
    float ToReal(float reference) const;

    /// Exact comparison: layouts and setters treat any change of either float as a change.
    constexpr bool operator==(const NPGUIUnit& o) const { return scale == o.scale && offset == o.offset; }
    constexpr bool operator!=(const NPGUIUnit& o) const { return !(*this == o); }

    /// v rounded half away from zero to a whole number (0.5 -> 1, -0.5 -> -1, 0.4 -> 0).
    static float Round(float v);
};

inline constexpr NPGUIUnit NPGUIUnit::Zero{0.0f, 0.0f};
inline constexpr NPGUIUnit NPGUIUnit::PositiveUnit{1.0f, 0.0f};
inline constexpr NPGUIUnit NPGUIUnit::PositiveHalf{0.5f, 0.0f};
inline constexpr NPGUIUnit NPGUIUnit::NegativeUnit{-1.0f, 0.0f};
inline constexpr NPGUIUnit NPGUIUnit::NegativeHalf{-0.5f, 0.0f};

/// A GUI position or size: x then y, each an NPGUIUnit.
class NPGUIUnitVec2 : public NPBase {
public:
    NPGUIUnit x;
    NPGUIUnit y;

    constexpr NPGUIUnitVec2() = default;
    constexpr NPGUIUnitVec2(const NPGUIUnit& x_, const NPGUIUnit& y_) : x(x_), y(y_) {}
    constexpr NPGUIUnitVec2(float xScale, float xOffset, float yScale, float yOffset)
        : x(xScale, xOffset), y(yScale, yOffset) {}

    static const NPGUIUnitVec2 Zero;
    static const NPGUIUnitVec2 PositiveOne;
    static const NPGUIUnitVec2 NegativeOne;

    /// The reference lengths of a conversion, from the engine configuration at the time of the
    /// call. perAxis: each axis its own screen length; otherwise both axes the smaller screen
    /// length, the screen first reduced to the design area fitted into it when adapting is on.
    static NPVector2 GetReference(bool perAxis);

    /// Pixels, each axis rounded half away from zero.
    NPVector2 ToReal(bool perAxis) const;
    /// Pure scale units (offsets 0) for a pixel vector.
    static NPGUIUnitVec2 ToUnit(bool perAxis, const NPVector2& pixels);

    constexpr bool operator==(const NPGUIUnitVec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const NPGUIUnitVec2& o) const { return !(*this == o); }

    /// The value encodings' record of the pair (k is the scale, b the offset), and back.
    NPGUIUnitVec2Fields ToFields() const { return {{x.scale, x.offset}, {y.scale, y.offset}}; }
    static NPGUIUnitVec2 FromFields(const NPGUIUnitVec2Fields& f) {
        return NPGUIUnitVec2(f.x.k, f.x.b, f.y.k, f.y.b);
    }
};

inline constexpr NPGUIUnitVec2 NPGUIUnitVec2::Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr NPGUIUnitVec2 NPGUIUnitVec2::PositiveOne{1.0f, 0.0f, 1.0f, 0.0f};
inline constexpr NPGUIUnitVec2 NPGUIUnitVec2::NegativeOne{-1.0f, 0.0f, -1.0f, 0.0f};
