/*
 * Passes GL_VERTEX_SHADER to the NPShader base and adds no other behaviour.
 */
#include "NPVShader.h"

#include <GLES2/gl2.h>

NP_IMPLEMENT_RTTI(NPVShader, NPShader)

NPVShader::NPVShader() : NPShader(GL_VERTEX_SHADER) {}

NPVShader::~NPVShader() = default;
