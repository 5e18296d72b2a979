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
#include "GameStrDef.h"
#include "HostNumbers.h"
#include "LocalSaveHelper.h"
#include "MainMenuGUIComp.h"
#include "NPGUIFrameRef.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIPictureCondition.h"
#include "NetworkOpManager.h"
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

NPGUIControl* PetSelectChild(const NPGUIControl* parent, const char* name) {
    return parent != nullptr ? parent->RecChildByName(name) : nullptr;
}

void PetSelectText(NPGUIControl* control, const std::string& text) {
    if (auto* label = NPDynamicCast<NPGUILabel>(control)) {
        label->SetTextA(text);
    }
}

void PetSelectIndex(NPGUIControl* control, int32_t index) {
    if (auto* picture = NPDynamicCast<NPGUIPictureCondition>(control)) {
        picture->SetIndex(static_cast<uint32_t>(index));
    }
}

std::string PetSelectField(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

void PetSelectFrame(NPGUIControl* picture, const PkgCS::PetConfig& config) {
    if (picture == nullptr) {
        return;
    }
    const std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(
        GameStrDef::STATIC_PET_SKIN_FILEPATH, GameStrDef::STATIC_PET_SKIN_FILENAME,
        PetSelectField(config.resName, sizeof(config.resName))));
    if (frame != nullptr) {
        picture->SetBackFrame(*frame);
    }
}

bool PetSelectHasProduct(const PkgCS::PetConfig& config) {
    return config.produceKind != -1 && static_cast<int32_t>(config.produceItems[0]) != -1 &&
           config.produceAmounts[0] > 0;
}

// The product's growth: growing shows the growing icon and keeps the harvest button off.
void PetSelectPropReady(NPGUIListBoxAdvItem* entry, bool ready) {
    PetSelectShow(PetSelectChild(entry, "Mature_Icon_PictureCondition"), ready);
    PetSelectShow(PetSelectChild(entry, "Growing_PictureCondition"), !ready);
    if (NPGUIControl* button = PetSelectChild(entry, "Icon_Prop_Button")) {
        button->SetEnable(ready);
    }
}

} // namespace

PetSelectGUIImpl::~PetSelectGUIImpl() {
    ClearOwner();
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
    RefreshPetsData();
    InitPetsList();
    mWaiting = false;
    mPurchasing = false;
    InitHandBook();
}

void PetSelectGUIImpl::RefreshRedPoint() {
    const LocalSaveHelper* options = LocalSaveHelper::self;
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
        if (it->expireTime != 0 && it->state == 1 && it->expireTime < now) {
            currentGone = currentGone || it->petId == player->GetCurrentPetId();
            it = pets.erase(it);
        } else {
            ++it;
        }
    }
    if (currentGone) {
        player->ResetCurrentPetType();
        if (ProfileManager::self != nullptr) {
            ProfileManager::self->SelectPet(0);
        }
    }
}

void PetSelectGUIImpl::InitPetsList() {
    const PlayerData* player = PetSelectPlayer();
    mPreviousPet = mHighlighted = player != nullptr ? player->GetCurrentPetId() : 0;
    PetSelectShow(mQuestion, true);
    PetSelectShow(mEgg, true);
    if (mEggAnim != nullptr) {
        mEggAnim->Hide(true);
    }
    UpdatePetsList();
}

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
    mPetsList->DelItemAll();
    PlayerData* player = PetSelectPlayer();
    if (player == nullptr || player->GetPets().empty()) {
        mPetsList->Hide(true);
        mGrowth.clear();
        return;
    }
    mPetsList->Show(true);
    std::vector<PetData>& pets = player->GetPets();
    CollectionRules::SortPetsByRarity(pets);
    mPetsList->AddItem(0, static_cast<uint32_t>(pets.size()));
    mGrowth.assign(pets.size(), -1.0f);
    for (uint32_t i = 0; i < mPetsList->GetItemCount() && i < pets.size(); ++i) {
        if (NPGUIListBoxAdvItem* entry = mPetsList->GetItem(i)) {
            FillPetEntry(entry, pets[i]);
        }
    }
}

