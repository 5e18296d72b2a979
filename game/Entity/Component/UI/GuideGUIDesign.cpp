/*
 * Builds the hall guide's page and binds the controls its behaviour class works with.
 * CreateInstance loads the layout and hands over Create as the maker of the page object;
 * OnLoadChildren then looks the controls up by name and keeps the pointers. A control that the
 * layout lacks leaves its pointer null, so code that uses one has to test it first.
 */
#include "GuideGUIDesign.h"

#include <string>

#include "GuideGUIImpl.h"
#include "NPGUIButton.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"

NP_IMPLEMENT_RTTI(GuideGUIDesign, HalvornGame::GameGUIWinInterface)

namespace {

// The two invitation panels hold controls of the same names: each is looked up in its own panel.
template <class Control> Control* GuideBind(const NPGUIControl* parent, const std::string& name) {
    // A null parent gives null, so a missing invitation panel leaves its own controls unbound
    // instead of failing. A control of the right name but another class gives null as well.
    return parent != nullptr ? NPDynamicCast<Control>(parent->RecChildByName(name)) : nullptr;
}

} // namespace

void GuideGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    m_PicMask = GuideBind<NPGUIPicture>(this, "pic_Mask");
    m_StartGamePanel = GuideBind<NPGUIPanel>(this, "startGamePanel");
    m_GotoMailPanel = GuideBind<NPGUIPanel>(this, "gotoMailPanel");
    m_ReceiveHeartPanel = GuideBind<NPGUIPanel>(this, "receiveHeartPanel");
    m_HeartIntroPanel = GuideBind<NPGUIPanel>(this, "heartIntroPanel");
    m_LevelUpPanel = GuideBind<NPGUIPanel>(this, "levelUpPanel");
    m_GiveHeartPanel = GuideBind<NPGUIPanel>(this, "giveHeartPanel");
    m_InviteFriendPanel = GuideBind<NPGUIPanel>(this, "inviteFriendPanel");
    m_UseToolPanel = GuideBind<NPGUIPanel>(this, "UseToolPanel");
    m_ForceInvitePanel = GuideBind<NPGUIPanel>(this, "Forceinvite");
    m_GamePlayButton = GuideBind<NPGUIButton>(this, "GamePlayButton1");
    m_HeartIntroButton = GuideBind<NPGUIButton>(this, "btn_Heart_Intro");
    m_ReturnToHallButton = GuideBind<NPGUIButton>(this, "ReturnToHall");
    m_GiveHeartOkButton = GuideBind<NPGUIButton>(this, "btn_give_Heart_ok");
    m_GotoMailButton = GuideBind<NPGUIButton>(this, "gotoMailButton");
    m_ReceiveHeartButton = GuideBind<NPGUIButton>(this, "receiveHeartButton");
    m_LevelUpButton = GuideBind<NPGUIButton>(this, "levelUpButton");
    m_PurchasePropsButton = GuideBind<NPGUIButton>(this, "purchasePropsButton");
    // From here on the search starts in a panel, so both panels must already be bound above. Names
    // such as btn_goto_invite and Btn_cancel occur in both; a search from the page could not tell
    // the two buttons apart.
    m_InviteTitle = GuideBind<NPGUILabelCondition>(m_InviteFriendPanel, "labc_title");
    m_InviteTitle1 = GuideBind<NPGUILabelCondition>(m_InviteFriendPanel, "labc_title1");
    m_InviteConfirm = GuideBind<NPGUIPictureCondition>(m_InviteFriendPanel, "pic_confirm");
    m_InviteGoButton = GuideBind<NPGUIButton>(m_InviteFriendPanel, "btn_goto_invite");
    m_InviteCancelButton = GuideBind<NPGUIButton>(m_InviteFriendPanel, "Btn_cancel");
    m_ForceInviteConfirm = GuideBind<NPGUIPictureCondition>(m_ForceInvitePanel, "pic_confirm");
    m_ForceInviteGoButton = GuideBind<NPGUIButton>(m_ForceInvitePanel, "btn_goto_invite");
    m_ForceInviteCancelButton = GuideBind<NPGUIButton>(m_ForceInvitePanel, "Btn_cancel");
}

NPGUIWindow* GuideGUIDesign::CreateInstance() {
    NPGUIWindow* page = LoadOrBarePage(kLayoutFile, &Create);
    // Only a show operation brings a hint up. The flag alone: a hide handler would report a hint
    // closed that never showed, and the hall would move on to its next hint at once.
    auto* guide = NPDynamicCast<GuideGUIDesign>(page);
    if (guide != nullptr && guide->GetVisible()) {
        guide->SetVisibleDirectly(false);
    }
    return page;
}

NPGUIWindow* GuideGUIDesign::Create() {
    // The object has to be the behaviour class: GuideGUIImpl::Get and Find cast the page to it and
    // would give null for a plain design object.
    return new HalvornGame::GuideGUIImpl();
}
