#include "MilestoneGUIDesign.h"

#include <string>

#include "MilestoneGUIImpl.h"
#include "NPGUIButton.h"
#include "NPGUIEditBox.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"

NP_IMPLEMENT_RTTI(MilestoneGUIDesign, HalvornGame::GameGUIWinInterface)

namespace {

template <class Control> Control* MilestoneBind(const NPGUIControl* parent, const std::string& name) {
    return NPDynamicCast<Control>(parent->RecChildByName(name));
}

} // namespace

void MilestoneGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    m_PlayerName = MilestoneBind<NPGUILabel>(this, "lab_PlayerName");
    m_AchieveList = MilestoneBind<NPGUILabel>(this, "lab_AchieveList");
    m_PetList = MilestoneBind<NPGUILabel>(this, "lab_PetList");
    m_AchieveDetail = MilestoneBind<NPGUIPanel>(this, "pan_AchieveDetail");
    m_MessageEdit = MilestoneBind<NPGUIEditBox>(this, "edit_Message");
    m_SendButton = MilestoneBind<NPGUIButton>(this, "btn_Send");
    m_MaskButton = MilestoneBind<NPGUIButton>(this, "btn_Mask");
    m_CloseButton = MilestoneBind<NPGUIButton>(this, "btn_Close");
}

NPGUIWindow* MilestoneGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* MilestoneGUIDesign::Create() {
    return new HalvornGame::MilestoneGUIImpl();
}
