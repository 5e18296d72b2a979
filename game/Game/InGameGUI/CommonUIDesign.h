#pragma once

#include "NPGUIWindow.h"

// The common panel's looks: a plain window (no owner component) with a pause box and a lose
// animation. It builds itself differently from every other page: the window is made first, then
// reads its layout, always the XML file, and joins the desktop.
// A design class is only ever built as its behaviour class, which defines Create.
class CommonUIDesign : public NPGUIWindow {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "UI/Layout/Game/Common/CommonUI.npLayout";

    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    // Binds the controls once the layout's children are in.
    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    CommonUIDesign() = default;

    NPGUIControl* mLoseLoop = nullptr;
    NPGUIControl* mPausePanel = nullptr;
    NPGUIControl* mContinueBtn = nullptr;
    NPGUIControl* mExitBtn = nullptr;
};
