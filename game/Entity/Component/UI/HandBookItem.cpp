/*
 * Fills one list row for a pet type: OnLoadChildren looks up the row's controls by name, and
 * UpdateItem then sets them from the pet's config entry and from whether the player has a pet of
 * that type. Until the children are loaded, UpdateItem has no controls from that lookup to write
 * to.
 */
#include "HandBookItem.h"

#include <cstring>
#include <string>

#include "CollectionRules.h"
#include "ConfigCenter.h"
#include "NPGUILabel.h"
#include "NPGUIPictureCondition.h"
#include "PetBoxItem.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "StrUtils.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(HandBookItem, NPGUIListBoxAdvItem)

namespace {

// The picture of a pet the player owns none of.
const NPColor kHandBookUnowned(0.65f, 0.65f, 0.65f, 1.0f);

// Stops at the first zero byte or at size, so a name that fills its whole array without a
// terminator is still read within bounds.
std::string HandBookField(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

} // namespace

NPGUIListBoxAdvItem* HandBookItem::Create() {
    return new HandBookItem();
}

void HandBookItem::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIListBoxAdvItem::OnLoadChildren(args);
    mName = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Name"));
    mSkill = RecChildByName("pic_Skill");
    mPicture = RecChildByName("pic_PetAnim");
    mBase = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("Bottom_PictureCondition"));
    mStars = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("Star_PictureCondition"));
}

void HandBookItem::UpdateItem(uint32_t petType) {
    mPetType = petType;
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    const PkgCS::PetConfig* config = pets != nullptr ? pets->GetPetDataByType(petType) : nullptr;
    if (config == nullptr) {
        return;
    }
    if (mPicture != nullptr) {
        mPicture->Show(true);
    }
    PetBoxItem::SetPictureFrame(mPicture, HandBookField(config->resName, sizeof(config->resName)));
    // A non-null config implies that pets is non-null, so it is used here without another check.
    if (mSkill != nullptr) {
        mSkill->SetVisible(!pets->GetSkillDesc(petType).empty());
    }
    if (mName != nullptr) {
        mName->SetTextA(StrUtils::TableText(HandBookField(config->displayName, sizeof(config->displayName))));
    }
    if (mStars != nullptr) {
        mStars->SetIndex(config->rarity);
    }
    // The new index depends on the rarity and also on the index showing now, so earlier calls can
    // influence the result.
    if (mBase != nullptr) {
        mBase->SetIndex(static_cast<uint32_t>(
            CollectionRules::HandBookBaseIndex(config->rarity, static_cast<int32_t>(mBase->GetIndex()))));
    }
    if (mPicture != nullptr) {
        const bool owned = ProfileManager::self != nullptr &&
                           ProfileManager::self->GetPlayerData().GetPetByType(petType) != nullptr;
        // Both outcomes set colour and alpha, so a row reused for an owned pet loses the grey tint
        // and goes from 0.5 back to 1.0.
        mPicture->SetColor(owned ? NPColor::White : kHandBookUnowned);
        mPicture->SetAlpha(owned ? 1.0f : 0.5f);
        mPicture->RecalcRecur();
    }
}

} // namespace HalvornGame
