#pragma once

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

    // Adds a page loaded from a layout to the desktop, made by create; null (with a log line naming
    // the page) when there is no desktop or the layout does not load.
    static NPGUIWindow* LoadPage(const char* layout, NPGUIWindow* (*create)(), const char* pageName);

protected:
    GameGUIComponent* mOwner = nullptr;
};

} // namespace HalvornGame
