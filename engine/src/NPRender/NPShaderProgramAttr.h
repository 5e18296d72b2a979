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
    /// Enables the array and points it at base + the element's offset: the element's component
    /// count and type, not normalised, `stride` bytes per vertex. `base` is client memory that
    /// must outlive the draw.
    void AttachVertexAttrib(const NPElement& element, uint32_t stride, const uint8_t* base);

    uint32_t GetLocation() const { return mLocation; }

private:
    uint32_t mLocation;
};
