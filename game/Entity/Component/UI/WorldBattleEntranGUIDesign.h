#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIListBoxCol;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;

// The world arena's looks: four arenas with their cost, prize and points and enter buttons, the
// fourth arena's open and closed panels, the history panel with its list and scroll hints, the
// waiting results mark and the ways back and to the points mall. A control the layout lacks stays
// null. A design class is only ever built as its behaviour class, which defines Create.
class WorldBattleEntranGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPWorld.npLayout";
    static constexpr int kArenaCount = 4;

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    WorldBattleEntranGUIDesign() = default;

    NPGUILabel* mLabCost[kArenaCount] = {};
    NPGUILabel* mLabReward[kArenaCount] = {};
    NPGUILabel* mLabPoint[kArenaCount] = {};
    NPGUIButton* mBtnEnter[kArenaCount] = {};
    NPGUIButton* mBtnBack = nullptr;
    NPGUIButton* mBtnHome = nullptr;
    NPGUIPanel* mPanDiamond2Open = nullptr;
    NPGUIPanel* mPanDiamond2Close = nullptr;
    NPGUIButton* mBtnChallengeList = nullptr;
    NPGUIListBoxCol* mChallengeList = nullptr;
    NPGUIButton* mBtnClose = nullptr;
    NPGUIPanel* mPanChallengeList = nullptr;
    NPGUIPicture* mPicRedPoint = nullptr;
    NPGUIButton* mBtnDown = nullptr;
    NPGUIButton* mBtnUp = nullptr;
    NPGUILabel* mLabWaiting = nullptr;
    NPGUIPictureCondition* mPicConPet = nullptr;
    NPGUILabel* mLabPetWords = nullptr;
    NPGUIButton* mBtnScoreShop = nullptr;
};
