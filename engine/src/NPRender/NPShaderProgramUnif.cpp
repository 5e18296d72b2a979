/*
 * Hands each value straight to GL at the stored location and keeps no copy, so nothing can be read
 * back here.
 */
#include "NPShaderProgramUnif.h"

#include <GLES2/gl2.h>

NP_IMPLEMENT_RTTI(NPShaderProgramUnif, NPObjectRef)

NPShaderProgramUnif::NPShaderProgramUnif(int32_t location, uint32_t program)
    : mLocation(location), mProgram(program) {}

NPShaderProgramUnif::~NPShaderProgramUnif() = default;

// Reads 16 floats; ES 2.0 accepts only GL_FALSE for the transpose argument.
void NPShaderProgramUnif::SetMatrix4(const float* sixteen) {
    glUniformMatrix4fv(mLocation, 1, GL_FALSE, sixteen);
}

void NPShaderProgramUnif::SetInt(int32_t value) {
    glUniform1i(mLocation, value);
}

void NPShaderProgramUnif::SetFloat(float value) {
    glUniform1f(mLocation, value);
}

void NPShaderProgramUnif::SetVector4(float x, float y, float z, float w) {
    glUniform4f(mLocation, x, y, z, w);
}
