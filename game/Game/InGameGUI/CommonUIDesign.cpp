#include "CommonUIDesign.h"

#include "NPGUIDesktop.h"

NP_IMPLEMENT_RTTI(CommonUIDesign, NPGUIWindow)

NPGUIWindow* CommonUIDesign::CreateInstance() {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (desktop == nullptr) {
        return nullptr;
    }
    NPGUIWindow* page = Create();
    // Without its layout the page stays an empty window; the failed read is logged where it happens.
    page->LoadXmlFile(kLayoutFile);
    desktop->AddChild(page, true);
    return page;
}

void CommonUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mLoseLoop = RecChildByName("lose_loop");
    mPausePanel = RecChildByName("panel_pause");
    mContinueBtn = RecChildByName("btn_continue");
    mExitBtn = RecChildByName("btn_exit1");
}
