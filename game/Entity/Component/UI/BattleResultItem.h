#pragma once

#include "NPGUIListBoxAdvItem.h"

class NPGUILabel;
class NPGUIPictureCondition;
class NPGUIRemotePicture;

namespace HalvornGame {

struct WorldPVPItem;

// One row of the world arena's history: the rival, the prize and points of a win in that arena
// (won or lost), the player's score and the arena's game mode. Its user text is the rival's
// account id.
class BattleResultItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    static NPGUIListBoxAdvItem* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void UpdateItem(const WorldPVPItem& item);

private:
    NPGUILabel* mLabName = nullptr;
    NPGUILabel* mLabLevel = nullptr;
    NPGUILabel* mLabReward = nullptr;
    NPGUILabel* mLabJifen = nullptr;
    NPGUILabel* mLabMyScore = nullptr;
    NPGUIRemotePicture* mAvatar = nullptr;
    NPGUIPictureCondition* mPicGender = nullptr;
    NPGUIPictureCondition* mCharacter = nullptr;
    NPGUIPictureCondition* mPicConReward = nullptr;
    NPGUIPictureCondition* mMode = nullptr;
    NPGUIPictureCondition* mBg = nullptr;
    NPGUIPictureCondition* mModeBg = nullptr;
};

} // namespace HalvornGame
