#include "UserAnimLoopHandle.h"

#include <memory>

#include "NPGUIControl.h"

namespace HalvornGame {

void UserAnimLoopHandle::Start(NPGUIControl* control) {
    if (control == nullptr || !control->GetAnimData(NPGUIControl::kUserAnim).HasKeys()) {
        return;
    }
    // The handler of the pass that ends (the one running now, as a rule) serves the next pass:
    // a fresh one per pass would cost an allocation every pass of a blinking icon.
    std::unique_ptr<NPGUIEventHandler> handler;
    if (dynamic_cast<UserAnimLoopHandle*>(control->GetMoveCtrl()->GetStopHandler()) != nullptr) {
        handler = control->GetMoveCtrl()->TakeStopHandler();
    } else {
        handler = std::make_unique<UserAnimLoopHandle>();
    }
    control->SetUserAnimPlay();
    control->GetMoveCtrl()->SetStopHandler(std::move(handler));
}

void UserAnimLoopHandle::operator()(NPGUIEventArgs& args) {
    Start(args.sender);
}

} // namespace HalvornGame
