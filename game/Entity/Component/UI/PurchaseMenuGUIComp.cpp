#include "PurchaseMenuGUIComp.h"

#include <cstdio>
#include <climits>
#include <cstring>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "NPVector2.h"
#include "ProfileManager.h"
#include "PopupGUI.h"
#include "PurchaseMenuGUIImpl.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "TextFormat.h"

namespace HalvornGame {

namespace {

PurchaseMenuGUIImpl* PreparationPage(GameGUIWinInterface* page) {
    return NPDynamicCast<PurchaseMenuGUIImpl>(page);
}

// Toasts are short: the text is cut to this many bytes.
constexpr size_t kPurchaseTipMaxBytes = 127;

const ShopModel* PurchaseShop() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
}

// A fixed-width name field up to its first NUL, never past its width.
template <size_t N> std::string PurchaseFieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// An amount as the toast writes it: at most six significant digits, no trailing zeros (13.5, 135).
std::string PurchaseAmountText(float amount) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(amount));
    return text;
}

// "Bought ..." with the price and the name; the text comes from the tables, so it is checked
// against its two strings before it is used as a format.
void PurchaseShowTip(const std::string& price, const std::string& name) {
    PopupGUI::ShowTipsMsg(TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_Buy_Sth_Success"),
                                             kPurchaseTipMaxBytes, price, name),
                          0.0f);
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

void PurchaseMenuGUIComp::ShowTipMsg(uint32_t itemId) {
    const ShopModel* shop = PurchaseShop();
    const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
    if (item == nullptr) {
        return;
    }
    uint64_t activity = 0;
    const uint32_t percent = shop->GetItemDiscount(itemId, activity);
    // The sale price in hundredths, then in whole units: 15 coins at 90 % are 13.5.
    const auto salePrice = [percent](uint32_t price) {
        return PurchaseAmountText(static_cast<float>(static_cast<uint32_t>(price * percent)) * 0.01f);
    };
    std::string price;
    if (item->value1 != 0) {
        price = salePrice(item->value1) + StrUtils::GetLocalizetionString("TEXT_Coin");
    } else if (item->value2 != 0) {
        price = salePrice(item->value2) + StrUtils::GetLocalizetionString("TEXT_Crystal");
    }
    PurchaseShowTip(price, PurchaseFieldText(item->text1));
}

void PurchaseMenuGUIComp::ShowGiftBoxTipMsg(uint64_t boxId) {
    const ShopModel* shop = PurchaseShop();
    // Box ids are the int keys of the shop's activity boxes; a larger id names none of them.
    const LocalActivityContent* box =
        shop != nullptr && boxId <= static_cast<uint64_t>(INT32_MAX)
            ? shop->GetCommodityBoxInfo(static_cast<int32_t>(boxId))
            : nullptr;
    if (box == nullptr) {
        return;
    }
    const PkgCS::ShopPackInfo& pack = box->content.mShopPackInfo;
    std::string price;
    if (pack.value3 != 0) {
        price = std::to_string(pack.value3) + StrUtils::GetLocalizetionString("TEXT_Coin");
    } else if (pack.value4 != 0) {
        price = std::to_string(pack.value4) + StrUtils::GetLocalizetionString("TEXT_Crystal");
    }
    PurchaseShowTip(price, PurchaseFieldText(pack.text1));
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
