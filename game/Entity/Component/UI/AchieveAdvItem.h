#pragma once

#include <cstdint>
#include <string>

#include "AchievementModel.h"
#include "NPGUIListBoxAdvItem.h"

class NPGUILabel;
class NPGUIPicture;

namespace HalvornGame {

// One row of the player card's achievement list: the medal icon and the value.
class AchieveAdvItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    AchieveAdvItem() = default;
    ~AchieveAdvItem() override;

    // The list's row factory.
    static NPGUIListBoxAdvItem* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

    // Shows the item; a hidden value stays hidden on another player's card.
    void InitAchieveItem(const AchievementItem& item, bool ownCard);
    // Up to 10000 the plain number, above it ten-thousands with two decimals and the word.
    static std::string ValueProcess(uint32_t value);

    AchievementID GetAchieveId() const { return mAchieveId; }
    const std::string& GetValueShown() const { return mValueShown; }

private:
    // Rows are cloned from the template after they are made, so binding waits for the first use.
    void BindChildren();

    bool mBound = false;
    NPGUIPicture* mIcon = nullptr;
    NPGUILabel* mValue = nullptr;
    AchievementID mAchieveId = -1;
    std::string mValueShown;
};

} // namespace HalvornGame
