/*
 * Implements the base node of the control tree: child and animation ownership, cached geometry,
 * alignment, hit testing and event delivery. Setters store a changed value and mark caches stale,
 * for the whole subtree where children derive from it; getters recompute on demand, asking the
 * parent first. The On handlers do the control's own work and then call HandleEvent, which starts
 * matching fire animations, calls the OnEvent handler and climbs to the root. Focus, capture and
 * delayed deletion go through NPGUIDesktopHook, and the code copes with its absence.
 */
#include "NPGUIControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "NP2DSActor.h"
#include "NP2DSActorFile.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLayer.h"
#include "NPAudioManager.h"
#include "NPGUIActorRef.h"
#include "NPGUIDesktopHook.h"
#include "NPGUIMsg.h"
#include "NPGUIWindow.h"
#include "NPIDAllocator.h"
#include "NPMathWrap.h"
#include "NPSFXManagerNew.h"

NP_IMPLEMENT_RTTI(NPGUIControl, NPObjectNEK)

namespace {

NPVector2 GlobalPosition(const NPGUIEventArgs& args) {
    const auto* mouse = dynamic_cast<const NPGUIMouseEventArgs*>(&args);
    // Arguments of another kind count as a touch at the zero point.
    return mouse != nullptr ? mouse->global : NPVector2::Zero;
}

NPGUIActorRef* AnimationOf(const NPGUIEventArgs& args, uint32_t* eventType) {
    const auto* anim = dynamic_cast<const NPGUIAnimationEventArgs*>(&args);
    if (anim == nullptr) {
        // The event type is left unwritten here, so callers initialise it themselves.
        return nullptr;
    }
    *eventType = anim->eventType;
    return anim->anim;
}

/// Stores value in field; true when that changed it (exact comparison).
template <class T> bool Assign(T& field, const T& value) {
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

NPVector2 Multiply(const NPVector2& a, const NPVector2& b) {
    return NPVector2(a.x * b.x, a.y * b.y);
}

} // namespace

NPGUIControl::NPGUIControl(NPGUIWindow* ownerWindow) : mOwnerWindow(ownerWindow) {}

NPGUIControl::~NPGUIControl() {
    // Deleting a control that still sits in a tree must not leave its parent with a dangling
    // child: leave the parent first, which also tells the desktop (through ChildDel) to drop
    // focus and capture anywhere in this subtree.
    if (mParent != nullptr) {
        mParent->DelChild(this, false);
    }
    if (const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get()) {
        hook->controlDestroyed(this);
    }
    DelFireAnimList();
    // Virtual calls from this destructor reach this class's versions, so a derived class's
    // OnChildDel does not run for these children.
    DelChildren();
}

// ---- Invalidation ------------------------------------------------------------------------------

void NPGUIControl::Recalc() {
    // Each flag guards one cached value. Only this control's are marked; a change that children
    // inherit needs RecalcRecur.
    mCache.ptAbsStale = true;
    mCache.clipRectStale = true;
    mCache.realScaleStale = true;
    mCache.realAngleStale = true;
    mCache.realColorStale = true;
    mCache.scaledSZStale = true;
    Redraw();
}

void NPGUIControl::Redraw() {
    mRedraw = true;
}

void NPGUIControl::Retext() {
    Redraw();
}

void NPGUIControl::Convert() {
    // A zero old size means there is no old layout to convert, and the current units stay.
    if (mOldSize != NPVector2::Zero) {
        SetRenderPT(NPGUIUnitVec2::ToUnit(mAcceptPTLS, mOldPosition));
        SetRenderSZ(NPGUIUnitVec2::ToUnit(mAcceptSZLS, mOldSize));
    }
    if (mParent == nullptr) {
        // A root is placed at the origin and becomes a template.
        SetRenderPT(NPGUIUnitVec2());
        mTemplate = true;
    }
    // Show and hide records of another kind lend their actor's key frames to the control's own
    // show and hide animations; press and release records convert only as fire animations.
    static constexpr uint32_t kTriggers[kOldActorCount] = {
        NPGUIEventType::Show, NPGUIEventType::Hide, NPGUIEventType::MouseDown, NPGUIEventType::MouseRise};
    for (uint32_t k = 0; k < kOldActorCount; ++k) {
        const NPOldActorRef& old = mOldActors[k];
        if (!old.IsSet()) {
            continue;
        }
        if (old.kind == NPOldActorRef::kKindFire) {
            AddFireAnim(new NPGUIActorRef(old.actorFileID, old.actorID, kTriggers[k], old.drawFrame));
        } else if (k == kOldShow || k == kOldHide) {
            ConvertOldKeyFrames(old, k == kOldShow ? kShowAnim : kHideAnim);
        }
    }
    // Walked as a copy, because converting a child moves and resizes it, and the handlers of those
    // events may change the child list.
    const ChildList children = mChildren;
    for (NPGUIControl* child : children) {
        child->Convert();
    }
}

void NPGUIControl::ConvertOldKeyFrames(const NPOldActorRef& old, AnimKind kind) {
    NP2DSActorFile* file =
        NP2DSActorFileMgr::sInstance != nullptr ? NP2DSActorFileMgr::sInstance->GetFile(old.actorFileID) : nullptr;
    const NP2DSActor* actor = file != nullptr ? file->GetActor(old.actorID) : nullptr;
    // A missing manager, file or actor, or an actor without layers, leaves the existing animation
    // data untouched.
    if (actor == nullptr || actor->GetLayerCount() == 0) {
        return;
    }
    // The lead layer is the one that moves and tints what plays the actor; without one, the first.
    const NP2DSLayer* layer = actor->GetLayerAt(0);
    for (uint32_t i = 0; i < actor->GetLayerCount(); ++i) {
        if (actor->GetLayerAt(i)->GetLead()) {
            layer = actor->GetLayerAt(i);
            break;
        }
    }
    const bool alpha = old.propertyFlags[NPOldActorRef::kFlagAlpha] != 0;
    const bool color = old.propertyFlags[NPOldActorRef::kFlagColor] != 0;
    const bool position = old.propertyFlags[NPOldActorRef::kFlagPosition] != 0;
    NPGUIActorKeyData data;
    // A property whose flag is set adds one value for each key, so its list stays parallel to the
    // times; one whose flag is clear keeps an empty list.
    for (uint32_t i = 0; i < layer->GetKeyCount(); ++i) {
        const NP2DSFrameRef* key = layer->GetKey(i);
        data.mFrames.push_back(key->GetTime());
        if (alpha) {
            data.mAlpha.push_back(key->GetBColor().A);
        }
        if (color) {
            data.mColor.push_back(key->GetBColor());
        }
        if (position) {
            const NPVector3& trans = key->GetWorldTrans();
            // The translation is always converted with the per-axis rule, whatever the control's
            // own mAcceptPTLS says.
            data.mTrans.push_back(NPGUIUnitVec2::ToUnit(true, NPVector2(trans.x, trans.y)));
        }
    }
    // Replaces all earlier data of this kind, also when the layer has no keys.
    mAnimData[kind] = data;
}

void NPGUIControl::RecalcRecur() {
    Recalc();
    for (NPGUIControl* child : mChildren) {
        child->RecalcRecur();
    }
}

void NPGUIControl::Invalid() {
    // Only raises the flag. The layout itself is run by Refresh, so several requests cost one
    // pass.
    mRelayout = true;
}

void NPGUIControl::Refresh() {
    UpdateInvalid();
    // Cleared after the layout, so requests raised by the layout itself, such as an alignment set
    // inside PerformLayout, do not cause another pass.
    mRelayout = false;
}

// ---- Hit testing -------------------------------------------------------------------------------

bool NPGUIControl::HitTest(const NPVector2& point) const {
    // Turned controls are drawn in perspective; their screen rectangle is not where they appear.
    if (GetRenderRealAngle() != NPVector3::Zero) {
        return false;
    }
    // The part that can be hit is the overlap of the control's rectangle with what clips it; a
    // control scrolled fully out of view has none.
    const NPRect r = GetClipedRealRTAbs().GetIntersection(GetRenderRealRTAbs());
    if (r.right <= r.left || r.bottom <= r.top) {
        return false;
    }
    const int32_t x = NPMathWrap::TruncToInt32(point.x);
    const int32_t y = NPMathWrap::TruncToInt32(point.y);
    // The right and bottom edges are outside: a control from 10 to 20 is hit at 10 and at 19.9,
    // but not at 20, so neighbours that touch never share a point.
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

bool NPGUIControl::HitMask(const NPVector2& point) const {
    (void)point;
    // The default accepts the whole rectangle; an override can narrow it to a shape.
    return true;
}

NPGUIControl* NPGUIControl::GetControlAtPosition(const NPVector2& point) {
    // Children come first and in list order, so index 0 is frontmost. They are asked even when the
    // point is outside this control, which lets an unclipped child such as a drop list be hit.
    for (NPGUIControl* child : mChildren) {
        if (child->mVisible && child->mEnable) {
            if (NPGUIControl* hit = child->GetControlAtPosition(point)) {
                return hit;
            }
        }
    }
    // The flag concerns this control alone: with it off, the children above can still be hit. This
    // control's own visibility and enabling are for the caller to test.
    if (mAcceptHits && HitTest(point) && HitMask(point)) {
        return this;
    }
    return nullptr;
}

// ---- Layout ----------------------------------------------------------------------------------------

void NPGUIControl::PerformLayout() {
    LayoutAlignHorz();
    LayoutAlignVert();
}

void NPGUIControl::LayoutAlignHorz() {
    LayoutAlign(true);
}

void NPGUIControl::LayoutAlignVert() {
    LayoutAlign(false);
}

NPRect NPGUIControl::GetPaddedArea() const {
    // Children are placed in the parent's own unscaled pixels.
    const NPVector2 size = GetRenderRealSZ();
    // Sizes come from layout files: one past the int range stops at its end.
    const int64_t w = NPMathWrap::TruncToInt32(size.x);
    const int64_t h = NPMathWrap::TruncToInt32(size.y);
    // A width of 200 with paddings 10 and 20 gives an area from 10 to 180. The subtraction runs in
    // 64 bits, so extreme paddings cannot overflow before the clamp.
    return NPRect(mClientPD.left, mClientPD.top, NPMathWrap::ClampToInt32(w - mClientPD.right),
                  NPMathWrap::ClampToInt32(h - mClientPD.bottom));
}

void NPGUIControl::LayoutAlign(bool horizontal) {
    const NPRect area = GetPaddedArea();
    const float nearEdge = static_cast<float>(horizontal ? area.left : area.top);
    const float farEdge = static_cast<float>(horizontal ? area.right : area.bottom);
    // A handler run by a move may change the child list; walk by index and re-check the bound.
    for (size_t i = 0; i < mChildren.size(); ++i) {
        // Read from the list on each turn, as the move at the end of the loop raises an event.
        NPGUIControl* child = mChildren[i];
        const uint8_t align = horizontal ? child->mAlignHorz : child->mAlignVert;
        // Any other value means the child is not aligned on this axis and keeps its place.
        if (align != kAlignNear && align != kAlignCenter && align != kAlignFar) {
            continue;
        }
        NPVector2 p = child->GetRenderRealPT();
        const NPVector2 size = child->GetRenderRealSZ();
        const float extent = horizontal ? size.x : size.y;
        float place = nearEdge;
        if (align == kAlignCenter) {
            // In an area from 10 to 180, a child 50 wide is centred at 10 + (170 - 50) * 0.5 = 70;
            // aligned far it stands at 130.
            place = nearEdge + (farEdge - nearEdge - extent) * 0.5f;
        } else if (align == kAlignFar) {
            place = nearEdge + (farEdge - nearEdge - extent);
        }
        (horizontal ? p.x : p.y) = place;
        // The child's pixel offset stays a displacement from the aligned place.
        const NPGUIUnitVec2 aligned = NPGUIUnitVec2::ToUnit(child->mAcceptPTLS, p);
        // Starts from the stored units, so the other axis and the pixel offset survive; only the
        // scale part of the aligned axis is replaced.
        NPGUIUnitVec2 pt = child->mRenderPT;
        if (horizontal) {
            pt.x.scale = aligned.x.scale;
        } else {
            pt.y.scale = aligned.y.scale;
        }
        // Unchanged units raise no event, so repeating a layout that has settled costs no
        // recalculation.
        child->SetRenderPTAndNotify(pt);
    }
}

// ---- Frame -------------------------------------------------------------------------------------------

void NPGUIControl::HandleEvent(uint32_t type, NPGUIEventArgs& args) {
    // Show and Hide start their fire animations in Show and Hide; bubbled events (another
    // sender) start none on the ancestors.
    if (args.sender == this && !mFireAnims.empty() && type != NPGUIEventType::Show &&
        type != NPGUIEventType::Hide) {
        // OnAnimPlay runs handlers that may alter the list, so the loop uses an index and reads
        // the size again each time.
        for (size_t i = 0; i < mFireAnims.size(); ++i) {
            NPGUIActorRef* anim = mFireAnims[i];
            if (anim->GetFireEvent() == type) {
                NPGUIAnimationEventArgs animArgs(this, anim, type);
                OnAnimPlay(animArgs);
            }
        }
    }
    // The result is ignored: an event goes on to the ancestors whether or not it was handled. The
    // arguments keep their first sender, which is how an ancestor tells whose event it is.
    CallEventHandler(type, args);
    if (mParent != nullptr) {
        mParent->HandleEvent(type, args);
    }
}

bool NPGUIControl::CallEventHandler(uint32_t type, NPGUIEventArgs& args) {
    switch (type) {
        case NPGUIEventType::ChildAdd:
            OnEventChildAdd(args);
            return true;
        case NPGUIEventType::ChildDel:
            OnEventChildDel(args);
            return true;
        case NPGUIEventType::Activate:
            OnEventActivate(args);
            return true;
        case NPGUIEventType::Deactive:
            OnEventDeactive(args);
            return true;
        case NPGUIEventType::Show:
            OnEventShow(args);
            return true;
        case NPGUIEventType::Hide:
            OnEventHide(args);
            return true;
        case NPGUIEventType::RenderPTChanged:
            OnEventRenderPTChanged(args);
            return true;
        case NPGUIEventType::ClientSZChanged:
            OnEventClientSZChanged(args);
            return true;
        case NPGUIEventType::RenderSZChanged:
            OnEventRenderSZChanged(args);
            return true;
        case NPGUIEventType::ClientPDChanged:
            OnEventClientPDChanged(args);
            return true;
        case NPGUIEventType::RenderBack:
            OnEventRenderBack(args);
            return true;
        case NPGUIEventType::RenderFore:
            OnEventRenderFore(args);
            return true;
        case NPGUIEventType::RenderTail:
            OnEventRenderTail(args);
            return true;
        case NPGUIEventType::MouseDown:
            OnEventMouseDown(args);
            return true;
        case NPGUIEventType::MouseRise:
            OnEventMouseRise(args);
            return true;
        case NPGUIEventType::MouseDrag:
            OnEventMouseDrag(args);
            return true;
        case NPGUIEventType::MouseClick:
            OnEventMouseClick(args);
            return true;
        case NPGUIEventType::GainFocus:
            OnEventGainFocus(args);
            return true;
        case NPGUIEventType::LostFocus:
            OnEventLostFocus(args);
            return true;
        case NPGUIEventType::GainCatch:
            OnEventGainCatch(args);
            return true;
        case NPGUIEventType::LostCatch:
            OnEventLostCatch(args);
            return true;
        case NPGUIEventType::DragItem:
            OnEventDragItem(args);
            return true;
        case NPGUIEventType::DragOver:
            OnEventDragOver(args);
            return true;
        case NPGUIEventType::DragDrop:
            OnEventDragDrop(args);
            return true;
        case NPGUIEventType::AnimPlay:
            OnEventAnimPlay(args);
            return true;
        case NPGUIEventType::AnimStop:
            OnEventAnimStop(args);
            return true;
        case NPGUIEventType::AnimFire:
            OnEventAnimFire(args);
            return true;
        case NPGUIEventType::ButtonClick:
            OnEventButtonClick(args);
            return true;
        case NPGUIEventType::ToggleClick:
            OnEventToggleClick(args);
            return true;
        case NPGUIEventType::SwitchChanged:
            OnEventSwitchChanged(args);
            return true;
        case NPGUIEventType::SliderChanged:
            OnEventSliderChanged(args);
            return true;
        case NPGUIEventType::SwiperChanged:
            OnEventSwiperChanged(args);
            return true;
        case NPGUIEventType::RadioBoxChanged:
            OnEventRadioBoxChanged(args);
            return true;
        case NPGUIEventType::CheckBoxChanged:
            OnEventCheckBoxChanged(args);
            return true;
        case NPGUIEventType::EditBoxTextChanged:
            OnEventEditBoxTextChanged(args);
            return true;
        case NPGUIEventType::EditBoxEnter:
            OnEventEditBoxEnter(args);
            return true;
        case NPGUIEventType::ListBoxSelection:
            OnEventListBoxSelection(args);
            return true;
        case NPGUIEventType::ListBoxItemShow:
            OnEventListBoxItemShow(args);
            return true;
        case NPGUIEventType::ListBoxHeadShow:
            OnEventListBoxHeadShow(args);
            return true;
        case NPGUIEventType::ListBoxTailShow:
            OnEventListBoxTailShow(args);
            return true;
        case NPGUIEventType::VScrollChanged:
            OnEventVScrollChanged(args);
            return true;
        case NPGUIEventType::HScrollChanged:
            OnEventHScrollChanged(args);
            return true;
        case NPGUIEventType::ProgressChanged:
            OnEventProgressChanged(args);
            return true;
        case NPGUIEventType::ProgressDone:
            OnEventProgressDone(args);
            return true;
        // A type without a case above still climbs the tree, but no OnEvent handler runs for it,
        // so a new event type needs its own case.
        default:
            return false;
    }
}

void NPGUIControl::RaiseEvent(uint32_t type) {
    NPGUIEventArgs args(this);
    // Goes straight to HandleEvent; no On handler of the control runs first.
    HandleEvent(type, args);
}

void NPGUIControl::OnLoadChildren(NPGUIEventArgs& args) {
    (void)args;
}

void NPGUIControl::PlaySound(int16_t id) {
    NPAudioManager* audio = NPAudioManager::sInstance;
    // An ID of -1 stands for no sound.
    if (id == -1 || audio == nullptr || !audio->GetSFXSwitch() || audio->GetSFXManager() == nullptr) {
        return;
    }
    audio->GetSFXManager()->Play(id, false);
}

// ---- Base handlers -----------------------------------------------------------------------------

void NPGUIControl::OnChildAdd(NPGUIEventArgs& args) {
    mRelayout = true;
    auto* child = NPGUIWord::ToControl(args.param1);
    if (!mInternalChildren && child != nullptr) {
        // Outside a window no IDs are given. A subtree built beforehand gets them in one walk when
        // it is added under a window.
        if (NPGUIWindow* window = GetTopWindow()) {
            child->SetIDRecur(window->GetIDAllocator());
        }
    }
    HandleEvent(NPGUIEventType::ChildAdd, args);
}

void NPGUIControl::OnChildDel(NPGUIEventArgs& args) {
    mRelayout = true;
    auto* child = NPGUIWord::ToControl(args.param1);
    if (!mInternalChildren && child != nullptr) {
        // The IDs go back to the window this control is in now, so this has to happen while the
        // control is still attached to it.
        if (NPGUIWindow* window = GetTopWindow()) {
            child->DelIDRecur(window->GetIDAllocator());
        }
    }
    HandleEvent(NPGUIEventType::ChildDel, args);
}

void NPGUIControl::OnActivate(NPGUIEventArgs& args) {
    RecalcRecur();
    HandleEvent(NPGUIEventType::Activate, args);
}

void NPGUIControl::OnDeactive(NPGUIEventArgs& args) {
    RecalcRecur();
    HandleEvent(NPGUIEventType::Deactive, args);
}

void NPGUIControl::OnShow(NPGUIEventArgs& args) {
    PlaySound(mShowSFXID);
    HandleEvent(NPGUIEventType::Show, args);
}

void NPGUIControl::OnHide(NPGUIEventArgs& args) {
    PlaySound(mHideSFXID);
    HandleEvent(NPGUIEventType::Hide, args);
}

void NPGUIControl::OnRenderPTChanged(NPGUIEventArgs& args) {
    // Absolute positions of all descendants build on this one, so the whole subtree is marked
    // stale.
    RecalcRecur();
    HandleEvent(NPGUIEventType::RenderPTChanged, args);
}

void NPGUIControl::OnClientSZChanged(NPGUIEventArgs& args) {
    RecalcRecur();
    HandleEvent(NPGUIEventType::ClientSZChanged, args);
}

void NPGUIControl::OnRenderSZChanged(NPGUIEventArgs& args) {
    // Neither runs nor requests a layout. A control that places children by its size must do so in
    // its override, as the combo box does.
    RecalcRecur();
    HandleEvent(NPGUIEventType::RenderSZChanged, args);
}

void NPGUIControl::OnClientPDChanged(NPGUIEventArgs& args) {
    Redraw();
    // Padding affects children only through their alignment, so a layout is requested and their
    // caches are left to the moves it makes.
    mRelayout = true;
    HandleEvent(NPGUIEventType::ClientPDChanged, args);
}

void NPGUIControl::OnGainFocus(NPGUIEventArgs& args) {
    HandleEvent(NPGUIEventType::GainFocus, args);
}

void NPGUIControl::OnLostFocus(NPGUIEventArgs& args) {
    HandleEvent(NPGUIEventType::LostFocus, args);
}

void NPGUIControl::OnGainCatch(NPGUIEventArgs& args) {
    HandleEvent(NPGUIEventType::GainCatch, args);
}

void NPGUIControl::OnLostCatch(NPGUIEventArgs& args) {
    // The drag flags last for one touch; left set, they would make the next touch report a drag
    // without passing the threshold.
    mDragX = false;
    mDragY = false;
    // Losing the touch also ends a drag this (or any) control claimed.
    if (const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get()) {
        hook->setEventCtrl(nullptr);
    }
    HandleEvent(NPGUIEventType::LostCatch, args);
}

void NPGUIControl::OnMouseDown(NPGUIEventArgs& args) {
    const NPVector2 global = GlobalPosition(args);
    // All three start at the press point, so the first drag measures its movement from there.
    mDownPos = global;
    mPrevPos = global;
    mCurPos = global;
    SetDownAnimPlay();
    PlaySound(mDownSFXID);
    HandleEvent(NPGUIEventType::MouseDown, args);
}

void NPGUIControl::OnMouseDrag(NPGUIEventArgs& args) {
    // Both positions are updated even below the threshold, so the first reported drag carries just
    // the latest step and not the whole way from the press.
    mPrevPos = mCurPos;
    mCurPos = GlobalPosition(args);
    // Once past the threshold an axis stays dragging until the touch ends.
    mDragX = mDragX || std::fabs(mCurPos.x - mDownPos.x) > kDragThreshold;
    mDragY = mDragY || std::fabs(mCurPos.y - mDownPos.y) > kDragThreshold;
    // One axis past the threshold is enough to report the drag; the two flags tell handlers which
    // axis it was.
    if (mDragX || mDragY) {
        HandleEvent(NPGUIEventType::MouseDrag, args);
    }
}

void NPGUIControl::OnMouseRise(NPGUIEventArgs& args) {
    SetRiseAnimPlay();
    PlaySound(mRiseSFXID);
    HandleEvent(NPGUIEventType::MouseRise, args);
    // The flag works once: it swallows the click of this release and is cleared for the next.
    if (mClickSuppress) {
        mClickSuppress = false;
        return;
    }
    // A control that took the touch over (a scrolling list) swallows the click.
    const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get();
    if (hook != nullptr && hook->getEventCtrl() != nullptr) {
        return;
    }
    // A release outside the control ends the press without a click. The MouseRise event has gone
    // out by then in either case.
    if (HitTest(GlobalPosition(args))) {
        OnMouseClick(args);
    }
}

void NPGUIControl::OnMouseClick(NPGUIEventArgs& args) {
    HandleEvent(NPGUIEventType::MouseClick, args);
}

void NPGUIControl::OnDragItem(NPGUIEventArgs& args) {
    HandleEvent(NPGUIEventType::DragItem, args);
}

void NPGUIControl::OnDragOver(NPGUIEventArgs& args) {
    HandleEvent(NPGUIEventType::DragOver, args);
}

void NPGUIControl::OnDragDrop(NPGUIEventArgs& args) {
    HandleEvent(NPGUIEventType::DragDrop, args);
}

void NPGUIControl::OnAnimPlay(NPGUIEventArgs& args) {
    uint32_t eventType = 0;
    if (NPGUIActorRef* anim = AnimationOf(args, &eventType)) {
        // An animation under way is not restarted. This also ends the recursion for one fired by
        // AnimPlay itself, which the HandleEvent call below would otherwise start without end.
        if (anim->mPlaying) {
            return;
        }
        anim->SetClock(0);
        anim->SetPrevClock(0);
        anim->mPlaying = true;
        // The animation decides whether the control's own frames are drawn while it plays;
        // stopping it turns them on again.
        SetDrawFrame(anim->GetDrawFrame());
    }
    HandleEvent(NPGUIEventType::AnimPlay, args);
}

void NPGUIControl::OnAnimStop(NPGUIEventArgs& args) {
    uint32_t eventType = 0;
    if (NPGUIActorRef* anim = AnimationOf(args, &eventType)) {
        anim->mPlaying = false;
        // The end of a hide animation is where an animated Hide takes effect. The visibility test
        // prevents a second Hide event when the control was hidden by other means meanwhile.
        if (eventType == NPGUIEventType::Hide && mVisible) {
            mVisible = false;
            NPGUIEventArgs hideArgs(this);
            OnHide(hideArgs);
        }
        SetDrawFrame(true);
    }
    HandleEvent(NPGUIEventType::AnimStop, args);
}

void NPGUIControl::OnAnimFire(NPGUIEventArgs& args) {
    HandleEvent(NPGUIEventType::AnimFire, args);
}

// ---- Frame hooks (drawing in NPGUIControlRender.cpp) ---------------------------------------------

void NPGUIControl::UpdateInvalid() {
    // The default for a pending layout; Refresh calls it and then clears the request.
    PerformLayout();
}

void NPGUIControl::UpdateSelf(float seconds) {
    (void)seconds;
}

void NPGUIControl::RenderFore() {}

void NPGUIControl::RenderTail() {}

void NPGUIControl::ZoomByGlobalCoef() {}

// ---- Tree --------------------------------------------------------------------------------------

void NPGUIControl::InsertChild(NPGUIControl* child, bool atBack) {
    // Always-top children form a block at the front. With two of them followed by two plain ones,
    // a plain child added at the front gets index 2, an always-top child added at the back also
    // gets 2, and a plain one at the back gets 4.
    size_t place = 0;
    if (!atBack) {
        if (!child->mAlwaysTop) {
            while (place < mChildren.size() && mChildren[place]->mAlwaysTop) {
                ++place;
            }
        }
    } else if (child->mAlwaysTop) {
        place = mChildren.size();
        while (place > 0 && !mChildren[place - 1]->mAlwaysTop) {
            --place;
        }
    } else {
        place = mChildren.size();
    }
    mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(place), child);
    // Update walks a copy of the children: its room grows as they are added, not in a frame.
    mUpdateList.reserve(mChildren.size());
}

void NPGUIControl::RemoveFromList(NPGUIControl* child) {
    const auto it = std::find(mChildren.begin(), mChildren.end(), child);
    // Changes only the list: no event is raised and the child's parent pointer stays. A child that
    // is absent is ignored.
    if (it != mChildren.end()) {
        mChildren.erase(it);
    }
}

void NPGUIControl::AddChild(NPGUIControl* child, bool atBack) {
    // A control cannot hold itself or one of its ancestors: the tree would become a cycle.
    if (child == nullptr || child->mParent == this || child == this || WasAncestor(child)) {
        return;
    }
    if (child->mParent != nullptr) {
        // The old parent lets go first, without destroying, so its ChildDel handlers run and the
        // child's IDs return to the old window.
        child->mParent->DelChild(child, false);
    }
    child->mParent = this;
    // Every cached position, scale and clip in the subtree was derived from the former parent.
    child->RecalcRecur();
    InsertChild(child, atBack);
    // The child is in the list before the event goes out, so handlers can find it. The last
    // argument tells them which end was asked for.
    NPGUIEventArgs args(this, NPGUIWord::FromControl(child), atBack ? 1 : 0);
    OnChildAdd(args);
}

void NPGUIControl::DelChild(NPGUIControl* child, bool destroy) {
    if (child == nullptr) {
        return;
    }
    // Decided before the removal: the removal's ChildDel makes the desktop release the capture.
    // The touch routing is then often still inside a handler of the capturing control, which
    // must outlive the call; so must a subtree that holds it.
    const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get();
    bool defer = false;
    if (destroy && hook != nullptr) {
        NPGUIControl* catchCtrl = hook->getCatchCtrl();
        // Covers the capturing control itself and any child that holds it somewhere below.
        defer = catchCtrl != nullptr && (catchCtrl == child || catchCtrl->WasAncestor(child));
    }
    if (child->mParent == this) {
        NPGUIEventArgs args(this, NPGUIWord::FromControl(child), 0);
        // Sent while the child still has its parent and its place in the list, so handlers can
        // look at both.
        OnChildDel(args);
        // A ChildDel handler may already have given the child to another parent, and that link
        // must not be cleared.
        if (child->mParent == this) {
            child->mParent = nullptr;
        }
        RemoveFromList(child);
    }
    if (destroy) {
        if (defer) {
            // The child has left the tree by now; only its deletion waits for the message.
            hook->postGUIMsg(child, NPGUIDesktopHook::kMsgDelete);
        } else {
            // A control of another parent leaves that parent in its destructor.
            child->DeleteThis();
        }
    }
}

void NPGUIControl::DelChildren() {
    // Each DelChild shortens the member list, so the loop runs over a copy.
    const ChildList children = mChildren;
    for (NPGUIControl* child : children) {
        DelChild(child, true);
    }
}

void NPGUIControl::BringToFront() {
    if (mParent == nullptr) {
        return;
    }
    // Moves within the list without ChildDel or ChildAdd, so IDs, focus and capture are not
    // disturbed. InsertChild still keeps a plain control behind its always-top siblings.
    mParent->RemoveFromList(this);
    mParent->InsertChild(this, false);
}

void NPGUIControl::SetChildIndex(NPGUIControl* child, uint32_t index) {
    const auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) {
        return;
    }
    // Erased before the place is computed, so the index names the child's position in the finished
    // list.
    mChildren.erase(it);
    // Negative indices count back through the end: -1 is after the last child. Steps beyond
    // either end stop there.
    const auto count = static_cast<int64_t>(mChildren.size());
    const auto steps = static_cast<int64_t>(static_cast<int32_t>(index));
    // With three children, two remain after the erase: -1 gives 2 + 1 - 1 = 2, the end; -2 gives
    // 1; 5 is clamped to 2. The always-top grouping is not applied here.
    int64_t place = steps >= 0 ? steps : count + 1 + steps;
    place = std::clamp<int64_t>(place, 0, count);
    mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(place), child);
    mUpdateList.reserve(mChildren.size());
}

