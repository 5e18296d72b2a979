#include "SelectionListPage.h"

#include "CollectionRules.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "GameUtils.h"
#include "LoadingNet.h"
#include "LocalSaveHelper.h"
#include "MainMenuGUIComp.h"
#include "MountsModel.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "NPGUIWindow.h"
#include "NPStringUtil.h"
#include "PlayerData.h"
#include "PlayerModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ResManager.h"
#include "RunEventPost.h"
#include "SelectionListWindow.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "TimeWraper.h"

namespace HalvornGame {

namespace {

PlayerData* SelectionPlayer() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
}

ShopModel* SelectionShop() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
}

NPGUIControl* Part(const NPGUIControl* entry, const char* name) {
    return entry != nullptr ? entry->RecChildByName(name) : nullptr;
}

void ShowPart(const NPGUIControl* entry, const char* name, bool visible) {
    if (NPGUIControl* part = Part(entry, name)) {
        part->SetVisible(visible);
    }
}

void TextPart(const NPGUIControl* entry, const char* name, const std::string& text) {
    if (auto* label = NPDynamicCast<NPGUILabel>(Part(entry, name))) {
        label->SetTextA(text);
    }
}

void IndexPart(const NPGUIControl* entry, const char* name, uint32_t index) {
    NPGUIControl* part = Part(entry, name);
    if (auto* picture = NPDynamicCast<NPGUIPictureCondition>(part)) {
        picture->SetIndex(index);
    } else if (auto* label = NPDynamicCast<NPGUILabelCondition>(part)) {
        label->SetIndex(index);
    }
}

uint32_t EntryType(const NPGUIListBoxAdvItem* entry) {
    if (entry == nullptr || entry->GetUserText().empty()) {
        return 0;
    }
    return static_cast<uint32_t>(std::strtoul(entry->GetUserText().c_str(), nullptr, 10));
}

const PkgCS::ItemInfo* ShopItem(uint32_t itemId) {
    const ShopModel* shop = SelectionShop();
    return shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
}

} // namespace

SelectionListPage::SelectionListPage(NPGUIWindow& page, const SelectionKind& kind)
    : mPage(page), mKind(kind) {}

void SelectionListPage::Bind() {
    mList = NPDynamicCast<NPGUIListBoxRow>(mPage.RecChildByName(mKind.listName));
    if (mList != nullptr && mKind.rowFactory != nullptr) {
        mList->SetItemFactory(mKind.rowFactory);
    }
    if (GameConfig::self != nullptr && GameConfig::self->IsShopItemsReceived()) {
        InitSelectionList();
    }
}

uint32_t SelectionListPage::TypeAt(uint32_t index) const {
    const ShopModel* shop = SelectionShop();
    if (shop == nullptr || index > 0xFFFFu) {
        return 0;
    }
    const auto at = static_cast<uint16_t>(index);
    return mKind.mount ? shop->GetMountsTypeFromItemOrder(at) : shop->GetRoleTypeFromItemOrder(at);
}

int32_t SelectionListPage::PositionOf(uint32_t type) const {
    const ShopModel* shop = SelectionShop();
    if (shop == nullptr || type == 0 || type > 0xFFFFu) {
        return -1;
    }
    const auto of = static_cast<uint16_t>(type);
    return mKind.mount ? shop->GetItemOrderFromMountsType(of) : shop->GetItemOrderFromRoleType(of);
}

NPGUIListBoxAdvItem* SelectionListPage::EntryOf(uint32_t type) const {
    const int32_t position = PositionOf(type);
    if (mList == nullptr || position < 0) {
        return nullptr;
    }
    return mList->GetItem(static_cast<uint32_t>(position));
}

SelectionRecord SelectionListPage::RecordOf(uint32_t type) const {
    SelectionRecord record;
    const PlayerData* player = SelectionPlayer();
    if (player == nullptr) {
        return record;
    }
    if (mKind.mount) {
        const MountsData data = player->GetMountsData(static_cast<int32_t>(type));
        record = {data.state, data.level, data.expiry};
    } else {
        const RoleData data = player->GetRoleData(static_cast<int32_t>(type));
        record = {data.state, data.level, data.expiry};
    }
    return record;
}

bool SelectionListPage::Described(uint32_t type) const {
    if (ConfigCenter::self == nullptr) {
        return false;
    }
    if (mKind.mount) {
        const MountsModel* mounts = ConfigCenter::self->GetMountsModel();
        return mounts != nullptr && mounts->GetMountsDesc(static_cast<int32_t>(type)) != nullptr;
    }
    const PlayerModel* roles = ConfigCenter::self->GetPlayerModel();
    return roles != nullptr && roles->GetPlayerDesc(static_cast<int32_t>(type)) != nullptr;
}

