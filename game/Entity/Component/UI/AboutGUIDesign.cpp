/*
 * Creates the about page from its layout file and binds its controls by name once the children are
 * loaded; a failed lookup or cast leaves a null that users of the pointers must check.
 */
#include "AboutGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"

NP_IMPLEMENT_RTTI(AboutGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* AboutGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void AboutGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mBtnWeb = NPDynamicCast<NPGUIButton>(RecChildByName("btn_web"));
    mLabName = NPDynamicCast<NPGUILabel>(RecChildByName("lab_name"));
    mLabScore = NPDynamicCast<NPGUILabel>(RecChildByName("lab_score"));
    mBtnStory = NPDynamicCast<NPGUIButton>(RecChildByName("btn_story"));
    mBtnAgreement = NPDynamicCast<NPGUIButton>(RecChildByName("btn_agreement"));
}