int32_t NPGUIControl::GetChildIndex(const NPGUIControl* child) const {
    const auto it = std::find(mChildren.begin(), mChildren.end(), child);
    return it == mChildren.end() ? -1 : static_cast<int32_t>(it - mChildren.begin());
}

NPGUIControl* NPGUIControl::RecChildByName(const std::string& name) const {
    for (NPGUIControl* child : mChildren) {
        // Depth first: a child's whole subtree is searched before its next sibling, and the first
        // match wins when names repeat. The control called on is not compared.
        if (child->GetName() == name) {
            return child;
        }
        if (NPGUIControl* found = child->RecChildByName(name)) {
            return found;
        }
    }
    return nullptr;
}

bool NPGUIControl::WasAncestor(const NPGUIControl* c) const {
    // Starts at the parent, so a control is not its own ancestor, and a null argument gives false.
    for (const NPGUIControl* p = mParent; p != nullptr; p = p->mParent) {
        if (p == c) {
            return true;
        }
    }
    return false;
}

bool NPGUIControl::WasDescendant(const NPGUIControl* c) const {
    // The same relation seen from above: true when this control lies on the argument's way to the
    // root.
    return c != nullptr && c->WasAncestor(this);
}

NPGUIWindow* NPGUIControl::GetTopWindow() const {
    // Starts at the control itself, so a window returns itself; nested windows give the nearest
    // one.
    for (const NPGUIControl* p = this; p != nullptr; p = p->mParent) {
        if (NPObjectRef::IsSubKindOf(&NPGUIWindow::sRTTI, p)) {
            return static_cast<NPGUIWindow*>(const_cast<NPGUIControl*>(p));
        }
    }
    return nullptr;
}

