/*
 * Opens the notice page and binds its controls by their layout names. The control pointers are
 * null until OnLoadChildren has run, and the behaviour class checks them before use.
 */
#include "BroadCastGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIScrollPanel.h"

NP_IMPLEMENT_RTTI(BroadCastGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* BroadCastGUIDesign::CreateInstance() {
    // Create is handed over as a function and is defined beside BroadCastGUIImpl, so a page built
    // through it is the behaviour class and not this one.
    return LoadOrBarePage(kLayoutFile, &Create);
}

void BroadCastGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    // Each name must match the layout's spelling exactly: after a rename on one side only, the
    // pointer stays null and that part of the notice is skipped without an error.
    mLabTitle = NPDynamicCast<NPGUILabel>(RecChildByName("lab_title"));
    mTitleScrollPanel = NPDynamicCast<NPGUIScrollPanel>(RecChildByName("TitleScrollPanel"));
    mLabContent = NPDynamicCast<NPGUILabel>(RecChildByName("lab_content"));
    mWebPanel = NPDynamicCast<NPGUIPanel>(RecChildByName("webpanel"));
    mPicturePanel = NPDynamicCast<NPGUIPanel>(RecChildByName("PicturePanel"));
    mLoadingLab = NPDynamicCast<NPGUILabel>(RecChildByName("LoadingLab"));
    mLabWebHint = NPDynamicCast<NPGUILabel>(RecChildByName("lab_webhint"));
    mPicContent = NPDynamicCast<NPGUIRemotePicture>(RecChildByName("pic_content"));
    mBtnClose = NPDynamicCast<NPGUIButton>(RecChildByName("btn_close"));
    mBtnDetail = NPDynamicCast<NPGUIButton>(RecChildByName("btn_detail"));
    mBtnOk = NPDynamicCast<NPGUIButton>(RecChildByName("btn_ok"));
    mLabelClose = NPDynamicCast<NPGUIPicture>(RecChildByName("label_close"));
    mLabelOk = NPDynamicCast<NPGUIPicture>(RecChildByName("label_ok"));
    mLabelDetail = NPDynamicCast<NPGUIPicture>(RecChildByName("label_detail"));
}