std::string SelectionListPage::NameOf(uint32_t type) const {
    if (ConfigCenter::self == nullptr) {
        return {};
    }
    if (mKind.mount) {
        const MountsModel* mounts = ConfigCenter::self->GetMountsModel();
        const MountsDesc* desc =
            mounts != nullptr ? mounts->GetMountsDesc(static_cast<int32_t>(type)) : nullptr;
        return desc != nullptr ? StrUtils::TableText(desc->name) : std::string();
    }
    const PlayerModel* roles = ConfigCenter::self->GetPlayerModel();
    const PlayerDesc* desc = roles != nullptr ? roles->GetPlayerDesc(static_cast<int32_t>(type)) : nullptr;
    return desc != nullptr ? StrUtils::TableText(desc->name) : std::string();
}

uint32_t SelectionListPage::LevelUpItem(uint32_t level) const {
    // The shop sells a role's next level under the current level, a mount's 400 further on.
    constexpr uint32_t kMountLevelItems = 400;
    return mKind.mount ? level + kMountLevelItems : level;
}

uint32_t SelectionListPage::MaxLevelOf(uint32_t type) const {
    if (ConfigCenter::self == nullptr) {
        return 0;
    }
    if (mKind.mount) {
        const MountsModel* mounts = ConfigCenter::self->GetMountsModel();
        return mounts != nullptr ? mounts->MaxLevel(static_cast<int32_t>(type)) : 0;
    }
    const PlayerModel* roles = ConfigCenter::self->GetPlayerModel();
    return roles != nullptr ? roles->MaxLevel(static_cast<int32_t>(type)) : 0;
}

void SelectionListPage::InitSelectionList() {
    if (mList == nullptr) {
        return;
    }
    mList->DelItemAll();
    const ShopModel* shop = SelectionShop();
    const size_t inOrder =
        shop == nullptr ? 0 : (mKind.mount ? shop->GetMountsOrder() : shop->GetRolesOrder()).size();
    const CollectionRules::ListShape shape =
        CollectionRules::SelectionListShape(static_cast<uint32_t>(inOrder), mKind.maxEntries);
    mList->AddItem(0, shape.entries);
    mList->SetScrollSoft(NPGUIScrollable::kHorz, shape.softScroll);
}

