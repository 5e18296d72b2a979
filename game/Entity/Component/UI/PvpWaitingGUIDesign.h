#pragma once

#include "ParticleGUIInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPicture;

// The match waiting page's looks: the player's score, the settlement or waiting picture, the two
// versus pictures, the waiting text and the confirm button. A control the layout lacks stays null.
// A design class is only ever built as its behaviour class, which defines Create.
class PvpWaitingGUIDesign : public HalvornGame::ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPWaiting.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    PvpWaitingGUIDesign() = default;

    NPGUILabel* mLabRecord1 = nullptr;
    NPGUIPicture* mJiesuanPicture = nullptr;
    NPGUIPicture* mDengdaiPicture = nullptr;
    NPGUIPicture* mVs1Picture = nullptr;
    NPGUIPicture* mVs2Picture = nullptr;
    NPGUILabel* mLabWaiting1 = nullptr;
    NPGUIButton* mBtnConfirm = nullptr;
    NPGUILabel* mBeamAnimationLabel = nullptr;
};
