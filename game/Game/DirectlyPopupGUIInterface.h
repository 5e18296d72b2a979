#pragma once

#include "GameGUIWinInterface.h"

class NPGUIControl;

namespace HalvornGame {

// A page that pops up and away by animating its root panel; GUI touch input is off while the
// panel moves, so no tap lands on a page half in place.
class DirectlyPopupGUIInterface : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    DirectlyPopupGUIInterface();
    ~DirectlyPopupGUIInterface() override;

    // With the root panel bound: plays its hide animation with input off; the page hides when
    // the animation ends.
    virtual void ReqHide();

    void OnShow(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;

    NPGUIControl* GetAnimRootPanel() const { return mAnimRootPanel; }
    // Bound by the page's design class while loading; not owned.
    void SetAnimRootPanel(NPGUIControl* panel) { mAnimRootPanel = panel; }
    // Binds the panel as the root panel only when it carries both a show and a hide animation:
    // a panel without them would never report its animation's end, and touch input, switched off
    // while it plays, would stay off. Without one the page shows and hides at once.
    bool BindAnimRootPanel(NPGUIControl* panel);

protected:
    NPGUIControl* mAnimRootPanel = nullptr;
};

} // namespace HalvornGame
