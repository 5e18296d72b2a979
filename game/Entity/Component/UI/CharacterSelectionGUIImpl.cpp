/*
 * Gives the role page its behaviour: most calls pass straight to the selection list, while the
 * skill overlay is handled here. Showing a role's skills prepares its picture, then shows the
 * overlay and that role's panel. The overlay's close button reverses this and asks for the in-game
 * textures to be released. The list and the overlay do not depend on each other.
 */
#include "CharacterSelectionGUIImpl.h"

#include <string>

#include "ActorAssistant.h"
#include "GameStrDef.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUIPanel.h"
#include "ResManager.h"
#include "SelectionListItem.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(CharacterSelectionGUIImpl, CharacterSelectionGUIDesign)

CharacterSelectionGUIImpl::CharacterSelectionGUIImpl()
    : CharacterSelectionGUIDesign(CharacterListItem::RoleKind()) {}

CharacterSelectionGUIImpl::~CharacterSelectionGUIImpl() {
    ClearOwner();
}

void CharacterSelectionGUIImpl::OnHide(NPGUIEventArgs& args) {
    CharacterSelectionGUIDesign::OnHide(args);
    GetList().OnHide();
}

bool CharacterSelectionGUIImpl::OnPageButton(NPGUIControl* sender) {
    // The null test matters when the layout has no close button: a null sender would otherwise
    // equal the unbound member and count as a click on it.
    if (sender == nullptr || sender != mBtnSkHide) {
        return false;
    }
    HideAllSkillPanels();
    if (mPanSkill != nullptr) {
        mPanSkill->Hide(true);
    }
    // The skill previews were the only in-game pictures the menu had drawn.
    if (ResManager::self != nullptr) {
        ResManager::self->ReqReleaseInGameTextures();
    }
    return true;
}

void CharacterSelectionGUIImpl::RefreshRole(uint16_t role) {
    GetList().RefreshItem(role);
}

void CharacterSelectionGUIImpl::ReqShowSkillPanel(uint16_t role) {
    const uint32_t type = role;
    NPGUIPanel* panel = GetSkillPanel(type);
    // Roles outside 2 to 9 have no panel, so the request ends here before the overlay is shown
    // empty.
    if (panel == nullptr || mPanSkill == nullptr) {
        return;
    }
    if (NPGUIControl* picture = panel->RecChildByName("Active_Picture")) {
        // Hidden and shown again so that the fresh preview starts from its first key.
        picture->Hide(true);
        // The action name is built from the role: role 3 gives "charactor3" followed by the
        // resource suffix.
        ActorAssistant::SetGUICtrlShowAnim(
            picture, ActorAssistant::CreateGUIActorRef(GameStrDef::UI_CHARACTOR_GUIDE_PATH,
                                                       std::string("charactor") + std::to_string(role) +
                                                           GameStrDef::RES_ACTION_SUFFIX,
                                                       "Action", NPGUIEventType::Show, true));
        picture->Show(true);
    }
    // The overlay and the role's panel are shown separately, which is why the close button has to
    // hide both.
    mPanSkill->Show(true);
    panel->Show(true);
}

void CharacterSelectionGUIImpl::RefreshCharacterSelectInfo() {
    GetList().RefreshSelectInfo();
}

void CharacterSelectionGUIImpl::InitSelectionList() {
    GetList().InitSelectionList();
}

void CharacterSelectionGUIImpl::ReqPurchaseSuccess(uint16_t role) {
    GetList().ReqPurchaseSuccess(role);
}

void CharacterSelectionGUIImpl::ReqHide() {
    GetList().ReqHide();
}

} // namespace HalvornGame
