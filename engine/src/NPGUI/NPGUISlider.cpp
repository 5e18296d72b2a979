/*
 * Keeps a whole-number value and the position of a knob button in step, in both directions.
 * Setting the value places the knob through UpdateMidByPos; dragging the knob moves it first and
 * then reads the value back through UpdatePosByMid, which ends in SetSliderValue and raises
 * SliderChanged on a change. Both conversions rest on Travel, the distance the knob can cover.
 * RenderBack fills the track up to the knob's centre. The knob is a child that can be deleted, so
 * the methods check for null before using it.
 */
#include "NPGUISlider.h"

#include "NPBinHelper.h"
#include "NPGUIButton.h"
#include "NPGUIClipScope.h"
#include "NPGUIDesktopHook.h"
#include "NPGUIMsg.h"
#include "NPMathWrap.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUISlider, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUISlider)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUISlider)

namespace {

// The slider's own layout keys.
constexpr const char* kStatusFrame = "StatusFrame";
constexpr const char* kSliderRange = "SliderRange";
constexpr const char* kMidBtnTemplate = "MidBtnTemplate";

} // namespace

NPGUISlider::NPGUISlider(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {
    SetInternalChildren(true);
    NPGUIButton::sEnsureKnob(this, mKnob);
}

NPGUISlider::~NPGUISlider() {
    // The children go with the control's destructor; the pointer must not outlive the knob.
    mKnob = nullptr;
}

// Forgets the knob before the base handles the removal, so nothing that runs from there can reach
// it through mKnob.
void NPGUISlider::OnChildDel(NPGUIEventArgs& args) {
    if (NPGUIWord::ToControl(args.param1) == mKnob) {
        mKnob = nullptr;
    }
    NPGUIControl::OnChildDel(args);
}

// ---- Value ---------------------------------------------------------------------------------------

float NPGUISlider::KnobX() const {
    // Without a knob, position and width both read 0, and Travel becomes the whole inner width.
    return mKnob != nullptr ? mKnob->GetRenderRealPT().x : 0.0f;
}

float NPGUISlider::KnobW() const {
    return mKnob != nullptr ? mKnob->GetRenderRealSZ().x : 0.0f;
}

// Pixels the knob's left edge can move: a width of 200 with padding 10 on both sides and a knob of
// 30 gives 150. Zero or negative when the knob fills the track or is wider.
float NPGUISlider::Travel() const {
    const NPRect& pad = GetClientPD();
    const int32_t w = NPMathWrap::TruncToInt32(GetRenderRealSZ().x);
    return static_cast<float>(w - pad.right - pad.left) - KnobW();
}

void NPGUISlider::SetSliderValue(uint32_t value) {
    if (value > mRange) {
        value = mRange;
    }
    if (value == mValue) {
        return;
    }
    // The value is stored and the knob placed before the event, so a handler finds both in step.
    mValue = value;
    UpdateMidByPos();
    RaiseEvent(NPGUIEventType::SliderChanged);
}

// A value above the new range is cut without raising SliderChanged. The knob is placed again in
// any case, as the same value now stands for another share of the track.
void NPGUISlider::SetSliderRange(uint32_t range) {
    if (range == mRange) {
        return;
    }
    mRange = range;
    if (mValue > mRange) {
        mValue = mRange;
    }
    UpdateMidByPos();
}

void NPGUISlider::SetStatusFrame(const NPGUIFrameRef& frame) {
    if (frame != mStatusFrame) {
        mStatusFrame = frame;
        Redraw();
    }
}

void NPGUISlider::UpdateMidByPos() {
    if (mKnob == nullptr) {
        return;
    }
    // A range of 0 would divide by zero; the knob then stands at the left end.
    const float ratio = mRange == 0 ? 0.0f : static_cast<float>(mValue) / static_cast<float>(mRange);
    const float x = static_cast<float>(GetClientPD().left) + ratio * Travel();
    // TruncToInt32 cuts towards zero, so half a pixel is added away from zero to round to the
    // nearest: 47.5 becomes 48 and -2.7 becomes -3. This keeps the knob on whole pixels.
    const float rounded = x > 0.0f ? static_cast<float>(NPMathWrap::TruncToInt32(x + 0.5f))
                                   : static_cast<float>(NPMathWrap::TruncToInt32(x - 0.5f));
    mKnob->SetRenderRealX(rounded);
}

// The inverse of UpdateMidByPos, but cutting down instead of rounding: with left padding 10,
// travel 150 and range 100, a knob at 85 gives 50 and one at 47 gives 24.
void NPGUISlider::UpdatePosByMid() {
    const float travel = Travel();
    // A track no wider than the knob, or a range of 0, has one value only.
    const float v = travel > 0.0f ? (KnobX() - static_cast<float>(GetClientPD().left)) / travel *
                                        static_cast<float>(mRange)
                                  : 0.0f;
    // Beyond 2^32 - 1 the range cut applies anyway.
    const uint32_t value = !(v > 0.0f) ? 0u : v >= 4294967296.0f ? mRange : static_cast<uint32_t>(v);
    // If this changes the value, the knob is also moved to that value's exact place; if not, it
    // stays where the drag put it.
    SetSliderValue(value);
}

// ---- Layout and events -----------------------------------------------------------------------------

void NPGUISlider::PerformLayout() {
    // Tested first so that the alignment is set and laid out again only when it differs.
    if (mKnob != nullptr && mKnob->GetAlignVert() != kAlignCenter) {
        mKnob->SetAlignVert(kAlignCenter);
        LayoutAlignVert();
    }
    // The travel depends on the slider's width, so the knob has to be placed anew for the same
    // value.
    UpdateMidByPos();
    NPGUIControl::PerformLayout();
}

// The fill drawn by RenderBack ends at the knob, so a moved knob makes the slider's own picture
// stale.
void NPGUISlider::OnEventRenderPTChanged(NPGUIEventArgs& args) {
    if (mKnob != nullptr && args.sender == mKnob) {
        Redraw();
    }
}

void NPGUISlider::OnEventMouseRise(NPGUIEventArgs& args) {
    if (mKnob != nullptr && args.sender == mKnob) {
        // A drag can leave the knob between two values. With range 4, travel 100 and no padding, a
        // knob let go at 40 stands for value 1 and returns to 25.
        UpdateMidByPos();
    }
}

void NPGUISlider::OnEventMouseDrag(NPGUIEventArgs& args) {
    if (mKnob == nullptr || args.sender != mKnob || !mKnob->GetDragX()) {
        return;
    }
    const NPRect& pad = GetClientPD();
    float x = KnobX() + (mKnob->GetCurPos().x - mKnob->GetPrevPos().x);
    const float left = static_cast<float>(pad.left);
    // The knob is placed by its left edge, hence its width is taken off. For a width of 200,
    // padding 10 and a knob of 30 this is 160, which is left padding plus travel and so gives the
    // full range.
    const float right = GetRenderRealSZ().x - static_cast<float>(pad.right) - KnobW();
    if (x < left) {
        x = left;
    }
    if (x > right) {
        x = right;
    }
    // Must precede UpdatePosByMid, which reads the value from the knob's position.
    mKnob->SetRenderRealX(x);
    UpdatePosByMid();
    // Claimed on each drag event of the knob, whether or not the value changed.
    if (const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get()) {
        hook->setEventCtrl(this);
    }
}

// ---- Drawing -------------------------------------------------------------------------------------

void NPGUISlider::RenderBack() {
    NPGUIControl::RenderBack();
    if (mKnob == nullptr) {
        return;
    }
    // The fill ends at the knob's centre, in screen pixels.
    NPRect fill = GetRenderRealRTAbs();
    // The size is multiplied by the knob's scale to match the absolute positions: 40 pixels from
    // the slider's left, 30 wide at scale 2, the centre lies at 40 + 30 = 70.
    const float knobCentre = (mKnob->GetRenderRealPTAbs().x - GetRenderRealPTAbs().x) +
                             mKnob->GetRenderRealSZ().x * mKnob->GetRenderRealScale().x * 0.5f;
    fill.right = fill.left + NPMathWrap::TruncToInt32(knobCentre);
    // Intersected with the slider's own clipped area, so the fill can't show where the slider
    // itself is cut off. The scope object has to live until DrawFrame below is done.
    const NPGUIClipScope clip(fill.GetIntersection(GetClipedRealRTAbs()));
    const NPVector2 size = GetRenderRealSZ();
    const int32_t w = NPMathWrap::TruncToInt32(size.x);
    const int32_t h = NPMathWrap::TruncToInt32(size.y);
    const NPRect& pad = GetClientPD();
    const NPRect back =
        GetDrawInner() ? NPRect(pad.left, pad.top, w - pad.right, h - pad.bottom) : NPRect(0, 0, w, h);
    // Drawn at full size and cut by the clip, so a changing value uncovers more of the frame
    // instead of stretching it.
    DrawFrame(back, NPColor::White, mStatusFrame, 0);
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUISlider::LoadXmlProperty(TiXmlNode* node) {
    NPGUIControl::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ImportValue(node, kStatusFrame, mStatusFrame);
    // Written straight into the field, bypassing SetSliderRange; OnLoadProperty later fits the
    // value to it. The value itself isn't stored.
    ImportValue(node, kSliderRange, mRange);
    ImportValue(node, kMidBtnTemplate, mMidBtnTemplate);
}

void NPGUISlider::SaveXmlProperty(TiXmlNode* node) {
    NPGUIControl::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ExportValue(node, kStatusFrame, mStatusFrame);
    ExportValue(node, kSliderRange, mRange);
    ExportValue(node, kMidBtnTemplate, mMidBtnTemplate);
}

bool NPGUISlider::LoadBinProperty(NPStream* stream) {
    if (!NPGUIControl::LoadBinProperty(stream)) {
        return false;
    }
    if (GetTemplateLink()) {
        return true;
    }
    using namespace NPBinHelper;
    // Fields carry no keys here, so the order must match SaveBinProperty; the first failure skips
    // the rest.
    bool ok = ImportValue(stream, mStatusFrame);
    ok = ok && ImportValue(stream, mRange);
    ok = ok && ImportValue(stream, mMidBtnTemplate);
    return ok;
}

void NPGUISlider::SaveBinProperty(NPStream* stream) {
    NPGUIControl::SaveBinProperty(stream);
    if (GetTemplateLink()) {
        return;
    }
    using namespace NPBinHelper;
    ExportValue(stream, mStatusFrame);
    ExportValue(stream, mRange);
    ExportValue(stream, mMidBtnTemplate);
}

void NPGUISlider::CloningProperty(NPGUIControl* source) {
    NPGUIControl::CloningProperty(source);
    const auto* slider = NPDynamicCast<NPGUISlider>(source);
    if (slider == nullptr || slider == this) {
        return;
    }
    // The current value and the knob stay this slider's own; only the three stored settings are
    // copied.
    mStatusFrame = slider->mStatusFrame;
    mRange = slider->mRange;
    mMidBtnTemplate = slider->mMidBtnTemplate;
}

void NPGUISlider::OnLoadProperty(NPGUIEventArgs& args) {
    NPGUIControl::OnLoadProperty(args);
    // Loading may have lowered the range below the value held so far.
    if (mValue > mRange) {
        mValue = mRange;
    }
    NPGUIButton::sPrepareKnob(this, mKnob, mMidBtnTemplate);
}
