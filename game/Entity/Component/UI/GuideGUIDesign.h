#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabelCondition;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;

// The hall guide's looks: the hint panels of its layout, bound by name.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class GuideGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Hall_NewGuide.npLayout";
    static constexpr int32_t kPanelType = 41;

    // Adds the page from its layout to the desktop, hidden.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    GuideGUIDesign() = default;

    // The hint panels in the order of the guide types 1 to 9, after the start hint.
    static constexpr int32_t kHintPanelCount = 9;

    NPGUIPicture* m_PicMask = nullptr;
    NPGUIPanel* m_StartGamePanel = nullptr;
    NPGUIPanel* m_GotoMailPanel = nullptr;
    NPGUIPanel* m_ReceiveHeartPanel = nullptr;
    NPGUIPanel* m_HeartIntroPanel = nullptr;
    NPGUIPanel* m_LevelUpPanel = nullptr;
    NPGUIPanel* m_GiveHeartPanel = nullptr;
    NPGUIPanel* m_InviteFriendPanel = nullptr;
    NPGUIPanel* m_UseToolPanel = nullptr;
    NPGUIPanel* m_ForceInvitePanel = nullptr;
    NPGUIButton* m_GamePlayButton = nullptr;
    NPGUIButton* m_HeartIntroButton = nullptr;
    NPGUIButton* m_ReturnToHallButton = nullptr;
    NPGUIButton* m_GiveHeartOkButton = nullptr;
    NPGUIButton* m_GotoMailButton = nullptr;
    NPGUIButton* m_ReceiveHeartButton = nullptr;
    NPGUIButton* m_LevelUpButton = nullptr;
    NPGUIButton* m_PurchasePropsButton = nullptr;
    NPGUILabelCondition* m_InviteTitle = nullptr;
    NPGUILabelCondition* m_InviteTitle1 = nullptr;
    NPGUIPictureCondition* m_InviteConfirm = nullptr;
    NPGUIButton* m_InviteGoButton = nullptr;
    NPGUIButton* m_InviteCancelButton = nullptr;
    NPGUIPictureCondition* m_ForceInviteConfirm = nullptr;
    NPGUIButton* m_ForceInviteGoButton = nullptr;
    NPGUIButton* m_ForceInviteCancelButton = nullptr;
};