void PetSelectGUIImpl::FillPetEntry(NPGUIListBoxAdvItem* entry, const PetData& pet) {
    const PkgCS::PetConfig* config = PetSelectConfig(pet.petType);
    const PetModel* pets = PetSelectModel();
    if (config == nullptr || pets == nullptr) {
        return;
    }
    const uint32_t index = entry->GetIndex();
    const uint32_t period = config->producePeriodHours * 3600u;
    PetSelectShow(PetSelectChild(entry, "Prop_Icon_Panel"), false);
    if (NPGUIControl* button = PetSelectChild(entry, "Icon_Prop_Button")) {
        button->SetEnable(false);
    }
    if (PetSelectHasProduct(*config)) {
        PetSelectShow(PetSelectChild(entry, "Prop_Icon_Panel"), true);
        const int32_t icon =
            PetModel::GetProduceIndex(static_cast<uint32_t>(config->produceKind), config->produceItems[0]);
        PetSelectIndex(PetSelectChild(entry, "Mature_Icon_PictureCondition"), icon);
        PetSelectIndex(PetSelectChild(entry, "Growing_PictureCondition"), icon);
        // The pet record's harvest start is in server seconds.
        const int64_t start = TimeWraper::GetLocalTime(pet.extraAttribute);
        const int64_t now = TimeWraper::GetSecondsTime();
        const bool ripe = CollectionRules::HarvestCycles(now, start, period) > 0;
        PetSelectPropReady(entry, ripe);
        if (ripe) {
            PetSelectText(PetSelectChild(entry, "Time_Desc_Label"),
                          StrUtils::GetLocalizetionString("TEXT_Harvest_Prop_Tips3"));
        } else {
            const float elapsed = static_cast<float>(std::max<int64_t>(0, now - start));
            if (index < mGrowth.size()) {
                mGrowth[index] = elapsed;
            }
            PetSelectText(PetSelectChild(entry, "Time_Desc_Label"),
                          CollectionRules::TimeLeftText(
                              "", host::SaturatedInteger<uint32_t>(static_cast<float>(period) - elapsed)));
        }
    }
    const bool highlighted = mHighlighted != 0 && mHighlighted == pet.petId;
    const std::string name =
        StrUtils::TableText(PetSelectField(config->displayName, sizeof(config->displayName)));
    PetSelectShow(PetSelectChild(entry, "PanelSelected"), highlighted);
    PetSelectIndex(PetSelectChild(entry, "picc_BG"), highlighted ? 1 : 0);
    PetSelectShow(PetSelectChild(entry, "picc_qualityse"), true);
    PetSelectIndex(PetSelectChild(entry, "picc_qualityse"), static_cast<int32_t>(config->rarity));
    PetSelectShow(PetSelectChild(entry, "Name_sele"), highlighted);
    PetSelectShow(PetSelectChild(entry, "Name_unSele"), !highlighted);
    PetSelectText(PetSelectChild(entry, highlighted ? "Name_sele" : "Name_unSele"), name);
    UpdateCountDown(entry, pet);
    const std::string skill = pets->GetSkillDesc(pet.petType);
    PetSelectShow(PetSelectChild(entry, "Ability_Panel"), !skill.empty());
    if (!skill.empty()) {
        PetSelectText(PetSelectChild(entry, "Ability_Label"), skill);
    }
    PetSelectFrame(PetSelectChild(entry, "PetPicture"), *config);
    const char* lines[] = {"LBC_Desc", "LB_Desc2", "LB_Desc3"};
    for (const char* line : lines) {
        PetSelectShow(PetSelectChild(entry, line), false);
    }
    const std::vector<std::string> texts = CollectionRules::PetBonusTexts(*pets, pet.petType);
    for (size_t next = 0; next < texts.size(); ++next) {
        PetSelectText(PetSelectChild(entry, lines[next]), texts[next]);
        PetSelectShow(PetSelectChild(entry, lines[next]), true);
    }
}

void PetSelectGUIImpl::UpdateCountDown(NPGUIListBoxAdvItem* entry, const PetData& pet) {
    NPGUIControl* time = PetSelectChild(entry, "Lab_Time");
    NPGUIControl* mark = PetSelectChild(entry, "Lab_Shiyong");
    PetSelectShow(time, false);
    PetSelectShow(mark, false);
    if (pet.expireTime == 0) {
        return;
    }
    const uint32_t left = CollectionRules::TrialSecondsLeft(pet.expireTime, TimeWraper::GetLocalServerDiff(),
                                                            TimeWraper::GetSecondsTime());
    if (left > 0) {
        PetSelectText(time, CollectionRules::TimeLeftText(
                                StrUtils::GetLocalizetionString("TEXT_Remaining_Title"), left));
        PetSelectShow(time, true);
        PetSelectShow(mark, true);
        return;
    }
    PlayerData* player = PetSelectPlayer();
    if (player == nullptr) {
        return;
    }
    if (player->GetCurrentPetId() == pet.petId) {
        player->ResetCurrentPetType();
    }
    // The ended trial itself goes, not the first pet of its type (the player may own one for good).
    // The record goes now; the entry goes when the owner hands the index back, and a pet already
    // gone hands back no index, so no other entry is removed.
    const std::vector<PetData>& pets = player->GetPets();
    const auto found = std::find_if(pets.begin(), pets.end(),
                                    [&pet](const PetData& owned) { return owned.petId == pet.petId; });
    int32_t index = found != pets.end() ? static_cast<int32_t>(found - pets.begin()) : -1;
    player->ClearPetByID(pet.petId);
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_PET_COUNTDOWN_ENDED, &index);
}

