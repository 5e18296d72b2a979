#pragma once

#include "DirectlyPopupGUIInterface.h"

class NPGUIControl;

// The pet hatch pop-up's layout: the root panel it pops with, the equip, quit and OK buttons, the
// pet picture, the particle anchor, the owned and not-owned panels, the two details panels (with
// and without a harvest product) and the title.
class PetBornGUIDesign : public HalvornGame::DirectlyPopupGUIInterface {
public:
    NP_DECLARE_RTTI
    static constexpr const char* kLayoutFile = "Layout/PetBorn_new_3.npLayout";

    static NPGUIWindow* CreateInstance();
    // The layout's factory: the page's behaviour class.
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    NPGUIControl* mEquipmentBtn = nullptr;
    NPGUIControl* mQuitBtn = nullptr;
    NPGUIControl* mOkBtn = nullptr;
    NPGUIControl* mLabSkin = nullptr;
    NPGUIControl* mLabAnim = nullptr;
    NPGUIControl* mFirstPanel = nullptr;
    NPGUIControl* mSecondPanel = nullptr;
    NPGUIControl* mNormalPanel = nullptr;
    NPGUIControl* mAdvancePanel = nullptr;
    NPGUIControl* mTitle = nullptr;
};
