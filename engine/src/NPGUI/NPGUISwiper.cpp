/*
 * Lays the visible children out as equal pages in a row and slides the row sideways, with
 * mCurrPage as the position it keeps. A drag shifts the pages directly and adds to the speed
 * measure, UpdateSelf adds the time, and the release turns both into a page index for SetCurrPage,
 * which raises the change event and starts a glide on each visible page. PerformLayout computes
 * the same places as the glides end at, so a later layout leaves the pages at rest. Indexes count
 * visible children, so hiding one renumbers those behind it.
 */
#include "NPGUISwiper.h"

#include <memory>

#include "NPBinHelper.h"
#include "NPGUIActorKeyCtrlMove.h"
#include "NPGUIActorKeyData.h"
#include "NPGUIDesktopHook.h"
#include "NPGUIEventHandler.h"
#include "NPGUISourceHelpers.h"
#include "NPMathWrap.h"
#include "NPRect.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUISwiper, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUISwiper)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUISwiper)

namespace {

using npgui_source::Trunc;

// Inside the control: the control itself or one of its descendants.
bool Within(const NPGUIControl* root, const NPGUIControl* c) {
    // Null counts as outside, so the hook's caught control can be passed in unchecked.
    return c != nullptr && (c == root || root->WasDescendant(c));
}

} // namespace

