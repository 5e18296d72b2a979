/*
 * Plays one panel's show and hide animations and acts when they end: OnShow and ReqPanelQuit start
 * them, and OnEventAnimStop hands each end to its handler, which gives touch input back or posts
 * the menu event.
 */
#include "RotateGUIInterface.h"

#include "EntityEvent.h"
#include "NPGUIControl.h"
#include "NPGUIEvent.h"
#include "RunEventPost.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(RotateGUIInterface, GameGUIWinInterface)

RotateGUIInterface::RotateGUIInterface() = default;

RotateGUIInterface::~RotateGUIInterface() = default;

void RotateGUIInterface::OnShow(NPGUIEventArgs& args) {
    NPGUIWindow::OnShow(args);
    PlayPanelAnim(mAnimPanel, true);
}

void RotateGUIInterface::OnEventAnimStop(NPGUIEventArgs& args) {
    // The pointer check comes before the unchecked cast below: ends sent by other controls, or
    // while no panel is bound, are dropped here.
    if (mAnimPanel == nullptr || args.sender != mAnimPanel) {
        return;
    }
    auto& animation = static_cast<NPGUIAnimationEventArgs&>(args);
    if (animation.eventType == NPGUIEventType::Show) {
        OnRotShowAnimStop(animation);
    } else if (animation.eventType == NPGUIEventType::Hide) {
        OnRotHideAnimStop(animation);
    }
}

void RotateGUIInterface::ReqPanelQuit() {
    PlayPanelAnim(mAnimPanel, false);
}

void RotateGUIInterface::OnRotShowAnimStop(NPGUIAnimationEventArgs& /*args*/) {
    SetTouchInput(true);
}

void RotateGUIInterface::OnRotHideAnimStop(NPGUIAnimationEventArgs& /*args*/) {
    PostToGUIManager(EVENT_CATEGORY_MENU, kEventRotHideDone);
}

} // namespace HalvornGame
