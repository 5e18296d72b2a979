/*
 * Runs the list inside a role or mount page: it builds the rows, keeps the checked type, asks
 * before buying and sends the choice. Bind comes first, since it finds the list control and sets
 * the row factory. Rows are then filled one at a time by FillEntry, which turns a position into a
 * type through the kind. mChecked is the page's own choice and reaches the server side through
 * SendSelection, so taps on usable entries change nothing but this page until then.
 */
#include "SelectionListPage.h"

#include "CollectionRules.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GameConfig.h"
#include "LoadingNet.h"
#include "LocalSaveHelper.h"
#include "MainMenuGUIComp.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIWindow.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ResManager.h"
#include "RunEventPost.h"
#include "SelectionListItem.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "TimeWraper.h"

namespace HalvornGame {

namespace {

PlayerData* SelectionPlayer() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
}

} // namespace

// Both arguments are kept by reference and must outlive this object; the list control stays null
// until Bind.
SelectionListPage::SelectionListPage(NPGUIWindow& page, const SelectionKind& kind)
    : mPage(page), mKind(kind) {}

void SelectionListPage::Bind() {
    mList = NPDynamicCast<NPGUIListBoxRow>(mPage.RecChildByName(mKind.listName));
    // The factory has to be set before InitSelectionList adds items, so that the rows are of the
    // kind's class.
    if (mList != nullptr && mKind.rowFactory != nullptr) {
        mList->SetItemFactory(mKind.rowFactory);
    }
    // Without the shop's items there is no display order to build from, so filling is left to a
    // later InitSelectionList.
    if (GameConfig::self != nullptr && GameConfig::self->IsShopItemsReceived()) {
        InitSelectionList();
    }
}

SelectionListItem* SelectionListPage::EntryAt(uint32_t index) const {
    return mList != nullptr ? NPDynamicCast<SelectionListItem>(mList->GetItem(index)) : nullptr;
}

// Goes from type to shop position to row. A type missing from the order has position -1 and gives
// null, so callers simply skip it.
SelectionListItem* SelectionListPage::EntryOf(uint32_t type) const {
    const int32_t position = mKind.PositionOf(type);
    return position >= 0 ? EntryAt(static_cast<uint32_t>(position)) : nullptr;
}

void SelectionListPage::InitSelectionList() {
    if (mList == nullptr) {
        return;
    }
    // Clearing first lets the list be built again when the shop data changes, without doubling the
    // entries.
    mList->DelItemAll();
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    const size_t inOrder =
        shop == nullptr ? 0 : (mKind.mount ? shop->GetMountsOrder() : shop->GetRolesOrder()).size();
    const CollectionRules::ListShape shape =
        CollectionRules::SelectionListShape(static_cast<uint32_t>(inOrder), mKind.maxEntries);
    mList->AddItem(0, shape.entries);
    mList->SetScrollSoft(NPGUIScrollable::kHorz, shape.softScroll);
}

