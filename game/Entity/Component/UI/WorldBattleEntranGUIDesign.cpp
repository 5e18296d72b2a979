/*
 * Turns the arena page's layout into typed member pointers. CreateInstance hands the layout path
 * and the Create factory to LoadOrBarePage; when the window's children load, OnLoadChildren finds
 * the controls by name and casts each to its type. The behaviour class works through these members
 * alone, so the names here and in the layout have to match letter for letter, odd spellings
 * included.
 */
#include "WorldBattleEntranGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"

NP_IMPLEMENT_RTTI(WorldBattleEntranGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* WorldBattleEntranGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void WorldBattleEntranGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    for (int i = 0; i < kArenaCount; ++i) {
        // The layout's names count from 1 and the arrays from 0: arena 0 binds Lab_cosume_1, arena
        // 3 binds Btn_enter_4.
        const std::string n = std::to_string(i + 1);
        mLabCost[i] = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_cosume_" + n));
        mLabReward[i] = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_reward_" + n));
        mLabPoint[i] = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_point_" + n));
        mBtnEnter[i] = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_enter_" + n));
    }
    // The cast also gives null for a control of this name but of another type, so code that uses a
    // member has to check it first.
    mBtnBack = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Back"));
    mBtnHome = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Home"));
    mPanDiamond2Open = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Diamond2_Open"));
    mPanDiamond2Close = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Diamond2_Close"));
    mBtnChallengeList = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_ChallengeList"));
    mChallengeList = NPDynamicCast<NPGUIListBoxCol>(RecChildByName("Challenge_IListBoxCol"));
    mBtnClose = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Close"));
    mPanChallengeList = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_ChallengeList"));
    mPicRedPoint = NPDynamicCast<NPGUIPicture>(RecChildByName("Pic_RedPoint"));
    mBtnDown = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Down"));
    mBtnUp = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Up"));
    mLabWaiting = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Waiting"));
    mPicConPet = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_Pet"));
    mLabPetWords = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_PetWords"));
    mBtnScoreShop = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_ScoreShop"));
}
