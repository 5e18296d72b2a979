/*
 * Runs the pet page: the list of owned pets, the hand book of all configured types, egg purchase,
 * harvest and the choice of the pet taken into runs. Each showing drops ended trials, then
 * rebuilds the list and the hand book. List entries and the player's records share one order, and
 * the countdown and the item events depend on that. A tap only moves mHighlighted; the choice is
 * sent when the selection panel's cancel button is pressed. Buying starts the egg animation, and
 * the request goes out when that animation stops.
 */
#include "PetSelectGUIImpl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ActorAssistant.h"
#include "CollectionRules.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GUIUtils.h"
#include "HandBookItem.h"
#include "LocalSaveHelper.h"
#include "MainMenuGUIComp.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIPictureCondition.h"
#include "NetworkOpManager.h"
#include "PetBoxItem.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "TimeWraper.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PetSelectGUIImpl, PetSelectGUIDesign)

namespace {

// The saved page-seen slot the hatch pop-up sets once the first egg was bought.
constexpr int32_t kPetSelectEggSeenPage = 2;
constexpr int32_t kPetSelectEggPropsType = 4;

const PetModel* PetSelectModel() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
}

const PkgCS::PetConfig* PetSelectConfig(uint32_t petType) {
    const PetModel* pets = PetSelectModel();
    return pets != nullptr ? pets->GetPetDataByType(petType) : nullptr;
}

PlayerData* PetSelectPlayer() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
}

void PetSelectShow(NPGUIControl* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

void PetSelectText(NPGUIControl* control, const std::string& text) {
    if (auto* label = NPDynamicCast<NPGUILabel>(control)) {
        label->SetTextA(text);
    }
}

} // namespace

PetSelectGUIImpl::~PetSelectGUIImpl() {
    ClearOwner();
}

// The factories have to be set before items are added, as the casts to PetBoxItem and HandBookItem
// fail for items of another class.
void PetSelectGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    PetSelectGUIDesign::OnLoadChildren(args);
    if (mPetsList != nullptr) {
        mPetsList->SetItemFactory(&PetBoxItem::Create);
    }
    if (mHandBookList != nullptr) {
        mHandBookList->SetItemFactory(&HandBookItem::Create);
    }
}

void PetSelectGUIImpl::OnHide(NPGUIEventArgs& args) {
    PetSelectGUIDesign::OnHide(args);
    // The page opens on its pet list again: the hand book went with the page that opened it.
    PetSelectShow(mSelectionPanel, true);
    PetSelectShow(mAtlasPanel, false);
}

void PetSelectGUIImpl::OnShow(NPGUIEventArgs& args) {
    PetSelectGUIDesign::OnShow(args);
    RefreshRedPoint();
    // Ended trials go before the list is built, because InitPetsList takes the current pet from
    // the player as the highlighted one.
    RefreshPetsData();
    InitPetsList();
    // The replies to an earlier showing's requests may have come while the page was hidden. A
    // purchase flag left set would make PurchasePet refuse every new purchase.
    mWaiting = false;
    mPurchasing = false;
    InitHandBook();
}

void PetSelectGUIImpl::RefreshRedPoint() {
    const LocalSaveHelper* options = LocalSaveHelper::self;
    // The mark is visible until the page-seen flag is set, and hidden when there is no saved
    // record to ask.
    PetSelectShow(mNewPet, options != nullptr && !options->GetRecord().pageSeen[kPetSelectEggSeenPage]);
}

void PetSelectGUIImpl::RefreshPetsData() {
    PlayerData* player = PetSelectPlayer();
    if (player == nullptr) {
        return;
    }
    const uint32_t now = TimeWraper::GetServerTime();
    std::vector<PetData>& pets = player->GetPets();
    bool currentGone = false;
    for (auto it = pets.begin(); it != pets.end();) {
        // Only a record with an expiry and in state 1 can be dropped, and only once the expiry has
        // passed: with an expiry of 1000, the record stays at 1000 and goes at 1001.
        if (it->expireTime != 0 && it->state == 1 && it->expireTime < now) {
            // Noted before the erase, while the iterator still points to this record.
            currentGone = currentGone || it->petId == player->GetCurrentPetId();
            it = pets.erase(it);
        } else {
            ++it;
        }
    }
    if (currentGone) {
        player->ResetCurrentPetType();
        if (ProfileManager::self != nullptr) {
            // The server is told as well that no pet is taken. This request raises no network wait
            // and does not set mWaiting.
            ProfileManager::self->SelectPet(0);
        }
    }
}