void PetSelectGUIImpl::RefreshPetsListAfterCountDown(int32_t index) {
    const PlayerData* player = PetSelectPlayer();
    mPreviousPet = mHighlighted = player != nullptr ? player->GetCurrentPetId() : 0;
    // An index past the list (no pet of that type was found) removes nothing.
    if (mPetsList != nullptr && index >= 0 && static_cast<uint32_t>(index) < mPetsList->GetItemCount()) {
        mPetsList->DelItem(static_cast<uint32_t>(index));
        if (static_cast<size_t>(index) < mGrowth.size()) {
            mGrowth.erase(mGrowth.begin() + index);
        }
    }
}

void PetSelectGUIImpl::Update(float seconds) {
    PetSelectGUIDesign::Update(seconds);
    if (mPetsList != nullptr) {
        PlayerData* player = PetSelectPlayer();
        for (uint32_t i = 0; i < mPetsList->GetItemCount() && i < mGrowth.size(); ++i) {
            if (mGrowth[i] < 0.0f || player == nullptr || i >= player->GetPets().size()) {
                continue;
            }
            const PkgCS::PetConfig* config = PetSelectConfig(player->GetPets()[i].petType);
            NPGUIListBoxAdvItem* entry = mPetsList->GetItem(i);
            if (config == nullptr || entry == nullptr) {
                continue;
            }
            mGrowth[i] += seconds;
            const float left = static_cast<float>(config->producePeriodHours * 3600u) - mGrowth[i];
            if (left < 0.0f) {
                mGrowth[i] = -1.0f;
                PetSelectPropReady(entry, true);
            }
            PetSelectText(PetSelectChild(entry, "Time_Desc_Label"),
                          CollectionRules::TimeLeftText("", host::SaturatedInteger<uint32_t>(left)));
        }
    }
    UpdateCDState();
}

void PetSelectGUIImpl::UpdateCDState() {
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
        if (NPGUIListBoxAdvItem* entry = mPetsList->GetItem(i)) {
            const PetData pet = player->GetPets()[i];
            const size_t before = player->GetPets().size();
            UpdateCountDown(entry, pet);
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
    if (config == nullptr || config->produceKind == -1 || config->produceAmounts[0] == 0) {
        return;
    }
    mHarvestPet = petId;
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->RequestPetReward(petId);
    }
    PopupGUI::ShowNetworkWaiting(false);
}

void PetSelectGUIImpl::HadHarvestProps() {
    PlayerData* player = PetSelectPlayer();
    const PetData* pet = player != nullptr ? player->GetPetByID(mHarvestPet) : nullptr;
    if (pet != nullptr && PetSelectModel() != nullptr) {
        PopupGUI::ShowTipsMsg(PetSelectModel()->GetHarvestPropName(pet->petType), 0.0f);
    }
    UpdatePetsList();
}

void PetSelectGUIImpl::SelectPetSuccess(int32_t result) {
    if (result == 0) {
        MainMenuGUIComp::HidePetSelection();
        return;
    }
    PopupGUI::ShowNetworkError(result);
    mHighlighted = mPreviousPet;
    UpdatePetsList();
}

void PetSelectGUIImpl::ShowHandBook(bool open) {
    if (open && mHandBookList != nullptr) {
        mHandBookList->DelItemAll();
        mHandBookList->AddItem(0, static_cast<uint32_t>(mHandBook.size()));
        for (uint32_t i = 0; i < mHandBookList->GetItemCount() && i < mHandBook.size(); ++i) {
            FillHandBookEntry(mHandBookList->GetItem(i), mHandBook[i].petType);
        }
        GUIUtils::UpdateScrollHint(NPDynamicCast<NPGUIListBoxCol>(mHandBookList), mUpButton, mDownButton);
    }
    PetSelectShow(mSelectionPanel, !open);
    PetSelectShow(mAtlasPanel, open);
    PlayerData* player = PetSelectPlayer();
    char count[64];
    std::snprintf(count, sizeof(count), "%d/%d",
                  player != nullptr ? static_cast<int>(player->GetPets().size()) : 0,
                  static_cast<int>(mHandBook.size()));
    PetSelectText(mNumPets, count);
}

