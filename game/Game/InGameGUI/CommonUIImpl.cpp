/*
 * Turns the common panel's button clicks and the end of its lose animation into game actions:
 * going on with the run, or loading the login world. The design class binds the controls, and the
 * handlers here tell them apart by comparing the event's sender with those pointers.
 */
#include "CommonUIImpl.h"

#include "Game.h"
#include "WorldLoader.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(CommonUIImpl, ::CommonUIDesign)

void CommonUIImpl::LeaveForLogin() {
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        Game::self->GetWorldLoader()->Load(LOAD_LOGIN, true);
    }
}

void CommonUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    CommonUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    // A null sender would otherwise equal a button pointer that is still null.
    if (sender == nullptr) {
        return;
    }
    if (sender == mContinueBtn) {
        if (Game::self != nullptr) {
            Game::self->Resume();
        }
        if (mPausePanel != nullptr) {
            mPausePanel->Hide(false);
        }
    } else if (sender == mExitBtn) {
        if (mPausePanel != nullptr) {
            mPausePanel->Hide(false);
        }
        // The loader only switches worlds on frames that are not paused.
        if (Game::self != nullptr) {
            Game::self->Resume();
        }
        LeaveForLogin();
    }
}

void CommonUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    CommonUIDesign::OnEventAnimStop(args);
    if (args.sender == nullptr || args.sender != mLoseLoop) {
        return;
    }
    LeaveForLogin();
    // The sender test above has already shown that mLoseLoop is not null.
    mLoseLoop->Hide(false);
}

} // namespace HalvornGame

NPGUIWindow* CommonUIDesign::Create() {
    return new HalvornGame::CommonUIImpl();
}
