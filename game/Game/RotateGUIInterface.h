#pragma once

#include "GameGUIWinInterface.h"

class NPGUIAnimationEventArgs;
class NPGUIControl;

namespace HalvornGame {

// A page that leaves by turning its animated panel away; what follows the turn is up to the
// receiver of the menu event it posts (9/70), so the page stays visible and input stays off.
class RotateGUIInterface : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kEventRotHideDone = 70;

    RotateGUIInterface();
    ~RotateGUIInterface() override;

    // With the animated panel bound: plays its hide animation and holds GUI touch input until
    // the animation ends.
    virtual void ReqPanelQuit();
    // The show animation ended: input comes back.
    virtual void OnRotShowAnimStop(NPGUIAnimationEventArgs& args);
    // The hide animation ended: tells the page owners, once.
    virtual void OnRotHideAnimStop(NPGUIAnimationEventArgs& args);

    void OnShow(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;

    NPGUIControl* GetAnimPanel() const { return mAnimPanel; }
    // Bound by the page's design class while loading; not owned.
    void SetAnimPanel(NPGUIControl* panel) { mAnimPanel = panel; }

protected:
    NPGUIControl* mAnimPanel = nullptr;
};

} // namespace HalvornGame
