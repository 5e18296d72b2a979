#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIListBoxCol;
class NPGUIPanel;
class NPGUIPictureCondition;
class NPGUITabPage;

// The mailbox page's looks: three tabs (heart mails, bonus mails, notices), each with its list,
// its empty hint and its badge, the receive-all button, the loading area and the two frame lists
// of the item buttons. A control the layout lacks stays null. A design class is only ever built as
// its behaviour class, which defines Create.
class MailBoxGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/MailBox_new_3.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    MailBoxGUIDesign() = default;

    NPGUIListBoxCol* mListMail = nullptr;
    NPGUIListBoxCol* mListBonus = nullptr;
    NPGUIListBoxCol* mListAct = nullptr;
    NPGUIButton* mBtnAllRe = nullptr;
    NPGUIButton* mBtnBack = nullptr;
    NPGUIPanel* mPanReceiveAll = nullptr;
    NPGUILabel* mLabNewMailCount = nullptr;
    NPGUILabel* mLabActivityCount = nullptr;
    NPGUILabel* mLabBonusCount = nullptr;
    NPGUIPictureCondition* mPicItemNormal = nullptr;
    NPGUIPictureCondition* mPicItemDown = nullptr;
    NPGUIPanel* mPanNoMail = nullptr;
    NPGUIPanel* mPanNoAct = nullptr;
    NPGUIPanel* mPanNoBonus = nullptr;
    NPGUIPanel* mPanAniLoading = nullptr;
    NPGUITabPage* mTabMailbox = nullptr;
    NPGUITabPage* mTabBonus = nullptr;
    NPGUITabPage* mTabAct = nullptr;
};