void PetSelectGUIImpl::FillHandBookEntry(NPGUIListBoxAdvItem* entry, uint32_t petType) {
    const PkgCS::PetConfig* config = PetSelectConfig(petType);
    const PetModel* pets = PetSelectModel();
    if (entry == nullptr || config == nullptr || pets == nullptr) {
        return;
    }
    NPGUIControl* picture = PetSelectChild(entry, "pic_PetAnim");
    if (picture != nullptr) {
        picture->Show(true);
    }
    PetSelectFrame(picture, *config);
    PetSelectShow(PetSelectChild(entry, "pic_Skill"), !pets->GetSkillDesc(petType).empty());
    PetSelectText(PetSelectChild(entry, "lab_Name"),
                  StrUtils::TableText(PetSelectField(config->displayName, sizeof(config->displayName))));
    PetSelectIndex(PetSelectChild(entry, "Star_PictureCondition"), static_cast<int32_t>(config->rarity));
    if (auto* base = NPDynamicCast<NPGUIPictureCondition>(PetSelectChild(entry, "Bottom_PictureCondition"))) {
        base->SetIndex(static_cast<uint32_t>(
            CollectionRules::HandBookBaseIndex(config->rarity, static_cast<int32_t>(base->GetIndex()))));
    }
    PlayerData* player = PetSelectPlayer();
    if (picture != nullptr) {
        const bool owned = player != nullptr && player->GetPetByType(petType) != nullptr;
        picture->SetColor(owned ? NPColor::White : NPColor(0.65f, 0.65f, 0.65f, 1.0f));
        picture->SetAlpha(owned ? 1.0f : 0.5f);
        picture->RecalcRecur();
    }
}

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
            ProfileManager::self->SelectPet(mHighlighted);
        }
        mWaiting = true;
    } else if (sender == mAtlasCancelBtn) {
        ShowHandBook(false);
    } else if (sender == mAtlasButton) {
        ShowHandBook(true);
    } else if (NPGUIListBoxAdvItem* book =
                   mHandBookList != nullptr ? mHandBookList->GetItem(sender) : nullptr) {
        // Any tap on a hand book entry describes its pet on the hatch pop-up.
        if (book->GetIndex() < mHandBook.size()) {
            uint32_t type = mHandBook[book->GetIndex()].petType;
            PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_DESCRIBE_PET_TYPE, &type);
        }
    } else if (NPGUIListBoxAdvItem* entry = mPetsList != nullptr ? mPetsList->GetItem(sender) : nullptr) {
        PlayerData* player = PetSelectPlayer();
        const uint32_t index = entry->GetIndex();
        if (player == nullptr || index >= player->GetPets().size()) {
            return;
        }
        const PetData pet = player->GetPets()[index];
        if (sender->GetName() == "Icon_Prop_Button") {
            HarvestProps(pet.petId);
        } else if (sender->GetName() == "Ability_Button") {
            if (PetSelectConfig(pet.petType) != nullptr) {
                uint32_t type = pet.petType;
                PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_DESCRIBE_PET_TYPE, &type);
            }
        } else {
            mHighlighted = mHighlighted == pet.petId ? 0 : pet.petId;
            UpdatePetsList();
        }
    }
}

void PetSelectGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    PetSelectGUIDesign::OnEventListBoxItemShow(args);
    auto* entry = NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2));
    if (entry == nullptr || entry->GetIndex() == NPGUIListBoxAdvItem::kNoIndex) {
        return;
    }
    const uint32_t index = entry->GetIndex();
    PlayerData* player = PetSelectPlayer();
    if (mPetsList != nullptr && mPetsList->GetItem(index) == entry) {
        if (player != nullptr && index < player->GetPets().size()) {
            FillPetEntry(entry, player->GetPets()[index]);
        }
    } else if (mHandBookList != nullptr && mHandBookList->GetItem(index) == entry &&
               index < mHandBook.size()) {
        FillHandBookEntry(entry, mHandBook[index].petType);
    }
}

void PetSelectGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    PetSelectGUIDesign::OnEventAnimStop(args);
    if (args.sender == nullptr || args.sender != mEggAnim) {
        return;
    }
    PetSelectShow(mQuestion, true);
    PetSelectShow(mEgg, true);
    mEggAnim->Hide(true);
    PurchasePet();
}

void PetSelectGUIImpl::OnEventVScrollChanged(NPGUIEventArgs& args) {
    PetSelectGUIDesign::OnEventVScrollChanged(args);
    if (args.sender != nullptr && args.sender == mHandBookList) {
        GUIUtils::UpdateScrollHint(NPDynamicCast<NPGUIListBoxCol>(mHandBookList), mUpButton, mDownButton);
    }
}

} // namespace HalvornGame
