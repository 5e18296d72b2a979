/*
 * Links the level-up page to the menu's show requests and to the server's purchase replies. A show
 * request carries one packed value, which is split into type and kind and handed to the page. The
 * page sends the purchase itself; the answer comes back here as an event, ends in a message on
 * failure, and on success redraws the page, plays its effect and tells other pages that the item
 * has changed.
 */
#include "MainUpgradeGUIComp.h"

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "MainUpgradeGUIImpl.h"
#include "NetworkOpManager.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "StrUtils.h"

namespace HalvornGame {

namespace {

MainUpgradeGUIImpl* UpgradePage(GameGUIWinInterface* page) {
    return NPDynamicCast<MainUpgradeGUIImpl>(page);
}

// Level items: roles below 400, mounts up to 999.
constexpr uint32_t kUpgradeRoleEnd = 400;
// Both ends are exclusive: item 399 is a role level, 400 and 999 are mount levels, 1000 is
// neither.
constexpr uint32_t kUpgradeMountEnd = 1000;

} // namespace

const Zudad::RTTI MainUpgradeGUIComp::TYPE("MainUpgradeGUIComp", &GameGUIComponent::TYPE);

MainUpgradeGUIComp::MainUpgradeGUIComp() : GameGUIComponent(kPanelType) {}

MainUpgradeGUIComp::~MainUpgradeGUIComp() = default;

const Zudad::RTTI* MainUpgradeGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MainUpgradeGUIComp::Clone() const {
    return new MainUpgradeGUIComp();
}

void MainUpgradeGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    MainUpgradeGUIImpl* page = UpgradePage(mPage);
    if (page == nullptr || event == nullptr || event->mData == nullptr) {
        return;
    }
    // The payload is read within this call and not kept. For example 0x0103 means mount type 3,
    // and 0x0003 role type 3.
    const uint16_t value = *static_cast<const uint16_t*>(event->mData);
    page->InitInfo(static_cast<uint8_t>(value & 0xFFu), (value & kMountFlag) != 0);
}

void MainUpgradeGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event != nullptr && event->mId == EVENT_REPLY_PURCHASE_PROPS && mPage != nullptr &&
        mPage->GetVisible()) {
        OnPurchaseReply(*event);
    }
}

void MainUpgradeGUIComp::OnPurchaseReply(const Zudad::Event& event) {
    // Comes before the checks, so that the waiting notice put up with the purchase also goes when
    // the reply carries no data.
    PopupGUI::HideNetworkLoad();
    MainUpgradeGUIImpl* page = UpgradePage(mPage);
    const auto* reply = static_cast<const NetEventData*>(event.mData);
    if (page == nullptr || reply == nullptr || reply->data == nullptr) {
        return;
    }
    const uint32_t id = *static_cast<const uint32_t*>(reply->data);
    constexpr int32_t kResultTokenExpired = -10;
    constexpr int32_t kResultNotEnough = -5;
    constexpr int32_t kPurchaseCrystals = 0;
    constexpr int32_t kPurchaseGold = 1;
    // Result 0 alone goes on to the update below; each other result shows its message and leaves
    // the page's figures alone.
    switch (reply->result) {
        case 0:
            break;
        case kResultTokenExpired:
            PopupGUI::ShowLocalizedMessage("TEXT_PayToken_Expire");
            return;
        case kResultNotEnough: {
            const ShopModel* shop =
                ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
            const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(id) : nullptr;
            // A non-zero value2 is a crystal price; with value2 at 0, or with no item found for
            // the id, the message speaks of gold.
            PopupGUI::ShowNotEnoughMsg(
                item != nullptr && item->value2 != 0 ? kPurchaseCrystals : kPurchaseGold, nullptr);
            return;
        }
        default:
            PopupGUI::ShowNetworkError(reply->result);
            return;
    }
    // Item 12 is a role level and passes both range tests, 405 is a mount level and passes just
    // the second, 1000 passes neither.
    if (id < kUpgradeRoleEnd && ProfileManager::self != nullptr) {
        ProfileManager::self->UpdateLocalRoleType(ProfileManager::self->GetPlayerData().GetCurrentRoleType());
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_ROLE_SELECTION_UPDATE);
    }
    if (id < kUpgradeMountEnd) {
        // Reads the level from the profile again, so the profile must already hold the new level
        // when this runs.
        page->RefreshCurInfo();
        page->PlayUpgradeEffect();
        // The collection pages read the subject's type while the event is delivered.
        PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_ITEM_UPGRADED, const_cast<uint16_t*>(page->GetCurType()));
    }
}

} // namespace HalvornGame
