#include "ShareGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"

NP_IMPLEMENT_RTTI(ShareGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* ShareGUIDesign::CreateInstance() {
    NPGUIWindow* window = LoadOrBarePage(kLayoutFile, &Create);
    // The panel comes up over whichever page asked for it, the run's as well as the menus'.
    if (window != nullptr && !window->GetAlwaysTop()) {
        window->SetAlwaysTop(true);
    }
    return window;
}

void ShareGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mPanShareto = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Shareto"));
    mReturnButton = NPDynamicCast<NPGUIButton>(RecChildByName("ReturnButton"));
    mModePicture = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("Mode_PictureCondition"));
    mJifen = NPDynamicCast<NPGUIPicture>(RecChildByName("Jifen"));
    mPanOstrell = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_Ostrell"));
    mBtnOstrellFriend = NPDynamicCast<NPGUIButton>(RecChildByName("btn_OstrellFriend"));
    mBtnOstrellZone = NPDynamicCast<NPGUIButton>(RecChildByName("btn_OstrellZone"));
    mPanOstrellZone = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_OstrellZone"));
    mPanOstrellZoneUn = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_OstrellZoneUn"));
    mPanZimo = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_Zimo"));
    mBtnZimoFriend = NPDynamicCast<NPGUIButton>(RecChildByName("btn_ZimoFriend"));
    mBtnVistra = NPDynamicCast<NPGUIButton>(RecChildByName("btn_Vistra"));
    mPanVistra = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_Vistra"));
    mPanVistraUn = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_VistraUn"));
    mPanLogo = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_Logo"));
    mLabUsername = NPDynamicCast<NPGUILabel>(RecChildByName("lab_username"));
    mPicClip = NPDynamicCast<NPGUIPicture>(RecChildByName("pic_Clip"));
    mCameraTake = NPDynamicCast<NPGUIPicture>(RecChildByName("cameraTakeLabel"));
}
