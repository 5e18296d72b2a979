/*
 * Builds the feedback page from its layout and finds its controls by name for the behaviour class
 * to use. CreateInstance passes Create as the factory, so the page object is a FeedBackGUIImpl.
 */
#include "FeedBackGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIMultiEditBox.h"

NP_IMPLEMENT_RTTI(FeedBackGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* FeedBackGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void FeedBackGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    // A control found under its name but of another type also ends as null, so each pointer needs
    // a check before use.
    mBtnClose = NPDynamicCast<NPGUIButton>(RecChildByName("btn_close"));
    mBtnSend = NPDynamicCast<NPGUIButton>(RecChildByName("btn_send"));
    mMebBox = NPDynamicCast<NPGUIMultiEditBox>(RecChildByName("meb_box"));
    mRemainLab = NPDynamicCast<NPGUILabel>(RecChildByName("RemainLab"));
    mBtnOfficialSite = NPDynamicCast<NPGUIButton>(RecChildByName("btn_officialSite"));
    mBtnBbsSite = NPDynamicCast<NPGUIButton>(RecChildByName("btn_bbsSite"));
    mLabCustomService = NPDynamicCast<NPGUILabel>(RecChildByName("lab_customService"));
    mLabOstrellService = NPDynamicCast<NPGUILabel>(RecChildByName("lab_ostrellService"));
    mLabZimoService = NPDynamicCast<NPGUILabel>(RecChildByName("lab_ZimoService"));
}
