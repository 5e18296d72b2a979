#include "DirectlyPopupGUIInterface.h"

#include "NPGUIControl.h"
#include "NPGUIEvent.h"
#include "NPGUITouchProc.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(DirectlyPopupGUIInterface, GameGUIWinInterface)

DirectlyPopupGUIInterface::DirectlyPopupGUIInterface() = default;

DirectlyPopupGUIInterface::~DirectlyPopupGUIInterface() = default;

void DirectlyPopupGUIInterface::OnShow(NPGUIEventArgs& args) {
    NPGUIWindow::OnShow(args);
    PlayPanelAnim(mAnimRootPanel, true);
}

void DirectlyPopupGUIInterface::OnEventAnimStop(NPGUIEventArgs& args) {
    if (mAnimRootPanel == nullptr || args.sender != mAnimRootPanel) {
        return;
    }
    const uint32_t animation = static_cast<NPGUIAnimationEventArgs&>(args).eventType;
    if (animation == NPGUIEventType::Show) {
        SetTouchInput(true);
    } else if (animation == NPGUIEventType::Hide) {
        SetTouchInput(true);
        Hide(true);
    }
}

void DirectlyPopupGUIInterface::ReqHide() {
    PlayPanelAnim(mAnimRootPanel, false);
}

} // namespace HalvornGame