NPGUISwiper::NPGUISwiper(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {
    Initialize();
}

NPGUISwiper::~NPGUISwiper() = default;

void NPGUISwiper::Initialize() {
    mCurrPageFrame = NPGUIFrameRef::Invalid;
    mGrayPageFrame = NPGUIFrameRef::Invalid;
    mCurrPage = 0;
    mDragDistance = 0.0f;
    mDragTime = 0.0f;
    mSinceLastStep = 0.0f;
}

void NPGUISwiper::SetCurrPageFrame(const NPGUIFrameRef& frame) {
    if (mCurrPageFrame != frame) {
        mCurrPageFrame = frame;
        Redraw();
    }
}

void NPGUISwiper::SetGrayPageFrame(const NPGUIFrameRef& frame) {
    if (mGrayPageFrame != frame) {
        mGrayPageFrame = frame;
        Redraw();
    }
}

// ---- Pages -------------------------------------------------------------------------------------------

int32_t NPGUISwiper::GetPageCount() const {
    int32_t n = 0;
    for (const NPGUIControl* child : GetChildren()) {
        n += child->GetVisible() ? 1 : 0;
    }
    return n;
}

NPGUIControl* NPGUISwiper::GetPage(int32_t page) const {
    if (page < 0) {
        return nullptr;
    }
    // Counts the visible children passed so far: with a visible, a hidden and a visible child,
    // index 1 gives the third child.
    int32_t i = 0;
    for (NPGUIControl* child : GetChildren()) {
        if (!child->GetVisible()) {
            continue;
        }
        if (i++ == page) {
            return child;
        }
    }
    return nullptr;
}

bool NPGUISwiper::IsSliding() const {
    // Reads the children's own move controllers, so a move that something else started on a child
    // counts too.
    for (const NPGUIControl* child : GetChildren()) {
        if (child->GetMoveCtrl()->GetPlay()) {
            return true;
        }
    }
    return false;
}

NPGUISwiper::Client NPGUISwiper::GetClient() const {
    const NPVector2 size = GetRenderSZ().ToReal(GetAcceptSZLS());
    const NPRect& pad = GetClientPD();
    // The size is truncated before the padding comes off: 320.7 wide with 10 on both sides gives
    // 10 to 310, a page width of 300.
    return {pad.left, pad.top, Trunc(size.x) - pad.right, Trunc(size.y) - pad.bottom};
}

void NPGUISwiper::SetCurrPage(int32_t page, bool animate) {
    if (page != mCurrPage) {
        // Stored before the event, so handlers already see the new page. A handler may turn the
        // page again, so the places below are computed from mCurrPage and not from the argument.
        mCurrPage = page;
        // The indicator is recorded only when the swiper redraws.
        Redraw();
        RaiseEvent(NPGUIEventType::SwiperChanged);
    }
    if (!animate) {
        Invalid();
        return;
    }
    // Reached for an unchanged page too, which is how a release that turns nothing brings dragged
    // pages back.
    const Client c = GetClient();
    const int32_t pw = c.Width();
    // Shifts the row so that the current page lands on c.left: with left 0, width 300 and page 1,
    // the pages go to -300, 0 and 300.
    int32_t x = c.left - mCurrPage * pw;
    const int32_t y = c.top;
    // A copy: the glides' play handlers raise events whose handlers may change the children.
    const ChildList children = GetChildren();
    for (NPGUIControl* child : children) {
        const NPGUIUnitVec2 target = NPGUIUnitVec2::ToUnit(
            child->GetAcceptPTLS(), NPVector2(static_cast<float>(x), static_cast<float>(y)));
        if (!child->GetVisible()) {
            continue;
        }
        NPGUIActorKeyData glide;
        glide.mSoft = true; // eases out
        glide.mFrames = {0, kSlideFrames};
        glide.mTrans = {child->GetRenderPT(), target};
        NPGUIActorKeyCtrlMove* move = child->GetMoveCtrl();
        move->Clear();
        move->SetActorKeyVec(glide);
        // Installed before SetPlay so that the start is reported as well. Each visible page
        // carries both handlers, so one turn can raise the events once per page.
        move->SetPlayHandler(std::make_unique<NPGUIEventHandlerMem<NPGUISwiper>>(this, &NPGUISwiper::OnPlaySwiperAnim));
        move->SetStopHandler(std::make_unique<NPGUIEventHandlerMem<NPGUISwiper>>(this, &NPGUISwiper::OnStopSwiperAnim));
        move->SetPlay(true);
        x += pw;
    }
}

void NPGUISwiper::RaiseAnimEvent(uint32_t type, NPGUIEventArgs& args) {
    // Arguments of the animation kind are passed on with their trigger overwritten; others are
    // wrapped in new ones that keep the sender.
    if (auto* anim = dynamic_cast<NPGUIAnimationEventArgs*>(&args)) {
        anim->eventType = NPGUIEventType::SwiperChanged;
        HandleEvent(type, *anim);
        return;
    }
    NPGUIAnimationEventArgs anim(args.sender, nullptr, NPGUIEventType::SwiperChanged);
    HandleEvent(type, anim);
}

void NPGUISwiper::OnPlaySwiperAnim(NPGUIEventArgs& args) {
    RaiseAnimEvent(NPGUIEventType::AnimPlay, args);
}

void NPGUISwiper::OnStopSwiperAnim(NPGUIEventArgs& args) {
    RaiseAnimEvent(NPGUIEventType::AnimStop, args);
}

// ---- Layout --------------------------------------------------------------------------------------------

void NPGUISwiper::PerformLayout() {
    const Client c = GetClient();
    const int32_t pw = c.Width();
    const int32_t ph = c.bottom - c.top;
    int32_t x = c.left - mCurrPage * pw;
    const ChildList children = GetChildren();
    for (NPGUIControl* child : children) {
        if (!child->GetVisible()) {
            continue;
        }
        child->SetRenderPT(NPGUIUnitVec2::ToUnit(child->GetAcceptPTLS(),
                                                 NPVector2(static_cast<float>(x), static_cast<float>(c.top))));
        child->SetRenderSZ(NPGUIUnitVec2::ToUnit(child->GetAcceptSZLS(),
                                                 NPVector2(static_cast<float>(pw), static_cast<float>(ph))));
        x += pw;
    }
}

void NPGUISwiper::OnRenderSZChanged(NPGUIEventArgs& args) {
    NPGUIControl::OnRenderSZChanged(args);
    // The pages' places and sizes derive from the swiper's pixels, so both are redone here.
    PerformLayout();
}

void NPGUISwiper::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIControl::OnLoadChildren(args);
    const ChildList children = GetChildren();
    // Hidden children are no pages, so this makes each loaded child a page whatever visibility it
    // was loaded with.
    for (NPGUIControl* child : children) {
        child->Show(true);
    }
}

