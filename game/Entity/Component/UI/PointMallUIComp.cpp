/*
 * Routes network and menu events to the point mall page and shows the pop-ups that go with them.
 * OnEvent passes each event to the base first, then finds the page through mPage; without a page
 * nothing further happens. Purchase replies go on to OnPurchaseReply, which sorts them by item id
 * and then by result, while the other replies are settled in OnEvent itself. The component adds no
 * state of its own: the page's visibility and the ids in the replies decide what is done.
 */
#include "PointMallUIComp.h"

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "NetworkOpManager.h"
#include "PointMallGUIImpl.h"
#include "PopupGUI.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "StrUtils.h"

namespace HalvornGame {

namespace {

PointMallGUIImpl* PointMallPage(GameGUIWinInterface* page) {
    return NPDynamicCast<PointMallGUIImpl>(page);
}

// A reply without data counts as failed: -1 is not 0, so OnEvent shows it as a network error.
int32_t PointMallResultOf(const Zudad::Event& event) {
    const auto* reply = static_cast<const NetEventData*>(event.mData);
    return reply != nullptr ? reply->result : -1;
}

} // namespace

const Zudad::RTTI PointMallUIComp::TYPE("PointMallUIComp", &GameGUIComponent::TYPE);

PointMallUIComp::PointMallUIComp() : GameGUIComponent(kPanelType) {}

PointMallUIComp::~PointMallUIComp() = default;

const Zudad::RTTI* PointMallUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PointMallUIComp::Clone() const {
    return new PointMallUIComp();
}

void PointMallUIComp::OnEvent(Zudad::Event* event) {
    // The base runs before the null tests, so it gets the event even when there is no page.
    GameGUIComponent::OnEvent(event);
    PointMallGUIImpl* page = PointMallPage(mPage);
    if (event == nullptr || page == nullptr) {
        return;
    }
    const bool visible = page->GetVisible();
    switch (event->mId) {
        case EVENT_REPLY_PURCHASE_PROPS:
            // A purchase reply is taken only while the mall shows; a hidden mall leaves it alone,
            // the network wait included.
            if (visible) {
                OnPurchaseReply(*event);
            }
            break;
        case EVENT_REPLY_SELECT_BGP_TYPE:
        case EVENT_REPLY_REQUEST_PVP_DRAW: {
            // Not tied to visibility: the wait has to go even if the page was hidden meanwhile.
            PopupGUI::HideNetworkLoad();
            const int32_t result = PointMallResultOf(*event);
            if (result != 0) {
                PopupGUI::ShowNetworkError(result);
            }
            break;
        }
        case EVENT_MENU_ROLE_SKILL_PANEL:
            if (visible && event->mData != nullptr) {
                page->ReqShowSkillPanel(*static_cast<const uint16_t*>(event->mData));
            }
            break;
        case EVENT_MENU_POINTS_CHANGED:
            if (visible) {
                page->SetPlayerPointInfo();
            }
            break;
        case EVENT_POINT_DRAW_RESULT: {
            // The prize comes as the data of the network layer's event record.
            const auto* reply = static_cast<const NetEventData*>(event->mData);
            if (visible && reply != nullptr && reply->data != nullptr) {
                page->SetResultAndShowAnim(*static_cast<const PointItemData*>(reply->data));
                PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_POINT_DRAW_RESULT);
            }
            break;
        }
        default:
            break;
    }
}

void PointMallUIComp::OnPurchaseReply(const Zudad::Event& event) {
    // The wait is taken down before the tests, so a reply without data or for another page's item
    // still ends it.
    PopupGUI::HideNetworkLoad();
    PointMallGUIImpl* page = PointMallPage(mPage);
    const auto* reply = static_cast<const NetEventData*>(event.mData);
    if (page == nullptr || reply == nullptr || reply->data == nullptr) {
        return;
    }
    const uint32_t id = *static_cast<const uint32_t*>(reply->data);
    if (id < kPointPackFirst) {
        return; // the preparation page's and the collections' purchases
    }
    constexpr int32_t kResultTokenExpired = -10;
    constexpr int32_t kResultNotEnough = -5;
    constexpr int32_t kPurchaseCrystals = 0;
    constexpr int32_t kPurchaseCoins = 1;
    // For example, 5301 is a pack and 9000 the first exchange; ids under 5300 have left already.
    const bool exchange = id >= kPointExchangeFirst;
    switch (reply->result) {
        case 0:
            if (exchange) {
                page->ReqPointExchangeSuccess(id);
            } else {
                page->ReqPurchasePointSuccess(id);
            }
            break;
        case kResultNotEnough:
            if (exchange) {
                page->ShowPointLackMsg();
            } else {
                const ShopModel* shop =
                    ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
                const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(id) : nullptr;
                // A value2 other than 0 marks a crystal price; an item the shop cannot give falls
                // back to coins.
                PopupGUI::ShowNotEnoughMsg(
                    item != nullptr && item->value2 != 0 ? kPurchaseCrystals : kPurchaseCoins, nullptr);
            }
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
