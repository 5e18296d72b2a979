/*
 * Fills one row of the role or mount list, answers its buttons and ends its trial when time runs
 * out. The controls are bound once on loading. UpdateDisplay then writes the type into the user
 * text, and GetType reads it back when a button is pressed, so a row has to be filled before its
 * buttons mean anything. The differences between roles and mounts come from Kind(), and the state
 * shown comes from the player's record and the shop item. A row draws its own selection mark, but
 * the page decides which entry is checked and marks it again after a refill.
 */
#include "SelectionListItem.h"

#include <cstdlib>
#include <string>

#include "CollectionRules.h"
#include "EntityEvent.h"
#include "GameStrDef.h"
#include "GUIUtils.h"
#include "MainMenuGUIComp.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "NPStringUtil.h"
#include "PanelCenter.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "SelectionListPage.h"
#include "SelectionListWindow.h"
#include "ShopModel.h"
#include "StrUtils.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(SelectionListItem, NPGUIListBoxAdvItem)
NP_IMPLEMENT_RTTI(CharacterListItem, SelectionListItem)
NP_IMPLEMENT_RTTI(MountListItem, SelectionListItem)

namespace {

// A buy arrow that takes no touch must not look pressable either.
void SelectionRowArrow(NPGUIControl* button, bool usable) {
    // A null button is skipped, so a layout without the control is accepted.
    if (button != nullptr) {
        button->SetAcceptHits(usable);
        button->SetEnable(usable);
    }
}

// Joins the lookup by name and the cast, so the member keeps a typed pointer. Code that calls
// through such a pointer directly, as with mDesc and mLevelBar, tests it for null first.
template <class Control> Control* SelectionRowBind(const NPGUIControl* row, const char* name) {
    return NPDynamicCast<Control>(row->RecChildByName(name));
}

} // namespace

// Built on the first call and kept for the life of the program, which matters because the page
// holds the kind by reference. The values are matched to the fields of SelectionKind by position
// alone, so a field added or moved there must be added or moved here and in MountKind too.
const SelectionKind& CharacterListItem::RoleKind() {
    static const SelectionKind kind{"RoleSelectList",
                                    "pan_buyInfo",
                                    "pan_upInfo",
                                    "Name_Role",
                                    "PicCon_Role",
                                    "PB_level",
                                    "pan_PBLevel",
                                    "TEXT_More_Roles",
                                    9,
                                    6000,
                                    MENU_DIRECT_CHARACTER_SELECTION,
                                    EVENT_ROLE_COUNTDOWN_ENDED,
                                    false,
                                    0,
                                    &CharacterListItem::Create,
                                    11};
    return kind;
}

// Follows the same field order as RoleKind. With maxEntries at 8, a type 9 becomes the trailing
// entry here, while the role list, with 9, can still show it.
const SelectionKind& MountListItem::MountKind() {
    static const SelectionKind kind{"MountsSelectList",
                                    "pan_MbuyInfo",
                                    "pan_MupInfo",
                                    "Name_Mounts",
                                    "PicCon_Mount",
                                    "PB_Mlevel",
                                    "pan_MPBLevel",
                                    "TEXT_More_Mounts",
                                    8,
                                    7000,
                                    MENU_DIRECT_MOUNT_SELECTION,
                                    EVENT_MOUNT_COUNTDOWN_ENDED,
                                    true,
                                    1,
                                    &MountListItem::Create,
                                    12};
    return kind;
}

// Reaches the list as a plain function pointer through rowFactory; the new row is handed over as a
// raw pointer and this class keeps no hold on it.
NPGUIListBoxAdvItem* CharacterListItem::Create() {
    return new CharacterListItem();
}

NPGUIListBoxAdvItem* MountListItem::Create() {
    return new MountListItem();
}

void SelectionListItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    // Controls named differently in the two layouts are looked up through the kind; the rest share
    // one fixed name.
    const SelectionKind& kind = Kind();
    mBuyInfo = RecChildByName(kind.buyInfoName);
    mUpInfo = RecChildByName(kind.upInfoName);
    mDiamonds = RecChildByName("DiamondsPanel");
    mSelected = RecChildByName("PanelSelected");
    mCost = SelectionRowBind<NPGUILabel>(this, "LB_CostVal");
    mName = SelectionRowBind<NPGUILabel>(this, kind.nameLabel);
    mWaitingNext = SelectionRowBind<NPGUILabel>(this, "LB_WaitingNext");
    mDesc = SelectionRowBind<NPGUILabelCondition>(this, "LBC_Desc");
    mLevel = SelectionRowBind<NPGUILabel>(this, "LB_LV");
    mNew = RecChildByName("Pic_New");
    mPortrait = SelectionRowBind<NPGUIPictureCondition>(this, kind.portraitName);
    mCostIcon = SelectionRowBind<NPGUIPictureCondition>(this, "PicCon_Cost");
    mBackground = SelectionRowBind<NPGUIPictureCondition>(this, "picc_BG");
    mPurchase = RecChildByName("PurchaseButton");
    mLvMax = RecChildByName("btn_LvMax");
    mLevelBar = SelectionRowBind<NPGUIProgressBar>(this, kind.levelBarName);
    mLevelPanel = RecChildByName(kind.levelPanelName);
    mLvMaxMark = RecChildByName("pan_LvMax");
    mMaxLevel = SelectionRowBind<NPGUILabel>(this, "MaxLevelLabel");
    // Mounts have no skill.
    mSkill = kind.mount ? nullptr : RecChildByName("Btn_Skill");
    mSkillPicture = kind.mount ? nullptr : RecChildByName("Skill_Picture");
    mNewEffect = RecChildByName("Neweffect_Picture");
    mPointsOnly = RecChildByName("Pan_Jifen");
    mPointsText = SelectionRowBind<NPGUILabel>(this, "Lab_Jifen");
    mPoints = RecChildByName("Btn_Jifen");
    mTime = SelectionRowBind<NPGUILabel>(this, "Lab_Time");
    mTrialMark = RecChildByName("Lab_Shiyong");
}

// The window is looked up on each call instead of being stored, so the row holds no pointer that
// could outlive the page. The result is null when there is no panel center or the panel is not a
// SelectionListWindow, and callers must test for that.
SelectionListPage* SelectionListItem::Page() const {
    NPGUIWindow* window =
        PanelCenter::self != nullptr ? PanelCenter::self->GetPanel(Kind().panelType, false) : nullptr;
    auto* page = NPDynamicCast<SelectionListWindow>(window);
    return page != nullptr ? &page->GetList() : nullptr;
}

// The user text "3" gives 3. Empty text gives 0, which callers take to mean that the row stands
// for no item.
uint32_t SelectionListItem::GetType() const {
    return GetUserText().empty() ? 0u
                                 : static_cast<uint32_t>(std::strtoul(GetUserText().c_str(), nullptr, 10));
}

void SelectionListItem::OnEventButtonClick(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    const uint32_t type = GetType();
    // Also protects the comparisons below: mSkill is null on mount rows, and a null sender would
    // otherwise match it.
    if (sender == nullptr || type == 0) {
        return;
    }
    // Both arrows share one rule, decided by the record. State 1 with a nonzero expiry is a
    // running trial and leads to the purchase question; state 1 with expiry 0 is owned for good
    // and leads to the level-up dialog. In any other state the press does nothing.
    if (sender == mPurchase || sender == mLvMax) {
        const SelectionRecord record = Kind().RecordOf(type);
        if (record.state == 1 && record.expiry != 0) {
            if (SelectionListPage* page = Page()) {
                page->ReadyToPurchase(type);
            }
        } else if (record.state == 1) {
            MainMenuGUIComp::ShowMainUpgradeUI(static_cast<uint16_t>(type), Kind().mount);
        }
    } else if (sender == mSkill) {
        uint32_t payload = type;
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_ROLE_SKILL_PANEL, &payload);
    } else if (sender == mPoints) {
        MainMenuGUIComp::ShowPointMall();
    }
}

// The background and the description switch between index 0 and 1 together. UpdateDisplay puts the
// same introduction into both texts of the description, so the wording stays the same when the
// selection changes.
void SelectionListItem::SetSelected(bool selected) {
    GUIUtils::SetVisible(mSelected, selected);
    GUIUtils::SetPictureIndex(mBackground, selected ? 1 : 0);
    if (mDesc != nullptr) {
        mDesc->SetIndex(selected ? 1 : 0);
    }
}

// The price panel is shown in both cases here. UpdateDisplay calls this before it works out the
// price, and hides the panel again when there is nothing to pay.
void SelectionListItem::SetPurchasePanel(bool owned) {
    GUIUtils::SetVisible(mBuyInfo, !owned);
    GUIUtils::SetVisible(mUpInfo, owned);
    GUIUtils::SetVisible(mDiamonds, true);
}

