#pragma once

#include "GameGUIWinInterface.h"
#include "ShareTargetControls.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;

// The share panel's looks: the camera flash, the picture of the rank type (or of the points), the
// logo strip with the player's name and the targets of the logged-in app. A control the layout
// lacks stays null. A design class is only ever built as its behaviour class, which Create makes.
class ShareGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Share.npLayout";

    // Adds the panel to the desktop, always on top, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    ShareGUIDesign() = default;

    // The share targets and the logo plate.
    HalvornGame::ShareTargetControls mTargets;
    NPGUIPictureCondition* mModePicture = nullptr;
    NPGUIPicture* mJifen = nullptr;
};