void SelectionListPage::OnShow() {
    if (mList != nullptr && (GameConfig::self == nullptr || !GameConfig::self->IsShopItemsReceived())) {
        // Centres the loading sign on the list: edges at 100 and 500 put it at 300.
        const NPRect rect = mList->GetRenderRealRTAbs();
        LoadingNet::ShowLoading((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    LocalSaveHelper* options = LocalSaveHelper::self;
    // Saves once, on the first opening; later openings find the mark set and skip the write.
    if (options != nullptr && !options->GetRecord().pageSeen[mKind.seenPage]) {
        options->SetPageSeen(mKind.seenPage, true);
        options->SaveLocalInfo();
    }
    // Expired trials are refreshed before RefreshSelectInfo, so that the selection is not read
    // from outdated records.
    if (PlayerData* player = SelectionPlayer()) {
        if (mKind.mount) {
            player->RefreshMountsExpiredData();
        } else {
            player->RefreshRoleExpiredData();
        }
    }
    // The flag starts true, is cleared here and is set again by ReqHide. A second show without a
    // ReqHide between them keeps what the player has checked.
    if (mRefreshOnShow) {
        RefreshSelectInfo();
    }
    mRefreshOnShow = false;
}

void SelectionListPage::OnHide() const {
    if (ResManager::self == nullptr) {
        return;
    }
    if (mKind.mount) {
        ResManager::self->ReqReleaseMountsUIFiles(static_cast<int>(mChecked));
    } else {
        ResManager::self->ReqReleaseCharactersUIFiles(static_cast<int>(mChecked));
    }
}

void SelectionListPage::RefreshSelectInfo() {
    const PlayerData* player = SelectionPlayer();
    uint32_t current = 0;
    if (player != nullptr) {
        current = static_cast<uint32_t>(mKind.mount ? player->GetCurrentMountsType()
                                                    : player->GetCurrentRoleType());
    }
    mAtLastRefresh = current;
    mChecked = current;
    // If role 4 is current but its record has state 0, role 1 is checked instead; for a mount, the
    // result is 0, meaning none.
    if (mKind.RecordOf(current).state == 0) {
        // Nothing unusable stays checked: the first role always runs, a mount may be none.
        mChecked = mKind.mount ? 0 : 1;
    }
    if (mList == nullptr) {
        return;
    }
    const int32_t position = mKind.PositionOf(mChecked);
    for (uint32_t i = 0; i < mList->GetItemCount(); ++i) {
        if (SelectionListItem* entry = EntryAt(i)) {
            entry->SetSelected(static_cast<int32_t>(i) == position);
        }
    }
    // UpdateDisplay clears the mark on each row it fills, and FillEntry then sets it again on the
    // checked one.
    for (uint32_t i = 0; i < mList->GetItemCount(); ++i) {
        if (NPGUIListBoxAdvItem* entry = mList->GetItem(i)) {
            FillEntry(entry);
        }
    }
}

void SelectionListPage::FillEntry(NPGUIListBoxAdvItem* item) {
    auto* entry = NPDynamicCast<SelectionListItem>(item);
    // A row without an index has no place in the list yet, so no type can be found for it.
    if (entry == nullptr || entry->GetIndex() == NPGUIListBoxAdvItem::kNoIndex) {
        return;
    }
    const uint32_t type = mKind.TypeAt(entry->GetIndex());
    entry->UpdateDisplay(static_cast<uint8_t>(type));
    // With no mount checked, mChecked is 0, and so is the type at a position beyond the shop's
    // order. The extra test keeps such a row from being marked as the chosen mount.
    if (type == mChecked && (type != 0 || !mKind.mount)) {
        SetItemChecked(entry);
    }
}

void SelectionListPage::SetItemChecked(SelectionListItem* entry) {
    // The old row is found through mChecked, so it must be unmarked before the value changes.
    // Passing null stops after this step and leaves nothing checked.
    if (mChecked != 0) {
        if (SelectionListItem* previous = EntryOf(mChecked)) {
            previous->SetSelected(false);
        }
        mChecked = 0;
    }
    if (entry == nullptr) {
        return;
    }
    // Read from the row's user text, so the entry must have been through UpdateDisplay for its
    // present type.
    mChecked = entry->GetType();
    if (mChecked != 0 || !mKind.mount) {
        entry->SetSelected(true);
    }
}

void SelectionListPage::RefreshItem(uint32_t type) {
    if (SelectionListItem* entry = EntryOf(type)) {
        entry->UpdateDisplay(static_cast<uint8_t>(type));
        // The refill removed the selection mark, so the checked entry needs it back.
        if (type == mChecked) {
            SetItemChecked(entry);
        }
    }
}

void SelectionListPage::ReqPurchaseSuccess(uint32_t type) {
    // Until the record says state 1, the type is neither checked nor announced with the sound.
    // Once it does, the bought item becomes the checked one.
    if (mKind.RecordOf(type).state != 1) {
        return;
    }
    if (SelectionListItem* entry = EntryOf(type)) {
        entry->UpdateDisplay(static_cast<uint8_t>(type));
        SetItemChecked(entry);
        PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_SELECTION_BOUGHT);
    }
}

void SelectionListPage::UpdateCDState() {
    const uint32_t second = TimeWraper::GetSecondsTime();
    // The window calls this every frame; comparing whole seconds limits the pass to one per
    // second.
    if (second == mCountdownSecond || mList == nullptr) {
        return;
    }
    mCountdownSecond = second;
    for (uint32_t i = 0; i < mList->GetItemCount(); ++i) {
        if (SelectionListItem* entry = EntryAt(i)) {
            entry->UpdateCountDown(static_cast<uint8_t>(mKind.TypeAt(i)));
        }
    }
}

void SelectionListPage::ReadyToPurchase(uint32_t type) {
    const PkgCS::ItemInfo* item = mKind.ShopItemOf(type);
    if (item == nullptr) {
        return;
    }
    // A value2 of 0 means the price is in coins: value1 500 and value2 0 ask for 500 coins, while
    // value2 30 asks for 30 crystals.
    const bool coins = item->value2 == 0;
    const std::string text = StrUtils::GetLocalizetionStringWithArgs(
        "TEXT_Confirm_Purchase_Tip", static_cast<int32_t>(coins ? item->value1 : item->value2),
        StrUtils::GetLocalizetionString(coins ? "TEXT_Coin" : "TEXT_Crystal").c_str(),
        mKind.NameOf(type).c_str());
    // The answer carries the item id, not the record: the shop list may be replaced while the
    // question is open, and a record gone by then buys nothing.
    PopupGUI::ShowConfirmMessage(
        text,
        [](int32_t code, int64_t itemId) {
            // Code 0 is the player's yes; any other answer ends here without a purchase.
            if (code != 0) {
                return;
            }
            if (SelectionKind::ShopItem(static_cast<uint32_t>(itemId)) == nullptr) {
                PopupGUI::ShowLocalizedMessage("Collect_Item_Gone");
                return;
            }
            if (ProfileManager::self != nullptr) {
                ProfileManager::self->PurchaseProps(static_cast<uint32_t>(itemId), 1, 0, 0);
                PopupGUI::ShowNetworkWaiting(true);
            }
        },
        static_cast<int64_t>(item->itemId));
}

bool SelectionListPage::OnClick(NPGUIControl* sender) {
    if (mList == nullptr || sender == nullptr) {
        return false;
    }
    auto* entry = NPDynamicCast<SelectionListItem>(mList->GetItem(sender));
    if (entry == nullptr) {
        return false;
    }
    const uint32_t type = entry->GetType();
    // The trailing entry belongs to the list, so the tap counts as handled although nothing
    // happens.
    if (type == 0) {
        return true;
    }
    if (mKind.RecordOf(type).state == 1) {
        // A second tap on the checked mount takes it off. A role stays checked, since one must
        // always be chosen.
        if (mKind.mount && type == mChecked) {
            SetItemChecked(nullptr);
        } else {
            SetItemChecked(entry);
        }
        return true;
    }
    // An unusable item with a price leads to the purchase question; one without a price or a shop
    // record leads to the point mall.
    const PkgCS::ItemInfo* item = mKind.ShopItemOf(type);
    if (item != nullptr && (item->value1 != 0 || item->value2 != 0)) {
        ReadyToPurchase(type);
    } else {
        MainMenuGUIComp::ShowPointMall();
    }
    return true;
}

void SelectionListPage::SendSelection() {
    PopupGUI::ShowNetworkWaiting(true);
    if (ProfileManager::self != nullptr) {
        // For mounts a value of 0 is sent too, and stands for riding none.
        if (mKind.mount) {
            ProfileManager::self->SelectMountsType(static_cast<int32_t>(mChecked));
        } else {
            ProfileManager::self->SelectRoleType(static_cast<int32_t>(mChecked));
        }
    }
}

void SelectionListPage::ReqHide() {
    // Makes the next OnShow read the selection from the player's data again, dropping a choice
    // that was not taken over.
    mRefreshOnShow = true;
    MenuDirectShowData data{static_cast<MenuDirectShowState>(mKind.menuPage), nullptr};
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_POP_PAGE, &data);
    LoadingNet::HideLoading();
}

} // namespace HalvornGame
