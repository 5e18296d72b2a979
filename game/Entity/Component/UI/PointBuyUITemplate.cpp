/*
 * Runs a two-option purchase panel: it finds or clones the panel, fills each option from its shop
 * record and the player's figures, and turns forwarded clicks into a choice or a purchase. Init
 * starts a visit by showing the panel, refilling both options and resetting mChosenType from the
 * profile. Select clicks change only mChosenType and the marks, and the choice is sent when the
 * hide button closes the panel. Buying takes a separate route through a confirmation popup and
 * leaves mChosenType alone. Widgets are looked up once, in the constructor, and the code skips the
 * ones that are null.
 */
#include "PointBuyUITemplate.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include "ConfigCenter.h"
#include "FigureActors.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "TextFormat.h"

namespace HalvornGame {

namespace {

// Non-null exactly when ProfileManager::self is set, so code that has checked the player may use
// the manager without a second check.
PlayerData* PointBuyPlayer() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
}

const ShopModel* PointBuyShop() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
}

// A null parent gives null, so the result of one lookup can be passed on as the parent of the
// next.
template <class T> T* PointBuyChild(const NPGUIControl* parent, const char* name) {
    return parent != nullptr ? NPDynamicCast<T>(parent->RecChildByName(name)) : nullptr;
}

void PointBuyShowControl(NPGUIControl* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

// A pack's name: "kind;validity seconds;points".
constexpr size_t kPointPackValidity = 1;
// The highest index read from a pack's name, so SetPointBuyUI also uses it as the bound for how
// many numbers the name must hold.
constexpr size_t kPointPackPoints = 2;

// The figures are drawn smaller than in the hall to fit an option's frame.
constexpr float kPointBuyRoleScale = 0.43f;
constexpr float kPointBuyMountScale = 0.7f;
constexpr float kPointBuyPetScale = 0.5f;

} // namespace

// With useControl the given control is adopted in whatever visibility it has. Otherwise the clone
// is hidden before it is added, so that the first SetVisible(true) sees a change and goes through
// Show. With no panel the lookups in InitWidgets all give null and the click handler answers
// false. The class has no destructor and does not delete the panel.
PointBuyUITemplate::PointBuyUITemplate(NPGUIControl* control, bool useControl) {
    if (useControl) {
        mPanel = control;
    } else if (control != nullptr) {
        NPGUIControl* source = NPGUIPanel::sGetTemplate(kTemplateName);
        mPanel = source != nullptr ? source->Clone(control->GetOwnerWindow()) : nullptr;
        if (mPanel != nullptr) {
            mPanel->SetVisible(false);
            control->AddChild(mPanel);
        }
    }
    InitWidgets();
}

void PointBuyUITemplate::InitWidgets() {
    mBtnHide = PointBuyChild<NPGUIButton>(mPanel, "Btn_Hide");
    mOptions[0] = PointBuyChild<NPGUIPanel>(mPanel, "pan_fram1");
    mOptions[1] = PointBuyChild<NPGUIPanel>(mPanel, "pan_fram2");
    mBtnBuy[0] = PointBuyChild<NPGUIButton>(mPanel, "Btn_Buy1");
    mBtnBuy[1] = PointBuyChild<NPGUIButton>(mPanel, "Btn_Buy2");
    mBtnSelect[0] = PointBuyChild<NPGUIButton>(mPanel, "Select1_Button");
    mBtnSelect[1] = PointBuyChild<NPGUIButton>(mPanel, "Select2_Button");
    mLabPrice[0] = PointBuyChild<NPGUILabel>(mPanel, "Lab_Price1");
    mLabPrice[1] = PointBuyChild<NPGUILabel>(mPanel, "Lab_Price2");
}

bool PointBuyUITemplate::IsVisible() const {
    return mPanel != nullptr && mPanel->GetVisible();
}

void PointBuyUITemplate::SetVisible(bool visible) {
    if (mPanel == nullptr || mPanel->GetVisible() == visible) {
        return;
    }
    if (visible) {
        mPanel->Show(false);
    } else {
        mPanel->Hide(false);
    }
}

