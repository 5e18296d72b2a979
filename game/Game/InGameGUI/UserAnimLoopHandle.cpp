#include "UserAnimLoopHandle.h"

#include <memory>

#include "NPGUIControl.h"

namespace HalvornGame {

void UserAnimLoopHandle::Start(NPGUIControl* control) {
    if (control == nullptr || !control->GetAnimData(NPGUIControl::kUserAnim).HasKeys()) {
        return;
    }
    control->SetUserAnimPlay();
    control->GetMoveCtrl()->SetStopHandler(std::make_unique<UserAnimLoopHandle>());
}

void UserAnimLoopHandle::operator()(NPGUIEventArgs& args) {
    Start(args.sender);
}

} // namespace HalvornGame