void NPGUIControl::SetIDRecur(NPIDAllocator* ids) {
    if (ids == nullptr) {
        return;
    }
    // An ID already held is kept. When the allocator returns a negative number the control stays
    // without one, and the walk continues with the children.
    if (GetID() == kNoID) {
        const int32_t id = ids->AllocID();
        if (id >= 0) {
            SetID(static_cast<uint32_t>(id));
        }
    }
    for (NPGUIControl* child : mChildren) {
        child->SetIDRecur(ids);
    }
}

void NPGUIControl::DelIDRecur(NPIDAllocator* ids) {
    if (ids == nullptr) {
        return;
    }
    if (GetID() != kNoID) {
        // The IDs must return to the allocator that issued them; clearing the field keeps a
        // repeated call from freeing one twice.
        ids->FreeID(static_cast<int32_t>(GetID()));
        SetID(kNoID);
    }
    for (NPGUIControl* child : mChildren) {
        child->DelIDRecur(ids);
    }
}

// ---- Visibility, focus, animations ----------------------------------------------------------------

void NPGUIControl::StopFireAnims(uint32_t keep) {
    for (NPGUIActorRef* anim : mFireAnims) {
        // A keep of 0 stops every animation; otherwise those fired by that event play on. Stopping
        // here skips OnAnimStop, so no AnimStop is raised and an interrupted hide animation does
        // not hide the control.
        if (anim->mPlaying && !(keep != 0 && anim->GetFireEvent() == keep)) {
            anim->mPlaying = false;
            SetDrawFrame(true);
        }
    }
}