void NPGUISwiper::OnEventShow(NPGUIEventArgs& args) {
    // Only direct children are pages. The index stays as it is: when a page appears before the
    // current one, it then means the neighbour before.
    if (args.sender != nullptr && args.sender->GetParent() == this) {
        Redraw();
        Invalid();
    }
}

void NPGUISwiper::OnEventHide(NPGUIEventArgs& args) {
    if (args.sender != nullptr && args.sender->GetParent() == this) {
        Redraw();
        Invalid();
    }
}

// ---- Touches -------------------------------------------------------------------------------------------

bool NPGUISwiper::Follows(const NPGUIControl* sender) const {
    const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get();
    const NPGUIControl* claimed = hook != nullptr ? hook->getEventCtrl() : nullptr;
    // The swiper's own claim passes, since its first drag step sets one; a claim by another
    // control, such as a slider on a page, leaves the touch to that control.
    if (claimed != nullptr && claimed != this) {
        return false;
    }
    return sender != nullptr && sender->GetDragX() && !IsSliding();
}

void NPGUISwiper::OnEventMouseDrag(NPGUIEventArgs& args) {
    const NPGUIControl* sender = args.sender;
    if (!Follows(sender)) {
        return;
    }
    float step = sender->GetCurPos().x - sender->GetPrevPos().x;
    // Pages are counted over the visible children, so the page in view is found the same way.
    if (const NPGUIControl* page = GetPage(mCurrPage)) {
        const float pageX = page->GetRenderRealPT().x;
        const auto left = static_cast<float>(GetClientPD().left);
        // Half speed starts only once the end page has left its place, so the step that first
        // crosses the edge counts in full. Dragging back toward the place also runs at full speed.
        if (step > 0.0f && mCurrPage == 0 && pageX > left) {
            step *= 0.5f;
        } else if (step < 0.0f && mCurrPage == GetPageCount() - 1 && pageX < left) {
            step *= 0.5f;
        }
    }
    // Rounds to the nearest pixel, halves away from zero: 2.5 becomes 3 and -2.4 becomes -2. All
    // pages get the same step and stay side by side.
    step = static_cast<float>(Trunc(step > 0.0f ? step + 0.5f : step - 0.5f));
    const ChildList children = GetChildren();
    for (NPGUIControl* child : children) {
        child->SetRenderRealX(child->GetRenderRealPT().x + step);
    }
    if (const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get()) {
        hook->setEventCtrl(this);
    }
    // After a rest the measure starts again, so the release speed reflects the latest movement
    // only. The current step is added after the reset and counts.
    if (mSinceLastStep > kStepPause) {
        mDragDistance = 0.0f;
        mDragTime = 0.0f;
    }
    mSinceLastStep = 0.0f;
    mDragDistance += step;
}

void NPGUISwiper::OnEventMouseRise(NPGUIEventArgs& args) {
    const NPGUIControl* sender = args.sender;
    if (!Follows(sender)) {
        return;
    }
    const float d = sender->GetCurPos().x - sender->GetDownPos().x;
    const float w = GetRenderSZ().ToReal(GetAcceptSZLS()).x;
    const int32_t last = GetPageCount() - 1;
    // Guards the division below against zero time, and makes a finger that rested before lifting
    // count as no flick.
    const bool moving = mDragTime > 0.0f && mSinceLastStep < kStepPause;
    const float speed = moving ? mDragDistance / mDragTime : 0.0f;
    const auto limit = [last](int32_t n) {
        // The upper bound goes first: without pages it is -1, and the second line still yields 0.
        n = n > last ? last : n;
        return n < 0 ? 0 : n;
    };
    int32_t n = mCurrPage;
    // Speed is in pixels per second: on a 320 wide swiper, 24 pixels in 0.1 s give 240, above 160,
    // and turn the page although the distance alone would not.
    if (d < -0.5f * w || (moving && speed < -0.5f * w)) {
        n = limit(n + 1);
    }
    // Tested independently of the first case, so a long drag left ending in a quick flick right
    // goes from page 1 to 2 and back to 1.
    if (d > 0.5f * w || (moving && speed > 0.5f * w)) {
        n = limit(n - 1);
    }
    SetCurrPage(n, true);
    mDragDistance = 0.0f;
    mDragTime = 0.0f;
    mSinceLastStep = 0.0f;
}