// Leaves the level controls as the unowned branch of UpdateDisplay does, so a row whose trial has
// just ended looks like one that is for sale.
void SelectionListItem::ResetToMaxLv(uint8_t type) {
    GUIUtils::SetLabelText(mMaxLevel, StrUtils::GetLocalizetionStringWithArgs(
                                          "TEXT_Desc_MAX_LV", static_cast<int32_t>(Kind().MaxLevelOf(type))));
    GUIUtils::SetVisible(mMaxLevel, true);
    GUIUtils::SetVisible(mLevelBar, false);
    GUIUtils::SetVisible(mLevelPanel, false);
    GUIUtils::SetVisible(mLevel, false);
}

// Rows are refilled in place, so each branch must also undo what another branch may have left
// visible. The selection mark is cleared at the start; the page's FillEntry, RefreshItem and
// ReqPurchaseSuccess restore it afterwards where it belongs.
void SelectionListItem::UpdateDisplay(uint8_t type) {
    const SelectionKind& kind = Kind();
    SetSelected(false);
    GUIUtils::SetVisible(mLvMaxMark, false);
    GUIUtils::SetVisible(mDiamonds, false);
    GUIUtils::SetVisible(mPointsOnly, false);
    if (!kind.Described(type) || type > kind.maxEntries) {
        // Empty user text makes GetType return 0, which turns off the row's buttons and makes the
        // page ignore taps on it.
        SetUserText("");
        GUIUtils::SetLabelText(mName, StrUtils::LanguageText(kind.moreKey));
        // Types 1 to 9 of the role list use pictures 0 to 8, so index 9, the value of maxEntries,
        // is the picture of the trailing entry.
        GUIUtils::SetPictureIndex(mPortrait, kind.maxEntries);
        GUIUtils::SetVisible(mWaitingNext, true);
        for (NPGUIControl* part :
             {static_cast<NPGUIControl*>(mDesc), static_cast<NPGUIControl*>(mLevel), mSelected, mBuyInfo,
              mUpInfo, mNew, mDiamonds, mLevelPanel, static_cast<NPGUIControl*>(mMaxLevel), mSkill,
              mNewEffect, static_cast<NPGUIControl*>(mTime), mTrialMark, mPurchase}) {
            GUIUtils::SetVisible(part, false);
        }
        return;
    }
    GUIUtils::SetVisible(mWaitingNext, false);
    GUIUtils::SetVisible(mPurchase, true);
    SetUserText(std::to_string(type));
    // Must come before the record is read: a trial that has run out is made inactive in this call,
    // and the lines below should work from the record as it stands after that.
    UpdateCountDown(type);
    const SelectionRecord record = kind.RecordOf(type);
    const PkgCS::ItemInfo* item = kind.ShopItemOf(type);

    GUIUtils::SetPictureIndex(mPortrait, type - 1u);
    GUIUtils::SetLabelText(mName, kind.NameOf(type));
    if (mDesc != nullptr) {
        const std::string intro = kind.IntroOf(type);
        // Fills at most two texts, and fewer if the control has fewer. Each is copied, changed and
        // stored back by index.
        for (uint32_t i = 0; i < 2 && i < mDesc->GetRenderTextList().size(); ++i) {
            NPGUILabelCondition::RenderText text = mDesc->GetRenderTextList()[i];
            text.mTextKey.clear();
            text.mText = NPStringUtil::UTF8ToUnicode(intro);
            mDesc->SetRenderText(i, text);
        }
        mDesc->SetVisible(true);
    }

    // A trial has state 1 as well, but its expiry is nonzero, so it counts as not owned and keeps
    // the buy panel and the sale price.
    const bool owned = record.state == 1 && record.expiry == 0;
    SetPurchasePanel(owned);
    // The arrow works for trials and owned items. An item with state 0 is bought by tapping the
    // entry, which the page handles in OnClick.
    SelectionRowArrow(mPurchase, record.state == 1);
    GUIUtils::SetVisible(mSkill, type != 1);
    // A nonzero value4 turns on both marks, but the mNew mark goes away once the item is owned
    // while the effect stays.
    const bool recommended = item != nullptr && item->value4 != 0;
    GUIUtils::SetVisible(mNew, recommended && !owned);
    GUIUtils::SetVisible(mNewEffect, recommended);

    const uint32_t maxLevel = kind.MaxLevelOf(type);
    if (owned) {
        GUIUtils::SetLabelText(mLevel, GameStrDef::UI_LV_STR + std::to_string(record.level));
        if (mLevelBar != nullptr) {
            mLevelBar->SetProgress(CollectionRules::LevelBarFill(record.level, maxLevel));
            mLevelBar->SetVisible(true);
        }
        GUIUtils::SetVisible(mLevelPanel, true);
        GUIUtils::SetVisible(mLevel, true);
        GUIUtils::SetVisible(mMaxLevel, false);
        // Below the top level the price panel tells what the next level costs, which the arrow
        // beside it buys through the level-up dialog.
        const bool top = record.level == maxLevel;
        // At the top level next stays null, so the price panel is hidden and the top-level mark is
        // shown instead. At level 4 of 10, the item looked up is the one LevelUpItem(4) names.
        const PkgCS::ItemInfo* next = top ? nullptr : SelectionKind::ShopItem(kind.LevelUpItem(record.level));
        GUIUtils::SetVisible(mDiamonds, !top && next != nullptr);
        if (next != nullptr) {
            // A next level with value1 300 shows 300 with icon 0; one with value1 0 and value2 20
            // shows 20 with icon 1.
            const bool crystals = next->value1 == 0 && next->value2 != 0;
            GUIUtils::SetPictureIndex(mCostIcon, crystals ? 1 : 0);
            GUIUtils::SetLabelText(mCost, std::to_string(crystals ? next->value2 : next->value1));
        }
        GUIUtils::SetVisible(mLvMaxMark, top);
        return;
    }
    // A missing shop item counts as having no price, so it ends up in the points-only branch
    // below.
    const uint32_t crystals = item != nullptr ? item->value2 : 0;
    const uint32_t coins = item != nullptr ? item->value1 : 0;
    // Crystals win when both prices are set, the same choice ReadyToPurchase makes for its
    // question, so the row and the question name the same amount. With value2 50 and value1 900,
    // both show 50 crystals.
    if (crystals != 0 || coins != 0) {
        GUIUtils::SetVisible(mDiamonds, true);
        GUIUtils::SetPictureIndex(mCostIcon, crystals != 0 ? 1 : 0);
        GUIUtils::SetLabelText(mCost, std::to_string(crystals != 0 ? crystals : coins));
    } else {
        GUIUtils::SetVisible(mPointsOnly, true);
        GUIUtils::SetVisible(mDiamonds, false);
        GUIUtils::SetLabelText(mPointsText, "");
    }
    GUIUtils::SetVisible(mLevel, false);
    GUIUtils::SetVisible(mSelected, false);
    GUIUtils::SetVisible(mLevelPanel, false);
    GUIUtils::SetLabelText(mMaxLevel, StrUtils::GetLocalizetionStringWithArgs(
                                          "TEXT_Desc_MAX_LV", static_cast<int32_t>(maxLevel)));
    GUIUtils::SetVisible(mMaxLevel, true);
}

