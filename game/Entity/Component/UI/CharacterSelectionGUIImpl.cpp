#include "CharacterSelectionGUIImpl.h"

#include <string>

#include "EntityEvent.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIPanel.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(CharacterSelectionGUIImpl, GameGUIWinInterface)

namespace {

const SelectionKind kRoleKind{"RoleSelectList",
                              "pan_buyInfo",
                              "pan_upInfo",
                              "Name_Role",
                              "PicCon_Role",
                              "PB_level",
                              "pan_PBLevel",
                              "TEXT_More_Roles",
                              9,
                              6000,
                              MENU_DIRECT_CHARACTER_SELECTION,
                              EVENT_ROLE_COUNTDOWN_ENDED,
                              false};

NPGUIWindow* NewCharacterSelectionGUIImpl() {
    return new CharacterSelectionGUIImpl();
}

} // namespace

NPGUIWindow* CharacterSelectionGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &NewCharacterSelectionGUIImpl);
}

CharacterSelectionGUIImpl::CharacterSelectionGUIImpl() : mList(*this, kRoleKind) {}

CharacterSelectionGUIImpl::~CharacterSelectionGUIImpl() {
    ClearOwner();
}

void CharacterSelectionGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnLoadChildren(args);
    mBtnHide = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Hide"));
    mBtnSkHide = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_SkHide"));
    mPanSkill = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Skill"));
    mLoaded = true;
    mList.Bind();
}

void CharacterSelectionGUIImpl::OnEventShow(NPGUIEventArgs& args) {
    if (mLoaded) {
        mList.OnShow();
    }
    GameGUIWinInterface::OnEventShow(args);
}

void CharacterSelectionGUIImpl::Update(float seconds) {
    GameGUIWinInterface::Update(seconds);
    if (mLoaded && GetVisible()) {
        mList.UpdateCDState();
    }
}

void CharacterSelectionGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventListBoxItemShow(args);
    mList.FillEntry(NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2)));
}

void CharacterSelectionGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventMouseClick(args);
    // Buttons answer through their own click event.
    if (NPDynamicCast<NPGUIButton>(args.sender) == nullptr) {
        mList.OnClick(args.sender);
    }
}

void CharacterSelectionGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventButtonClick(args);
    if (args.sender == nullptr) {
        return;
    }
    if (args.sender == mBtnHide) {
        mList.SendSelection();
    } else if (args.sender == mBtnSkHide) {
        for (uint32_t role = 2; role <= 9; ++role) {
            SetVisibleNow(RecChildByName("Pan_Role" + std::to_string(role)), false);
        }
        if (mPanSkill != nullptr) {
            mPanSkill->Hide(true);
        }
    } else {
        mList.OnClick(args.sender);
    }
}

void CharacterSelectionGUIImpl::RefreshRole(uint16_t role) {
    mList.RefreshItem(role);
}

void CharacterSelectionGUIImpl::ReqShowSkillPanel(uint16_t role) {
    NPGUIControl* panel = RecChildByName("Pan_Role" + std::to_string(role));
    if (panel == nullptr || mPanSkill == nullptr) {
        return;
    }
    mPanSkill->Show(true);
    panel->Show(true);
}

void CharacterSelectionGUIImpl::RefreshCharacterSelectInfo() {
    mList.RefreshSelectInfo();
}

void CharacterSelectionGUIImpl::InitSelectionList() {
    mList.InitSelectionList();
}

void CharacterSelectionGUIImpl::ReqPurchaseSuccess(uint16_t role) {
    mList.ReqPurchaseSuccess(role);
}

void CharacterSelectionGUIImpl::ReqHide() {
    mList.ReqHide();
}

} // namespace HalvornGame
