#pragma once

#include "GameGUIWinInterface.h"

class NPGUIPanel;

// The opening comic page's looks: its layout and the animated comic panel.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class ComicGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/ComicApply.npLayout";
    static constexpr const char* kComicName = "Pan_Comic";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    ComicGUIDesign() = default;

    NPGUIPanel* mPanComic = nullptr;
};
