#include "TipMsgGUIImpl.h"

#include "GameGUIWinInterface.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"

#include <algorithm>

namespace HalvornGame {

namespace {
constexpr const char* kLayout = "Layout/TipsForBuying.npLayout";
// Room left between the strip and the controls it keeps clear of, in screen pixels.
constexpr int32_t kFootControlGap = 8;
// The rows of buttons the strip climbs over at most, from the foot up.
constexpr int kFootRowsPassed = 3;

bool Overlap(const NPRect& a, const NPRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const NPGUIControl* control, const NPGUIControl* ancestor) {
    for (; control != nullptr; control = control->GetParent()) {
        if (control == ancestor) {
            return true;
        }
    }
    return false;
}

// The highest top edge of the buttons shown under box that a tap there would reach (a button the
// page over it covers is not its own), lowered to top; the toast's own page is skipped.
void RaiseToButtons(const NPGUIControl* control, const NPGUIControl* toast, const NPRect& box, int32_t& top) {
    for (const NPGUIControl* child : control->GetChildren()) {
        if (child == toast || !child->GetVisible()) {
            continue;
        }
        if (dynamic_cast<const NPGUIButton*>(child) != nullptr) {
            const NPRect r = child->GetRenderRealRTAbs();
            if (Overlap(r, box) && r.top < top && NPGUIDesktop::sInstance != nullptr) {
                const NPVector2 centre((static_cast<float>(r.left) + static_cast<float>(r.right)) / 2.0f,
                                       (static_cast<float>(std::max(r.top, box.top)) +
                                        static_cast<float>(std::min(r.bottom, box.bottom))) / 2.0f);
                if (Inside(NPGUIDesktop::sInstance->GetControlAtPosition(centre), child)) {
                    top = r.top;
                }
            }
        }
        RaiseToButtons(child, toast, box, top);
    }
}
} // namespace

NP_IMPLEMENT_RTTI(TipMsgGUIImpl, NPGUIWindow)

NPGUIWindow* TipMsgGUIImpl::Create() {
    return new TipMsgGUIImpl();
}

NPGUIWindow* TipMsgGUIImpl::CreateInstance() {
    NPGUIWindow* page = GameGUIWinInterface::LoadPage(kLayout, &Create, "TipMsgGUIImpl");
    if (page != nullptr) {
        page->SetAlwaysTop(true);
    }
    return page;
}

void TipMsgGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mStrip = RecChildByName("pan_TopTip");
    mText = NPDynamicCast<NPGUILabel>(RecChildByName("LB_Cost"));
    mRunPlace = RecChildByName("pan_RunTipPlace");
    if (mStrip != nullptr) {
        mMenuPoint = mStrip->GetRenderPT();
    }
}

void TipMsgGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    const auto* anim = dynamic_cast<const NPGUIAnimationEventArgs*>(&args);
    if (args.sender != mStrip || mStrip == nullptr || anim == nullptr) {
        return;
    }
    if (anim->eventType == NPGUIEventType::Show) {
        mCounting = true;
    } else if (anim->eventType == NPGUIEventType::Hide) {
        Hide(false);
    }
}

void TipMsgGUIImpl::Update(float seconds) {
    NPGUIWindow::Update(seconds);
    if (!mCounting) {
        return;
    }
    mSecondsLeft -= seconds;
    if (mSecondsLeft > 0.0f) {
        return;
    }
    mCounting = false;
    // A strip without a hide animation raises no end of one: the page goes at once.
    if (mStrip == nullptr || !mStrip->GetAnimData(kHideAnim).HasKeys()) {
        Hide(false);
        return;
    }
    mStrip->SetHideAnimPlay();
}

void TipMsgGUIImpl::End() {
    mCounting = false;
    mSecondsLeft = 0.0f;
    Hide(false);
}

void TipMsgGUIImpl::KeepClearOfFootButtons() {
    // Some pages keep their own buttons along the foot (the mailbox's Take all, a pet's Harvest, the
    // hall's starts): the strip stands just above them, so that what the toast tells of stays in
    // reach while it shows.
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (desktop == nullptr || mStrip == nullptr) {
        return;
    }
    const NPRect place = mStrip->GetRenderRealRTAbs();
    const int32_t height = place.bottom - place.top;
    // Raised above one row of buttons, the strip may meet the row above it (the hall's invitation
    // over its starts): it goes on up until it meets none.
    NPRect box = place;
    for (int rows = 0; rows < kFootRowsPassed; ++rows) {
        int32_t top = box.bottom;
        RaiseToButtons(desktop, this, box, top);
        if (top >= box.bottom) {
            break;
        }
        box.top = top - kFootControlGap - height;
        box.bottom = box.top + height;
    }
    if (box.top >= place.top || box.top < 0) {
        return;
    }
    const auto rise = static_cast<float>(place.top - box.top);
    mStrip->SetRenderPT(NPGUIUnitVec2(mMenuPoint.x, NPGUIUnit(mMenuPoint.y.scale, mMenuPoint.y.offset - rise)));
}

void TipMsgGUIImpl::ShowTips(const std::string& text, float seconds) {
    mSecondsLeft = seconds;
    mCounting = false;
    if (mText != nullptr) {
        mText->SetTextA(text);
    }
    // The menus' pages have their titles, tabs and first rows at the top and nothing along the
    // foot; a run has its buttons along the foot and nothing below its top bar.
    if (mStrip != nullptr) {
        const bool inMenu = MainMenuGUIComp::LiveState() != MAIN_MENU_STATE_NONE;
        mStrip->SetRenderPT(inMenu || mRunPlace == nullptr ? mMenuPoint : mRunPlace->GetRenderPT());
        if (inMenu) {
            KeepClearOfFootButtons();
        }
    }
    BringToFront();
    Show(false);
    // Without a show animation no end of one comes to start the count.
    if (mStrip == nullptr || !mStrip->GetAnimData(kShowAnim).HasKeys()) {
        mCounting = true;
        return;
    }
    // Hidden at once so that the show animation plays again for a toast already on screen.
    mStrip->Hide(false);
    mStrip->SetShowAnimPlay();
}

} // namespace HalvornGame
