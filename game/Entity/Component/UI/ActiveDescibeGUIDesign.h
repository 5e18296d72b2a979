#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIProgressBar;

// The activity page's looks: the progress to the next activity reward as a bar and a fraction,
// the activity's description and the back button. A control the layout lacks stays null. A
// design class is only ever built as its behaviour class, which defines Create.
class ActiveDescibeGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/ActiveInfo_new_3.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    ActiveDescibeGUIDesign() = default;

    NPGUIProgressBar* mPBActive = nullptr;
    NPGUILabel* mLabNum = nullptr;
    NPGUIButton* mCancelBtn = nullptr;
    NPGUILabel* mCurActiveLab = nullptr;
};
