/*
 * Connects the nearby page's layout to its member pointers and creates the page. OnLoadChildren
 * runs the base loading first and then searches each control by its layout name. The handlers in
 * LBSRankGUIImpl compare an event's sender with these pointers, so a renamed control in the layout
 * stops being recognised.
 */
#include "LBSRankGUIDesign.h"

#include "LBSRankGUIImpl.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUITabPage.h"
#include "NPGUIToggle.h"

NP_IMPLEMENT_RTTI(LBSRankGUIDesign, HalvornGame::GameGUIWinInterface)

namespace {

// The slot's type decides the cast. A missing child or one of another type leaves the slot null,
// which the page's code has to allow for.
template <class Control> void NearbyBind(const NPGUIControl* parent, const char* name, Control*& slot) {
    slot = NPDynamicCast<Control>(parent->RecChildByName(name));
}

} // namespace

void LBSRankGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    NearbyBind(this, "Btn_Back", m_BtnBack);
    NearbyBind(this, "Btn_Option", m_BtnOption);
    NearbyBind(this, "PanLittlePlayer", m_PanLittlePlayer);
    NearbyBind(this, "normalRankListBox", m_NormalList);
    NearbyBind(this, "advanceRankListBox", m_AdvanceList);
    NearbyBind(this, "Btn_OBack", m_BtnOBack);
    NearbyBind(this, "Btn_OClearPos", m_BtnOClearPos);
    NearbyBind(this, "Btn_OMsg", m_BtnOMsg);
    NearbyBind(this, "Pan_MOption", m_PanOption);
    // Kept as a plain control, so it needs no cast and may be of whatever control type the layout
    // uses.
    m_BlackCover = RecChildByName("pic_BlackCover");
    NearbyBind(this, "Pan_MRank", m_PanRank);
    NearbyBind(this, "Pan_Message", m_PanMessage);
    NearbyBind(this, "msgListBox", m_MsgList);
    NearbyBind(this, "Btn_Msg_Back", m_BtnMsgBack);
    NearbyBind(this, "Btn_Msg_Empty", m_BtnMsgEmpty);
    NearbyBind(this, "lab_Mes_count", m_LabMesCount);
    NearbyBind(this, "lab_Mes_count2", m_LabMesCount2);
    NearbyBind(this, "TG_All", m_TgAll);
    NearbyBind(this, "TG_Male", m_TgMale);
    NearbyBind(this, "TG_Female", m_TgFemale);
    NearbyBind(this, "lab_nomail", m_LabNoMail);
    NearbyBind(this, "Classic1_Panel", m_ClassicPanel);
    NearbyBind(this, "Advance1_Panel", m_AdvancePanel);
    NearbyBind(this, "NormalTabPage", m_NormalTab);
    NearbyBind(this, "AdvanceTabPage", m_AdvanceTab);
    NearbyBind(this, "LockRank_Panel", m_LockRankPanel);
}

NPGUIWindow* LBSRankGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* LBSRankGUIDesign::Create() {
    // Builds the behaviour class, not this one, so that the loaded page has its event handlers.
    return new HalvornGame::LBSRankGUIImpl();
}
