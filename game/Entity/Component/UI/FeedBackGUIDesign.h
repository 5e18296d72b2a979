#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIMultiEditBox;

// The feedback page's looks: the text box with its counter of characters left, the send and close
// buttons, the official site and forum buttons and the customer-service contacts of the two
// platforms. A control the layout lacks stays null. A design class is only ever built as its
// behaviour class, which defines Create.
class FeedBackGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/FeedBack_new_3.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    FeedBackGUIDesign() = default;

    NPGUIButton* mBtnClose = nullptr;
    NPGUIButton* mBtnSend = nullptr;
    NPGUIMultiEditBox* mMebBox = nullptr;
    NPGUILabel* mRemainLab = nullptr;
    NPGUIButton* mBtnOfficialSite = nullptr;
    NPGUIButton* mBtnBbsSite = nullptr;
    NPGUILabel* mLabCustomService = nullptr;
    NPGUILabel* mLabOstrellService = nullptr;
    NPGUILabel* mLabZimoService = nullptr;
};
