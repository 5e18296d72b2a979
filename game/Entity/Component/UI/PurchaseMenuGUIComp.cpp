#include "PurchaseMenuGUIComp.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GUIUtils.h"
#include "NPVector2.h"
#include "NetworkOpManager.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PurchaseCommodityItem.h"
#include "PurchaseGUIImpl.h"
#include "PurchaseMenuGUIImpl.h"
#include "RunEventPost.h"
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

void PurchaseSound(int32_t id) {
    PostToAudioManager(EVENT_CATEGORY_ENTITY, id);
}

bool PurchaseIsPointItem(uint32_t id) {
    return id >= PurchaseMenuGUIComp::kPointItemFirst && id <= PurchaseMenuGUIComp::kPointItemLast;
}

// The coin (4001-4005) and heart (5001-5005) packs of the currency pop-up.
bool PurchaseIsCurrencyPack(uint32_t id) {
    return (id > 4000 && id <= 4005) || (id > 5000 && id <= 5005);
}

// Refusals the page keeps quiet about: the rush item, and the shop's own ids outside the point
// items (the server refuses those only when the offer has gone).
bool PurchaseFailsSilently(uint32_t id) {
    constexpr uint32_t kRushItem = 3005;
    constexpr uint32_t kSilentFirst = 4000;
    constexpr uint32_t kSilentLast = 9999;
    return id == kRushItem || (id >= kSilentFirst && id <= kSilentLast && !PurchaseIsPointItem(id));
}

// A gift box, by its purchase id.
const LocalActivityContent* PurchaseBox(const ShopModel* shop, uint64_t boxId) {
    // Box ids are the int keys of the shop's activity boxes; a larger id names none of them.
    return shop != nullptr && boxId <= static_cast<uint64_t>(INT32_MAX)
               ? shop->GetCommodityBoxInfo(static_cast<int32_t>(boxId))
               : nullptr;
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
        price = PurchaseGUIImpl::AmountText(salePrice(item->value1), "TEXT_Coin");
    } else if (item->value2 != 0) {
        price = PurchaseGUIImpl::AmountText(salePrice(item->value2), "TEXT_Crystal");
    }
    // A prop or points pack of the page's list is named as its row words it (a points pack keeps
    // its contents in the name field and its name in the description's); levels, roles and mounts,
    // bought on the selection pages, by their names.
    const bool listed = itemId >= kMountUpgradeEnd && itemId <= kPointItemLast;
    PurchaseShowTip(price, listed ? PurchaseCommodityItem::RowText(*item) : PurchaseFieldText(item->text1));
}