int NPGUIControl::PlayFireAnims(uint32_t type) {
    int count = 0;
    for (size_t i = 0; i < mFireAnims.size(); ++i) {
        NPGUIActorRef* anim = mFireAnims[i];
        if (anim->GetFireEvent() == type) {
            NPGUIAnimationEventArgs args(this, anim, type);
            OnAnimPlay(args);
            // Counts animations that match, also those OnAnimPlay found already playing. Hide
            // relies on this to know whether an animation will finish the job.
            ++count;
        }
    }
    return count;
}

void NPGUIControl::Show(bool withAnim) {
    // A control whose hide animation is still playing counts as visible, so this call returns and
    // the animation goes on.
    if (mVisible) {
        return;
    }
    // An animated show stops everything first so its own animations start from the beginning; a
    // plain one leaves running show animations alone.
    StopFireAnims(withAnim ? 0 : static_cast<uint32_t>(NPGUIEventType::Show));
    if (withAnim) {
        PlayFireAnims(NPGUIEventType::Show);
    }
    // Tested again, because handlers run by the animations' start may have shown the control
    // already.
    if (!mVisible) {
        mVisible = true;
        NPGUIEventArgs args(this);
        OnShow(args);
    }
}

void NPGUIControl::Hide(bool withAnim) {
    if (!mVisible) {
        return;
    }
    // A second animated Hide during the hide animation stops it here and then plays it from the
    // start.
    StopFireAnims(withAnim ? 0 : static_cast<uint32_t>(NPGUIEventType::Hide));
    // The control stays visible until its hide animation ends (OnAnimStop).
    if (withAnim && PlayFireAnims(NPGUIEventType::Hide) > 0) {
        return;
    }
    // As in Show, handlers may have changed the visibility meanwhile, and the event must go out
    // once.
    if (mVisible) {
        mVisible = false;
        NPGUIEventArgs args(this);
        OnHide(args);
    }
}

