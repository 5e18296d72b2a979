#include "PurchaseMenuGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"

NP_IMPLEMENT_RTTI(PurchaseMenuGUIDesign, HalvornGame::RotateGUIInterface)

NPGUIWindow* PurchaseMenuGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void PurchaseMenuGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mPanPrepare = NPDynamicCast<NPGUIPanel>(RecChildByName(kAnimPanelName));
    mBtnStart = NPDynamicCast<NPGUIButton>(RecChildByName("btn_Start"));
    mBtnBack = NPDynamicCast<NPGUIButton>(RecChildByName("btn_Back"));
    mBtnPoints = NPDynamicCast<NPGUIButton>(RecChildByName("btn_Points"));
    mLabLuckyCharm = NPDynamicCast<NPGUILabel>(RecChildByName("lab_LuckyCharm"));
    mPicHeart = NPDynamicCast<NPGUIPicture>(RecChildByName("pic_Heart"));
    SetAnimPanel(mPanPrepare);
}
