#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPicture;

// The match mode page's looks: world and friend matches in the two game modes, the world arena's
// player counts and opening hours, the marks of unseen received challenges, and the ways back to
// the hall, to the points mall and to the questions and answers. A control the layout lacks stays
// null. A design class is only ever built as its behaviour class, which defines Create.
class PvpModeGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPmode.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    PvpModeGUIDesign() = default;

    NPGUIButton* mBtnBack = nullptr;
    NPGUIButton* mBtnShop = nullptr;
    NPGUIButton* mBtnQA = nullptr;
    NPGUIButton* mBtnWorldClassic = nullptr;
    NPGUIButton* mBtnWorldSpeed = nullptr;
    NPGUIButton* mBtnFriendClassic = nullptr;
    NPGUIButton* mBtnFriendSpeed = nullptr;
    NPGUILabel* mLabNumWC = nullptr;
    NPGUILabel* mLabNumWS = nullptr;
    NPGUILabel* mLabNumFC = nullptr;
    NPGUILabel* mLabNumFS = nullptr;
    NPGUILabel* mLabNormalTime = nullptr;
    NPGUILabel* mLabSpecialTime = nullptr;
    NPGUIPicture* mPicRedPoint[4] = {};
};
