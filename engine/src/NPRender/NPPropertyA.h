#pragma once

#include <cstdint>

#include "NPProperty.h"

/// Blending: on or off, and the source and destination factor codes.
class NPPropertyA : public NPProperty {
public:
    NP_DECLARE_RTTI

    /// Factor codes; source code 0 means source alpha, destination code 0 one minus source alpha.
    enum Factor : uint32_t {
        FactorDefault = 0,
        FactorOne = 1,
        FactorZero = 2,
        FactorSrcAlpha = 3,
        FactorSrcColor = 4,
        FactorDstColor = 5,
        FactorDstAlpha = 6,
        FactorZero2 = 7,
        FactorOneMinusSrcColor = 8,
        FactorOneMinusDstColor = 9,
        FactorOneMinusSrcAlpha = 10,
        FactorOneMinusDstAlpha = 11,
    };

    NPPropertyA();
    ~NPPropertyA() override;

    /// Enables or disables blending; when enabled sets the blend function from the codes.
    void SetGLState() override;

    bool IsEnabled() const { return mEnabled != 0; }
    void SetEnabled(bool enabled) { mEnabled = enabled ? 1 : 0; }
    uint32_t GetSrcFactor() const { return mSrcFactor; }
    void SetSrcFactor(uint32_t code) { mSrcFactor = code; }
    uint32_t GetDstFactor() const { return mDstFactor; }
    void SetDstFactor(uint32_t code) { mDstFactor = code; }

    /// The GL blend factor of a code (other codes give GL_ZERO).
    static uint32_t ToGLFactor(uint32_t code, bool source);

private:
    uint8_t mEnabled;
    uint32_t mSrcFactor;
    uint32_t mDstFactor;
};
