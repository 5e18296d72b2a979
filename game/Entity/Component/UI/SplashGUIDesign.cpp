/*
 * Builds the login page from its layout and binds its buttons, labels, panels and edit boxes to
 * members for the behaviour class to use. CreateInstance supplies the layout and the factory, and
 * OnLoadChildren fills the pointers once the children are loaded, so none of them may be relied on
 * earlier.
 */
#include "SplashGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUIEditBox.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIToggle.h"

NP_IMPLEMENT_RTTI(SplashGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* SplashGUIDesign::CreateInstance() {
    return LoadPage(kLayoutFile, &Create, "SplashGUIImpl");
}

void SplashGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    // Each control is found by its exact layout name and cast to its expected type, so a renamed
    // control or one of another type leaves its member null. Test a member before using it.
    mOstrellLoginBtn = NPDynamicCast<NPGUIButton>(RecChildByName("OstrellLogin_Btn"));
    mZimoLoginBtn = NPDynamicCast<NPGUIButton>(RecChildByName("ZimoLogin_Btn"));
    mZimoLoginBtn2 = NPDynamicCast<NPGUIButton>(RecChildByName("ZimoLogin_Btn2"));
    mDebugBtn = NPDynamicCast<NPGUIButton>(RecChildByName("Debug_Btn"));
    mConfigBtn = NPDynamicCast<NPGUIButton>(RecChildByName("Config_Btn"));
    mGuestBtn = NPDynamicCast<NPGUIButton>(RecChildByName("Guest_Btn"));
    mVersionLab = NPDynamicCast<NPGUILabel>(RecChildByName("Version_Lab"));
    mLoginPanel = NPDynamicCast<NPGUIPanel>(RecChildByName("LoginPanel"));
    mPicMan = NPDynamicCast<NPGUIPicture>(RecChildByName("pic_man"));
    mPicRightG = NPDynamicCast<NPGUIPicture>(RecChildByName("pic_RightG"));
    mPicLeftG = NPDynamicCast<NPGUIPicture>(RecChildByName("pic_LeftG"));
    mGuestTog = NPDynamicCast<NPGUIToggle>(RecChildByName("Guest_Tog"));
    mPanIOS = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_iOS"));
    mPanAndroid = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_Android"));
    // These two names differ only in the trailing 2; swapping them would still compile and bind
    // the wrong label.
    mZimoWaitLabel2 = NPDynamicCast<NPGUILabel>(RecChildByName("ZimoWaitLabel2"));
    mZimoWaitLabel = NPDynamicCast<NPGUILabel>(RecChildByName("ZimoWaitLabel"));
    mOstrellWaitLabel = NPDynamicCast<NPGUILabel>(RecChildByName("OstrellWaitLabel"));
    mPanPCLogin = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_PCLogin"));
    // Only the edit boxes are kept, not their text, so account and password have to be read from
    // them when needed.
    mTextPassword = NPDynamicCast<NPGUIEditBox>(RecChildByName("text_password"));
    mTextAccount = NPDynamicCast<NPGUIEditBox>(RecChildByName("text_account"));
    mBtnPCLogin = NPDynamicCast<NPGUIButton>(RecChildByName("btn_pcLogin"));
    mBtnPCCancel = NPDynamicCast<NPGUIButton>(RecChildByName("btn_pccancel"));
}
