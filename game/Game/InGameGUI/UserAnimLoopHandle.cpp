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
    std::unique_ptr<UserAnimLoopHandle> handler;
    if (dynamic_cast<UserAnimLoopHandle*>(control->GetMoveCtrl()->GetStopHandler()) != nullptr) {
        handler.reset(static_cast<UserAnimLoopHandle*>(control->GetMoveCtrl()->TakeStopHandler().release()));
    } else {
        handler = std::make_unique<UserAnimLoopHandle>();
    }
    control->SetUserAnimPlay();
    if (handler->mReplaced == nullptr) {
        // The control's own handler, just rebound by the play, waits for the loop's end.
        handler->mReplaced = control->GetMoveCtrl()->TakeStopHandler();
    }
    control->GetMoveCtrl()->SetStopHandler(std::move(handler));
}

void UserAnimLoopHandle::Stop(NPGUIControl* control) {
    if (control == nullptr || !control->GetMoveCtrl()) {
        return;
    }
    auto* loop = dynamic_cast<UserAnimLoopHandle*>(control->GetMoveCtrl()->GetStopHandler());
    if (loop != nullptr && loop->mReplaced != nullptr) {
        control->GetMoveCtrl()->SetStopHandler(std::move(loop->mReplaced));
    }
}

void UserAnimLoopHandle::operator()(NPGUIEventArgs& args) {
    Start(args.sender);
}

} // namespace HalvornGame
