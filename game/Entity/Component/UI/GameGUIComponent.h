#pragma once

#include "GUIComponent.h"
#include "PanelCenter.h"

namespace HalvornGame {

class GameGUIWinInterface;

// Base of every page-owning component. It knows its page by type, fetches (or builds) the page
// from PanelCenter when its entity is finalised, keeps it hidden until asked, and answers the
// show (40), hide (41) and rotate-quit (69) requests of any category. The page belongs to the GUI
// desktop; the component removes it when it is destroyed.
class GameGUIComponent : public Zudad::GUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventReqShow = 40;
    static constexpr int32_t kEventReqHide = 41;
    static constexpr int32_t kEventReqRotateQuit = 69;

    GameGUIComponent() = default;
    explicit GameGUIComponent(PanelType type) : mPanelType(type) {}

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnDestroy() override;

    // Brings a hidden page to the front and shows it with its show animations.
    virtual void OnReqShow(Zudad::Event* event);
    // Releases the page's menu textures, then hides a visible page with its hide animations.
    virtual void OnReqHide(Zudad::Event* event);
    // A visible rotating page starts leaving; other pages ignore it.
    virtual void OnReqRotateQuit(Zudad::Event* event);

    GameGUIWinInterface* GetPage() const { return mPage; }
    PanelType GetPanelType() const { return mPanelType; }

protected:
    // Asks the resource lists to drop the menu textures of this owner's class.
    void ReleaseMenuFiles();
    // Brings the page to the front and plays its own show animation (a plain show without one).
    void ShowPageAnimated();

    // Not owned: the desktop owns the window, PanelCenter names it.
    GameGUIWinInterface* mPage = nullptr;
    PanelType mPanelType = 0;
};

} // namespace HalvornGame
