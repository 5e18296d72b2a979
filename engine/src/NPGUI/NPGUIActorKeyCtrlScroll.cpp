/*
 * Moves one axis of a scrollable along its keys. The derived player's UpdateControl names the
 * axis, and ApplyAxis reads value and alpha at the base's current frame; either list may be
 * missing without affecting the other.
 */
#include "NPGUIActorKeyCtrlScroll.h"

#include "NPGUIScrollable.h"
#include "NPMathWrap.h"

NPGUIActorKeyCtrlScroll::NPGUIActorKeyCtrlScroll(NPGUIControl* control)
    : NPGUIActorKeyCtrlBase(control), mScrollable(NPDynamicCast<NPGUIScrollable>(control)) {}

NPGUIActorKeyCtrlScroll::~NPGUIActorKeyCtrlScroll() = default;

void NPGUIActorKeyCtrlScroll::ClearKeys() {
    NPGUIActorKeyCtrlBase::ClearKeys();
    mValues.clear();
    mAlphas.clear();
}

void NPGUIActorKeyCtrlScroll::ApplyAxis(bool vertical) {
    KeySpan span;
    // Before the first key's frame nothing is written, so the scrollable keeps its position until
    // then.
    if (mScrollable == nullptr || !FindKeys(span)) {
        return;
    }
    const NPGUIScrollable::Axis axis = vertical ? NPGUIScrollable::kVert : NPGUIScrollable::kHorz;
    if (!mValues.empty() && Fits(mValues)) {
        int32_t v = mValues[span.from];
        // Keys at frames 0 and 3 with values 10 and 21: frame 1 has t = 1/3, eased to about 0.5,
        // so 5.5 is cut to 5 and the value is 15. The difference is taken in 64 bits because two
        // 32-bit values can lie further apart than 32 bits hold.
        if (span.HasNext()) {
            // The product is cut toward zero before it is added: the value moves in whole pixels.
            const float step =
                static_cast<float>(static_cast<int64_t>(mValues[span.to]) - v) * Ease(span.t, true);
            v += NPMathWrap::TruncToInt32(step);
        }
        mScrollable->SetScrollValue(axis, v);
    }
    if (!mAlphas.empty() && Fits(mAlphas)) {
        float a = mAlphas[span.from];
        if (span.HasNext()) {
            a = a + span.t * (mAlphas[span.to] - a);
        }
        if (a != mScrollable->GetScrollAlpha(axis)) {
            mScrollable->SetScrollAlpha(axis, a);
            mScrollable->Redraw();
        }
    }
}
