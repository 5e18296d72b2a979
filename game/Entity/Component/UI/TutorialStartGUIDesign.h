#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;

// The tutorial start page's looks: its layout and its two buttons. A control the layout lacks stays
// null. A design class is only ever built as its behaviour class, which defines Create.
class TutorialStartGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Tutorial_Start_new_3.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    TutorialStartGUIDesign() = default;

    NPGUIButton* mStartButton = nullptr;
    NPGUIButton* mBtnClose = nullptr;
};
