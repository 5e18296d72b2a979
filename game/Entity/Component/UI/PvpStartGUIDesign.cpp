/*
 * Creates the match start page and finds its controls by name. CreateInstance passes the layout's
 * path and Create to LoadOrBarePage, and OnLoadChildren fills the pointers that the behaviour
 * class works with. The names are the only link to the layout, so renaming a control there leaves
 * its pointer null here.
 */
#include "PvpStartGUIDesign.h"

#include <string>

#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"

NP_IMPLEMENT_RTTI(PvpStartGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* PvpStartGUIDesign::CreateInstance() {
    // Create is passed as a function, so this code need not know the behaviour class it builds.
    return LoadOrBarePage(kLayoutFile, &Create);
}

void PvpStartGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    for (int i = 0; i < 2; ++i) {
        // Layout names count from 1: index 0 takes RolePic1, MountPic1 and PetPictureCondition1. A
        // control of another class than the cast expects ends as null too.
        const std::string n = std::to_string(i + 1);
        mRolePic[i] = NPDynamicCast<NPGUIPicture>(RecChildByName("RolePic" + n));
        mMountPic[i] = NPDynamicCast<NPGUIPicture>(RecChildByName("MountPic" + n));
        mPetPicture[i] = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PetPictureCondition" + n));
    }
    mPanLeft = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Left"));
    mActionFind = NPDynamicCast<NPGUIPicture>(RecChildByName("Action_Find"));
    mActionMatch = NPDynamicCast<NPGUIPicture>(RecChildByName("Action_Match"));
    mActionMatchTime = NPDynamicCast<NPGUIPicture>(RecChildByName("Action_Match_Time"));
    mActionSouxun = NPDynamicCast<NPGUIPicture>(RecChildByName("Action_Souxun"));
    mActionMashang = NPDynamicCast<NPGUIPicture>(RecChildByName("Action_Mashang"));
    mPicConGoldDiamond = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_GoldDiamond"));
    mLabReward = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Reward"));
    mLabScore = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Score"));
    mPanBonus = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Bonus"));
    mPanBonus2 = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Bonus2"));
    mPicConGoldDiamond2 = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_GoldDiamond2"));
    mLabReward2 = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Reward2"));
}