// The fields are filled on each call, so a reopened panel picks up new prices and figures.
// RefreshSelect runs last and drops a choice that was made earlier but not sent.
void PointBuyUITemplate::Init() {
    SetVisible(true);
    const ShopModel* shop = PointBuyShop();
    for (int32_t i = 0; i < 2; ++i) {
        // The pack's item id is the base plus the option's type: i = 0 gives 5300 + 1 = 5301 and i
        // = 1 gives 5302. A missing record hides the option and empties its price.
        const PkgCS::ItemInfo* item =
            shop != nullptr ? shop->GetItemInfo(kPackItemBase + static_cast<uint32_t>(kPointGetSmall + i))
                            : nullptr;
        SetPointBuyUI(mOptions[i], item);
        SetPlayerInfo(mOptions[i]);
        if (mLabPrice[i] != nullptr) {
            mLabPrice[i]->SetTextA(item != nullptr ? std::to_string(item->value2) : std::string());
        }
    }
    RefreshSelect();
}

// "7;2592000;300" gives {7, 2592000, 300}, while "7;x;300" gives {7}, because nothing after a bad
// field is read. An empty field, trailing characters or a number too large for 64 bits also stops
// the loop. For the last field find returns npos, which min turns into the length, so start ends
// up past the size and the loop finishes.
std::vector<int64_t> PointBuyUITemplate::ParsePackNumbers(const std::string& name) {
    std::vector<int64_t> numbers;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find(';', start), name.size());
        int64_t value = 0;
        const char* first = name.data() + start;
        const char* last = name.data() + end;
        const auto parsed = std::from_chars(first, last, value);
        if (first == last || parsed.ec != std::errc() || parsed.ptr != last) {
            break;
        }
        numbers.push_back(value);
        start = end + 1;
    }
    return numbers;
}

void PointBuyUITemplate::SetPointBuyUI(NPGUIPanel* option, const PkgCS::ItemInfo* item) {
    if (option == nullptr) {
        return;
    }
    // The name comes from the server: an option it does not describe whole is not offered.
    const std::vector<int64_t> numbers =
        item != nullptr
            ? ParsePackNumbers(std::string(item->text1, strnlen(item->text1, sizeof(item->text1))))
            : std::vector<int64_t>();
    // Three numbers are enough and further ones are ignored. This check must come before the
    // indexed reads below.
    const bool described = numbers.size() > kPointPackPoints;
    option->SetVisible(described);
    if (!described) {
        return;
    }
    // Whole days, rounded down; the text takes an int.
    const int64_t seconds = numbers[kPointPackValidity];
    // 2592000 seconds give 30 days and 90000 give 1. Zero or negative validity shows 0, and the
    // cap is applied before the cast so that a huge value cannot wrap.
    const int32_t days =
        seconds > 0 ? static_cast<int32_t>(std::min<int64_t>(seconds / kSecondsPerDay, INT32_MAX)) : 0;
    if (auto* label = PointBuyChild<NPGUILabel>(option, "Lab_Day1")) {
        label->SetTextA(StrUtils::GetLocalizetionStringWithArgs("TEXT_PointItem_ExpiredTime", days));
    }
    if (auto* label = PointBuyChild<NPGUILabel>(option, "Lab_Jifen1")) {
        label->SetTextA(std::to_string(numbers[kPointPackPoints]));
    }
}

// Both options hold controls of the same names, so the lookups start from the option and not from
// the panel. Without a current pet the type passed is 0, and without a player the figures stay as
// they were.
void PointBuyUITemplate::SetPlayerInfo(NPGUIPanel* option) {
    const PlayerData* player = PointBuyPlayer();
    if (option == nullptr || player == nullptr) {
        return;
    }
    const PetData* pet = player->GetPetByID(player->GetCurrentPetId());
    FigureActors::ShowOn(PointBuyChild<NPGUIControl>(option, "PetPictureCondition"),
                         FigureActors::Pet(pet != nullptr ? pet->petType : 0),
                         NPVector3(kPointBuyPetScale, kPointBuyPetScale, 1.0f));
    FigureActors::ShowOn(PointBuyChild<NPGUIControl>(option, "RolePic"),
                         FigureActors::Role(player->GetCurrentRoleType()),
                         NPVector3(kPointBuyRoleScale, kPointBuyRoleScale, 1.0f));
    FigureActors::ShowOn(PointBuyChild<NPGUIControl>(option, "MountPic"),
                         FigureActors::Mount(player->GetCurrentMountsType()),
                         NPVector3(kPointBuyMountScale, kPointBuyMountScale, 1.0f));
}

