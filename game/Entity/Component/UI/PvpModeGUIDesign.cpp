/*
 * Looks up the match mode page's controls by their layout names after the window's children have
 * loaded, and keeps them as typed pointers for the behaviour class. The names are the only tie to
 * the layout file, so renaming a control there without changing the string here leaves its pointer
 * null. Code that uses these pointers has to allow for that.
 */
#include "PvpModeGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPicture.h"

NP_IMPLEMENT_RTTI(PvpModeGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* PvpModeGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void PvpModeGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mBtnBack = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Back"));
    mBtnShop = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Shop"));
    mBtnQA = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_QA"));
    mBtnWorldClassic = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_WorldClassic"));
    mBtnWorldSpeed = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_WorldSpeed"));
    mBtnFriendClassic = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_FriendClassic"));
    mBtnFriendSpeed = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_FriendSpeed"));
    mLabNumWC = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_NumWC"));
    mLabNumWS = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_NumWS"));
    mLabNumFC = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_NumFC"));
    mLabNumFS = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_NumFS"));
    mLabNormalTime = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Normal_Time"));
    mLabSpecialTime = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Speical_Time"));
    for (int i = 0; i < 4; ++i) {
        // The layout counts its marks from 1 and the array from 0: index 3 holds "Pic_RedPoint4".
        mPicRedPoint[i] = NPDynamicCast<NPGUIPicture>(RecChildByName("Pic_RedPoint" + std::to_string(i + 1)));
    }
}
