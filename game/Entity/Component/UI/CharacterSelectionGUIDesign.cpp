/*
 * Binds the role page's named layout controls to members and keeps the skill panels in a map keyed
 * by role. Loading fills the map, and the lookup and the common hide both work from it.
 */
#include "CharacterSelectionGUIDesign.h"

#include <string>

#include "CharacterSelectionGUIImpl.h"
#include "NPGUIButton.h"
#include "NPGUIPanel.h"

NP_IMPLEMENT_RTTI(CharacterSelectionGUIDesign, HalvornGame::SelectionListWindow)

NPGUIWindow* CharacterSelectionGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* CharacterSelectionGUIDesign::Create() {
    return new HalvornGame::CharacterSelectionGUIImpl();
}

CharacterSelectionGUIDesign::CharacterSelectionGUIDesign(const HalvornGame::SelectionKind& kind)
    : SelectionListWindow(kind) {}

CharacterSelectionGUIDesign::~CharacterSelectionGUIDesign() = default;

void CharacterSelectionGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    mPanSkill = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Skill"));
    mBtnSkHide = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_SkHide"));
    mSkillPanels.clear();
    for (uint16_t role = kFirstSkillRole; role <= kLastSkillRole; ++role) {
        // Role 2 looks for "Pan_Role2", role 9 for "Pan_Role9". A panel the layout lacks is stored
        // as null, so readers of the map must test the pointer as well as the key.
        mSkillPanels[role] = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Role" + std::to_string(role)));
    }
    SelectionListWindow::OnLoadChildren(args);
}

NPGUIPanel* CharacterSelectionGUIDesign::GetSkillPanel(const uint32_t& role) const {
    // Checked before narrowing: 65538 cut to 16 bits would be 2 and would find another role's
    // panel.
    const auto found = role <= 0xFFFFu ? mSkillPanels.find(static_cast<uint16_t>(role)) : mSkillPanels.end();
    return found != mSkillPanels.end() ? found->second : nullptr;
}

void CharacterSelectionGUIDesign::HideAllSkillPanels() {
    for (const auto& [role, panel] : mSkillPanels) {
        if (panel != nullptr) {
            panel->Hide(true);
        }
    }
}
