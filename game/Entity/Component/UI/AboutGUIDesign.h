#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;

// The about page's looks: the player's name and best score, the opening story and the two web
// pages. A control the layout lacks stays null. A design class is only ever built as its
// behaviour class, which defines Create.
class AboutGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/About.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    AboutGUIDesign() = default;

    NPGUIButton* mBtnWeb = nullptr;
    NPGUILabel* mLabName = nullptr;
    NPGUILabel* mLabScore = nullptr;
    NPGUIButton* mBtnStory = nullptr;
    NPGUIButton* mBtnAgreement = nullptr;
};
