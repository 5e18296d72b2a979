#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPanel;

// The pet information page's layout: the pet's picture anchor, three bonus lines, the one-button
// panel and the two-button panel with the take and leave-at-home buttons.
class PetInfoGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI
    static constexpr const char* kLayoutFile = "Layout/PetInformation_new_2.npLayout";

    static NPGUIWindow* CreateInstance();
    // The layout's factory: the page's behaviour class.
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    NPGUILabel* mLabSkin = nullptr;
    NPGUILabel* mLines[3] = {nullptr, nullptr, nullptr};
    NPGUIPanel* mOneBtnPanel = nullptr;
    NPGUIButton* mOkBtn = nullptr;
    NPGUIPanel* mTwoBtnPanel = nullptr;
    NPGUIButton* mEquipmentBtn = nullptr;
    NPGUIButton* mUninstallBtn = nullptr;
};
