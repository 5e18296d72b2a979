#pragma once

#include <vector>

#include "ParticleGUIInterface.h"

class NPGUIButton;
class NPGUIControl;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPictureCondition;
class NPGUIRemotePicture;

// The rank change page's looks: the player's box above the overtaken friend's, the share and
// close buttons and six stars that light up one by one. A control the layout lacks stays null.
// A design class is only ever built as its behaviour class, which Create makes.
class RankChangeGUIDesign : public HalvornGame::ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/RankingChanges_new_3.npLayout";
    static constexpr int kStarCount = 6;

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    RankChangeGUIDesign() = default;

    NPGUILabel* mAnimationLabel = nullptr;
    NPGUILabel* mDownName = nullptr;
    NPGUILabel* mDownScore = nullptr;
    NPGUILabel* mDownRank = nullptr;
    NPGUIRemotePicture* mDownImage = nullptr;
    NPGUILabel* mUpName = nullptr;
    NPGUILabel* mUpScore = nullptr;
    NPGUILabel* mUpRank = nullptr;
    NPGUIRemotePicture* mUpImage = nullptr;
    NPGUIButton* mBtnClose = nullptr;
    NPGUIButton* mBtnShare = nullptr;
    NPGUIPictureCondition* mShareFace = nullptr;
    NPGUIPanel* mDownPanel = nullptr;
    NPGUIPanel* mUpPanel = nullptr;
    NPGUIPanel* mBottomFrame = nullptr;
    NPGUIPanel* mButtonPanel = nullptr;
    // "Star1" to "Star6" in order; a star the layout lacks is left out.
    std::vector<NPGUIControl*> mStars;
};
