/*
 * Turns clicks on the page's two buttons into calls on the owning component, which is looked up
 * through mOwner at each click.
 */
#include "TutorialStartGUIImpl.h"

#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "TutorialStartUIComp.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(TutorialStartGUIImpl, ::TutorialStartGUIDesign)

TutorialStartGUIImpl::~TutorialStartGUIImpl() {
    ClearOwner();
}

// Null when the page has no owner or the owner is of another type, so callers must check.
TutorialStartUIComp* TutorialStartGUIImpl::Owner() const {
    return dynamic_cast<TutorialStartUIComp*>(mOwner);
}

void TutorialStartGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    TutorialStartGUIDesign::OnEventButtonClick(args);
    TutorialStartUIComp* owner = Owner();
    if (owner == nullptr || args.sender == nullptr) {
        return;
    }
    if (args.sender == mStartButton) {
        owner->StartTutorial();
    } else if (args.sender == mBtnClose) {
        owner->SkipTutorial();
    }
}

} // namespace HalvornGame

// Defined here because building the page needs the complete behaviour class.
NPGUIWindow* TutorialStartGUIDesign::Create() {
    return new HalvornGame::TutorialStartGUIImpl();
}