// Runs from UpdateDisplay and from the page's once-a-second pass. While time is left, or when
// there is no trial, it stops after the time display; otherwise it ends the trial in the player's
// data and on the row.
void SelectionListItem::UpdateCountDown(uint8_t type) {
    const SelectionKind& kind = Kind();
    const SelectionRecord record = kind.RecordOf(type);
    const uint32_t left = CollectionRules::ShowTrialLeft(mTime, mTrialMark, record.expiry);
    // An expiry of 0 means no trial, so a remaining time of 0 must not be taken for an ended one.
    if (record.expiry == 0 || left > 0) {
        return;
    }
    if (ProfileManager::self == nullptr) {
        return;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    if (kind.mount) {
        player.SetMountsDataInactive(type);
    } else {
        player.SetRoleDataInactive(type);
    }
    // The row is changed piece by piece because UpdateDisplay itself calls this method.
    SetPurchasePanel(false);
    SelectionRowArrow(mPurchase, false);
    ResetToMaxLv(type);
    const SelectionListPage* page = Page();
    // If the ended item was the checked one, the player's current choice is reset as well, and the
    // kind's own event tells the entity side. An unchecked item ends without either.
    if (page != nullptr && page->GetChecked() == type) {
        SetSelected(false);
        if (kind.mount) {
            player.ResetCurrentMountsType();
        } else {
            player.ResetCurrentRoleType();
        }
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kind.countdownEvent);
    }
}

} // namespace HalvornGame
