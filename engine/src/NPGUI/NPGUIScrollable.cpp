/*
 * Moves a control's children by a per-axis pixel value that a finger drags, flicks and lets spring
 * back. SetScrollValue stores the value and raises a change event; FollowScroll answers it by
 * writing the value into the children's view offsets. A drag sums distance and time into the
 * stroke, a quick release turns them into a flick or spring-back on the axis's key controller, and
 * UpdateSelf runs the controllers and, with no touch held, the rest rule. The rest rule and the
 * bars work from the range, so size and padding changes renew it.
 */
#include "NPGUIScrollable.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "NPBinHelper.h"
#include "NPGUIActorKeyCtrlHScroll.h"
#include "NPGUIActorKeyCtrlVScroll.h"
#include "NPGUIDesktopHook.h"
#include "NPMathWrap.h"
#include "NPRect.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUIScrollable, NPGUIControl)

namespace {

// Layout keys of the scrollable's own properties, in the order both forms store them.
constexpr const char* kVScrollSoft = "VScrollSoft";
constexpr const char* kHScrollSoft = "HScrollSoft";
constexpr const char* kVScrollAutoHide = "VScrollAutoHide";
constexpr const char* kHScrollAutoHide = "HScrollAutoHide";
constexpr const char* kVScrollBarFrame = "VScrollBarFrame";
constexpr const char* kVScrollMidFrame = "VScrollMidFrame";
constexpr const char* kHScrollBarFrame = "HScrollBarFrame";
constexpr const char* kHScrollMidFrame = "HScrollMidFrame";

// A bar fade fills only the alpha keys, so a playing controller with no values is fading, not
// moving the content.
bool PlaysValues(const NPGUIActorKeyCtrlScroll& ctrl) {
    return ctrl.GetPlay() && !ctrl.GetValues().empty();
}

} // namespace

