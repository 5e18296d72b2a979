#pragma once

#include <cstdint>
#include <string>

#include "NPGUIListBoxAdvItem.h"

class NPGUILabel;
class NPGUIPictureCondition;

namespace HalvornGame {

struct PetData;

// One of the player's pets in the pet page's list: picture, name, quality, bonuses and skill, the
// trial's time left, and the harvest product, which grows with the frame time while the entry is on
// screen and ripens into a harvest button.
class PetBoxItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI
    // Harvest states: the pet has no product, its product grows, or it is ripe.
    static constexpr int32_t kNoProduct = 0;
    static constexpr int32_t kGrowing = 1;
    static constexpr int32_t kRipe = 2;

    static NPGUIListBoxAdvItem* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void Update(float seconds) override;

    // Shows the pet, highlighted when it is the highlighted pet (0: none is).
    void UpdateItem(const PetData& pet, uint64_t highlighted);
    void SetItemSelected(bool highlighted, uint32_t quality, const std::string& name);
    // The trial's time left, or the end of the trial once it has run out.
    void UpdateCountDown(const PetData& pet);
    // The growing product's time left after seconds more of growth; it ripens at the period's end.
    void UpdateHarvestState(float seconds);
    void SetPropReady(bool ready);

    // The picture shows the frame of that name from the pets' picture file.
    static void SetPictureFrame(NPGUIControl* picture, const std::string& frameName);
    // The time-left text titled by the text of the key (the empty key: no title).
    static std::string GetTimeDesc(const std::string& titleKey, uint32_t seconds);

    uint64_t GetPetId() const { return mPetId; }
    int32_t GetHarvestState() const { return mHarvestState; }

private:
    NPGUIControl* mPicture = nullptr;
    NPGUIControl* mSelected = nullptr;
    NPGUILabel* mNameUnselected = nullptr;
    NPGUILabel* mNameSelected = nullptr;
    NPGUIPictureCondition* mQuality = nullptr;
    NPGUIPictureCondition* mQualityUnselected = nullptr;
    NPGUIPictureCondition* mBackground = nullptr;
    NPGUILabel* mBonus[3] = {};
    NPGUIControl* mAbilityButton = nullptr;
    NPGUILabel* mAbilityText = nullptr;
    NPGUIControl* mAbilityPanel = nullptr;
    NPGUILabel* mTime = nullptr;
    NPGUIControl* mTrialMark = nullptr;
    NPGUILabel* mGrowthText = nullptr;
    NPGUIControl* mHarvestButton = nullptr;
    NPGUIPictureCondition* mRipeIcon = nullptr;
    NPGUIPictureCondition* mGrowingIcon = nullptr;
    NPGUIControl* mProductPanel = nullptr;

    uint64_t mPetId = 0;
    int32_t mHarvestState = kNoProduct;
    float mElapsedGrowth = 0.0f;
    uint32_t mGrowthPeriod = 0;
};

} // namespace HalvornGame
