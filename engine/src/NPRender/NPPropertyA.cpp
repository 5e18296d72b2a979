/*
 * Turns blend factor codes into GL factors and applies them, or switches blending off when the
 * property is disabled. SetGLState issues its GL calls on each use, whatever is set already. The
 * record of the last state, shared by all blend properties, only decides whether blendChanges goes
 * up.
 */
#include "NPPropertyA.h"

#include <GLES2/gl2.h>

#include "NPRender.h"

NP_IMPLEMENT_RTTI(NPPropertyA, NPProperty)

namespace {

// The blend state applied last through any blend property, to count real changes only.
struct AppliedBlend {
    // False until the first SetGLState, so that call counts as a change whatever it sets.
    bool known = false;
    bool enabled = false;
    uint32_t src = 0;
    uint32_t dst = 0;
};
AppliedBlend gApplied;

} // namespace

NPPropertyA::NPPropertyA() : mEnabled(0), mSrcFactor(FactorDefault), mDstFactor(FactorDefault) {}

NPPropertyA::~NPPropertyA() = default;

uint32_t NPPropertyA::ToGLFactor(uint32_t code, bool source) {
    switch (code) {
        // The only code whose result depends on the side: 0, 0 gives the usual alpha blending.
        case FactorDefault:
            return source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
        case FactorOne:
            return GL_ONE;
        case FactorZero:
            return GL_ZERO;
        case FactorSrcAlpha:
            return GL_SRC_ALPHA;
        case FactorSrcColor:
            return GL_SRC_COLOR;
        case FactorDstColor:
            return GL_DST_COLOR;
        case FactorDstAlpha:
            return GL_DST_ALPHA;
        case FactorZero2:
            return GL_ZERO;
        case FactorOneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case FactorOneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case FactorOneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case FactorOneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        default:
            return GL_ZERO;
    }
}

void NPPropertyA::SetGLState() {
    const bool enabled = mEnabled != 0;
    // Factors are recorded as 0 while disabled, so two disabled properties with different codes
    // compare equal.
    const uint32_t src = enabled ? ToGLFactor(mSrcFactor, true) : 0;
    const uint32_t dst = enabled ? ToGLFactor(mDstFactor, false) : 0;
    if (enabled) {
        glEnable(GL_BLEND);
        glBlendFunc(src, dst);
    } else {
        glDisable(GL_BLEND);
    }
    // Compares GL factors, not codes: codes 0, 0 followed by 3, 10 give the same pair and count
    // once.
    if (!gApplied.known || gApplied.enabled != enabled || gApplied.src != src || gApplied.dst != dst) {
        ++NPRender::GetStats().blendChanges;
        gApplied.known = true;
        gApplied.enabled = enabled;
        gApplied.src = src;
        gApplied.dst = dst;
    }
}
