/*
 * Applies one culling mode as GL state, with back faces as the culled side whenever culling is on.
 */
#include "NPPropertyC.h"

#include <GLES2/gl2.h>

NP_IMPLEMENT_RTTI(NPPropertyC, NPProperty)

NPPropertyC::NPPropertyC() : mMode(CullBackCounterClockwiseFront) {}

NPPropertyC::~NPPropertyC() = default;

void NPPropertyC::SetGLState() {
    if (mMode == CullNone) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Modes other than 1 and 2 end up here as clockwise.
    glFrontFace(mMode == CullBackCounterClockwiseFront ? GL_CCW : GL_CW);
}
