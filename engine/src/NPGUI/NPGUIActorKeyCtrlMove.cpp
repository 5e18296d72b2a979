/*
 * Turns the key lists of one animation into property writes on a control. SetActorKeyVec copies
 * the data in, the base's clock picks the frame, and UpdateControl finds the surrounding keys,
 * blends each list that has one value per key and hands the results to the control's setters. The
 * value lists run parallel to the base's frame list, so they are filled and emptied together with
 * it.
 */
#include "NPGUIActorKeyCtrlMove.h"

#include "NPGUIActorKeyData.h"
#include "NPGUIControl.h"

namespace {

/// a + w (b - a), per component.
template <class T> T Blend(const T& a, const T& b, float w) {
    return a + (b - a) * w;
}

// Scale and offset are blended apart, since each axis is a pair: scale 0 to 1 with offset 10 to
// -10 gives 0.5 and 0 at half weight.
template <> NPGUIUnitVec2 Blend(const NPGUIUnitVec2& a, const NPGUIUnitVec2& b, float w) {
    return NPGUIUnitVec2(Blend(a.x.scale, b.x.scale, w), Blend(a.x.offset, b.x.offset, w),
                         Blend(a.y.scale, b.y.scale, w), Blend(a.y.offset, b.y.offset, w));
}

} // namespace

NPGUIActorKeyCtrlMove::NPGUIActorKeyCtrlMove(NPGUIControl* control) : NPGUIActorKeyCtrlBase(control) {}

NPGUIActorKeyCtrlMove::~NPGUIActorKeyCtrlMove() = default;

// The base's Clear also comes through this override, so no values outlive the frames they belong
// to.
void NPGUIActorKeyCtrlMove::ClearKeys() {
    NPGUIActorKeyCtrlBase::ClearKeys();
    mTrans.clear();
    mScale.clear();
    mAlpha.clear();
    mColor.clear();
    mAngle.clear();
}

// The clock and the playing state stay untouched: data set during play is read from the current
// frame on.
void NPGUIActorKeyCtrlMove::SetActorKeyVec(const NPGUIActorKeyData& data) {
    mSoft = data.mSoft;
    mLoop = data.mLoop;
    mFrames = data.mFrames;
    mTrans = data.mTrans;
    mScale = data.mScale;
    mAlpha = data.mAlpha;
    mColor = data.mColor;
    mAngle = data.mAngle;
}

// Changes capacity alone; the keys held and their number stay as they are.
void NPGUIActorKeyCtrlMove::ReserveKeys(const NPGUIActorKeyData& data) {
    GetFrames().reserve(data.mFrames.size());
    mTrans.reserve(data.mTrans.size());
    mScale.reserve(data.mScale.size());
    mAlpha.reserve(data.mAlpha.size());
    mColor.reserve(data.mColor.size());
    mAngle.reserve(data.mAngle.size());
}

void NPGUIActorKeyCtrlMove::UpdateControl() {
    NPGUIControl* control = GetControl();
    KeySpan span;
    if (control == nullptr || !FindKeys(span)) {
        return;
    }
    // One weight serves all lists. With keys at 0 and 10, frame 5 gives t = 0.5: the weight is
    // 0.5, or about 0.71 when soft.
    const float w = Ease(span.t, mSoft);
    // Key i's own value when no key follows, exactly as stored. Since a key was found the frame list
    // is not empty, so a list that fits holds values.
    const auto at = [&span, w](const auto& list) {
        return span.HasNext() ? Blend(list[span.from], list[span.to], w) : list[span.from];
    };

    // The length check has to precede each read, because the indices come from the frame list. A
    // list that fails it leaves its property alone without holding up the others.
    if (Fits(mTrans)) {
        NPGUIUnitVec2 pt = at(mTrans);
        const NPGUIUnitVec2& current = control->GetRenderPT();
        // SetRenderPT takes both axes at once, so an axis governed by alignment is filled with its
        // present value.
        if (control->GetAlignHorz() != NPGUIControl::kAlignNone) {
            pt.x = current.x;
        }
        if (control->GetAlignVert() != NPGUIControl::kAlignNone) {
            pt.y = current.y;
        }
        control->SetRenderPT(pt);
    }
    // Each setter stores and recalculates the subtree only when the value changed.
    if (Fits(mColor)) {
        control->SetColor(at(mColor));
    }
    if (Fits(mAlpha)) {
        control->SetAlpha(at(mAlpha));
    }
    if (Fits(mScale)) {
        control->SetScale(at(mScale));
    }
    if (Fits(mAngle)) {
        control->SetAngle(at(mAngle));
    }
}
