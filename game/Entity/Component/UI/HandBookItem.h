#pragma once

#include <cstdint>

#include "NPGUIListBoxAdvItem.h"

class NPGUILabel;
class NPGUIPictureCondition;

namespace HalvornGame {

// One pet the game knows in the pet page's hand book: its picture, name, stars and base by
// quality, and a skill mark; greyed out while the player owns none of its kind.
class HandBookItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI
    static NPGUIListBoxAdvItem* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    // Shows the pet type; a type without configuration shows nothing more.
    void UpdateItem(uint32_t petType);
    uint32_t GetPetType() const { return mPetType; }

private:
    NPGUILabel* mName = nullptr;
    NPGUIControl* mSkill = nullptr;
    NPGUIControl* mPicture = nullptr;
    NPGUIPictureCondition* mBase = nullptr;
    NPGUIPictureCondition* mStars = nullptr;

    uint32_t mPetType = 0;
};

} // namespace HalvornGame
