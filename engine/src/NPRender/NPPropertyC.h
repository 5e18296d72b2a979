#pragma once

#include <cstdint>

#include "NPProperty.h"

/// Face culling.
class NPPropertyC : public NPProperty {
public:
    NP_DECLARE_RTTI

    enum Mode : uint32_t {
        CullBackClockwiseFront = 0,
        CullBackCounterClockwiseFront = 1,
        CullNone = 2,
    };

    NPPropertyC();
    ~NPPropertyC() override;

    /// Mode 2 disables culling; otherwise back faces are culled with the mode's front face.
    void SetGLState() override;

    uint32_t GetMode() const { return mMode; }
    void SetMode(uint32_t mode) { mMode = mode; }

private:
    uint32_t mMode;
};