void SelectionListPage::OnShow() {
    if (mList != nullptr && (GameConfig::self == nullptr || !GameConfig::self->IsShopItemsReceived())) {
        const NPRect rect = mList->GetRenderRealRTAbs();
        LoadingNet::ShowLoading((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    LocalSaveHelper* options = LocalSaveHelper::self;
    if (options != nullptr && !options->GetRecord().pageSeen[mKind.seenPage]) {
        options->SetPageSeen(mKind.seenPage, true);
        options->SaveLocalInfo();
    }
    if (PlayerData* player = SelectionPlayer()) {
        if (mKind.mount) {
            player->RefreshMountsExpiredData();
        } else {
            player->RefreshRoleExpiredData();
        }
    }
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

SelectionListPage* SelectionListPage::Of(const NPGUIControl* entry) {
    const NPGUIControl* at = entry;
    while (at != nullptr && NPDynamicCast<SelectionListWindow>(const_cast<NPGUIControl*>(at)) == nullptr) {
        at = at->GetParent();
    }
    auto* window = NPDynamicCast<SelectionListWindow>(const_cast<NPGUIControl*>(at));
    return window != nullptr ? &window->GetList() : nullptr;
}

void SelectionListPage::SetPurchasePanel(NPGUIListBoxAdvItem* entry, bool owned) const {
    ShowPart(entry, mKind.buyInfoName, !owned);
    ShowPart(entry, mKind.upInfoName, owned);
    ShowPart(entry, "DiamondsPanel", true);
}

void SelectionListPage::ResetToMaxLv(NPGUIListBoxAdvItem* entry, uint32_t type) const {
    TextPart(
        entry, "MaxLevelLabel",
        StrUtils::GetLocalizetionStringWithArgs("TEXT_Desc_MAX_LV", static_cast<int32_t>(MaxLevelOf(type))));
    ShowPart(entry, "MaxLevelLabel", true);
    ShowPart(entry, mKind.levelBarName, false);
    ShowPart(entry, mKind.levelPanelName, false);
    ShowPart(entry, "LB_LV", false);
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
    if (RecordOf(current).state == 0) {
        // Nothing unusable stays checked: the first role always runs, a mount may be none.
        mChecked = mKind.mount ? 0 : 1;
    }
    if (mList == nullptr) {
        return;
    }
    const int32_t position = PositionOf(mChecked);
    for (uint32_t i = 0; i < mList->GetItemCount(); ++i) {
        if (NPGUIListBoxAdvItem* entry = mList->GetItem(i)) {
            SetSelected(entry, static_cast<int32_t>(i) == position);
        }
    }
    for (uint32_t i = 0; i < mList->GetItemCount(); ++i) {
        if (NPGUIListBoxAdvItem* entry = mList->GetItem(i)) {
            FillEntry(entry);
        }
    }
}

void SelectionListPage::FillEntry(NPGUIListBoxAdvItem* entry) {
    if (entry == nullptr || entry->GetIndex() == NPGUIListBoxAdvItem::kNoIndex) {
        return;
    }
    const uint32_t type = TypeAt(entry->GetIndex());
    UpdateDisplay(entry, type);
    if (type == mChecked && (type != 0 || !mKind.mount)) {
        SetItemChecked(entry);
    }
}

void SelectionListPage::UpdateDisplay(NPGUIListBoxAdvItem* entry, uint32_t type) {
    if (entry == nullptr) {
        return;
    }
    SetSelected(entry, false);
    ShowPart(entry, "pan_LvMax", false);
    ShowPart(entry, "DiamondsPanel", false);
    ShowPart(entry, "Pan_Jifen", false);
    if (!Described(type) || type > mKind.maxEntries) {
        entry->SetUserText("");
        TextPart(entry, mKind.nameLabel, StrUtils::LanguageText(mKind.moreKey));
        IndexPart(entry, mKind.portraitName, mKind.maxEntries);
        ShowPart(entry, "LB_WaitingNext", true);
        for (const char* name :
             {"LBC_Desc", "LB_LV", "PanelSelected", mKind.buyInfoName, mKind.upInfoName, "Pic_New",
              "DiamondsPanel", mKind.levelPanelName, "MaxLevelLabel", "Btn_Skill", "Neweffect_Picture",
              "Lab_Time", "Lab_Shiyong", "PurchaseButton"}) {
            ShowPart(entry, name, false);
        }
        return;
    }
    ShowPart(entry, "LB_WaitingNext", false);
    ShowPart(entry, "PurchaseButton", true);
    entry->SetUserText(std::to_string(type));
    UpdateCountDown(entry, type);
    const SelectionRecord record = RecordOf(type);
    const PkgCS::ItemInfo* item = ShopItem(mKind.shopBase + type);

    IndexPart(entry, mKind.portraitName, type - 1);
    TextPart(entry, mKind.nameLabel, NameOf(type));
    std::string intro;
    if (ConfigCenter::self != nullptr) {
        if (mKind.mount) {
            const MountsModel* mounts = ConfigCenter::self->GetMountsModel();
            const MountsDesc* desc =
                mounts != nullptr ? mounts->GetMountsDesc(static_cast<int32_t>(type)) : nullptr;
            intro = desc != nullptr ? StrUtils::TableText(desc->introduction) : std::string();
            replace_string(intro, "@", "\n");
        } else {
            const PlayerModel* roles = ConfigCenter::self->GetPlayerModel();
            const PlayerDesc* desc =
                roles != nullptr ? roles->GetPlayerDesc(static_cast<int32_t>(type)) : nullptr;
            intro = desc != nullptr ? StrUtils::TableText(desc->introduction) : std::string();
        }
    }
    if (auto* desc = NPDynamicCast<NPGUILabelCondition>(Part(entry, "LBC_Desc"))) {
        for (uint32_t i = 0; i < 2 && i < desc->GetRenderTextList().size(); ++i) {
            NPGUILabelCondition::RenderText text = desc->GetRenderTextList()[i];
            text.mTextKey.clear();
            text.mText = NPStringUtil::UTF8ToUnicode(intro);
            desc->SetRenderText(i, text);
        }
        desc->SetVisible(true);
    }

    const bool owned = record.state == 1 && record.expiry == 0;
    SetPurchasePanel(entry, owned);
    if (NPGUIControl* buy = Part(entry, "PurchaseButton")) {
        buy->SetAcceptHits(record.state == 1);
        buy->SetEnable(record.state == 1);
    }
    if (!mKind.mount) {
        ShowPart(entry, "Btn_Skill", type != 1);
    }
    const bool recommended = item != nullptr && item->value4 != 0;
    ShowPart(entry, "Pic_New", recommended && !owned);
    ShowPart(entry, "Neweffect_Picture", recommended);

    const uint32_t maxLevel = MaxLevelOf(type);
    if (owned) {
        TextPart(entry, "LB_LV", GameStrDef::UI_LV_STR + std::to_string(record.level));
        if (auto* bar = NPDynamicCast<NPGUIProgressBar>(Part(entry, mKind.levelBarName))) {
            bar->SetProgress(CollectionRules::LevelBarFill(record.level, maxLevel));
            bar->SetVisible(true);
        }
        ShowPart(entry, mKind.levelPanelName, true);
        ShowPart(entry, "LB_LV", true);
        ShowPart(entry, "MaxLevelLabel", false);
        // Below the top level the price panel tells what the next level costs, which the arrow
        // beside it buys through the level-up dialog.
        const bool top = record.level == maxLevel;
        const PkgCS::ItemInfo* next = top ? nullptr : ShopItem(LevelUpItem(record.level));
        ShowPart(entry, "DiamondsPanel", !top && next != nullptr);
        if (next != nullptr) {
            const bool crystals = next->value1 == 0 && next->value2 != 0;
            IndexPart(entry, "PicCon_Cost", crystals ? 1 : 0);
            TextPart(entry, "LB_CostVal", std::to_string(crystals ? next->value2 : next->value1));
        }
        ShowPart(entry, "pan_LvMax", top);
        return;
    }
    const uint32_t crystals = item != nullptr ? item->value2 : 0;
    const uint32_t coins = item != nullptr ? item->value1 : 0;
    if (crystals != 0 || coins != 0) {
        ShowPart(entry, "DiamondsPanel", true);
        IndexPart(entry, "PicCon_Cost", crystals != 0 ? 1 : 0);
        TextPart(entry, "LB_CostVal", std::to_string(crystals != 0 ? crystals : coins));
    } else {
        ShowPart(entry, "Pan_Jifen", true);
        ShowPart(entry, "DiamondsPanel", false);
        TextPart(entry, "Lab_Jifen", "");
    }
    ShowPart(entry, "LB_LV", false);
    ShowPart(entry, "PanelSelected", false);
    ShowPart(entry, mKind.levelPanelName, false);
    TextPart(entry, "MaxLevelLabel",
             StrUtils::GetLocalizetionStringWithArgs("TEXT_Desc_MAX_LV", static_cast<int32_t>(maxLevel)));
    ShowPart(entry, "MaxLevelLabel", true);
}

void SelectionListPage::UpdateCountDown(NPGUIListBoxAdvItem* entry, uint32_t type) {
    const SelectionRecord record = RecordOf(type);
    ShowPart(entry, "Lab_Time", false);
    ShowPart(entry, "Lab_Shiyong", false);
    if (record.expiry == 0) {
        return;
    }
    const uint32_t left = CollectionRules::TrialSecondsLeft(record.expiry, TimeWraper::GetLocalServerDiff(),
                                                            TimeWraper::GetSecondsTime());
    if (left > 0) {
        TextPart(
            entry, "Lab_Time",
            CollectionRules::TimeLeftText(StrUtils::GetLocalizetionString("TEXT_Remaining_Title"), left));
        ShowPart(entry, "Lab_Time", true);
        ShowPart(entry, "Lab_Shiyong", true);
        return;
    }
    PlayerData* player = SelectionPlayer();
    if (player == nullptr) {
        return;
    }
    if (mKind.mount) {
        player->SetMountsDataInactive(static_cast<int32_t>(type));
    } else {
        player->SetRoleDataInactive(static_cast<int32_t>(type));
    }
    SetPurchasePanel(entry, false);
    if (NPGUIControl* buy = Part(entry, "PurchaseButton")) {
        buy->SetAcceptHits(false);
        buy->SetEnable(false);
    }
    ResetToMaxLv(entry, type);
    if (mChecked == type) {
        SetSelected(entry, false);
        if (mKind.mount) {
            player->ResetCurrentMountsType();
        } else {
            player->ResetCurrentRoleType();
        }
        PostToEntityManager(EVENT_CATEGORY_ENTITY, mKind.countdownEvent);
    }
}

void SelectionListPage::SetSelected(NPGUIListBoxAdvItem* entry, bool selected) {
    ShowPart(entry, "PanelSelected", selected);
    IndexPart(entry, "picc_BG", selected ? 1 : 0);
    IndexPart(entry, "LBC_Desc", selected ? 1 : 0);
}

void SelectionListPage::SetItemChecked(NPGUIListBoxAdvItem* entry) {
    if (mChecked != 0) {
        if (NPGUIListBoxAdvItem* previous = EntryOf(mChecked)) {
            SetSelected(previous, false);
        }
        mChecked = 0;
    }
    if (entry == nullptr) {
        return;
    }
    mChecked = EntryType(entry);
    if (mChecked != 0 || !mKind.mount) {
        SetSelected(entry, true);
    }
}

void SelectionListPage::RefreshItem(uint32_t type) {
    if (NPGUIListBoxAdvItem* entry = EntryOf(type)) {
        UpdateDisplay(entry, type);
        if (type == mChecked) {
            SetItemChecked(entry);
        }
    }
}

void SelectionListPage::ReqPurchaseSuccess(uint32_t type) {
    if (RecordOf(type).state != 1) {
        return;
    }
    if (NPGUIListBoxAdvItem* entry = EntryOf(type)) {
        UpdateDisplay(entry, type);
        SetItemChecked(entry);
        PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_PURCHASE);
    }
}

void SelectionListPage::UpdateCDState() {
    const uint32_t second = TimeWraper::GetSecondsTime();
    if (second == mCountdownSecond || mList == nullptr) {
        return;
    }
    mCountdownSecond = second;
    for (uint32_t i = 0; i < mList->GetItemCount(); ++i) {
        if (NPGUIListBoxAdvItem* entry = mList->GetItem(i)) {
            UpdateCountDown(entry, TypeAt(i));
        }
    }
}

void SelectionListPage::ReadyToPurchase(uint32_t type) {
    const PkgCS::ItemInfo* item = ShopItem(mKind.shopBase + type);
    if (item == nullptr) {
        return;
    }
    const bool coins = item->value2 == 0;
    const std::string text = StrUtils::GetLocalizetionStringWithArgs(
        "TEXT_Confirm_Purchase_Tip", static_cast<int32_t>(coins ? item->value1 : item->value2),
        StrUtils::GetLocalizetionString(coins ? "TEXT_Coin" : "TEXT_Crystal").c_str(), NameOf(type).c_str());
    // The answer carries the item id, not the record: the shop list may be replaced while the
    // question is open, and a record gone by then buys nothing.
    PopupGUI::ShowConfirmMessage(
        text,
        [](int32_t code, int64_t itemId) {
            if (code != 0) {
                return;
            }
            if (ShopItem(static_cast<uint32_t>(itemId)) == nullptr) {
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
    NPGUIListBoxAdvItem* entry = mList->GetItem(sender);
    if (entry == nullptr) {
        return false;
    }
    const uint32_t type = EntryType(entry);
    if (type == 0) {
        return true;
    }
    const SelectionRecord record = RecordOf(type);
    const std::string& name = sender->GetName();
    if (name == "Btn_Skill") {
        uint32_t payload = type;
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_ROLE_SKILL_PANEL, &payload);
        return true;
    }
    if (name == "Btn_Jifen") {
        MainMenuGUIComp::ShowPointMall();
        return true;
    }
    if (name == "PurchaseButton" || name == "btn_LvMax") {
        if (record.state == 1 && record.expiry != 0) {
            ReadyToPurchase(type);
        } else if (record.state == 1) {
            MainMenuGUIComp::ShowMainUpgradeUI(static_cast<uint16_t>(type), mKind.mount);
        }
        return true;
    }
    if (record.state == 1) {
        if (mKind.mount && type == mChecked) {
            SetItemChecked(nullptr);
        } else {
            SetItemChecked(entry);
        }
        return true;
    }
    const PkgCS::ItemInfo* item = ShopItem(mKind.shopBase + type);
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
        if (mKind.mount) {
            ProfileManager::self->SelectMountsType(static_cast<int32_t>(mChecked));
        } else {
            ProfileManager::self->SelectRoleType(static_cast<int32_t>(mChecked));
        }
    }
}

void SelectionListPage::ReqHide() {
    mRefreshOnShow = true;
    MenuDirectShowData data{static_cast<MenuDirectShowState>(mKind.menuPage), nullptr};
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_POP_PAGE, &data);
    LoadingNet::HideLoading();
}

} // namespace HalvornGame
