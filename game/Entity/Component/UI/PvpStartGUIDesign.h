#pragma once

#include "GameGUIWinInterface.h"

class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;

// The match start page's looks: the two sides' roles, mounts and pets, the search, versus and
// ready animations, and the world stake or the friend reward. The sides' names, genders and
// avatars are bound by the behaviour class. A control the layout lacks stays null. A design class
// is only ever built as its behaviour class, which defines Create.
class PvpStartGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPstart.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    PvpStartGUIDesign() = default;

    NPGUIPicture* mRolePic[2] = {};
    NPGUIPicture* mMountPic[2] = {};
    NPGUIPictureCondition* mPetPicture[2] = {};
    NPGUIPanel* mPanLeft = nullptr;
    NPGUIPicture* mActionFind = nullptr;
    NPGUIPicture* mActionMatch = nullptr;
    NPGUIPicture* mActionMatchTime = nullptr;
    NPGUIPicture* mActionSouxun = nullptr;
    NPGUIPicture* mActionMashang = nullptr;
    NPGUIPictureCondition* mPicConGoldDiamond = nullptr;
    NPGUILabel* mLabReward = nullptr;
    NPGUILabel* mLabScore = nullptr;
    NPGUIPanel* mPanBonus = nullptr;
    NPGUIPanel* mPanBonus2 = nullptr;
    NPGUIPictureCondition* mPicConGoldDiamond2 = nullptr;
    NPGUILabel* mLabReward2 = nullptr;
};
