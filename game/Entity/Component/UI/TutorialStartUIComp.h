#pragma once

#include "AutoRunPress.h"
#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the tutorial start page on the "TutorialStart" entity, the main menu of a player who
// never finished the tutorial. Either choice marks the tutorial as seen in the local options and
// saves them before the world changes, so the page is not offered again.
class TutorialStartUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 33;

    TutorialStartUIComp();
    ~TutorialStartUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;
    // The base show; a full show under HALVORN_AUTO_RUN starts the tutorial a moment later.
    void OnReqShow(Zudad::Event* event) override;

    // The tutorial run: its record begins, then the flag, then the run world behind the loading view.
    void StartTutorial();
    // The flag, then the main menu world behind the loading view.
    void SkipTutorial();

private:
    static void MarkTutorialSeen();

    AutoRunPress mAutoPress;
};

} // namespace HalvornGame
