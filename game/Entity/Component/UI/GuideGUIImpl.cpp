#include "GuideGUIImpl.h"

#include "PanelCenter.h"

NP_IMPLEMENT_RTTI(GuideGUIDesign, HalvornGame::GameGUIWinInterface)

void GuideGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
}

// TODO(hall guide): the hints; for now the page only loads its layout.
NPGUIWindow* GuideGUIDesign::CreateInstance() {
    return HalvornGame::GameGUIWinInterface::LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* GuideGUIDesign::Create() {
    return new HalvornGame::GuideGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(GuideGUIImpl, ::GuideGUIDesign)

GuideGUIImpl::GuideGUIImpl() = default;

GuideGUIImpl::~GuideGUIImpl() {
    ClearOwner();
}

GuideGUIImpl* GuideGUIImpl::Get() {
    return PanelCenter::self != nullptr
               ? dynamic_cast<GuideGUIImpl*>(PanelCenter::self->GetPanel(kPanelType, true))
               : nullptr;
}

GuideGUIImpl* GuideGUIImpl::Find() {
    return PanelCenter::self != nullptr
               ? dynamic_cast<GuideGUIImpl*>(PanelCenter::self->GetPanel(kPanelType, false))
               : nullptr;
}

void GuideGUIImpl::ShowGotoMail() {}
void GuideGUIImpl::ShowReceiveHeart() {}
void GuideGUIImpl::ShowComsumeHeart() {}
void GuideGUIImpl::ShowSendHeart() {}
void GuideGUIImpl::ShowLevelUpPanel() {}
void GuideGUIImpl::ShowGiveHeart() {}
void GuideGUIImpl::ShowInviteFriend() {}
void GuideGUIImpl::ShowPurchaseProps() {}
void GuideGUIImpl::ShowForceInvite() {}
void GuideGUIImpl::HideAllGuide() {}

} // namespace HalvornGame