void PetSelectGUIImpl::InitPetsList() {
    const PlayerData* player = PetSelectPlayer();
    // The current pet is kept in mPreviousPet so that the highlight can return to it if the server
    // refuses a new choice.
    mPreviousPet = mHighlighted = player != nullptr ? player->GetCurrentPetId() : 0;
    PetSelectShow(mQuestion, true);
    PetSelectShow(mEgg, true);
    if (mEggAnim != nullptr) {
        mEggAnim->Hide(true);
    }
    UpdatePetsList();
}

// The book is rebuilt from the configuration, with the highest rarity first. Types 11, 12 and 13
// with rarities 1, 3 and 3, in that order, come out as 12, 13, 11.
void PetSelectGUIImpl::InitHandBook() {
    mHandBook.clear();
    if (const PetModel* pets = PetSelectModel()) {
        for (const auto& [type, config] : pets->GetPets()) {
            mHandBook.push_back({type, static_cast<int32_t>(config.rarity)});
        }
    }
    // Pets of equal rarity keep the configuration's order, so the book reads the same every time.
    std::stable_sort(mHandBook.begin(), mHandBook.end(),
                     [](const PetHandBookData& a, const PetHandBookData& b) { return a.rarity > b.rarity; });
}

void PetSelectGUIImpl::UpdatePetsList(uint64_t petId) {
    mHighlighted = petId;
    UpdatePetsList();
}

void PetSelectGUIImpl::UpdatePetsList() {
    if (mPetsList == nullptr) {
        return;
    }
    // The old entries go before the player is looked at, so none remain when there are no pets to
    // show.
    mPetsList->DelItemAll();
    PlayerData* player = PetSelectPlayer();
    if (player == nullptr || player->GetPets().empty()) {
        mPetsList->Hide(true);
        return;
    }
    mPetsList->Show(true);
    std::vector<PetData>& pets = player->GetPets();
    // This sorts the player's own records, not a copy, so entry i always stands for record i.
    // Sorting a copy would make UpdateCDState and the item-show event use the wrong pet.
    CollectionRules::SortPetsByRarity(pets);
    mPetsList->AddItem(0, static_cast<uint32_t>(pets.size()));
    for (uint32_t i = 0; i < mPetsList->GetItemCount() && i < pets.size(); ++i) {
        if (auto* entry = NPDynamicCast<PetBoxItem>(mPetsList->GetItem(i))) {
            entry->UpdateItem(pets[i], mHighlighted);
        }
    }
}

// The record is already gone by now; only its entry has to follow. Of five entries, dropping index
// 2 moves the last two up by one, just as their records moved. The highlight falls back to the
// current pet, so a tapped choice not yet sent is lost.
void PetSelectGUIImpl::RefreshPetsListAfterCountDown(int32_t index) {
    const PlayerData* player = PetSelectPlayer();
    mPreviousPet = mHighlighted = player != nullptr ? player->GetCurrentPetId() : 0;
    // An index past the list (no pet of that type was found) removes nothing.
    if (mPetsList != nullptr && index >= 0 && static_cast<uint32_t>(index) < mPetsList->GetItemCount()) {
        mPetsList->DelItem(static_cast<uint32_t>(index));
    }
}

void PetSelectGUIImpl::Update(float seconds) {
    // The entries grow their products in their own updates.
    PetSelectGUIDesign::Update(seconds);
    UpdateCDState();
}

void PetSelectGUIImpl::UpdateCDState() {
    // This runs every frame, but the entries are gone through only when the clock's second has
    // changed.
    const uint32_t second = TimeWraper::GetSecondsTime();
    if (second == mCountdownSecond || mPetsList == nullptr) {
        return;
    }
    mCountdownSecond = second;
    PlayerData* player = PetSelectPlayer();
    if (player == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < mPetsList->GetItemCount() && i < player->GetPets().size(); ++i) {
        if (auto* entry = NPDynamicCast<PetBoxItem>(mPetsList->GetItem(i))) {
            // A copy, because UpdateCountDown may remove this very record from the list and goes
            // on using the pet's id after that.
            const PetData pet = player->GetPets()[i];
            const size_t before = player->GetPets().size();
            entry->UpdateCountDown(pet);
            // A trial that ended shifted the records under the entries: the rest wait for the next pass.
            if (player->GetPets().size() != before) {
                break;
            }
        }
    }
}

