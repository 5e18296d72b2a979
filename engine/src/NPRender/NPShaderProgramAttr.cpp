/*
 * Switches the vertex array of one attribute location on and off and points it at vertex data,
 * counting each pointer call in the render statistics.
 */
#include "NPShaderProgramAttr.h"

#include <GLES2/gl2.h>

#include "NPElement.h"
#include "NPRender.h"

NP_IMPLEMENT_RTTI(NPShaderProgramAttr, NPObjectRef)

NPShaderProgramAttr::NPShaderProgramAttr(uint32_t location) : mLocation(location) {}

NPShaderProgramAttr::~NPShaderProgramAttr() = default;

void NPShaderProgramAttr::DoBind() {
    glEnableVertexAttribArray(mLocation);
}

void NPShaderProgramAttr::UnBind() {
    glDisableVertexAttribArray(mLocation);
}

void NPShaderProgramAttr::AttachVertexAttrib(const NPElement& element, uint32_t stride, const void* pointer) {
    glEnableVertexAttribArray(mLocation);
    // GL_FALSE leaves integer components unscaled: an unsigned byte of 255 reaches the shader as
    // 255.0, not 1.0.
    glVertexAttribPointer(mLocation, element.componentCount, NPElement::ToGLType(element.dataType), GL_FALSE,
                          static_cast<GLsizei>(stride), pointer);
    ++NPRender::GetStats().attribPointers;
}