void NPGUIControl::ReqFocus() {
    if (const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get()) {
        // The focus arrives when the message is handled, not during this call; without a desktop
        // hook the request is dropped.
        hook->postGUIMsg(this, NPGUIDesktopHook::kMsgFocus);
    }
}

void NPGUIControl::AddFireAnim(NPGUIActorRef* anim) {
    // The list owns its animations and deletes each entry, so the same pointer entered twice would
    // be deleted twice.
    if (anim == nullptr || std::find(mFireAnims.begin(), mFireAnims.end(), anim) != mFireAnims.end()) {
        return;
    }
    mFireAnims.push_back(anim);
}

void NPGUIControl::DelFireAnimList() {
    // The list is moved out first, so the member is already empty while the animations are being
    // deleted.
    const FireAnimList anims = std::move(mFireAnims);
    mFireAnims.clear();
    for (NPGUIActorRef* anim : anims) {
        NPDeleteThis(anim);
    }
}

void NPGUIControl::SetTemplateLink(bool link) {
    // Applies to the whole subtree. Controls test this flag to skip the properties they take from
    // the template.
    mTemplateLink = link;
    for (NPGUIControl* child : mChildren) {
        child->SetTemplateLink(link);
    }
}

void NPGUIControl::DelTemplateLink() {
    // Clears the flag and the link's name throughout the subtree, after which the controls load
    // and save their own values again.
    mTemplateLink = false;
    mTemplateLinkCtrl.clear();
    for (NPGUIControl* child : mChildren) {
        child->DelTemplateLink();
    }
}