NPGUIScrollable::NPGUIScrollable(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {
    Initialize();
}

// Defined here because the header only forward-declares the controllers, and unique_ptr needs
// their full types to delete them.
NPGUIScrollable::~NPGUIScrollable() = default;

void NPGUIScrollable::Initialize() {
    mAxes[kHorz] = AxisState();
    mAxes[kVert] = AxisState();
    mDragDistance = NPVector2::Zero;
    mDragTime = 0.0f;
    mSinceLastMove = 0.0f;
    mHCtrl = std::make_unique<NPGUIActorKeyCtrlHScroll>(this);
    mVCtrl = std::make_unique<NPGUIActorKeyCtrlVScroll>(this);
}

NPGUIActorKeyCtrlScroll* NPGUIScrollable::GetScrollCtrl(Axis axis) const {
    return axis == kVert ? static_cast<NPGUIActorKeyCtrlScroll*>(mVCtrl.get())
                         : static_cast<NPGUIActorKeyCtrlScroll*>(mHCtrl.get());
}

// ---- Values ----------------------------------------------------------------------------------------

void NPGUIScrollable::SetScrollValue(Axis axis, int32_t value) {
    AxisState& a = mAxes[axis];
    // A soft axis takes the value as it is, which is what lets a drag or flick run past the ends.
    if (!a.soft) {
        value = std::min(std::max(value, 0), a.range);
    }
    if (value == a.value) {
        return;
    }
    // Stored before the event goes out, so handlers that read the control see the new value.
    a.value = value;
    Redraw();
    // The value travels where the touch position otherwise stands; a float holds every pixel
    // count a screen can scroll (up to 2^24) exactly.
    NPGUIMouseEventArgs args(this, NPVector2(static_cast<float>(value), 0.0f), NPVector2::Zero);
    HandleEvent(axis == kVert ? NPGUIEventType::VScrollChanged : NPGUIEventType::HScrollChanged, args);
}

// Other kinds of arguments give 0, which a caller can't tell from a real value of 0.
int32_t NPGUIScrollable::ScrollValueOf(const NPGUIEventArgs& args) {
    const auto* mouse = dynamic_cast<const NPGUIMouseEventArgs*>(&args);
    return mouse != nullptr ? NPMathWrap::TruncToInt32(mouse->global.x) : 0;
}

void NPGUIScrollable::SetScrollValueAnim(Axis axis, int32_t target, int32_t frames, int32_t low,
                                         int32_t high) {
    const int32_t cur = mAxes[axis].value;
    // Leaves before the controller is cleared, so an animation already running goes on. It also
    // keeps cur - target, a divisor below, from being 0.
    if (target == cur) {
        return;
    }
    frames = std::max(frames, 0);
    // With cur 100, target -50, low 0 and 60 frames, ratio is 100/150 and the ease crosses 0 after
    // 27 whole frames. So n is 32, reach is sin 48°, about 0.743, and the animation becomes 100 to
    // -11 over 32 frames. The test of frames keeps the division by it valid.
    if ((target < low || target > high) && frames > 0) {
        // Cut the ease where it crosses the bound, a few frames on: the spring-back of the next
        // rest check then brings the value home.
        const int32_t bound = target < low ? low : high;
        // The differences are taken in 64 bits, as two distant int32 values can differ by more
        // than an int32 holds.
        const float ratio = static_cast<float>(static_cast<int64_t>(cur) - bound) /
                            static_cast<float>(static_cast<int64_t>(cur) - target);
        const int32_t n = NPMathWrap::TruncToInt32(static_cast<float>(frames) * NPMathWrap::ASin(ratio) /
                                                   NPMathWrap::PIHalf) +
                          kOvershootFrames;
        const float reach =
            NPMathWrap::Sin(NPMathWrap::PIHalf * static_cast<float>(n) / static_cast<float>(frames));
        target = NPMathWrap::ClampToInt32(
            static_cast<int64_t>(cur) -
            NPMathWrap::TruncToInt32(static_cast<float>(static_cast<int64_t>(cur) - target) * reach));
        frames = std::max(n, 0);
    }
    NPGUIActorKeyCtrlScroll* ctrl = GetScrollCtrl(axis);
    // One controller per axis serves both movement and fade, so starting either replaces the
    // other's keys.
    ctrl->Clear();
    ctrl->GetFrames().push_back(0);
    ctrl->GetFrames().push_back(static_cast<uint32_t>(frames));
    ctrl->GetValues().push_back(cur);
    ctrl->GetValues().push_back(target);
    ctrl->SetPlay(true);
}

// Leaves the value keys empty on purpose: PlaysValues relies on that to let a touch during a mere
// fade still click.
void NPGUIScrollable::SetScrollAlphaAnim(Axis axis) {
    NPGUIActorKeyCtrlScroll* ctrl = GetScrollCtrl(axis);
    ctrl->Clear();
    ctrl->GetFrames().push_back(0);
    ctrl->GetFrames().push_back(kFadeFrames);
    ctrl->GetAlphas().push_back(1.0f);
    ctrl->GetAlphas().push_back(0.0f);
    ctrl->SetPlay(true);
}

// Each size is cut to whole pixels before subtracting: 300.2 loaded and 100.9 rendered give 300 -
// 100 = 200, not 199. The value is left alone here; if it now lies outside the range, RestAxis
// brings it back.
void NPGUIScrollable::UpdateScrollRange() {
    const NPVector2 loaded = GetLoadedSZ().ToReal(GetAcceptSZLS());
    const NPVector2 render = GetRenderRealSZ();
    mAxes[kHorz].range = NPMathWrap::TruncToInt32(loaded.x) - NPMathWrap::TruncToInt32(render.x);
    mAxes[kVert].range = NPMathWrap::TruncToInt32(loaded.y) - NPMathWrap::TruncToInt32(render.y);
}

// ---- Touch -----------------------------------------------------------------------------------------

bool NPGUIScrollable::HoldsTouch() const {
    // A touch captured by a child counts as well, so a drag that began on a button inside the
    // content also holds off the rest rule. Without a desktop hook there is no touch.
    const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get();
    NPGUIControl* holder = hook != nullptr ? hook->getCatchCtrl() : nullptr;
    return holder != nullptr && (holder == this || WasDescendant(holder));
}

// Both timers advance together, but each drag event sets mSinceLastMove back to 0, so that one
// measures the pause and mDragTime the whole stroke.
void NPGUIScrollable::RunDragTimers(float seconds) {
    mSinceLastMove += seconds;
    mDragTime += seconds;
}

void NPGUIScrollable::ResetStroke() {
    mDragTime = 0.0f;
    mSinceLastMove = 0.0f;
    mDragDistance = NPVector2::Zero;
}

void NPGUIScrollable::OnEventMouseDown(NPGUIEventArgs& args) {
    Redraw();
    // A touch that stops a flick or spring-back only stops it: it must not click what it landed on.
    if (args.sender != nullptr) {
        // Must be read before the controllers are cleared below. It is also set to false when
        // nothing was moving, so a suppression from an earlier touch doesn't stay.
        args.sender->SetClickSuppress(PlaysValues(*mHCtrl) || PlaysValues(*mVCtrl));
    }
    // Full opacity gives the bars something to fade from: RestAxis starts a fade only where alpha
    // isn't 0.
    mAxes[kHorz].alpha = 1.0f;
    mAxes[kVert].alpha = 1.0f;
    mHCtrl->Clear();
    mVCtrl->Clear();
}

void NPGUIScrollable::OnEventMouseDrag(NPGUIEventArgs& args) {
    const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get();
    NPGUIControl* owner = hook != nullptr ? hook->getEventCtrl() : nullptr;
    NPGUIControl* touched = args.sender;
    // Another control that has claimed the event control keeps the drag; a claim by this one lets
    // its own drag go on.
    if ((owner != nullptr && owner != this) || touched == nullptr) {
        return;
    }
    // Only movement after the pause should count: without this restart, a finger held still for
    // two seconds and then flicked would have its distance divided by those two seconds as well.
    if (mSinceLastMove > kStrokePause) {
        mDragTime = 0.0f;
        mDragDistance = NPVector2::Zero;
    }
    const NPVector2 d = touched->GetCurPos() - touched->GetPrevPos();
    mDragDistance += d;
    mSinceLastMove = 0.0f;

    const auto follow = [&](Axis axis, float step, bool dragging) {
        AxisState& a = mAxes[axis];
        // The touched control decides per axis whether it may be dragged, so a child without
        // vertical dragging doesn't scroll the content vertically.
        if (!a.enabled || !dragging) {
            return;
        }
        // Past either end the content follows the finger at half speed.
        if (step > 0.0f && a.value <= 0) {
            step /= 2.0f;
        }
        // At value -10, a step of 9 towards the start becomes 4.5, is cut to 4 and gives -14. On a
        // hard axis SetScrollValue clamps the result, so the slowed overshoot shows on soft axes
        // only.
        if (step < 0.0f && a.value >= a.range) {
            step /= 2.0f;
        }
        // Content moves with the finger, so the value moves against it: dragging up by 12 pixels
        // (step -12) raises the value by 12.
        SetScrollValue(
            axis, NPMathWrap::ClampToInt32(static_cast<int64_t>(a.value) - NPMathWrap::TruncToInt32(step)));
        // Claimed even when the value stayed the same, for instance on a hard axis already at its
        // end.
        if (hook != nullptr) {
            hook->setEventCtrl(this);
        }
    };
    follow(kHorz, d.x, touched->GetDragX());
    follow(kVert, d.y, touched->GetDragY());
}

void NPGUIScrollable::OnEventMouseRise(NPGUIEventArgs& args) {
    (void)args;
    Redraw();
    // A short tap passes this test too, but its distance is 0, so the flick target equals the
    // value and nothing starts. After a slow release, the next UpdateSelf without a touch applies
    // the rest rule instead.
    if (IsQuickRelease()) {
        for (Axis axis : {kHorz, kVert}) {
            if (mAxes[axis].enabled) {
                ReleaseAxis(axis, 0, mAxes[axis].range);
            }
        }
    }
    // Comes last, because ReleaseAxis still reads the stroke's distance and time.
    ResetStroke();
}

// The bounds are parameters so that a caller can let an axis settle somewhere other than 0..range.
// Outside them the speed is ignored and the value heads for the nearer bound.
void NPGUIScrollable::ReleaseAxis(Axis axis, int32_t top, int32_t bottom) {
    const int32_t value = mAxes[axis].value;
    if (value < top) {
        SetScrollValueAnim(axis, top, kSpringFrames, top, bottom);
    } else if (value > bottom) {
        SetScrollValueAnim(axis, bottom, kSpringFrames, top, bottom);
    } else if (mDragTime > 0.0f) {
        // A stroke of -150 pixels in 0.25 s gives a speed of -600, so the target is value + 300,
        // reached over 60 frames. The speed is held in 64 bits so that the subtraction can't
        // overflow before it is clamped.
        const float distance = axis == kVert ? mDragDistance.y : mDragDistance.x;
        const int64_t speed = NPMathWrap::TruncToInt32(distance / mDragTime);
        // A flick travels half the release speed (pixels per second).
        SetScrollValueAnim(axis, NPMathWrap::ClampToInt32(value - speed / 2), kFlickFrames, top, bottom);
    }
}

// Works as a chain over successive updates: a playing flick is left to finish, overshoot included,
// then a value outside the bounds springs back, and only a value at rest inside them lets the bar
// fade.
void NPGUIScrollable::RestAxis(Axis axis, int32_t top, int32_t bottom) {
    if (GetScrollCtrl(axis)->GetPlay()) {
        return;
    }
    const AxisState& a = mAxes[axis];
    if (a.value < top) {
        SetScrollValueAnim(axis, top, kSpringFrames, top, bottom);
    } else if (a.value > bottom) {
        SetScrollValueAnim(axis, bottom, kSpringFrames, top, bottom);
    } else if (a.autoHide && a.alpha != 0.0f) {
        // Once the fade has brought alpha to 0 the test above fails, so the fade doesn't start
        // again on each later update.
        SetScrollAlphaAnim(axis);
    }
}

void NPGUIScrollable::UpdateSelf(float seconds) {
    NPGUIControl::UpdateSelf(seconds);
    // The controllers run before the rest rule, so it judges the value they have just written.
    mHCtrl->Update(seconds);
    mVCtrl->Update(seconds);
    // While the touch is held the rest rule is skipped; otherwise content pulled past an end would
    // spring away under the finger.
    if (HoldsTouch()) {
        RunDragTimers(seconds);
        return;
    }
    RestAxis(kHorz, 0, mAxes[kHorz].range);
    RestAxis(kVert, 0, mAxes[kVert].range);
}

// ---- Children follow the value ---------------------------------------------------------------------

void NPGUIScrollable::FollowScroll(Axis axis, NPGUIEventArgs& args) {
    // A change event from a scrollable nested inside carries that control as sender and must not
    // shift this one's children.
    if (args.sender != this) {
        return;
    }
    const auto offset = static_cast<float>(ScrollValueOf(args));
    for (NPGUIControl* child : GetChildren()) {
        // The offset is read, changed in one component and written back, so the other axis keeps
        // its scroll position.
        NPVector2 view = child->GetViewOffset();
        (axis == kVert ? view.y : view.x) = offset;
        child->SetViewOffset(view);
    }
}

void NPGUIScrollable::OnEventVScrollChanged(NPGUIEventArgs& args) {
    FollowScroll(kVert, args);
}

void NPGUIScrollable::OnEventHScrollChanged(NPGUIEventArgs& args) {
    FollowScroll(kHorz, args);
}

void NPGUIScrollable::OnClientSZChanged(NPGUIEventArgs& args) {
    NPGUIControl::OnClientSZChanged(args);
    // Renewed before the layout, so code that the layout runs reads the new range.
    UpdateScrollRange();
    PerformLayout();
}

void NPGUIScrollable::OnRenderSZChanged(NPGUIEventArgs& args) {
    NPGUIControl::OnRenderSZChanged(args);
    UpdateScrollRange();
    PerformLayout();
}

void NPGUIScrollable::OnClientPDChanged(NPGUIEventArgs& args) {
    // A padding change reaches the tree as a change of the client size.
    NPGUIControl::OnClientSZChanged(args);
    Redraw();
    UpdateScrollRange();
    Refresh();
}

// ---- Scroll bars -----------------------------------------------------------------------------------

void NPGUIScrollable::RenderTail() {
    const bool held = HoldsTouch();
    const NPVector2 size = GetRenderRealSZ();
    const NPRect& pad = GetClientPD();
    const NPRect client(pad.left, pad.top, NPMathWrap::TruncToInt32(size.x) - pad.right,
                        NPMathWrap::TruncToInt32(size.y) - pad.bottom);
    for (Axis axis : {kHorz, kVert}) {
        const AxisState& a = mAxes[axis];
        // The stored alpha counts only for an auto-hiding bar with no touch held. It starts at 0,
        // so such a bar stays unseen until a touch sets it to 1.
        const float alpha = held || !a.autoHide ? 1.0f : a.alpha;
        if (a.enabled && alpha != 0.0f) {
            DrawBar(axis, client, alpha);
        }
    }
}

// Draws the track over the full client length, then the thumb on top of it. Either frame may be
// missing without affecting the other; thickness comes from each frame's own bounding box.
void NPGUIScrollable::DrawBar(Axis axis, const NPRect& client, float alpha) {
    const AxisState& a = mAxes[axis];
    const NPColor color(1.0f, 1.0f, 1.0f, alpha);
    const bool vertical = axis == kVert;
    // Along the axis the track runs from start to end; across it sits at the far edge.
    const int32_t start = vertical ? client.top : client.left;
    const int32_t end = vertical ? client.bottom : client.right;
    const int32_t edge = vertical ? client.right : client.bottom;
    const auto place = [vertical, edge](int32_t from, int32_t to, int32_t thickness) {
        return vertical ? NPRect(edge - thickness, from, edge, to) : NPRect(from, edge - thickness, to, edge);
    };
    if (a.barFrame.GetFrame() != nullptr) {
        const NPRect box = a.barFrame.GetFrameBounding();
        const int32_t thickness = vertical ? box.right - box.left : box.bottom - box.top;
        DrawFrame(place(start, end, thickness), color, a.barFrame, 0);
    }
    if (a.midFrame.GetFrame() == nullptr) {
        return;
    }
    const NPRect box = a.midFrame.GetFrameBounding();
    const int32_t length = vertical ? box.bottom - box.top : box.right - box.left;
    const int32_t thickness = vertical ? box.right - box.left : box.bottom - box.top;
    const int64_t view = static_cast<int64_t>(end) - start;
    int64_t from = 0;
    int64_t to = 0;
    // With a view of 200, a thumb length of 20 and a range of 1000, 200 - 1000 is below 20, so at
    // value 500 the thumb runs from 500 * 180 / 1000 = 90 to 110.
    if (view - a.range < length) {
        // The thumb keeps its own length and moves in proportion; a range of 0 leaves it at the start.
        from = start;
        if (a.range != 0) {
            // Multiplied before dividing, in 64 bits: dividing first would cut most positions to
            // 0, and the product can exceed an int32.
            from += static_cast<int64_t>(a.value) * (view - length) / a.range;
        }
        to = from + length;
    } else {
        // Here the thumb is view - range long and moves one pixel per scrolled pixel: with a view
        // of 200 and a range of 100, value 50 gives 50 to 150.
        from = static_cast<int64_t>(start) + a.value;
        to = static_cast<int64_t>(end) + a.value - a.range;
    }
    // Overshoot squeezes the thumb against the track's ends, never below its own length.
    if (from < start) {
        // In that example a value of -30 gives -30 to 70, which becomes 0 to 70: the thumb shrinks
        // from 100 to 70. from is set first because the shortest allowed end is measured from it.
        from = start;
        to = std::max<int64_t>(to, from + length);
    }
    if (to > end) {
        to = end;
        from = std::min<int64_t>(from, to - length);
    }
    DrawFrame(place(NPMathWrap::ClampToInt32(from), NPMathWrap::ClampToInt32(to), thickness), color,
              a.midFrame, 0);
}

// ---- Properties ------------------------------------------------------------------------------------

template <class Self, class Visit> void NPGUIScrollable::VisitProps(Self& self, Visit&& visit) {
    // The binary form stores no keys, so this order is its format: moving, adding or removing a
    // line makes existing binary data read into the wrong fields.
    visit(kVScrollSoft, self.mAxes[kVert].soft);
    visit(kHScrollSoft, self.mAxes[kHorz].soft);
    visit(kVScrollAutoHide, self.mAxes[kVert].autoHide);
    visit(kHScrollAutoHide, self.mAxes[kHorz].autoHide);
    visit(kVScrollBarFrame, self.mAxes[kVert].barFrame);
    visit(kVScrollMidFrame, self.mAxes[kVert].midFrame);
    visit(kHScrollBarFrame, self.mAxes[kHorz].barFrame);
    visit(kHScrollMidFrame, self.mAxes[kHorz].midFrame);
}

void NPGUIScrollable::LoadXmlProperty(TiXmlNode* node) {
    NPGUIControl::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    VisitProps(*this, [node](const char* key, auto& field) { NPXmlHelper::ImportValue(node, key, field); });
}

void NPGUIScrollable::SaveXmlProperty(TiXmlNode* node) {
    NPGUIControl::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    VisitProps(*this,
               [node](const char* key, const auto& field) { NPXmlHelper::ExportValue(node, key, field); });
}

bool NPGUIScrollable::LoadBinProperty(NPStream* stream) {
    if (!NPGUIControl::LoadBinProperty(stream)) {
        return false;
    }
    bool ok = true;
    if (!GetTemplateLink()) {
        VisitProps(*this, [stream, &ok](const char*, auto& field) {
            // After the first failed read the remaining fields are skipped and keep their values,
            // and the failure is returned.
            ok = ok && NPBinHelper::ImportValue(stream, field);
        });
    }
    return ok;
}

void NPGUIScrollable::SaveBinProperty(NPStream* stream) {
    NPGUIControl::SaveBinProperty(stream);
    if (!GetTemplateLink()) {
        VisitProps(*this,
                   [stream](const char*, const auto& field) { NPBinHelper::ExportValue(stream, field); });
    }
}

void NPGUIScrollable::CloningProperty(NPGUIControl* source) {
    NPGUIControl::CloningProperty(source);
    const auto* s = NPDynamicCast<NPGUIScrollable>(source);
    // A source of another type gives null here and only the base part is copied.
    if (s == nullptr || s == this) {
        return;
    }
    for (Axis axis : {kHorz, kVert}) {
        AxisState& a = mAxes[axis];
        const AxisState& b = s->mAxes[axis];
        a.soft = b.soft;
        a.autoHide = b.autoHide;
        a.barFrame = b.barFrame;
        a.midFrame = b.midFrame;
        // Not among the stored properties, yet a copy takes it over.
        a.enabled = b.enabled;
    }
}
