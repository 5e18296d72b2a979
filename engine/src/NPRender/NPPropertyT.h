#pragma once

#include <cstdint>
#include <memory>

#include "NPProperty.h"

class NPTexture;

/// The textures of texture units 0 to 7, each with its filter and wrap codes.
class NPPropertyT : public NPProperty {
public:
    NP_DECLARE_RTTI

    static constexpr uint32_t kStageCount = 8;

    /// Filter codes.
    enum Filter : uint32_t {
        FilterNearest = 0,
        FilterLinear = 1,
        FilterNearestMipmapNearest = 2,
        FilterNearestMipmapLinear = 3,
        FilterLinearMipmapNearest = 4,
        FilterLinearMipmapLinear = 5,
    };
    /// Wrap codes.
    enum Wrap : uint32_t {
        WrapClamp = 0,
        WrapRepeat = 1,
    };

    struct Stage {
        NPTexture* texture = nullptr; // not owned
        uint32_t filter = FilterNearest;
        uint32_t wrap = WrapClamp;
    };

    NPPropertyT();
    ~NPPropertyT() override;

    /// For each unit 0..7: without a stage or texture binds texture 0; otherwise binds the
    /// stage's texture and sets its filter (minification and magnification) and wrap (s and t).
    /// Unit 0 is left active.
    void SetGLState() override;

    /// Creates or replaces the stage of a unit (ignored outside 0..7).
    void SetStage(uint32_t unit, NPTexture* texture, uint32_t filter, uint32_t wrap);
    /// Removes the stage of a unit.
    void ClearStage(uint32_t unit);
    /// Null when the unit has no stage (or is outside 0..7).
    Stage* GetStage(uint32_t unit) const { return unit < kStageCount ? mStages[unit].get() : nullptr; }

    /// GL minification filter of a filter code (other codes give 0).
    static uint32_t ToGLMinFilter(uint32_t code);
    /// GL magnification filter: the mipmap codes use their base filter (nearest for 2 and 3,
    /// linear for 4 and 5), since GL accepts no mipmap filter for magnification.
    static uint32_t ToGLMagFilter(uint32_t code);
    static uint32_t ToGLWrap(uint32_t code);

private:
    std::unique_ptr<Stage> mStages[kStageCount];
};