// ---- Geometry ---------------------------------------------------------------------------------

void NPGUIControl::SetRenderPTAndNotify(const NPGUIUnitVec2& pt) {
    // The event goes out only for a real change, which keeps layouts and handlers that set the
    // same value again from looping.
    if (!Assign(mRenderPT, pt)) {
        return;
    }
    NPGUIEventArgs args(this);
    OnRenderPTChanged(args);
}

void NPGUIControl::SetRenderSZAndNotify(const NPGUIUnitVec2& sz) {
    if (!Assign(mRenderSZ, sz)) {
        return;
    }
    NPGUIEventArgs args(this);
    OnRenderSZChanged(args);
}

void NPGUIControl::SetRenderPT(const NPGUIUnitVec2& pt) {
    SetRenderPTAndNotify(pt);
}

void NPGUIControl::SetRenderSZ(const NPGUIUnitVec2& sz) {
    SetRenderSZAndNotify(sz);
}

void NPGUIControl::SetRenderUnitX(const NPGUIUnit& x) {
    // The y unit is passed on untouched, with both its scale and its offset.
    SetRenderPTAndNotify(NPGUIUnitVec2(x, mRenderPT.y));
}

void NPGUIControl::SetRenderUnitY(const NPGUIUnit& y) {
    SetRenderPTAndNotify(NPGUIUnitVec2(mRenderPT.x, y));
}

