/*
 * Connects the page's member pointers to the layout's controls by name and supplies the function
 * that builds the page. A bare page has no such controls, which is why the behaviour class tests
 * these pointers before it calls through them.
 */
#include "WeekRankUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPictureCondition.h"
#include "NPGUITabPage.h"
#include "WeekRankUIImpl.h"

NP_IMPLEMENT_RTTI(WeekRankUIDesign, HalvornGame::ParticleGUIInterface)

namespace {

// The control type is deduced from the member passed as slot, so changing a member's type in the
// header also changes the cast made here. The name must match the layout's spelling exactly.
template <class Control> void WeekBind(const NPGUIControl* parent, const char* name, Control*& slot) {
    slot = NPDynamicCast<Control>(parent->RecChildByName(name));
}

} // namespace

void WeekRankUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    WeekBind(this, "BeamAnimationLabel", m_BeamLabel);
    WeekBind(this, "normalRankListBox", m_NormalList);
    WeekBind(this, "advanceRankListBox", m_AdvanceList);
    WeekBind(this, "btn_close", m_BtnClose);
    WeekBind(this, "panel_main", m_PanelMain);
    WeekBind(this, "panel_medal", m_PanelMedal);
    WeekBind(this, "pic_medal", m_PicMedal);
    WeekBind(this, "lab_medal", m_LabMedal);
    WeekBind(this, "Champion_PictureCondition", m_Champion);
    WeekBind(this, "ButtonPanel", m_ButtonPanel);
    WeekBind(this, "ButtonPanelAlone", m_ButtonPanelAlone);
    WeekBind(this, "btn_Receive", m_BtnReceive);
    WeekBind(this, "btn_Receive2", m_BtnReceive2);
    WeekBind(this, "btn_Share", m_BtnShare);
    WeekBind(this, "picc_share", m_PiccShare);
    WeekBind(this, "Classic1_Panel", m_ClassicPanel);
    WeekBind(this, "Advance1_Panel", m_AdvancePanel);
    WeekBind(this, "NormalTabPage", m_NormalTab);
    WeekBind(this, "AdvanceTabPage", m_AdvanceTab);
    WeekBind(this, "LockRank_Panel", m_LockRankPanel);
    WeekBind(this, "NormalEmpty_labc", m_NormalEmpty);
    WeekBind(this, "AdvanceEmpty_labc", m_AdvanceEmpty);
    SetAnchor(m_BeamLabel);
}

NPGUIWindow* WeekRankUIDesign::CreateInstance() {
    // Create goes along as the builder, so the window that carries the layout is a WeekRankUIImpl
    // and the virtual handlers of that class receive its events.
    return LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* WeekRankUIDesign::Create() {
    return new HalvornGame::WeekRankUIImpl();
}
