#include "RotateGUIInterface.h"

#include "NPGUIControl.h"
#include "NPGUITouchProc.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(RotateGUIInterface, GameGUIWinInterface)

RotateGUIInterface::RotateGUIInterface() = default;

RotateGUIInterface::~RotateGUIInterface() = default;

void RotateGUIInterface::ReqPanelQuit() {
    if (mAnimPanel == nullptr) {
        return;
    }
    mAnimPanel->SetHideAnimPlay();
    if (NPGUITouchProc::sInstance != nullptr) {
        NPGUITouchProc::sInstance->SetAcceptInput(false);
    }
}

} // namespace HalvornGame