void NPGUIControl::SetRenderUnitW(const NPGUIUnit& w) {
    SetRenderSZAndNotify(NPGUIUnitVec2(w, mRenderSZ.y));
}

void NPGUIControl::SetRenderUnitH(const NPGUIUnit& h) {
    SetRenderSZAndNotify(NPGUIUnitVec2(mRenderSZ.x, h));
}

void NPGUIControl::SetRenderRealX(float x) {
    // Both axes pass through ToUnit, so the y unit is rebuilt from its pixel value and not kept as
    // stored, unlike in SetRenderUnitX.
    SetRenderPTAndNotify(NPGUIUnitVec2::ToUnit(mAcceptPTLS, NPVector2(x, GetRenderRealPT().y)));
}

void NPGUIControl::SetRenderRealY(float y) {
    SetRenderPTAndNotify(NPGUIUnitVec2::ToUnit(mAcceptPTLS, NPVector2(GetRenderRealPT().x, y)));
}

void NPGUIControl::SetRenderRealW(float w) {
    SetRenderSZAndNotify(NPGUIUnitVec2::ToUnit(mAcceptSZLS, NPVector2(w, GetRenderRealSZ().y)));
}

void NPGUIControl::SetRenderRealH(float h) {
    SetRenderSZAndNotify(NPGUIUnitVec2::ToUnit(mAcceptSZLS, NPVector2(GetRenderRealSZ().x, h)));
}

NPVector2 NPGUIControl::GetRenderRealPT() const {
    return mRenderPT.ToReal(mAcceptPTLS);
}

NPVector2 NPGUIControl::GetRenderRealSZ() const {
    return mRenderSZ.ToReal(mAcceptSZLS);
}

void NPGUIControl::SetClientPD(const NPRect& padding) {
    if (!Assign(mClientPD, padding)) {
        return;
    }
    NPGUIEventArgs args(this);
    OnClientPDChanged(args);
}

void NPGUIControl::SetAlignHorz(uint8_t align) {
    // A control's alignment is applied by its parent's layout, so the parent is marked. Without a
    // parent the value is just stored; AddChild requests a layout later.
    if (Assign(mAlignHorz, align) && mParent != nullptr) {
        mParent->Invalid();
    }
}

void NPGUIControl::SetAlignVert(uint8_t align) {
    if (Assign(mAlignVert, align) && mParent != nullptr) {
        mParent->Invalid();
    }
}

void NPGUIControl::SetPivot(const NPVector2& pivot) {
    if (Assign(mPivot, pivot)) {
        RecalcRecur();
    }
}

void NPGUIControl::SetScale(const NPVector2& scale) {
    if (Assign(mScale, scale)) {
        RecalcRecur();
    }
}

void NPGUIControl::SetAngle(const NPVector3& angle) {
    if (Assign(mAngle, angle)) {
        RecalcRecur();
    }
}

void NPGUIControl::SetViewOffset(const NPVector2& offset) {
    if (Assign(mViewOffset, offset)) {
        RecalcRecur();
    }
}

void NPGUIControl::SetAcceptPTLS(bool perAxis) {
    // The stored units stay the same, but their pixel values follow the other conversion rule, so
    // all derived geometry is stale.
    if (Assign(mAcceptPTLS, perAxis)) {
        RecalcRecur();
    }
}

void NPGUIControl::SetAcceptSZLS(bool perAxis) {
    if (Assign(mAcceptSZLS, perAxis)) {
        RecalcRecur();
    }
}

