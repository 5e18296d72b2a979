#pragma once

#include <cstdint>

#include "NPObjectRef.h"

struct NPElement;

/// One active vertex attribute of a linked program.
class NPShaderProgramAttr : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    explicit NPShaderProgramAttr(uint32_t location);
    ~NPShaderProgramAttr() override;

    /// Enables / disables the attribute's vertex array.
    void DoBind();
    void UnBind();
    /// Enables the array and points it at `pointer`, the element's first value: the element's
    /// component count and type, not normalised, `stride` bytes per vertex. `pointer` is an offset
    /// into the GL buffer bound to GL_ARRAY_BUFFER, or with 0 bound client memory that must
    /// outlive the draw (NPMBuffer::GLPointer gives either).
    void AttachVertexAttrib(const NPElement& element, uint32_t stride, const void* pointer);

    uint32_t GetLocation() const { return mLocation; }

private:
    uint32_t mLocation;
};
