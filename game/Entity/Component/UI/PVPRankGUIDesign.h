#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIListBoxCol;
class NPGUIPanel;
class NPGUIPicture;
class NPGUITabPage;

// The friend match page's looks: the friends' match ranking with its scroll hints, the panel of
// the challenges sent and received over it with their tabs, hints and empty texts, the mark of
// unseen received challenges and the ways back and out. A control the layout lacks stays null. A
// design class is only ever built as its behaviour class, which defines Create.
class PVPRankGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPFriend.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    PVPRankGUIDesign() = default;

    NPGUIPanel* mPanFriendList = nullptr;
    NPGUIPanel* mPanChallengeList = nullptr;
    NPGUIButton* mBtnChallengeList = nullptr;
    NPGUIButton* mBtnBack = nullptr;
    NPGUIButton* mBtnClose = nullptr;
    NPGUIListBoxCol* mRankList = nullptr;
    NPGUIListBoxCol* mOriginList = nullptr;
    NPGUIListBoxCol* mAcceptList = nullptr;
    NPGUITabPage* mTabSent = nullptr;
    NPGUITabPage* mTabReceived = nullptr;
    NPGUIPicture* mNewArrive = nullptr;
    NPGUIButton* mRankUp = nullptr;
    NPGUIButton* mRankDown = nullptr;
    NPGUIButton* mSentUp = nullptr;
    NPGUIButton* mSentDown = nullptr;
    NPGUIButton* mReceivedUp = nullptr;
    NPGUIButton* mReceivedDown = nullptr;
    NPGUILabel* mLabNobody2 = nullptr;
    NPGUILabel* mLabNobody1 = nullptr;
};