void NPGUISwiper::UpdateSelf(float seconds) {
    NPGUIControl::UpdateSelf(seconds);
    const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get();
    // The clocks stand still without a touch inside, so idle time never enters the speed.
    if (hook != nullptr && Within(this, hook->getCatchCtrl())) {
        mSinceLastStep += seconds;
        mDragTime += seconds;
    }
}

// ---- Drawing -------------------------------------------------------------------------------------------

void NPGUISwiper::RenderTail() {
    NPGUIControl::RenderTail();
    const int32_t pages = GetPageCount();
    if (mCurrPageFrame.GetFrame() == nullptr || pages == 0) {
        return;
    }
    const NPRect bounds = mCurrPageFrame.GetFrameBounding();
    const int32_t fw = bounds.right - bounds.left;
    const int32_t fh = bounds.bottom - bounds.top;
    const Client c = GetClient();
    // Centres the row: three frames 16 wide in a 300 wide area starting at 0 run from 126 to 174.
    // The current page's frame sets the cell size for both kinds.
    const int32_t x0 = c.left + (c.Width() - pages * fw) / 2;
    for (int32_t j = 0; j < pages; ++j) {
        const NPRect cell(x0 + j * fw, c.bottom - fh, x0 + (j + 1) * fw, c.bottom);
        DrawFrame(cell, NPColor::White, j == mCurrPage ? mCurrPageFrame : mGrayPageFrame, 0);
    }
}

// ---- Properties ----------------------------------------------------------------------------------------

void NPGUISwiper::LoadXmlProperty(TiXmlNode* node) {
    NPGUIControl::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ImportValue(node, kCurrPageFrameKey, mCurrPageFrame);
    NPXmlHelper::ImportValue(node, kGrayPageFrameKey, mGrayPageFrame);
}

void NPGUISwiper::SaveXmlProperty(TiXmlNode* node) {
    NPGUIControl::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ExportValue(node, kCurrPageFrameKey, mCurrPageFrame);
    NPXmlHelper::ExportValue(node, kGrayPageFrameKey, mGrayPageFrame);
}

bool NPGUISwiper::LoadBinProperty(NPStream* stream) {
    if (!NPGUIControl::LoadBinProperty(stream)) {
        return false;
    }
    if (GetTemplateLink()) {
        return true;
    }
    // Reads in the order SaveBinProperty writes; when the first read fails, the gray frame keeps
    // its value.
    return NPBinHelper::ImportValue(stream, mCurrPageFrame) && NPBinHelper::ImportValue(stream, mGrayPageFrame);
}

void NPGUISwiper::SaveBinProperty(NPStream* stream) {
    NPGUIControl::SaveBinProperty(stream);
    // Matches the test in LoadBinProperty: a linked swiper neither writes nor reads frames, which
    // keeps the stream in step.
    if (GetTemplateLink()) {
        return;
    }
    NPBinHelper::ExportValue(stream, mCurrPageFrame);
    NPBinHelper::ExportValue(stream, mGrayPageFrame);
}

void NPGUISwiper::CloningProperty(NPGUIControl* source) {
    NPGUIControl::CloningProperty(source);
    const auto* swiper = NPDynamicCast<NPGUISwiper>(source);
    if (swiper == nullptr || swiper == this) {
        return;
    }
    mCurrPageFrame = swiper->mCurrPageFrame;
    mGrayPageFrame = swiper->mGrayPageFrame;
}
