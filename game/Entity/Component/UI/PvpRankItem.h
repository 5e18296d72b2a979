#pragma once

#include <cstdint>

#include "NPGUIListBoxAdvItem.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;
class NPGUIRemotePicture;
class NPGUISwitch;

namespace HalvornGame {

struct RankData;
struct PVPItemData;

// One row of the friends' match ranking: the friend's picture, name, rank, role and level, the
// win count with its star badge, and the row's action: the challenge button of the page's game
// mode, the refusal of a friend who takes no challenges, or the wait of an open challenge. The
// player's own row carries the switch that takes challenges or not. Its user text is the account.
class PvpRankItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    static NPGUIListBoxAdvItem* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void UpdateDisplay(int32_t rankIndex, const RankData* entry, int32_t gameMode);
    void UpdateLevelDisplay(uint32_t wins);

    NPGUIButton* ChallengeButton(int i) const { return mBtnChallenge[i]; }
    NPGUISwitch* Switch() const { return mSwitch; }

private:
    NPGUIRemotePicture* mAvatar = nullptr;
    NPGUILabel* mLabName = nullptr;
    NPGUILabel* mLabWin = nullptr;
    NPGUILabel* mLabRank = nullptr;
    NPGUILabel* mLabLevel = nullptr;
    NPGUILabel* mLabRefuse = nullptr;
    NPGUILabel* mLabWait = nullptr;
    NPGUIPictureCondition* mPicGender = nullptr;
    NPGUIPictureCondition* mPicBg = nullptr;
    NPGUIPictureCondition* mCharacter = nullptr;
    NPGUIPictureCondition* mStars[4] = {};
    NPGUIPicture* mPicPlus = nullptr;
    NPGUIPicture* mCap = nullptr;
    NPGUIButton* mBtnChallenge[2] = {};
    NPGUIPanel* mClassicalPanel = nullptr;
    NPGUIPanel* mAdvancePanel = nullptr;
    NPGUISwitch* mSwitch = nullptr;
};

// One row of the challenges sent or received: the friend, the score of the challenge's first run
// and its game mode; a received one carries the accept button. Its user text is the account.
class PvpChallengeItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    static NPGUIListBoxAdvItem* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void UpdateDisplay(const PVPItemData& item);

    NPGUIButton* AcceptButton() const { return mBtnRecieve; }

private:
    NPGUIRemotePicture* mAvatar = nullptr;
    NPGUILabel* mLabName = nullptr;
    NPGUILabel* mLabWait = nullptr;
    NPGUILabel* mLabLevel = nullptr;
    NPGUILabel* mLabMyScore = nullptr;
    NPGUILabel* mNumberLabel = nullptr;
    NPGUIPictureCondition* mPicGender = nullptr;
    NPGUIPictureCondition* mCharacter = nullptr;
    NPGUIPictureCondition* mBg = nullptr;
    NPGUIPictureCondition* mMode = nullptr;
    NPGUIPictureCondition* mModeBg = nullptr;
    NPGUIPanel* mPanelChallenge = nullptr;
    NPGUIPanel* mPanelRecieve = nullptr;
    NPGUIButton* mBtnPoke = nullptr;
    NPGUIButton* mBtnRecieve = nullptr;
    NPGUIPicture* mPicPoke = nullptr;
};

} // namespace HalvornGame
