/*
 * Fills the login reward page from the player's data and the configured gifts. UpdateUI first
 * chooses between the gift card and the week, then fills the day panels whichever view is showing,
 * so the receive button only has to switch views. The card appears only while the player data
 * reports a pending login reward. Card and days share ShowGiftIcon, which gives a gift kind the
 * same icon index in both. Missing managers, models and controls are skipped, so a partial layout
 * still gets whatever can be filled.
 */
#include "LoginRewardGUIImpl.h"

#include "ShopItemIcons.h"

#include <map>
#include <string>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GameData.h"
#include "LoginRewardModel.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRichText.h"
#include "NPStringUtil.h"
#include "NetworkOpUtils.h"
#include "PkgCS.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "TPlatformUtil.h"
#include "TextFormat.h"
#include "TextModel.h"

namespace HalvornGame {

namespace {

constexpr int32_t kLoginGiftGold = 0;
constexpr int32_t kLoginGiftWings = 1;
constexpr int32_t kLoginGiftCrystals = 2;
constexpr int32_t kLoginGiftShopItem = 3;
constexpr int32_t kLoginGiftPlain = 19;
// The card counts this kind in the word for small round things.
constexpr uint32_t kLoginGiftRoundThings = 10000;
constexpr size_t kLoginGiftSentenceLimit = 127;
constexpr float kLoginPrivilegeFactor = 1.2f;
// 1.2 is not exact in a float: a product a hair above a whole number stays that number.
constexpr float kLoginPrivilegeNoise = 0.01f;

std::string LoginRewardText(const char* key) {
    const TextModel* texts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
    return texts != nullptr ? texts->GetTextContent(key) : std::string();
}

// An item the shop does not know gives an empty name, and the card's sentence is then formatted
// with that.
std::string LoginRewardItemName(uint32_t itemId) {
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    const PkgCS::ItemInfo* info = shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
    return info != nullptr ? netops::Text(info->text1) : std::string();
}

// A null panel, a missing name and a control of another type all end as null, which the setters
// below accept without a check by the caller.
template <class Control> Control* LoginRewardChild(NPGUIControl* panel, const char* name) {
    return panel != nullptr ? NPDynamicCast<Control>(panel->RecChildByName(name)) : nullptr;
}

void LoginRewardSetVisible(NPGUIControl* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

// The index is passed on unchecked. One computed from an item id goes through ShowShopItemIcon
// instead, which first tests it against the icon's list.
void LoginRewardSetIcon(NPGUIPictureCondition* icon, uint32_t index) {
    if (icon != nullptr) {
        icon->SetIndex(index);
    }
}

} // namespace

NP_IMPLEMENT_RTTI(LoginRewardGUIImpl, ::LoginRewardGUIDesign)

LoginRewardGUIImpl::~LoginRewardGUIImpl() {
    ClearOwner();
}

// Without a profile manager the privilege counts as 0, and the platform is then not asked at all.
bool LoginRewardGUIImpl::IsPrivileged() {
    const int32_t privilege =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerData().GetLoginPrivilege() : 0;
    return privilege != 0 && TPlatformUtil::GetIns()->GetLoginPlatform() == TPlatformUtil::kPlatformZimo;
}

// 1.2 times a whole number moves in fifths, so an exact fraction is 0 or at least 0.2, well clear
// of the 0.01 tolerance. A count of 3 gives 3.6 and becomes 4; 10 gives 12 and stays 12; 0 stays
// 0.
uint32_t LoginRewardGUIImpl::PrivilegedCount(uint32_t count) {
    const float scaled = static_cast<float>(count) * kLoginPrivilegeFactor;
    uint32_t whole = static_cast<uint32_t>(scaled);
    if (scaled - static_cast<float>(whole) > kLoginPrivilegeNoise) {
        ++whole;
    }
    return whole;
}

void LoginRewardGUIImpl::ShowShopItemIcon(NPGUIPictureCondition* icon, uint32_t itemId) {
    // The icon follows from the item id; an id the list has no picture for must not blank the
    // icon or pick another kind's picture by wrapping round.
    const uint32_t index = ShopItemIcons::Index(itemId, kIconFirstItem);
    if (icon != nullptr && index < icon->GetRenderDataList().size()) {
        icon->SetIndex(index);
    }
}

// The result tells whether the kind is known, not whether the picture changed: a null icon or a
// shop item without a picture still gives true, so UpdateDay goes on to write the count.
bool LoginRewardGUIImpl::ShowGiftIcon(NPGUIPictureCondition* icon, int32_t kind, uint32_t itemId) {
    switch (kind) {
        case kLoginGiftGold:
            LoginRewardSetIcon(icon, kIconGold);
            return true;
        case kLoginGiftWings:
            LoginRewardSetIcon(icon, kIconWings);
            return true;
        case kLoginGiftCrystals:
            LoginRewardSetIcon(icon, kIconCrystals);
            return true;
        case kLoginGiftShopItem:
            ShowShopItemIcon(icon, itemId);
            return true;
        default:
            return false;
    }
}

void LoginRewardGUIImpl::ShowWeek(bool week) {
    LoginRewardSetVisible(mPanelMain, week);
    LoginRewardSetVisible(mGiftCard, !week);
}

// With no pending reward, or no profile manager, the week shows at once. Otherwise the card stands
// in for it until a click on the receive button calls ShowWeek(true).
void LoginRewardGUIImpl::UpdateGiftCard() {
    PlayerData* player = ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
    if (player == nullptr || !player->IsLoginRewardPending()) {
        ShowWeek(true);
        return;
    }
    ShowWeek(false);
    // The reward is taken before its kind, item and value are read, so those getters must still
    // answer for it afterwards.
    player->TakeLoginReward();
    const uint32_t kind = player->GetLoginRewardKind();
    const uint32_t itemId = player->GetLoginRewardItemId();
    const uint32_t count = player->GetLoginRewardValue();
    const int32_t giftKind = static_cast<int32_t>(kind);
    ShowGiftIcon(mGiftIcon, giftKind, itemId);
    std::string name;
    switch (giftKind) {
        case kLoginGiftGold:
            name = LoginRewardText("TEXT_Gold");
            break;
        case kLoginGiftWings:
            name = LoginRewardText("TEXT_Wing");
            break;
        case kLoginGiftCrystals:
            name = LoginRewardText("TEXT_Crystal");
            break;
        case kLoginGiftShopItem:
            name = LoginRewardItemName(itemId);
            break;
        // Any other kind, kLoginGiftRoundThings included, keeps an empty name; ShowGiftIcon has
        // left its icon unchanged too.
        default:
            break;
    }
    // The count, its counting word and the name as the language puts them: "500 Coins", "500个金币".
    const std::string sentenceText = TextFormat::Format(
        LoginRewardText(kind == kLoginGiftRoundThings ? "TEXT_Count_Round" : "TEXT_Count_Pieces"),
        kLoginGiftSentenceLimit, static_cast<int>(count), name);
    if (mGiftCount != nullptr) {
        mGiftCount->SetTextA("+" + std::to_string(count));
    }
    if (mGiftSentence != nullptr) {
        // The sentence is the second run of the rich text: the layout's second element gives its
        // looks, the first leads in. A layout with fewer elements still gets the sentence.
        const std::vector<NPGUIRichText::RichElem>& elems = mGiftSentence->GetRichElemList();
        // A copy, so that its text can change without touching the list: two or more elements give
        // the one at index 1, a single element gives itself, and an empty list gives a default
        // one.
        NPGUIRichText::RichElem sentence = elems.size() > 1    ? elems[1]
                                           : !elems.empty() ? elems.back()
                                                            : NPGUIRichText::RichElem();
        // The copied element may carry the layout's text key; clearing it leaves the sentence as
        // the only text source.
        sentence.mTextKey.clear();
        NPStringUtil::UTF8ToUnicode(sentenceText, sentence.mText);
        if (elems.size() > 1) {
            mGiftSentence->SetRichElem(1, sentence);
        } else {
            mGiftSentence->AddRichElem(sentence);
        }
    }
}

// The state marks are set before the gift is looked up, so a day with no configured gift still
// shows whether it is past or today, while its icon and label stay as they were.
void LoginRewardGUIImpl::UpdateDay(int32_t index, int64_t today, bool privileged) {
    NPGUIPanel* panel = mDayPanels[index];
    if (panel == nullptr) {
        return;
    }
    const bool isToday = index == today;
    LoginRewardSetVisible(LoginRewardChild<NPGUIPanel>(panel, "ReceivePanel"), index < today);
    LoginRewardSetVisible(LoginRewardChild<NPGUIPicture>(panel, "pic_unsele"), !isToday);
    LoginRewardSetVisible(LoginRewardChild<NPGUIPicture>(panel, "pic_sele"), isToday);
    LoginRewardSetVisible(LoginRewardChild<NPGUIPicture>(panel, "yesPicture"), isToday);
    LoginRewardSetVisible(LoginRewardChild<NPGUIPicture>(panel, "pic_ZimoVip"), isToday && privileged);

    const LoginRewardModel* model =
        ConfigCenter::self != nullptr ? ConfigCenter::self->GetLoginRewardModel() : nullptr;
    if (model == nullptr) {
        return;
    }
    // The gift map is keyed by day from 1, so index 0 looks up key 1. Both emptiness checks must
    // come before the front() calls below, which are undefined on an empty container.
    const auto bag = model->GetGiftMap().find(static_cast<uint32_t>(index + 1));
    if (bag == model->GetGiftMap().end() || bag->second.items.empty() ||
        bag->second.items.front().subItems.empty()) {
        return;
    }
    // A panel has room for one gift, so only the first sub-item of the day's first item is shown.
    const GiftItem& item = bag->second.items.front();
    const uint32_t itemId = static_cast<uint32_t>(item.subItems.front().id);
    uint32_t count = static_cast<uint32_t>(item.subItems.front().count);
    // The larger count applies to each day, not just today: a configured 100 reads 120 on any
    // panel, while pic_ZimoVip marks today's alone.
    if (privileged) {
        count = PrivilegedCount(count);
    }
    auto* icon = LoginRewardChild<NPGUIPictureCondition>(panel, "bagGoldcoinPictureCondition");
    auto* label = LoginRewardChild<NPGUILabel>(panel, "DigitalLabel_unsele");
    // The plain kind is handled before ShowGiftIcon, which does not know it and would return
    // false. It has no count to show, so the label is emptied rather than left with earlier text.
    if (item.type == kLoginGiftPlain) {
        LoginRewardSetIcon(icon, kIconPlainGift);
        if (label != nullptr) {
            label->SetTextA("");
        }
        return;
    }
    // An unknown kind leaves both icon and label as they were, so a count never appears beside a
    // picture it does not belong to.
    if (!ShowGiftIcon(icon, item.type, itemId)) {
        return;
    }
    if (label != nullptr) {
        label->SetTextA(std::to_string(count));
    }
}

void LoginRewardGUIImpl::UpdateUI() {
    UpdateGiftCard();
    const bool privileged = IsPrivileged();
    LoginRewardSetVisible(RecChildByName("pan_Add"), privileged);
    // Day counts start at 1 for the first login: no login days means no day is today.
    const uint32_t loginDays =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerData().GetLoginDays() : 0;
    // The subtraction is done in a signed, wider type, so 0 login days gives -1 instead of
    // wrapping to a huge value that would mark the whole week as received. With 3 login days today
    // is 2: indices 0 and 1 are received, 2 is today, and 3 to 6 are still to come.
    const int64_t today = static_cast<int64_t>(loginDays) - 1;
    for (int32_t i = 0; i < kDayCount; ++i) {
        UpdateDay(i, today, privileged);
    }
}

void LoginRewardGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    LoginRewardGUIDesign::OnEventButtonClick(args);
    // A control the layout lacks is a null pointer, so without this check a null sender would
    // match a missing close button and end the page.
    if (args.sender == nullptr) {
        return;
    }
    // Closing only posts the event that ends the queued page; nothing is hidden here.
    if (args.sender == mBtnClose) {
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_QUEUED_PAGE_ENDED);
    } else if (args.sender == mReceiveButton) {
        ShowWeek(true);
    }
}

} // namespace HalvornGame

// Defined beside the behaviour class, so the design's file needs no knowledge of it:
// CreateInstance hands this function to LoadOrBarePage.
NPGUIWindow* LoginRewardGUIDesign::Create() {
    return new HalvornGame::LoginRewardGUIImpl();
}
