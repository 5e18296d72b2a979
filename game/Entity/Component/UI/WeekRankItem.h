#pragma once

#include <cstdint>

#include "NPGUIListBoxAdvItem.h"

class NPGUILabel;
class NPGUILabelCondition;
class NPGUIPictureCondition;
class NPGUIRemotePicture;

namespace HalvornGame {

struct RankData;

// One row of the weekly ranking: the place (on a medal for the first three), the friend's picture
// and role, the name, the level and the week's best score; the player's own row stands out. Its
// user text is the account.
class WeekRankItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    static NPGUIListBoxAdvItem* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void UpdateDisplay(int32_t place, const RankData& entry, int32_t rankType);

private:
    NPGUIPictureCondition* mBottom = nullptr;
    NPGUIPictureCondition* mPicRank = nullptr;
    NPGUIPictureCondition* mCharacter = nullptr;
    NPGUIRemotePicture* mAvatar = nullptr;
    NPGUILabelCondition* mName = nullptr;
    NPGUILabel* mScoreOther = nullptr;
    NPGUILabel* mScoreSelf = nullptr;
    NPGUILabel* mRanking = nullptr;
    NPGUILabel* mLevel = nullptr;
};

} // namespace HalvornGame
