#pragma once

#include "ParticleGUIInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUILabelCondition;
class NPGUIListBoxCol;
class NPGUIPanel;
class NPGUIPictureCondition;
class NPGUITabPage;

// The weekly ranking's looks: the controls of its layout, bound by name.
// A design class is only ever built as its behaviour class, which defines Create.
class WeekRankUIDesign : public HalvornGame::ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/WeekRanking_new_3.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    WeekRankUIDesign() = default;

    NPGUILabel* m_BeamLabel = nullptr;
    NPGUIListBoxCol* m_NormalList = nullptr;
    NPGUIListBoxCol* m_AdvanceList = nullptr;
    NPGUIButton* m_BtnClose = nullptr;
    NPGUIPanel* m_PanelMain = nullptr;
    NPGUIPanel* m_PanelMedal = nullptr;
    NPGUIPictureCondition* m_PicMedal = nullptr;
    NPGUILabel* m_LabMedal = nullptr;
    NPGUIPictureCondition* m_Champion = nullptr;
    NPGUIPanel* m_ButtonPanel = nullptr;
    NPGUIPanel* m_ButtonPanelAlone = nullptr;
    NPGUIButton* m_BtnReceive = nullptr;
    NPGUIButton* m_BtnReceive2 = nullptr;
    NPGUIButton* m_BtnShare = nullptr;
    NPGUIPictureCondition* m_PiccShare = nullptr;
    NPGUIPanel* m_ClassicPanel = nullptr;
    NPGUIPanel* m_AdvancePanel = nullptr;
    NPGUITabPage* m_NormalTab = nullptr;
    NPGUITabPage* m_AdvanceTab = nullptr;
    NPGUIPanel* m_LockRankPanel = nullptr;
    NPGUILabelCondition* m_NormalEmpty = nullptr;
    NPGUILabelCondition* m_AdvanceEmpty = nullptr;
};
