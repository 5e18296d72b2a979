#pragma once

#include <cstdint>

#include "NPGUIWindow.h"

namespace HalvornGame {

class GameGUIComponent;

// Base of every page a component can own: the toolkit window plus the owner it reports to.
class GameGUIWinInterface : public NPGUIWindow {
public:
    NP_DECLARE_RTTI

    GameGUIWinInterface();
    ~GameGUIWinInterface() override;

    // Stores the owning component (not owned).
    virtual void Attach(GameGUIComponent* owner);
    virtual void Detach();
    // Writes the visible flag only: no handler, animation or event.
    virtual void SetVisibleDirectly(bool visible);

    GameGUIComponent* GetOwner() const { return mOwner; }
    // Whether the page was built without its layout: it has nothing to show a player yet.
    bool IsBare() const { return mBare; }

    // The click sound of a pressed control: a button 31 ("back" buttons 33), a list item, radio
    // box, toggle or switch 32; -1 for any other control, which clicks silently.
    static int32_t ClickSoundEvent(const NPGUIControl& sender);
    // Plays the pressed control's click sound; a page that must stay silent overrides this
    // without calling it.
    void OnEventMouseDown(NPGUIEventArgs& args) override;

    // Adds a page loaded from a layout to the desktop, made by create; null (with a log line naming
    // the page) when there is no desktop or the layout does not load.
    static NPGUIWindow* LoadPage(const char* layout, NPGUIWindow* (*create)(), const char* pageName);
    // Adds a page made by create to the desktop, loaded from the layout when the content has it and
    // empty otherwise, so that the game goes on without the page's looks rather than without its
    // logic; null only without a desktop or a window.
    static NPGUIWindow* LoadOrBarePage(const char* layout, NPGUIWindow* (*create)());

protected:
    // Every behaviour class's destructor forgets the owner again: a component that still holds
    // the page must not be reached through a window on its way out.
    void ClearOwner() { mOwner = nullptr; }
    // Switches GUI touch input; nothing without the touch processor.
    static void SetTouchInput(bool accept);
    // Plays a bound panel's show or hide animation with touch input off until its end, so that
    // no tap lands on a panel half in place; nothing for an unbound panel.
    static void PlayPanelAnim(NPGUIControl* panel, bool show);
    // Shows or hides a control at once, without its animation; nothing for an unbound control.
    static void SetVisibleNow(NPGUIControl* control, bool visible);

    static constexpr int32_t kButtonClickSound = 31;
    static constexpr int32_t kItemClickSound = 32;
    static constexpr int32_t kBackClickSound = 33;

    GameGUIComponent* mOwner = nullptr;

private:
    bool mBare = false;
};

} // namespace HalvornGame