void PetSelectGUIImpl::TryPurchasePet() {
    PetSelectShow(mQuestion, false);
    PetSelectShow(mEgg, false);
    // The cracking egg is the label's key-frame show animation; the purchase goes out when it ends.
    if (mEggAnim != nullptr) {
        mEggAnim->SetShowAnimPlay();
    }
}

// The flag keeps a second egg animation from buying another egg while the first request is still
// open.
void PetSelectGUIImpl::PurchasePet() {
    if (mPurchasing) {
        return;
    }
    mPurchasing = true;
    PopupGUI::ShowNetworkWaiting(true);
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->PurchaseProps(ShopModel::GetItemIDFromSPropsType(kPetSelectEggPropsType), 1, 0,
                                            0);
    }
}

void PetSelectGUIImpl::HarvestProps(uint64_t petId) {
    PlayerData* player = PetSelectPlayer();
    const PetData* pet = player != nullptr ? player->GetPetByID(petId) : nullptr;
    const PkgCS::PetConfig* config = pet != nullptr ? PetSelectConfig(pet->petType) : nullptr;
    // A pet that is not the player's, or whose type has no configuration or no product, sends
    // nothing. Whether the product is ripe is not checked here; the entry enables its harvest
    // button only then.
    if (config == nullptr || config->produceKind == -1 || config->produceAmounts[0] == 0) {
        return;
    }
    // Kept for HadHarvestProps, which gets no pet id along with the reply.
    mHarvestPet = petId;
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->RequestPetReward(petId);
    }
    PopupGUI::ShowNetworkWaiting(false);
}

void PetSelectGUIImpl::HadHarvestProps() {
    PlayerData* player = PetSelectPlayer();
    // The pet is looked up again by id, since its record may have been removed between request and
    // reply; then only the message is left out.
    const PetData* pet = player != nullptr ? player->GetPetByID(mHarvestPet) : nullptr;
    if (pet != nullptr && PetSelectModel() != nullptr) {
        PopupGUI::ShowTipsMsg(PetSelectModel()->GetHarvestPropName(pet->petType), 0.0f);
    }
    // Refilling the entries makes them read the harvest start from the records again, so the
    // harvested product can go back to growing.
    UpdatePetsList();
}

void PetSelectGUIImpl::SelectPetSuccess(int32_t result) {
    if (result == 0) {
        MainMenuGUIComp::HidePetSelection();
        return;
    }
    PopupGUI::ShowNetworkError(result);
    // With pet 5 current and pet 8 tapped, a refusal puts the highlight back on 5.
    mHighlighted = mPreviousPet;
    UpdatePetsList();
}

// The hand book is filled each time it opens, and the scroll arrows are updated only after that
// because they depend on the filled list. Closing leaves the entries as they are and just swaps
// the panels.
void PetSelectGUIImpl::ShowHandBook(bool open) {
    if (open && mHandBookList != nullptr) {
        mHandBookList->DelItemAll();
        mHandBookList->AddItem(0, static_cast<uint32_t>(mHandBook.size()));
        for (uint32_t i = 0; i < mHandBookList->GetItemCount() && i < mHandBook.size(); ++i) {
            if (auto* entry = NPDynamicCast<HandBookItem>(mHandBookList->GetItem(i))) {
                entry->UpdateItem(mHandBook[i].petType);
            }
        }
        GUIUtils::UpdateScrollHint(NPDynamicCast<NPGUIListBoxCol>(mHandBookList), mUpButton, mDownButton);
    }
    PetSelectShow(mSelectionPanel, !open);
    PetSelectShow(mAtlasPanel, open);
    PlayerData* player = PetSelectPlayer();
    char count[64];
    // The first number counts the player's pet records and the second the configured types, so 3
    // pets and 12 types read 3/12. Two ints with their signs, the slash and the closing zero need
    // at most 24 characters.
    std::snprintf(count, sizeof(count), "%d/%d",
                  player != nullptr ? static_cast<int>(player->GetPets().size()) : 0,
                  static_cast<int>(mHandBook.size()));
    PetSelectText(mNumPets, count);
}

