/*
 * Fixes the shader type to fragment and leaves the rest to NPShader.
 */
#include "NPPShader.h"

#include <GLES2/gl2.h>

NP_IMPLEMENT_RTTI(NPPShader, NPShader)

NPPShader::NPPShader() : NPShader(GL_FRAGMENT_SHADER) {}

NPPShader::~NPPShader() = default;
