#pragma once

#include "GameGUIWinInterface.h"

class NPGUIControl;

namespace HalvornGame {

// A page that leaves by turning its animated panel away before its owner hides it.
class RotateGUIInterface : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    RotateGUIInterface();
    ~RotateGUIInterface() override;

    // With the animated panel bound: plays its hide animation and holds GUI touch input until
    // the animation ends.
    virtual void ReqPanelQuit();

    NPGUIControl* GetAnimPanel() const { return mAnimPanel; }
    // Bound by the page's design class while loading; not owned.
    void SetAnimPanel(NPGUIControl* panel) { mAnimPanel = panel; }

protected:
    NPGUIControl* mAnimPanel = nullptr;
};

} // namespace HalvornGame
