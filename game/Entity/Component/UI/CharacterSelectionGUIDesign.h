#pragma once

#include <cstdint>
#include <map>

#include "SelectionListWindow.h"

class NPGUIButton;
class NPGUIPanel;

// The role selection page's layout: the list and the Done button (bound by the shared list
// window), the skill overlay with its close button and one skill panel per role from 2 to 9.
class CharacterSelectionGUIDesign : public HalvornGame::SelectionListWindow {
public:
    NP_DECLARE_RTTI
    static constexpr const char* kLayoutFile = "Layout/CharacterSelect_new_3.npLayout";
    static constexpr uint16_t kFirstSkillRole = 2;
    static constexpr uint16_t kLastSkillRole = 9;

    static NPGUIWindow* CreateInstance();
    // The layout's factory: the page's behaviour class.
    static NPGUIWindow* Create();

    explicit CharacterSelectionGUIDesign(const HalvornGame::SelectionKind& kind);
    ~CharacterSelectionGUIDesign() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;

    // The role's skill panel, or null.
    NPGUIPanel* GetSkillPanel(const uint32_t& role) const;
    // Every skill panel leaves with its hide animation.
    void HideAllSkillPanels();

protected:
    NPGUIPanel* mPanSkill = nullptr;
    NPGUIButton* mBtnSkHide = nullptr;
    std::map<uint16_t, NPGUIPanel*> mSkillPanels;
};
