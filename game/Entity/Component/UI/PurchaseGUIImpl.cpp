/*
 * Runs the currency exchange pop-up, which sells coin or heart packs for crystals.
 * UpdatePurchseType sets the kind and refills the list; each row is then filled when the list
 * reports it as shown. A click in a row asks for confirmation through PurchaseItem, the answer
 * comes back through PurchaseConfirmed to OnConfirmPurchase, and that sends the request.
 * OnPurchaseSuccess announces the pack last selected. Item ids are derived from mPurchaseType and
 * the row, so the kind must be set before rows are shown or bought.
 */
#include "PurchaseGUIImpl.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIPictureCondition.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "TextFormat.h"

namespace HalvornGame {

namespace {

constexpr PanelType kCurrencyPanel = 20;
constexpr int32_t kSoundCoinsBought = 328;
constexpr int32_t kSoundHeartsBought = 329;

// Gives null without a config center or shop model as well as when the shop finds no item, so
// callers need one test for all three.
const PkgCS::ItemInfo* PackInfo(uint32_t itemId) {
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    return shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
}

// A pack's name field holds its quantity in decimal; anything else counts as 0.
int32_t PackQuantity(const PkgCS::ItemInfo& item) {
    // The length is bounded by the field's size, as a name that fills the field has no terminator.
    const std::string digits(item.text1, strnlen(item.text1, sizeof(item.text1)));
    const long value = std::strtol(digits.c_str(), nullptr, 10);
    // Where long has 64 bits the value can exceed int32_t, so it is clamped: 3000000000 becomes
    // 2147483647.
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// A control the row lacks, or one of another type, gives null; PackIndex and PackText then skip
// it.
template <class T> T* PackChild(NPGUIControl* item, const char* name) {
    return item != nullptr ? NPDynamicCast<T>(item->RecChildByName(name)) : nullptr;
}

void PackIndex(NPGUIControl* item, const char* name, uint32_t index) {
    if (auto* condition = PackChild<NPGUIPictureCondition>(item, name)) {
        condition->SetIndex(index);
    }
}

void PackText(NPGUIControl* item, const char* name, const std::string& text) {
    if (auto* label = PackChild<NPGUILabel>(item, name)) {
        label->SetTextA(text);
    }
}

// The message box may outlive the page (a world switch deletes every page): its answer finds the
// page again, and a page gone meanwhile buys nothing.
void PurchaseConfirmed(int32_t button, int64_t userData) {
    NPGUIWindow* window =
        PanelCenter::self != nullptr ? PanelCenter::self->GetPanel(kCurrencyPanel, false) : nullptr;
    if (auto* page = NPDynamicCast<PurchaseGUIImpl>(window)) {
        page->OnConfirmPurchase(button, userData);
    }
}

} // namespace

NP_IMPLEMENT_RTTI(PurchaseGUIImpl, ::PurchaseGUIDesign)

PurchaseGUIImpl::~PurchaseGUIImpl() {
    ClearOwner();
}

// Rows count from 0 and ids from base + 1: coin row 0 is 4001 and heart row 2 is 5003. A kind
// other than hearts uses the coin base.
uint32_t PurchaseGUIImpl::PackItemId(int32_t row) const {
    constexpr uint32_t kCoinBase = 4000;
    constexpr uint32_t kHeartBase = 5000;
    const uint32_t base = mPurchaseType == kPurchaseHearts ? kHeartBase : kCoinBase;
    return base + static_cast<uint32_t>(row) + 1;
}

void PurchaseGUIImpl::UpdatePurchseType(int32_t purchaseType) {
    if (mTitleCondition != nullptr) {
        mTitleCondition->SetIndex(0);
    }
    // Set before the list is refilled, because a row being shown takes its pictures and item id
    // from it.
    mPurchaseType = purchaseType;
    if (mLabTitle != nullptr) {
        const char* key = purchaseType == kPurchaseCoins    ? "TEXT_Purchase_Gold"
                          : purchaseType == kPurchaseHearts ? "TEXT_Purchase_Heart"
                                                            : nullptr;
        // A kind that is neither coins nor hearts keeps the title's present text.
        if (key != nullptr) {
            mLabTitle->SetTextA(StrUtils::GetLocalizetionString(key));
        }
    }
    if (mListBox != nullptr) {
        // Emptied first, so that a change of kind replaces the rows instead of adding to them.
        mListBox->DelItemAll();
        mListBox->AddItem(0, kPackCount);
        mListBox->SetHScrollValue(0);
        SetVisibleNow(mListBox, true);
    }
}

void PurchaseGUIImpl::UpdateItemDisplay(NPGUIListBoxAdvItem* item, int32_t row) {
    if (item == nullptr || row < 0) {
        return;
    }
    const bool hearts = mPurchaseType == kPurchaseHearts;
    // The pictures lie in blocks, one block per kind: row 1 of the kind with value 1 uses index 1
    // + kPackPicturesPerKind.
    PackIndex(item, "PicCon_Mount",
              static_cast<uint32_t>(row) + kPackPicturesPerKind * static_cast<uint32_t>(mPurchaseType));
    PackIndex(item, "pic_goods", hearts ? 2 : 0);
    PackIndex(item, "pic_money", 0);
    PackIndex(item, "picc_buy", 0);
    const PkgCS::ItemInfo* pack = PackInfo(PackItemId(row));
    // The pictures above need no shop data; only the price and quantity do.
    if (pack == nullptr) {
        return;
    }
    PackText(item, "lab_money", std::to_string(pack->value2));
    PackText(item, "lab_goods", "X" + std::to_string(PackQuantity(*pack)));
}

void PurchaseGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    PurchaseGUIDesign::OnEventListBoxItemShow(args);
    // The second test matters when the list is missing: a null sender would then equal mListBox.
    if (args.sender != mListBox || mListBox == nullptr) {
        return;
    }
    // The event carries the row number in param1 and the item's pointer as an integer in param2.
    // An item of another type casts to null, which UpdateItemDisplay turns away.
    UpdateItemDisplay(NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2)),
                      static_cast<int32_t>(args.param1));
}

void PurchaseGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    PurchaseGUIDesign::OnEventButtonClick(args);
    if (args.sender == nullptr) {
        return;
    }
    if (args.sender == mBtnClose) {
        MenuDirectShowData close{MENU_DIRECT_PURCHASE, nullptr};
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_POP_PAGE, &close);
        return;
    }
    if (mListBox == nullptr) {
        return;
    }
    // The close button has returned by now, so a click on a control that the list assigns to a row
    // buys that row's pack.
    const NPGUIListBoxAdvItem* item = mListBox->GetItem(args.sender);
    if (item != nullptr && item->GetIndex() != NPGUIListBoxAdvItem::kNoIndex) {
        PurchaseItem(static_cast<int32_t>(item->GetIndex()));
    }
}

void PurchaseGUIImpl::PurchaseItem(int32_t row) {
    const PkgCS::ItemInfo* pack = PackInfo(PackItemId(row));
    if (pack == nullptr) {
        return;
    }
    // The language keys call hearts "Wing".
    const std::string currency =
        StrUtils::GetLocalizetionString(mPurchaseType == kPurchaseHearts ? "TEXT_Wing" : "TEXT_Coin");
    const std::string text = TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_Sure_Buy"), kTextLimit,
                                                PackQuantity(*pack), currency);
    // Kept for OnPurchaseSuccess, which is given no row; the confirmation gets its own copy as
    // user data.
    mSelectedRow = row;
    PopupGUI::ShowConfirmMessage(text, &PurchaseConfirmed, row);
}

void PurchaseGUIImpl::OnConfirmPurchase(int32_t button, int64_t userData) {
    // Button 0 is the consent. The row must lie from 0 to kPackCount - 1, as it is about to become
    // an item id.
    if (button != 0 || userData < 0 || userData >= kPackCount) {
        return;
    }
    PopupGUI::ShowNetworkWaiting(true);
    if (ProfileManager::self != nullptr) {
        // The id is worked out again from the carried row and the page's current kind; the
        // quantity asked for is one pack.
        ProfileManager::self->PurchaseProps(PackItemId(static_cast<int32_t>(userData)), 1, 0, 0);
    }
}

std::string PurchaseGUIImpl::AmountText(const std::string& number, const char* unitKey) {
    // English keeps a space between a number and its unit, Chinese none: the language table says.
    return TextFormat::Format(StrUtils::GetLocalizetionString("Shop_Amount"), kTextLimit, number,
                              StrUtils::GetLocalizetionString(unitKey));
}

// Looks the pack up again by the remembered row and the current kind. For 300 coins at 30
// crystals, the message gets the amount text for 30 crystals, then 300, then the word for coins.
void PurchaseGUIImpl::OnPurchaseSuccess() {
    const PkgCS::ItemInfo* pack = PackInfo(PackItemId(mSelectedRow));
    if (pack == nullptr) {
        return;
    }
    const bool hearts = mPurchaseType == kPurchaseHearts;
    const std::string spent = AmountText(std::to_string(pack->value2), "TEXT_Crystal");
    const std::string text = TextFormat::Format(
        StrUtils::GetLocalizetionString("TEXT_Buy_Success"), kTextLimit, spent, PackQuantity(*pack),
        StrUtils::GetLocalizetionString(hearts ? "TEXT_Wing" : "TEXT_Coin"));
    PostToAudioManager(EVENT_CATEGORY_ENTITY, hearts ? kSoundHeartsBought : kSoundCoinsBought);
    PopupGUI::ShowTipsMsg(text, 0.0f);
}

} // namespace HalvornGame

// Stands outside HalvornGame because PurchaseGUIDesign is a global class, and after
// PurchaseGUIImpl because building one needs its full definition.
NPGUIWindow* PurchaseGUIDesign::Create() {
    return new HalvornGame::PurchaseGUIImpl();
}
