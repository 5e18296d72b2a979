#pragma once

#include "DirectlyPopupGUIInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUILabelCondition;
class NPGUIListBoxRow;
class NPGUIPanel;

// The currency exchange pop-up's looks: its layout, the root panel it pops up with and the
// controls its behaviour reaches by name. A control the layout lacks stays null. A design class
// is only ever built as its behaviour class, which defines Create.
class PurchaseGUIDesign : public HalvornGame::DirectlyPopupGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Purchase_new_3.npLayout";

    // Adds the page from its layout to the desktop (bare when the content lacks it).
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    PurchaseGUIDesign() = default;

    NPGUIListBoxRow* mListBox = nullptr;
    NPGUIButton* mBtnClose = nullptr;
    NPGUIPanel* mPanMain = nullptr;
    NPGUILabel* mLabTitle = nullptr;
    NPGUILabelCondition* mTitleCondition = nullptr;
};
