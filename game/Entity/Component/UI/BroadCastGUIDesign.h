#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIRemotePicture;
class NPGUIScrollPanel;

// The notice page's looks: a title over a scrolling text, a downloaded picture with a detail
// link, or the place of an embedded web page, and the buttons that close it. A control the
// layout lacks stays null. A design class is only ever built as its behaviour class, which
// defines Create.
class BroadCastGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/BroadCast_new_3.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    BroadCastGUIDesign() = default;

    NPGUILabel* mLabTitle = nullptr;
    NPGUIScrollPanel* mTitleScrollPanel = nullptr;
    NPGUILabel* mLabContent = nullptr;
    NPGUIPanel* mWebPanel = nullptr;
    NPGUIPanel* mPicturePanel = nullptr;
    NPGUILabel* mLoadingLab = nullptr;
    NPGUILabel* mLabWebHint = nullptr;
    NPGUIRemotePicture* mPicContent = nullptr;
    NPGUIButton* mBtnClose = nullptr;
    NPGUIButton* mBtnDetail = nullptr;
    NPGUIButton* mBtnOk = nullptr;
    NPGUIPicture* mLabelClose = nullptr;
    NPGUIPicture* mLabelOk = nullptr;
    NPGUIPicture* mLabelDetail = nullptr;
};
