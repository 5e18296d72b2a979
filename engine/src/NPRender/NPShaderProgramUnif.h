#pragma once

#include <cstdint>

#include "NPObjectRef.h"

/// One active uniform of a linked program. The setters load the value into the currently used
/// program, which must be this uniform's program.
class NPShaderProgramUnif : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    NPShaderProgramUnif(int32_t location, uint32_t program);
    ~NPShaderProgramUnif() override;

    int32_t GetLocation() const { return mLocation; }
    uint32_t GetProgram() const { return mProgram; }

    /// One 4x4 matrix, column-major, not transposed.
    void SetMatrix4(const float* sixteen);
    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetVector4(float x, float y, float z, float w);

private:
    int32_t mLocation;
    uint32_t mProgram;
};
