/*
 * Drives a page's pop-up animation: OnShow and ReqHide start the root panel's show or hide
 * animation, and OnEventAnimStop finishes the job when that panel reports its end.
 * BindAnimRootPanel decides beforehand whether there is a panel to animate.
 */
#include "DirectlyPopupGUIInterface.h"

#include "NPGUIActorKeyData.h"
#include "NPGUIControl.h"
#include "NPGUIEvent.h"
#include "NPGUITouchProc.h"
#include "r3aLog.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(DirectlyPopupGUIInterface, GameGUIWinInterface)

DirectlyPopupGUIInterface::DirectlyPopupGUIInterface() = default;

DirectlyPopupGUIInterface::~DirectlyPopupGUIInterface() = default;

void DirectlyPopupGUIInterface::OnShow(NPGUIEventArgs& args) {
    NPGUIWindow::OnShow(args);
    PlayPanelAnim(mAnimRootPanel, true);
}

void DirectlyPopupGUIInterface::OnEventAnimStop(NPGUIEventArgs& args) {
    // Stops reported by other controls are ignored, since only the root panel's end may give touch
    // input back or hide the page.
    if (mAnimRootPanel == nullptr || args.sender != mAnimRootPanel) {
        return;
    }
    const uint32_t animation = static_cast<NPGUIAnimationEventArgs&>(args).eventType;
    if (animation == NPGUIEventType::Show) {
        SetTouchInput(true);
    } else if (animation == NPGUIEventType::Hide) {
        SetTouchInput(true);
        // The page hides only now; hiding it in ReqHide would cut the animation off.
        Hide(true);
    }
}

bool DirectlyPopupGUIInterface::BindAnimRootPanel(NPGUIControl* panel) {
    const bool animated = panel != nullptr && panel->GetAnimData(NPGUIControl::kShowAnim).HasKeys() &&
                          panel->GetAnimData(NPGUIControl::kHideAnim).HasKeys();
    if (panel != nullptr && !animated) {
        r3aLog("%s: panel %s has no show and hide animation; the page pops without one", GetName().c_str(),
               panel->GetName().c_str());
    }
    mAnimRootPanel = animated ? panel : nullptr;
    return animated;
}

void DirectlyPopupGUIInterface::ReqHide() {
    PlayPanelAnim(mAnimRootPanel, false);
}

} // namespace HalvornGame
