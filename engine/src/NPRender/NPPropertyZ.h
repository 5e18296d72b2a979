#pragma once

#include <cstdint>

#include "NPProperty.h"

/// The depth test.
class NPPropertyZ : public NPProperty {
public:
    NP_DECLARE_RTTI

    /// Compare function codes.
    enum Compare : uint32_t {
        CompareAlways = 0,
        CompareEqual = 1,
        CompareNotEqual = 2,
        CompareLess = 3,
        CompareLessEqual = 4,
        CompareGreater = 5,
        CompareGreaterEqual = 6,
    };

    NPPropertyZ();
    ~NPPropertyZ() override;

    /// Enables or disables the depth test; when enabled sets the compare function.
    void SetGLState() override;

    bool IsEnabled() const { return mEnabled != 0; }
    void SetEnabled(bool enabled) { mEnabled = enabled ? 1 : 0; }
    uint32_t GetCompare() const { return mCompare; }
    void SetCompare(uint32_t code) { mCompare = code; }
    /// Kept with the enabled flag by the sprite batcher; not applied to GL.
    bool GetWriteFlag() const { return mWriteFlag != 0; }
    void SetWriteFlag(bool flag) { mWriteFlag = flag ? 1 : 0; }

    /// GL compare function of a code (other codes give 0).
    static uint32_t ToGLCompare(uint32_t code);

private:
    uint8_t mEnabled;
    uint32_t mCompare;
    uint8_t mWriteFlag;
};
