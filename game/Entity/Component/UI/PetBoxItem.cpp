/*
 * Fills one entry of the pets list from a pet record and keeps its two clocks running. UpdateItem
 * sets the harvest state, the growth so far and the growth period; Update then adds the frame time
 * to the growth until the product ripens. The trial clock is read from the record each time
 * UpdateCountDown is called, by UpdateItem and by the page. When a trial has run out, the entry
 * removes the record from the player's list and posts the index it had, so that the page can drop
 * the entry. OnLoadChildren binds the controls and has to run before an entry is filled.
 */
#include "PetBoxItem.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "ActorAssistant.h"
#include "CollectionRules.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "GameStrDef.h"
#include "HostNumbers.h"
#include "NPGUIFrameRef.h"
#include "NPGUILabel.h"
#include "NPGUIPictureCondition.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "StrUtils.h"
#include "TimeWraper.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PetBoxItem, NPGUIListBoxAdvItem)

namespace {

void PetRowEnable(NPGUIControl* button, bool enabled) {
    if (button != nullptr) {
        button->SetEnable(enabled);
    }
}

template <class Control> Control* PetRowBind(const NPGUIControl* row, const char* name) {
    return NPDynamicCast<Control>(row->RecChildByName(name));
}

// The length is bounded by the array's size, so a table text that fills its array without a
// closing zero is not read past its end.
std::string PetRowField(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

} // namespace

// The pet page gives this to its list as the item factory; the page's casts of list items to
// PetBoxItem depend on it.
NPGUIListBoxAdvItem* PetBoxItem::Create() {
    return new PetBoxItem();
}

// A control the layout lacks, or one of another class, leaves its member null.
void PetBoxItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    mPicture = RecChildByName("PetPicture");
    mSelected = RecChildByName("PanelSelected");
    mNameUnselected = PetRowBind<NPGUILabel>(this, "Name_unSele");
    mNameSelected = PetRowBind<NPGUILabel>(this, "Name_sele");
    mQuality = PetRowBind<NPGUIPictureCondition>(this, "picc_qualityse");
    mQualityUnselected = PetRowBind<NPGUIPictureCondition>(this, "picc_qualityunse");
    mBackground = PetRowBind<NPGUIPictureCondition>(this, "picc_BG");
    // The names go with mBonus by position, so the two arrays have to keep the same length and
    // order.
    const char* const bonuses[] = {"LBC_Desc", "LB_Desc2", "LB_Desc3"};
    for (size_t i = 0; i < std::size(bonuses); ++i) {
        mBonus[i] = PetRowBind<NPGUILabel>(this, bonuses[i]);
    }
    mAbilityButton = RecChildByName("Ability_Button");
    mAbilityText = PetRowBind<NPGUILabel>(this, "Ability_Label");
    mAbilityPanel = RecChildByName("Ability_Panel");
    mTime = PetRowBind<NPGUILabel>(this, "Lab_Time");
    mTrialMark = RecChildByName("Lab_Shiyong");
    mGrowthText = PetRowBind<NPGUILabel>(this, "Time_Desc_Label");
    mHarvestButton = RecChildByName("Icon_Prop_Button");
    mRipeIcon = PetRowBind<NPGUIPictureCondition>(this, "Mature_Icon_PictureCondition");
    mGrowingIcon = PetRowBind<NPGUIPictureCondition>(this, "Growing_PictureCondition");
    mProductPanel = RecChildByName("Prop_Icon_Panel");
}

void PetBoxItem::Update(float seconds) {
    NPGUIListBoxAdvItem::Update(seconds);
    if (mHarvestState != kNoProduct) {
        UpdateHarvestState(seconds);
    }
}

