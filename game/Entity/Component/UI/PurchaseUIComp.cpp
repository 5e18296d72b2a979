/*
 * Gives the exchange pop-up its kind of pack before the base component shows it, and turns the
 * server's answer to a purchase into what the player sees. The page is reached through a cast of
 * the base's mPage, so both handlers cope with it being absent or of another type. Events go to
 * the base class first, and the purchase reply is then picked out by its id.
 */
#include "PurchaseUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "NetworkOpManager.h"
#include "PopupGUI.h"
#include "PurchaseGUIImpl.h"
#include "StrUtils.h"

namespace HalvornGame {

const Zudad::RTTI PurchaseUIComp::TYPE("PurchaseUIComp", &GameGUIComponent::TYPE);

PurchaseUIComp::PurchaseUIComp() : GameGUIComponent(kPanelType) {}

PurchaseUIComp::~PurchaseUIComp() = default;

const Zudad::RTTI* PurchaseUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PurchaseUIComp::Clone() const {
    return new PurchaseUIComp();
}

void PurchaseUIComp::OnReqShow(Zudad::Event* event) {
    // The kind must be in place before the base show below; a request without a payload leaves the
    // page's kind as it was.
    auto* page = NPDynamicCast<PurchaseGUIImpl>(mPage);
    if (page != nullptr && event != nullptr && event->mData != nullptr) {
        page->UpdatePurchseType(*static_cast<const int32_t*>(event->mData));
    }
    GameGUIComponent::OnReqShow(event);
}

void PurchaseUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event != nullptr && event->mId == EVENT_REPLY_PURCHASE_PROPS && mPage != nullptr &&
        mPage->GetVisible()) {
        OnPurchaseReply(*event);
    }
}

void PurchaseUIComp::OnPurchaseReply(const Zudad::Event& event) {
    // Comes before the early return, so the waiting sign goes away even when the reply carries no
    // data.
    PopupGUI::HideNetworkLoad();
    auto* page = NPDynamicCast<PurchaseGUIImpl>(mPage);
    const auto* reply = static_cast<const NetEventData*>(event.mData);
    if (page == nullptr || reply == nullptr) {
        return;
    }
    constexpr int32_t kResultNotEnough = -5;
    constexpr int32_t kResultTokenExpired = -10;
    constexpr int32_t kPurchaseCrystals = 0;
    switch (reply->result) {
        case 0:
            page->OnPurchaseSuccess();
            break;
        case kResultNotEnough:
            PopupGUI::ShowNotEnoughMsg(kPurchaseCrystals, nullptr);
            break;
        case kResultTokenExpired:
            PopupGUI::ShowLocalizedMessage("TEXT_PayToken_Expire");
            break;
        default:
            PopupGUI::ShowNetworkError(reply->result);
            break;
    }
}

} // namespace HalvornGame