const NPVector2& NPGUIControl::GetRenderRealPTAbs() const {
    if (!mCache.ptAbsStale) {
        return mCache.ptAbs;
    }
    NPVector2 p = GetRenderRealPT();
    if (mParent != nullptr) {
        const NPVector2& parentScale = mParent->GetRenderRealScale();
        // The position lies in the parent's space, so it takes the parent's full scale and not the
        // control's own.
        p = Multiply(p, parentScale);
        // A control scaled about its pivot keeps the pivot point in place.
        if (mScale != NPVector2::PositiveOne && mPivot != NPVector2::Zero) {
            // With size 100, parent scale 1, pivot 0.5 and own scale 0.5, the pivot is at 50 and
            // the shift is 50 - 25 = 25. The control then spans 25 to 75 and its centre stays at
            // 50.
            const NPVector2 s = Multiply(GetRenderRealSZ(), parentScale);
            const NPVector2 atPivot = Multiply(s, mPivot);
            p.x += NPGUIUnit::Round(atPivot.x - atPivot.x * mScale.x);
            p.y += NPGUIUnit::Round(atPivot.y - atPivot.y * mScale.y);
        }
    }
    // Subtracted after the scaling, so the view offset counts in screen pixels. A positive offset
    // moves the control left and up.
    p -= mViewOffset;
    if (mParent != nullptr) {
        p += mParent->GetRenderRealPTAbs();
    }
    mCache.ptAbs = p;
    mCache.ptAbsStale = false;
    return mCache.ptAbs;
}

const NPRect& NPGUIControl::GetClipedRealRTAbs() const {
    if (!mCache.clipRectStale) {
        return mCache.clipRect;
    }
    // Without a parent, or with clipping refused, the control is limited only by its own
    // rectangle, which is what lets a drop list leave its combo box.
    if (mParent != nullptr && mAcceptClip) {
        // With mParentClip the parent's own rectangle is left out and only what clips the parent
        // applies, so a knob may stand out of its track.
        mCache.clipRect = mParentClip
                              ? mParent->GetClipedRealRTAbs()
                              : mParent->GetRenderRealRTAbs().GetIntersection(mParent->GetClipedRealRTAbs());
    } else {
        mCache.clipRect = GetRenderRealRTAbs();
    }
    mCache.clipRectStale = false;
    return mCache.clipRect;
}

const NPVector2& NPGUIControl::GetRenderRealScale() const {
    if (mCache.realScaleStale) {
        mCache.realScale = mParent != nullptr ? Multiply(mScale, mParent->GetRenderRealScale()) : mScale;
        mCache.realScaleStale = false;
    }
    return mCache.realScale;
}

const NPVector3& NPGUIControl::GetRenderRealAngle() const {
    if (mCache.realAngleStale) {
        // Angles are not added up: a parent at 30 and a child at 10 give the child 10, while a
        // child at zero takes over the 30.
        if (mAngle != NPVector3::Zero) {
            mCache.realAngle = mAngle;
        } else {
            mCache.realAngle = mParent != nullptr ? mParent->GetRenderRealAngle() : NPVector3::Zero;
        }
        mCache.realAngleStale = false;
    }
    return mCache.realAngle;
}

const NPVector2& NPGUIControl::GetRenderScaledSZ() const {
    if (mCache.scaledSZStale) {
        mCache.scaledSZ = Multiply(GetRenderRealSZ(), GetRenderRealScale());
        mCache.scaledSZStale = false;
    }
    return mCache.scaledSZ;
}

NPVector2 NPGUIControl::GetRenderViewPivot() const {
    // Makes the same choice as GetRenderRealAngle, so the pivot returned belongs to the control
    // whose angle is in effect. With no turned control up to the root it is zero.
    if (mAngle != NPVector3::Zero) {
        return GetRenderRealPTAbs() + Multiply(mPivot, GetRenderScaledSZ());
    }
    return mParent != nullptr ? mParent->GetRenderViewPivot() : NPVector2::Zero;
}

NPRect NPGUIControl::GetRenderRealRTAbs() const {
    const NPVector2& abs = GetRenderRealPTAbs();
    const NPVector2& scale = GetRenderRealScale();
    const NPVector2 size = GetRenderRealSZ();
    // Positions, sizes and scales come from layout files: each step is held to 32 bits.
    const int32_t left = NPMathWrap::TruncToInt32(abs.x);
    const int32_t top = NPMathWrap::TruncToInt32(abs.y);
    // The size is cut to whole pixels before and after scaling: 33.7 at scale 1.5 becomes 33, then
    // 49.5, then 49, where scaling first would give 50.
    const int32_t w =
        NPMathWrap::TruncToInt32(static_cast<float>(NPMathWrap::TruncToInt32(size.x)) * scale.x);
    const int32_t h =
        NPMathWrap::TruncToInt32(static_cast<float>(NPMathWrap::TruncToInt32(size.y)) * scale.y);
    // The edges are added in 64 bits and then clamped, so a far-off position with a large size
    // stops at the integer limit and does not wrap round.
    return NPRect(left, top, NPMathWrap::ClampToInt32(int64_t{left} + w),
                  NPMathWrap::ClampToInt32(int64_t{top} + h));
}

// ---- Appearance and flags -----------------------------------------------------------------------

void NPGUIControl::SetAlpha(float alpha) {
    if (Assign(mAlpha, alpha)) {
        // The cached final colour is marked stale through the subtree, not just in this control.
        RecalcRecur();
    }
}

void NPGUIControl::SetColor(const NPColor& color) {
    if (Assign(mColor, color)) {
        RecalcRecur();
    }
}

void NPGUIControl::SetDrawAlign(uint8_t drawAlign) {
    if (Assign(mDrawAlign, drawAlign)) {
        // Like the other drawing switches below, this changes how the control itself is drawn and
        // no derived geometry, so a redraw is enough.
        Redraw();
    }
}

void NPGUIControl::SetDrawColor(bool drawColor) {
    if (Assign(mDrawColor, drawColor)) {
        Redraw();
    }
}

void NPGUIControl::SetDrawFrame(bool drawFrame) {
    if (Assign(mDrawFrame, drawFrame)) {
        Redraw();
    }
}

void NPGUIControl::SetDrawInner(bool drawInner) {
    if (Assign(mDrawInner, drawInner)) {
        Redraw();
    }
}

void NPGUIControl::SetAcceptClip(bool clip) {
    if (Assign(mAcceptClip, clip)) {
        // A child's clip rectangle can be built from this one's, so the descendants are marked as
        // well.
        RecalcRecur();
    }
}

void NPGUIControl::SetParentClip(bool clip) {
    if (Assign(mParentClip, clip)) {
        RecalcRecur();
    }
}

void NPGUIControl::SetEnable(bool enable) {
    // Only this control's flag changes, yet its whole subtree stops receiving touches when it is
    // off, since GetControlAtPosition passes over a disabled child without looking below it.
    if (Assign(mEnable, enable)) {
        RecalcRecur();
    }
}