// A type without configuration returns before anything is written, so the entry keeps its earlier
// pet and content. Past that check the pet model is known to be there too, which the skill and
// bonus lookups rely on.
void PetBoxItem::UpdateItem(const PetData& pet, uint64_t highlighted) {
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    const PkgCS::PetConfig* config = pets != nullptr ? pets->GetPetDataByType(pet.petType) : nullptr;
    if (config == nullptr) {
        return;
    }
    mPetId = pet.petId;
    // Hours become seconds, the unit of the growth clock: 8 hours give 28800.
    mGrowthPeriod = config->producePeriodHours * 3600u;
    // An entry can be filled again with another pet, so the harvest part starts from no product
    // and is built up only if this pet has one.
    mHarvestState = kNoProduct;
    GUIUtils::SetVisible(mProductPanel, false);
    PetRowEnable(mHarvestButton, false);
    // A product needs a kind, a first item and a positive first amount; the further slots are not
    // looked at.
    if (config->produceKind != -1 && static_cast<int32_t>(config->produceItems[0]) != -1 &&
        config->produceAmounts[0] > 0) {
        GUIUtils::SetVisible(mProductPanel, true);
        const auto icon = static_cast<uint32_t>(
            PetModel::GetProduceIndex(static_cast<uint32_t>(config->produceKind), config->produceItems[0]));
        GUIUtils::SetPictureIndex(mRipeIcon, icon);
        GUIUtils::SetPictureIndex(mGrowingIcon, icon);
        // The pet record's harvest start is in server seconds.
        const int64_t start = TimeWraper::GetLocalTime(pet.extraAttribute);
        const int64_t now = TimeWraper::GetSecondsTime();
        if (CollectionRules::HarvestCycles(now, start, mGrowthPeriod) == 0) {
            // A start later than now would count as negative growth and show more than a whole
            // period left, so it is held at zero. With a period of 7200 and a start 1800 seconds
            // ago, growth begins at 1800 and 5400 seconds are left.
            mElapsedGrowth = static_cast<float>(std::max<int64_t>(0, now - start));
            mHarvestState = kGrowing;
            SetPropReady(false);
        } else {
            mElapsedGrowth = 0.0f;
            mHarvestState = kRipe;
            SetPropReady(true);
            GUIUtils::SetLabelText(mGrowthText, StrUtils::GetLocalizetionString("TEXT_Harvest_Prop_Tips3"));
        }
        // Zero seconds add no growth but write the time left at once. For a ripe product the call
        // returns early, which leaves the tip text just set in place.
        UpdateHarvestState(0.0f);
    }
    // The id 0 stands for no highlight, so it is ruled out before the ids are compared.
    SetItemSelected(highlighted != 0 && highlighted == pet.petId, config->rarity,
                    StrUtils::TableText(PetRowField(config->displayName, sizeof(config->displayName))));
    UpdateCountDown(pet);
    GUIUtils::SetVisible(mAbilityPanel, false);
    const std::string skill = pets->GetSkillDesc(pet.petType);
    if (!skill.empty()) {
        GUIUtils::SetLabelText(mAbilityText, skill);
        GUIUtils::SetVisible(mAbilityPanel, true);
    }
    SetPictureFrame(mPicture, PetRowField(config->resName, sizeof(config->resName)));
    // All bonus lines are hidden first, or a pet with one bonus would keep the second and third
    // line of the pet shown before it.
    for (NPGUILabel* line : mBonus) {
        GUIUtils::SetVisible(line, false);
    }
    const std::vector<std::string> texts = CollectionRules::PetBonusTexts(*pets, pet.petType);
    for (size_t next = 0; next < texts.size() && next < std::size(mBonus); ++next) {
        GUIUtils::SetLabelText(mBonus[next], texts[next]);
        GUIUtils::SetVisible(mBonus[next], true);
    }
}