// The page's own buttons are compared first; any other sender is looked up in the hand book and
// then in the pets list, where a control inside an entry leads to that entry.
void PetSelectGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    PetSelectGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == mPurchaseBtn) {
        TryPurchasePet();
    } else if (sender == mCancelBtn) {
        PopupGUI::ShowNetworkWaiting(true);
        if (ProfileManager::self != nullptr) {
            // Leaving the page is what sends the choice: the highlighted pet, or 0 for none. The
            // page stays open until SelectPetSuccess gets the result.
            ProfileManager::self->SelectPet(mHighlighted);
        }
        mWaiting = true;
    } else if (sender == mAtlasCancelBtn) {
        ShowHandBook(false);
    } else if (sender == mAtlasButton) {
        ShowHandBook(true);
    } else if (auto* book = NPDynamicCast<HandBookItem>(
                   mHandBookList != nullptr ? mHandBookList->GetItem(sender) : nullptr)) {
        // Any tap on a hand book entry describes its pet on the hatch pop-up.
        if (book->GetIndex() < mHandBook.size()) {
            uint32_t type = book->GetPetType();
            PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_DESCRIBE_PET_TYPE, &type);
        }
    } else if (auto* entry =
                   NPDynamicCast<PetBoxItem>(mPetsList != nullptr ? mPetsList->GetItem(sender) : nullptr)) {
        PlayerData* player = PetSelectPlayer();
        // An entry keeps only the pet's id, so the record is fetched anew, and a tap on a pet that
        // is gone does nothing.
        const PetData* pet = player != nullptr ? player->GetPetByID(entry->GetPetId()) : nullptr;
        if (pet == nullptr) {
            return;
        }
        const uint64_t petId = pet->petId;
        // Each entry has its own copy of these buttons, so they are told apart by name and not by
        // a pointer the page holds.
        if (sender->GetName() == "Icon_Prop_Button") {
            HarvestProps(petId);
        } else if (sender->GetName() == "Ability_Button") {
            if (PetSelectConfig(pet->petType) != nullptr) {
                uint32_t type = pet->petType;
                PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_DESCRIBE_PET_TYPE, &type);
            }
        } else {
            // A second tap on the same pet clears the highlight: 8 becomes 0, and the next tap
            // makes it 8 again. Nothing is sent yet.
            mHighlighted = mHighlighted == petId ? 0 : petId;
            UpdatePetsList();
        }
    }
}

// Refills an entry when it is shown, so it gets the current record and highlight and not what it
// held before. The event's second parameter carries the entry's pointer.
void PetSelectGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    PetSelectGUIDesign::OnEventListBoxItemShow(args);
    auto* entry = NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2));
    if (entry == nullptr || entry->GetIndex() == NPGUIListBoxAdvItem::kNoIndex) {
        return;
    }
    const uint32_t index = entry->GetIndex();
    PlayerData* player = PetSelectPlayer();
    // Both lists raise this event and their indexes overlap, so the entry belongs to the list that
    // holds this same object at that index.
    if (mPetsList != nullptr && mPetsList->GetItem(index) == entry) {
        auto* pet = NPDynamicCast<PetBoxItem>(entry);
        if (pet != nullptr && player != nullptr && index < player->GetPets().size()) {
            pet->UpdateItem(player->GetPets()[index], mHighlighted);
        }
    } else if (mHandBookList != nullptr && mHandBookList->GetItem(index) == entry &&
               index < mHandBook.size()) {
        if (auto* book = NPDynamicCast<HandBookItem>(entry)) {
            book->UpdateItem(mHandBook[index].petType);
        }
    }
}

void PetSelectGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    PetSelectGUIDesign::OnEventAnimStop(args);
    // Other controls' animations end here too, and only the egg's may lead to a purchase.
    if (args.sender == nullptr || args.sender != mEggAnim) {
        return;
    }
    // The still pictures come back before the request goes out, so the page looks the same again
    // whatever the server answers.
    PetSelectShow(mQuestion, true);
    PetSelectShow(mEgg, true);
    mEggAnim->Hide(true);
    PurchasePet();
}

void PetSelectGUIImpl::OnEventVScrollChanged(NPGUIEventArgs& args) {
    PetSelectGUIDesign::OnEventVScrollChanged(args);
    // The arrows belong to the hand book, so scrolling the pets list leaves them alone.
    if (args.sender != nullptr && args.sender == mHandBookList) {
        GUIUtils::UpdateScrollHint(NPDynamicCast<NPGUIListBoxCol>(mHandBookList), mUpButton, mDownButton);
    }
}

} // namespace HalvornGame
