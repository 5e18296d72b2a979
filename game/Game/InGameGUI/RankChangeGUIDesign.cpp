/*
 * Looks up the rank change page's controls by name after its children have loaded, and keeps them
 * as plain pointers for the behaviour class to fill. Each lookup goes through NPDynamicCast, so a
 * control of another type than expected also ends up null, and code using these members has to
 * check them first. The stars are gathered into a list instead, which holds no nulls and starts
 * out dark.
 */
#include "RankChangeGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"

NP_IMPLEMENT_RTTI(RankChangeGUIDesign, HalvornGame::ParticleGUIInterface)

NPGUIWindow* RankChangeGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void RankChangeGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mAnimationLabel = NPDynamicCast<NPGUILabel>(RecChildByName("animation_Label"));
    mDownName = NPDynamicCast<NPGUILabel>(RecChildByName("PlayerDownName_Label"));
    mDownScore = NPDynamicCast<NPGUILabel>(RecChildByName("PlayerDownScore_Label"));
    mDownRank = NPDynamicCast<NPGUILabel>(RecChildByName("PlayerDownRank_Label"));
    mDownImage = NPDynamicCast<NPGUIRemotePicture>(RecChildByName("PlayerDownImage_RemotePicture"));
    mUpName = NPDynamicCast<NPGUILabel>(RecChildByName("PlayerUpName_Label"));
    mUpScore = NPDynamicCast<NPGUILabel>(RecChildByName("PlayerUpScore_Label"));
    mUpRank = NPDynamicCast<NPGUILabel>(RecChildByName("PlayerUpRank_Label"));
    mUpImage = NPDynamicCast<NPGUIRemotePicture>(RecChildByName("PlayerUpImage_RemotePicture"));
    mBtnClose = NPDynamicCast<NPGUIButton>(RecChildByName("btn_close"));
    mBtnShare = NPDynamicCast<NPGUIButton>(RecChildByName("btn_share"));
    mShareFace = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("picc_share"));
    mDownPanel = NPDynamicCast<NPGUIPanel>(RecChildByName("PlayerDown_Panel"));
    mUpPanel = NPDynamicCast<NPGUIPanel>(RecChildByName("PlayerUp_Panel"));
    mBottomFrame = NPDynamicCast<NPGUIPanel>(RecChildByName("BottomFramePanel"));
    mButtonPanel = NPDynamicCast<NPGUIPanel>(RecChildByName("pnl_button"));
    // Emptied first, so that loading the children again does not append the stars a second time.
    mStars.clear();
    // The names count from 1. If Star3 were missing, Star4 would take index 2, so an index in the
    // list is not a star number.
    for (int star = 1; star <= kStarCount; ++star) {
        if (NPGUIControl* control = RecChildByName("Star" + std::to_string(star))) {
            // A visible star counts as lit, so each one has to be hidden before the page's updates
            // begin.
            control->Hide(false);
            mStars.push_back(control);
        }
    }
    // The light shines from behind the headline.
    SetAnchor(mAnimationLabel);
}
