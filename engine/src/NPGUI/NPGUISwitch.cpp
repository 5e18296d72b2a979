/*
 * Keeps an on/off state and shows it by the place of a child button, the knob, with a fill drawn
 * up to the knob's centre. Taps and drag releases both end in SetTurnon, which stores the state,
 * raises the event and then sends the knob to the end that KnobTarget gives. A drag moves only the
 * knob, and the state waits for the release. Each move of the knob redraws the switch, which keeps
 * the fill in step during drags and glides. The knob can be lost while a template is copied, so
 * the code that uses it tests for null first.
 */
#include "NPGUISwitch.h"

#include "NP2DSRenderUtil.h"
#include "NPBinHelper.h"
#include "NPGUIActorKeyCtrlMove.h"
#include "NPGUIActorKeyData.h"
#include "NPGUIButton.h"
#include "NPGUIDesktopHook.h"
#include "NPGUIMsg.h"
#include "NPGUISourceHelpers.h"
#include "NPMathWrap.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUISwitch, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUISwitch)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUISwitch)

namespace {

using npgui_source::Trunc;

} // namespace

NPGUISwitch::NPGUISwitch(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {
    Initialize(ownerWindow);
}

NPGUISwitch::~NPGUISwitch() = default;

void NPGUISwitch::Initialize(NPGUIWindow* window) {
    mMidBtnTemplate.clear();
    mTurnonFrame = NPGUIFrameRef::Invalid;
    SetInternalChildren(true);
    mTurnon = false;
    (void)window; // the knob takes the switch's owner window, which is this one
    NPGUIButton::sEnsureKnob(this, mKnob);
}

void NPGUISwitch::OnChildDel(NPGUIEventArgs& args) {
    // Copying a template over the switch deletes its children, the knob among them.
    if (NPGUIWord::ToControl(args.param1) == mKnob) {
        // Cleared before the control's own handling, so nothing called from there finds a knob
        // that is going away.
        mKnob = nullptr;
    }
    NPGUIControl::OnChildDel(args);
}

void NPGUISwitch::SetTurnonFrame(const NPGUIFrameRef& frame) {
    if (mTurnonFrame != frame) {
        mTurnonFrame = frame;
        Redraw();
    }
}

// ---- Knob geometry -----------------------------------------------------------------------------------

float NPGUISwitch::KnobX() const {
    return mKnob->GetRenderRealPT().x;
}

float NPGUISwitch::KnobWidth() const {
    return mKnob->GetRenderRealSZ().x;
}

float NPGUISwitch::KnobMaxX() const {
    // With a switch 100 wide, right padding 4 and a knob 30 wide, the knob's left edge stops at
    // 66.
    return GetRenderRealSZ().x - static_cast<float>(GetClientPD().right) - KnobWidth();
}

NPGUIUnitVec2 NPGUISwitch::KnobTarget(bool on) const {
    const float x = on ? KnobMaxX() : static_cast<float>(GetClientPD().left);
    // Keeps the knob's present y, so going to an end never disturbs the vertical centring.
    return NPGUIUnitVec2::ToUnit(mKnob->GetAcceptPTLS(), NPVector2(x, mKnob->GetRenderRealPT().y));
}

// ---- State -----------------------------------------------------------------------------------------

void NPGUISwitch::SetTurnon(bool on, bool animate) {
    if (on != mTurnon) {
        // Stored before the event so that handlers read the new state. A handler may flip it
        // again, which is why the target below uses mTurnon and not the argument.
        mTurnon = on;
        RaiseEvent(NPGUIEventType::SwitchChanged);
    }
    // The event's handlers may have taken the knob away with a template.
    if (mKnob == nullptr) {
        return;
    }
    const NPGUIUnitVec2 target = KnobTarget(mTurnon);
    // An unchanged state still gets here, so a short drag that changes nothing glides the knob
    // back without an event.
    if (target == mKnob->GetRenderPT()) {
        return;
    }
    if (!animate) {
        mKnob->SetRenderPT(target);
        return;
    }
    NPGUIActorKeyData glide;
    glide.mSoft = true; // eases out
    glide.mFrames = {0, kGlideFrames};
    glide.mTrans = {mKnob->GetRenderPT(), target};
    NPGUIActorKeyCtrlMove* move = mKnob->GetMoveCtrl();
    move->Clear();
    move->SetActorKeyVec(glide);
    move->SetPlay(true);
}

// ---- Layout and drawing -------------------------------------------------------------------------------

void NPGUISwitch::PerformLayout() {
    if (mKnob != nullptr) {
        const NPGUIUnitVec2 target = KnobTarget(mTurnon);
        // Set only when different, which spares a position change and its redraw on layouts that
        // move nothing.
        if (target != mKnob->GetRenderPT()) {
            mKnob->SetRenderPT(target);
        }
        if (mKnob->GetAlignVert() != kAlignCenter) {
            mKnob->SetAlignVert(kAlignCenter);
            LayoutAlignVert();
        }
    }
    NPGUIControl::PerformLayout();
}

void NPGUISwitch::RenderBack() {
    NPGUIControl::RenderBack();
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    if (mKnob == nullptr || util == nullptr) {
        return;
    }
    const NPVector2 size = GetRenderRealSZ();
    const NPVector2& scale = GetRenderRealScale();
    const NPVector2& abs = GetRenderRealPTAbs();
    const int32_t ax = Trunc(abs.x);
    const int32_t ay = Trunc(abs.y);
    // The fill reaches the knob's centre on the screen.
    const float knobCentre = (mKnob->GetRenderRealPTAbs().x - abs.x) + mKnob->GetRenderScaledSZ().x * 0.5f;
    // With the track at 200 on the screen, the knob at 266 and 30 wide there, the centre is 81 and
    // the fill runs from 200 to 281.
    const NPRect fill(ax, ay, ax + Trunc(knobCentre),
                      ay + Trunc(static_cast<float>(Trunc(size.y)) * scale.y));
    // Cut with the switch's own visible area, so the fill cannot show where the switch itself is
    // clipped.
    const NPRect clip = fill.GetIntersection(GetClipedRealRTAbs());

    // The render utility is shared, so its clip state is saved here and put back after the draw;
    // otherwise later drawing would be cut to this fill.
    const bool wasCliped = util->WasCliped();
    const NPRect savedClip = util->GetClipRT();
    util->SetCliped(true);
    util->SetClipRT(clip);
    // Draws the frame over the whole back rectangle and lets the clip cut it, so the picture is
    // uncovered by the knob and not squeezed.
    DrawFrame(GetBackRect(), NPColor::White, mTurnonFrame, 0);
    util->SetCliped(wasCliped);
    util->SetClipRT(savedClip);
}

// ---- Events ------------------------------------------------------------------------------------------

void NPGUISwitch::OnEventRenderPTChanged(NPGUIEventArgs& args) {
    if (mKnob != nullptr && args.sender == mKnob) {
        Redraw();
    }
}

void NPGUISwitch::OnEventMouseDrag(NPGUIEventArgs& args) {
    const NPGUIControl* sender = args.sender;
    if (mKnob == nullptr || sender == nullptr || !sender->GetDragX()) {
        return;
    }
    // Adds only the movement since the previous event, so the knob keeps its distance to the
    // finger until a bound stops it.
    float x = KnobX() + (sender->GetCurPos().x - sender->GetPrevPos().x);
    const auto left = static_cast<float>(GetClientPD().left);
    if (x < left) {
        x = left;
    }
    // A track narrower than the knob pins it at the right bound.
    if (x > KnobMaxX()) {
        x = KnobMaxX();
    }
    mKnob->SetRenderRealX(x);
    // Claims the touch, so that controls which respect the claim, such as a surrounding swiper, do
    // not follow the same drag.
    if (const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get()) {
        hook->setEventCtrl(this);
    }
}

void NPGUISwitch::OnEventMouseRise(NPGUIEventArgs& args) {
    const NPGUIControl* sender = args.sender;
    if (mKnob == nullptr || sender == nullptr || !sender->GetDragX()) {
        return;
    }
    const NPRect& pd = GetClientPD();
    const int32_t right = Trunc(GetRenderRealSZ().x) - pd.right;
    // The middle of the padded track: 100 wide with padding 4 gives 50. A knob 30 wide at x 36 has
    // its centre at 51 and turns on; at 35 it is exactly 50 and turns off.
    const int32_t middle = pd.left + (right - pd.left) / 2;
    const int32_t centre = Trunc(KnobX() + KnobWidth() * 0.5f);
    SetTurnon(centre > middle, true);
}

void NPGUISwitch::OnEventMouseClick(NPGUIEventArgs& args) {
    const auto* mouse = dynamic_cast<const NPGUIMouseEventArgs*>(&args);
    // Taps are ignored while the knob is moving, so quick repeated taps cannot flip the state in
    // mid-glide.
    if (mKnob == nullptr || mouse == nullptr || mKnob->GetMoveCtrl()->GetPlay()) {
        return;
    }
    const NPVector2 size = GetRenderRealSZ();
    const NPRect& pd = GetClientPD();
    const NPVector2& scale = GetRenderRealScale();
    const NPVector2& abs = GetRenderRealPTAbs();
    const int32_t ax = Trunc(abs.x);
    const int32_t ay = Trunc(abs.y);
    // Brings the padded track to screen pixels by scaling first and then adding the origin:
    // padding 4 at scale 2 with the switch at 100 gives 108. A tap on the padding does nothing.
    const int32_t left = Trunc(static_cast<float>(pd.left) * scale.x) + ax;
    const int32_t top = Trunc(static_cast<float>(pd.top) * scale.y) + ay;
    const int32_t right = Trunc(static_cast<float>(Trunc(size.x) - pd.right) * scale.x) + ax;
    const int32_t bottom = Trunc(static_cast<float>(Trunc(size.y) - pd.bottom) * scale.y) + ay;
    const int32_t x = Trunc(mouse->global.x);
    const int32_t y = Trunc(mouse->global.y);
    if (left <= x && x < right && top <= y && y < bottom) {
        SetTurnon(!mTurnon, true);
    }
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUISwitch::LoadXmlProperty(TiXmlNode* node) {
    NPGUIControl::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ImportValue(node, kTurnonFrameKey, mTurnonFrame);
    NPXmlHelper::ImportValue(node, kMidBtnTemplateKey, mMidBtnTemplate);
}

void NPGUISwitch::SaveXmlProperty(TiXmlNode* node) {
    NPGUIControl::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ExportValue(node, kTurnonFrameKey, mTurnonFrame);
    NPXmlHelper::ExportValue(node, kMidBtnTemplateKey, mMidBtnTemplate);
}

bool NPGUISwitch::LoadBinProperty(NPStream* stream) {
    if (!NPGUIControl::LoadBinProperty(stream)) {
        return false;
    }
    if (GetTemplateLink()) {
        return true;
    }
    // Same order as SaveBinProperty; a failed fill frame leaves the template name as it was.
    return NPBinHelper::ImportValue(stream, mTurnonFrame) &&
           NPBinHelper::ImportValue(stream, mMidBtnTemplate);
}

void NPGUISwitch::SaveBinProperty(NPStream* stream) {
    NPGUIControl::SaveBinProperty(stream);
    if (GetTemplateLink()) {
        return;
    }
    NPBinHelper::ExportValue(stream, mTurnonFrame);
    NPBinHelper::ExportValue(stream, mMidBtnTemplate);
}

void NPGUISwitch::CloningProperty(NPGUIControl* source) {
    NPGUIControl::CloningProperty(source);
    const NPGUISwitch* other = NPDynamicCast<NPGUISwitch>(source);
    if (other == nullptr || other == this) {
        return;
    }
    // The state and the knob itself stay this switch's own; only the look is copied.
    mTurnonFrame = other->mTurnonFrame;
    mMidBtnTemplate = other->mMidBtnTemplate;
}

void NPGUISwitch::OnLoadProperty(NPGUIEventArgs& args) {
    NPGUIControl::OnLoadProperty(args);
    // Runs after the control's step, so a template name which that step copies in is the one the
    // knob gets.
    NPGUIButton::sPrepareKnob(this, mKnob, mMidBtnTemplate);
}
