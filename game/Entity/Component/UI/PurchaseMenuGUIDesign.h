#pragma once

#include "RotateGUIInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;

// The pre-run preparation page's looks: its layout, the turning panel that carries the page's
// content and the controls its behaviour reaches by name. A control the layout lacks stays null. A
// design class is only ever built as its behaviour class, which defines Create.
class PurchaseMenuGUIDesign : public HalvornGame::RotateGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PlayerInfo_new_4.npLayout";
    // The panel whose show and hide animations are the page's entrance and exit.
    static constexpr const char* kAnimPanelName = "pan_Prepare";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    PurchaseMenuGUIDesign() = default;

    NPGUIPanel* mPanPrepare = nullptr;
    NPGUIButton* mBtnStart = nullptr;
    NPGUIButton* mBtnBack = nullptr;
    NPGUIButton* mBtnPoints = nullptr;
    NPGUILabel* mLabLuckyCharm = nullptr;
    // Flies over the whole page, so it is not inside the turning panel.
    NPGUIPicture* mPicHeart = nullptr;
};
