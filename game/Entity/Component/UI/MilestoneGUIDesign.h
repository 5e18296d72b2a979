#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUIEditBox;
class NPGUILabel;
class NPGUIPanel;

// The player card's looks: the controls of its layout, bound by name.
// A design class is only ever built as its behaviour class, which defines Create.
class MilestoneGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PlayersAchievements_new_3.npLayout";
    static constexpr int32_t kPanelType = 17;

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    MilestoneGUIDesign() = default;

    NPGUILabel* m_PlayerName = nullptr;
    NPGUILabel* m_AchieveList = nullptr;
    NPGUILabel* m_PetList = nullptr;
    NPGUIPanel* m_AchieveDetail = nullptr;
    NPGUIEditBox* m_MessageEdit = nullptr;
    NPGUIButton* m_SendButton = nullptr;
    NPGUIButton* m_MaskButton = nullptr;
    NPGUIButton* m_CloseButton = nullptr;
};
