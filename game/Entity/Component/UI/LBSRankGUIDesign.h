#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUIControl;
class NPGUILabel;
class NPGUIListBoxCol;
class NPGUIPanel;
class NPGUITabPage;
class NPGUIToggle;

// The nearby ranking's looks: the controls of its layout, bound by name.
// A design class is only ever built as its behaviour class, which defines Create.
class LBSRankGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/LBSRanking_new_3.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    LBSRankGUIDesign() = default;

    NPGUIButton* m_BtnBack = nullptr;
    NPGUIButton* m_BtnOption = nullptr;
    NPGUIPanel* m_PanLittlePlayer = nullptr;
    NPGUIListBoxCol* m_NormalList = nullptr;
    NPGUIListBoxCol* m_AdvanceList = nullptr;
    NPGUIButton* m_BtnOBack = nullptr;
    NPGUIButton* m_BtnOClearPos = nullptr;
    NPGUIButton* m_BtnOMsg = nullptr;
    NPGUIPanel* m_PanOption = nullptr;
    NPGUIControl* m_BlackCover = nullptr;
    NPGUIPanel* m_PanRank = nullptr;
    NPGUIPanel* m_PanMessage = nullptr;
    NPGUIListBoxCol* m_MsgList = nullptr;
    NPGUIButton* m_BtnMsgBack = nullptr;
    NPGUIButton* m_BtnMsgEmpty = nullptr;
    NPGUILabel* m_LabMesCount = nullptr;
    NPGUILabel* m_LabMesCount2 = nullptr;
    NPGUIToggle* m_TgAll = nullptr;
    NPGUIToggle* m_TgMale = nullptr;
    NPGUIToggle* m_TgFemale = nullptr;
    NPGUILabel* m_LabNoMail = nullptr;
    NPGUIPanel* m_ClassicPanel = nullptr;
    NPGUIPanel* m_AdvancePanel = nullptr;
    NPGUITabPage* m_NormalTab = nullptr;
    NPGUITabPage* m_AdvanceTab = nullptr;
    NPGUIPanel* m_LockRankPanel = nullptr;
};
