/*
 * Switches the depth test on with a compare function, or off. A new property starts disabled with
 * less-or-equal stored, so enabling it is enough to get that test.
 */
#include "NPPropertyZ.h"

#include <GLES2/gl2.h>

NP_IMPLEMENT_RTTI(NPPropertyZ, NPProperty)

NPPropertyZ::NPPropertyZ() : mEnabled(0), mCompare(CompareLessEqual), mWriteFlag(0) {}

NPPropertyZ::~NPPropertyZ() = default;

uint32_t NPPropertyZ::ToGLCompare(uint32_t code) {
    switch (code) {
        case CompareAlways:
            return GL_ALWAYS;
        case CompareEqual:
            return GL_EQUAL;
        case CompareNotEqual:
            return GL_NOTEQUAL;
        case CompareLess:
            return GL_LESS;
        // With equal depths, such as 0.5 against a stored 0.5, code 4 passes and code 3 fails.
        case CompareLessEqual:
            return GL_LEQUAL;
        case CompareGreater:
            return GL_GREATER;
        case CompareGreaterEqual:
            return GL_GEQUAL;
        default:
            return 0;
    }
}

void NPPropertyZ::SetGLState() {
    if (mEnabled != 0) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(ToGLCompare(mCompare));
    } else {
        // GL also writes no depth while the test is disabled.
        glDisable(GL_DEPTH_TEST);
    }
}
