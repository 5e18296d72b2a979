#pragma once

#include <cstdint>

#include "NPColor.h"
#include "NPGUIListBoxAdvItem.h"

class NPGUILabel;
class NPGUILabelCondition;
class NPGUIPictureCondition;
class NPGUIRemotePicture;

namespace HalvornGame {

struct RankData;

// One row of the nearby ranking: place, picture, gender, role, name, level, score and distance.
class LBSListItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    static const NPColor SELF_SCORE_COLOR;
    static const NPColor NORMAL_SCORE_COLOR;

    LBSListItem() = default;
    ~LBSListItem() override;

    // The list's row factory.
    static NPGUIListBoxAdvItem* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    // Fills the row for the entry at place index (from 0) of the list of rankType.
    void UpdateDisplay(int32_t index, const RankData& entry, int32_t rankType);

    // The straight-line distance between two nearby entries' positions, truncated.
    static uint32_t DistanceBetween(const RankData& a, const RankData& b);
    // A distance as the row shows it: up to the next hundred metres, at least 100.
    static uint32_t ShownDistance(uint32_t metres);

private:
    void BindChildren();

    bool mBound = false;
    NPGUIRemotePicture* mAvatar = nullptr;
    NPGUIPictureCondition* mGender = nullptr;
    NPGUIPictureCondition* mBackground = nullptr;
    NPGUIPictureCondition* mPicRank = nullptr;
    NPGUILabel* mDistance = nullptr;
    NPGUILabel* mIsFriend = nullptr;
    NPGUILabelCondition* mName = nullptr;
    NPGUILabel* mScoreOther = nullptr;
    NPGUILabel* mScoreSelf = nullptr;
    NPGUILabel* mRank = nullptr;
    NPGUILabelCondition* mNoScore = nullptr;
    NPGUILabel* mRankTop = nullptr;
    NPGUIPictureCondition* mCharacter = nullptr;
    NPGUILabel* mLevel = nullptr;
};

} // namespace HalvornGame