// A current background of 2 marks the second option. A value that is neither 1 nor 2, or no
// player, leaves both unmarked.
void PointBuyUITemplate::RefreshSelect() {
    const PlayerData* player = PointBuyPlayer();
    mChosenType = player != nullptr ? static_cast<int32_t>(player->GetCurrentBGP()) : 0;
    SetSelected(mOptions[0], mChosenType == kPointGetSmall);
    SetSelected(mOptions[1], mChosenType == kPointGetLarge);
}

// Frame picture 0 is the selected look and 1 the plain one. A null option changes nothing.
void PointBuyUITemplate::SetSelected(NPGUIPanel* option, bool selected) {
    PointBuyShowControl(PointBuyChild<NPGUIControl>(option, "pic_check"), selected);
    if (auto* frame = PointBuyChild<NPGUIPictureCondition>(option, "piccon_frame")) {
        frame->SetIndex(selected ? 0u : 1u);
    }
}

// Since sender is known to be non-null here, a button that was not found can never match it.
bool PointBuyUITemplate::OnEventButtonClick(NPGUIEventArgs& args) {
    NPGUIControl* sender = args.sender;
    if (sender == nullptr || mPanel == nullptr) {
        return false;
    }
    PlayerData* player = PointBuyPlayer();
    if (sender == mBtnHide) {
        SetVisible(false);
        // Compared with the profile's current value, so closing without a change sends no request
        // and shows no waiting popup.
        if (player != nullptr && mChosenType != static_cast<int32_t>(player->GetCurrentBGP())) {
            PopupGUI::ShowNetworkWaiting(true);
            ProfileManager::self->SelectBGPType(static_cast<uint32_t>(mChosenType));
        }
        return true;
    }
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t type = kPointGetSmall + i;
        if (sender == mBtnBuy[i]) {
            ReadyToPurchase(static_cast<PointGet>(type));
            return true;
        }
        if (sender == mBtnSelect[i]) {
            // Only a background the player owns can be chosen. A click on one not owned still
            // counts as handled, so the hosting page does not act on it.
            if (player != nullptr && player->GetBGPByType(static_cast<uint32_t>(type)) != nullptr) {
                mChosenType = type;
                SetSelected(mOptions[0], type == kPointGetSmall);
                SetSelected(mOptions[1], type == kPointGetLarge);
            }
            return true;
        }
    }
    return false;
}

// The price is the same value2 that Init puts on the label. The name shown comes from text2, while
// text1 carries the pack's numbers. An unknown item opens no popup.
void PointBuyUITemplate::ReadyToPurchase(PointGet option) {
    const ShopModel* shop = PointBuyShop();
    const uint32_t itemId = kPackItemBase + static_cast<uint32_t>(option);
    const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
    if (item == nullptr) {
        return;
    }
    // The shop's records come with their names already in the player's language.
    const std::string packName =
        StrUtils::TableText(std::string(item->text2, strnlen(item->text2, sizeof(item->text2))));
    const std::string text = TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_Confirm_Purchase_Tip"),
                                                StrUtils::kMaxFormattedBytes, item->value2,
                                                StrUtils::GetLocalizetionString("TEXT_Crystal"), packName);
    // The callback captures the item id alone and calls a static method, so the answer does not
    // depend on this panel object still existing.
    PopupGUI::ShowConfirmMessage(text, [itemId](int32_t code, int64_t) { OnConfirmPurchase(code, itemId); });
}

// The profile manager is checked again here because the answer comes through a callback, apart
// from the click that opened the popup.
void PointBuyUITemplate::OnConfirmPurchase(int32_t button, uint32_t itemId) {
    if (button != 0 || ProfileManager::self == nullptr) {
        return;
    }
    ProfileManager::self->PurchaseProps(itemId, 1, ProfileManager::self->GetPlayerData().GetCurrentRoleType(),
                                        0);
    PopupGUI::ShowNetworkWaiting(true);
}

} // namespace HalvornGame