void PurchaseMenuGUIComp::ShowGiftBoxTipMsg(uint64_t boxId) {
    const LocalActivityContent* box = PurchaseBox(PurchaseShop(), boxId);
    if (box == nullptr) {
        return;
    }
    const PkgCS::ShopPackInfo& pack = box->content.mShopPackInfo;
    std::string price;
    if (pack.value3 != 0) {
        price = PurchaseGUIImpl::AmountText(std::to_string(pack.value3), "TEXT_Coin");
    } else if (pack.value4 != 0) {
        price = PurchaseGUIImpl::AmountText(std::to_string(pack.value4), "TEXT_Crystal");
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

void PurchaseMenuGUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    mColdFrameFiles = GUIUtils::GetFrameFiles(GetPage());
}

void PurchaseMenuGUIComp::OnUpdate(float dt) {
    GameGUIComponent::OnUpdate(dt);
    if (!mColdFrameFiles.empty() && GetPage() != nullptr && !GetPage()->GetVisible()) {
        GUIUtils::LoadNextFrameFile(mColdFrameFiles);
    }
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
    switch (event->mId) {
        case EVENT_HEART_ICON_POSITION:
            if (page->GetVisible() && event->mData != nullptr) {
                page->StartHeartAct(*static_cast<const NPVector2*>(event->mData));
            }
            break;
        case EVENT_PET_PAGE_SEEN:
        case EVENT_MENU_SHOP_ACTIVITY:
            page->RefreshCommodityList();
            break;
        case EVENT_REPLY_PURCHASE_PROPS:
            if (page->GetVisible()) {
                OnPurchaseReply(*event);
            }
            break;
        case EVENT_REPLY_REQUEST_TASK_REWARD: {
            PopupGUI::HideNetworkLoad();
            const auto* reply = static_cast<const NetEventData*>(event->mData);
            if (reply != nullptr && reply->result == 0) {
                page->ReceiveTaskSuccess();
            } else {
                page->ReceiveTaskFail();
            }
            break;
        }
        case EVENT_TASK_STATUS_CHANGED:
            page->RefreshTaskStatus();
            break;
        case EVENT_MENU_ROLE_SELECTION_UPDATE:
        case EVENT_MENU_MOUNT_SELECTION_UPDATE:
        case EVENT_MENU_PET_SELECTION_UPDATE:
            if (page->GetVisible()) {
                page->RefreshAdditionInfo();
            }
            break;
        case EVENT_GUIDE_BACK_TO_HALL:
            page->ReqPanelQuit();
            break;
        case EVENT_MENU_SHOW_GIFT_BOX_CONTENT:
            if (event->mData != nullptr) {
                page->ShowGiftBoxContent(*static_cast<const uint64_t*>(event->mData));
            }
            break;
        default:
            break;
    }
}

void PurchaseMenuGUIComp::OnPurchaseReply(const Zudad::Event& event) {
    PurchaseMenuGUIImpl* page = PreparationPage(mPage);
    PopupGUI::HideNetworkLoad();
    const auto* reply = static_cast<const NetEventData*>(event.mData);
    // A reply that names no item cannot be told from one for another page.
    if (page == nullptr || reply == nullptr || reply->data == nullptr) {
        return;
    }
    const uint32_t id = *static_cast<const uint32_t*>(reply->data);
    const ShopModel* shop = PurchaseShop();
    constexpr uint32_t kOtherPagesLast = 3000;
    constexpr int32_t kResultExpired = -11;
    constexpr int32_t kResultTokenExpired = -10;
    constexpr int32_t kResultStockLimit = -9;
    constexpr int32_t kResultNotEnough = -5;
    constexpr int32_t kPurchaseCrystals = 0;
    constexpr int32_t kPurchaseCoins = 1;
    if (reply->result == kResultExpired) {
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Activity_Buy_Expired"));
        if (id >= kGiftBoxFirst) {
            page->HideGiftBoxContent();
        }
        return;
    }
    if (reply->result != 0) {
        if (PurchaseFailsSilently(id)) {
            return;
        }
        switch (reply->result) {
            case kResultTokenExpired:
                PopupGUI::ShowLocalizedMessage("TEXT_PayToken_Expire");
                break;
            case kResultStockLimit:
                PopupGUI::ShowLocalizedMessage("TEXT_Reach_Stock_Limit");
                break;
            case kResultNotEnough: {
                const LocalActivityContent* box = id >= kGiftBoxFirst ? PurchaseBox(shop, id) : nullptr;
                const bool crystals =
                    PurchaseIsPointItem(id) || (box != nullptr && box->content.mShopPackInfo.value4 != 0);
                PopupGUI::ShowNotEnoughMsg(crystals ? kPurchaseCrystals : kPurchaseCoins, nullptr);
                break;
            }
            default:
                PopupGUI::ShowNetworkError(reply->result);
                break;
        }
        return;
    }
    if (id >= kGiftBoxFirst) {
        if (const LocalActivityContent* box = PurchaseBox(shop, id)) {
            ShowGiftBoxTipMsg(id);
            page->HideGiftBoxContent();
            const PkgCS::ShopPackInfo& pack = box->content.mShopPackInfo;
            // The count came from the server: never past the entries the record holds.
            const int32_t count = pack.count < 0 ? 0
                                  : pack.count > ShopModel::kMaxActivityEntries
                                      ? ShopModel::kMaxActivityEntries
                                      : pack.count;
            for (int32_t i = 0; i < count; ++i) {
                if (pack.items[i].value1 != ShopModel::kBoxNonShopItem) {
                    page->RefreshItemsNum(pack.items[i].value1);
                }
            }
            PurchaseSound(EVENT_SOUND_PURCHASE);
        }
    } else if (id < kRoleUpgradeEnd) {
        page->RefreshPlayerInfo(true);
        // A level brings its score and coin bonuses: the run's totals follow at once.
        page->RefreshAdditionInfo();
        // The level bought at once from the page is told, as every purchase here is.
        ShowTipMsg(id);
        PurchaseSound(EVENT_ITEM_UPGRADED);
    } else if (id > kRoleUpgradeEnd && id < kMountUpgradeEnd) {
        page->RefreshMountInfo();
        page->RefreshAdditionInfo();
        ShowTipMsg(id);
        PurchaseSound(EVENT_ITEM_UPGRADED);
    } else if (id == kRoleUpgradeEnd || id <= kOtherPagesLast || PurchaseIsCurrencyPack(id)) {
        // Bought on other pages (the currency pop-up shows over this one), which answer for
        // themselves: a second toast would tell the purchase twice.
    } else if (PurchaseIsPointItem(id)) {
        page->ReqPurchasePointSuccess(id);
    } else {
        page->RefreshItemsNum(id);
        ShowTipMsg(id);
        if (id == kLuckyCharmItem) {
            if (ProfileManager::self != nullptr) {
                page->SetLuckyCharm(
                    static_cast<int32_t>(ProfileManager::self->GetPlayerData().GetLuckyCharm()), true);
            }
            PurchaseSound(EVENT_SOUND_LUCKY_CHARM);
        } else {
            PurchaseSound(EVENT_SOUND_PURCHASE);
        }
    }
}

} // namespace HalvornGame
