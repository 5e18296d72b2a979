#include "PurchaseMenuGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "NPVector2.h"
#include "ProfileManager.h"
#include "PurchaseMenuGUIImpl.h"

namespace HalvornGame {

namespace {

PurchaseMenuGUIImpl* PreparationPage(GameGUIWinInterface* page) {
    return NPDynamicCast<PurchaseMenuGUIImpl>(page);
}

} // namespace

const Zudad::RTTI PurchaseMenuGUIComp::TYPE("PurchaseMenuGUIComp", &GameGUIComponent::TYPE);

PurchaseMenuGUIComp::PurchaseMenuGUIComp() : GameGUIComponent(kPanelType) {}

PurchaseMenuGUIComp::~PurchaseMenuGUIComp() = default;

const Zudad::RTTI* PurchaseMenuGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PurchaseMenuGUIComp::Clone() const {
    return new PurchaseMenuGUIComp();
}

void PurchaseMenuGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    PurchaseMenuGUIImpl* page = PreparationPage(mPage);
    if (page != nullptr && ProfileManager::self != nullptr) {
        page->SetLuckyCharm(static_cast<int32_t>(ProfileManager::self->GetPlayerData().GetLuckyCharm()),
                            false);
    }
}

void PurchaseMenuGUIComp::OnUpdate(float dt) {
    GameGUIComponent::OnUpdate(dt);
    if (PurchaseMenuGUIImpl* page = PreparationPage(mPage)) {
        page->UpdateHeartAct(dt);
    }
}

void PurchaseMenuGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    PurchaseMenuGUIImpl* page = PreparationPage(mPage);
    if (event == nullptr || page == nullptr) {
        return;
    }
    // TODO(shop): the purchase, task and commodity replies (153, 221, 311, 312, 315-317, 380,
    // 381) arrive with the shop's preparation page.
    switch (event->mId) {
        case EVENT_HEART_ICON_POSITION:
            if (page->GetVisible() && event->mData != nullptr) {
                page->StartHeartAct(*static_cast<const NPVector2*>(event->mData));
            }
            break;
        case EVENT_GUIDE_BACK_TO_HALL:
            page->ReqPanelQuit();
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
