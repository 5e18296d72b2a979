#include "ShareGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"

NP_IMPLEMENT_RTTI(ShareGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* ShareGUIDesign::CreateInstance() {
    NPGUIWindow* window = LoadOrBarePage(kLayoutFile, &Create);
    // The panel comes up over whichever page asked for it, the run's as well as the menus'.
    if (window != nullptr && !window->GetAlwaysTop()) {
        window->SetAlwaysTop(true);
    }
    return window;
}

void ShareGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mTargets.Bind(this);
    mModePicture = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("Mode_PictureCondition"));
    mJifen = NPDynamicCast<NPGUIPicture>(RecChildByName("Jifen"));
}