// The entry has two name labels in one place, one for each look. Just one is visible, and only
// that one gets the name, so a change of highlight has to pass the name again.
void PetBoxItem::SetItemSelected(bool highlighted, uint32_t quality, const std::string& name) {
    GUIUtils::SetVisible(mSelected, highlighted);
    GUIUtils::SetPictureIndex(mBackground, highlighted ? 1 : 0);
    GUIUtils::SetVisible(mQuality, true);
    GUIUtils::SetPictureIndex(mQuality, quality);
    GUIUtils::SetVisible(mNameSelected, highlighted);
    GUIUtils::SetVisible(mNameUnselected, !highlighted);
    GUIUtils::SetLabelText(highlighted ? mNameSelected : mNameUnselected, name);
}

// The harvest button follows the icons, so a product that is still growing cannot be harvested.
void PetBoxItem::SetPropReady(bool ready) {
    GUIUtils::SetVisible(mRipeIcon, ready);
    GUIUtils::SetVisible(mGrowingIcon, !ready);
    PetRowEnable(mHarvestButton, ready);
}

// Only a growing product moves on. With a period of 3600, growth of 3599.5 and a frame of 1
// second, the rest is -0.5 and the product ripens; a rest of exactly 0 still counts as growing
// until the next frame. Once ripe, later calls return at the top.
void PetBoxItem::UpdateHarvestState(float seconds) {
    if (mHarvestState != kGrowing) {
        return;
    }
    mElapsedGrowth += seconds;
    const float left = static_cast<float>(mGrowthPeriod) - mElapsedGrowth;
    if (left < 0.0f) {
        mHarvestState = kRipe;
        SetPropReady(true);
    }
    // The rest can be slightly negative here, and a plain cast of a negative float to an unsigned
    // type is undefined, hence the saturating conversion.
    GUIUtils::SetLabelText(mGrowthText, GetTimeDesc("", host::SaturatedInteger<uint32_t>(left)));
}

// An expiry of 0 marks a pet without an end. Once a trial has ended, this call shortens the
// player's pet list, so a caller walking that list has to check its size afterwards.
void PetBoxItem::UpdateCountDown(const PetData& pet) {
    const uint32_t left = CollectionRules::ShowTrialLeft(mTime, mTrialMark, pet.expireTime);
    if (pet.expireTime == 0 || left > 0) {
        return;
    }
    if (ProfileManager::self == nullptr) {
        return;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    if (player.GetCurrentPetId() == pet.petId) {
        player.ResetCurrentPetType();
    }
    // The ended trial itself goes, not the first pet of its type (the player may own one for good).
    // The record goes now; the entry goes when the owner hands the index back, and a pet already
    // gone hands back no index, so no other entry is removed.
    const std::vector<PetData>& pets = player.GetPets();
    const auto found = std::find_if(pets.begin(), pets.end(),
                                    [&pet](const PetData& owned) { return owned.petId == pet.petId; });
    // Found before the record is cleared, since afterwards the position is lost. Records and list
    // entries share one order, so the record's position is also the entry's.
    int32_t index = found != pets.end() ? static_cast<int32_t>(found - pets.begin()) : -1;
    player.ClearPetByID(pet.petId);
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_PET_COUNTDOWN_ENDED, &index);
}

void PetBoxItem::SetPictureFrame(NPGUIControl* picture, const std::string& frameName) {
    if (picture == nullptr) {
        return;
    }
    // The frame reference is owned here and freed on return; if none was created, the picture
    // keeps its earlier frame.
    const std::unique_ptr<NPGUIFrameRef> frame(ActorAssistant::CreateGUIFrameRef(
        GameStrDef::STATIC_PET_SKIN_FILEPATH, GameStrDef::STATIC_PET_SKIN_FILENAME, frameName));
    if (frame != nullptr) {
        picture->SetBackFrame(*frame);
    }
}

std::string PetBoxItem::GetTimeDesc(const std::string& titleKey, uint32_t seconds) {
    return CollectionRules::TimeLeftText(
        titleKey.empty() ? std::string() : StrUtils::GetLocalizetionString(titleKey.c_str()), seconds);
}

} // namespace HalvornGame
