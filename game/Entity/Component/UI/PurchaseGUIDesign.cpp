/*
 * Builds the currency exchange pop-up from its layout, with Create as the factory, and looks up
 * its controls by name once the children are loaded.
 */
#include "PurchaseGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIPanel.h"

NP_IMPLEMENT_RTTI(PurchaseGUIDesign, HalvornGame::DirectlyPopupGUIInterface)

NPGUIWindow* PurchaseGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void PurchaseGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mListBox = NPDynamicCast<NPGUIListBoxRow>(RecChildByName("listbox"));
    mBtnClose = NPDynamicCast<NPGUIButton>(RecChildByName("btn_close"));
    mPanMain = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_main"));
    mLabTitle = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Title"));
    mTitleCondition = NPDynamicCast<NPGUILabelCondition>(RecChildByName("Title_LabelCondition"));
    // Has to follow the lookups, as it takes the panel found above.
    BindAnimRootPanel(mPanMain);
}
