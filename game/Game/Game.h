#pragma once

#include <cstdint>
#include <memory>

#include "AppListener.h"
#include "Singleton.h"
#include "WorldLoader.h"

namespace HalvornGame {

class DemoStage;
class FpsModule;

// The game's application object and the framework's only listener: creates and releases the
// game's services in a fixed order, registers the component prototypes, starts the first world,
// places the game's services around the framework's phases and holds the game's pause flag.
class Game : public Zudad::Singleton<Game>, public Zudad::AppListener {
public:
    Game();
    ~Game() override;

    void OnCreateManagers() override;
    void OnReleaseManagers() override;
    void OnRegisterComponentPrototype() override;
    void OnInitialize() override;
    void OnDestroy() override;
    void BeforeUpdateInput(float dt) override;
    void BeforeUpdatePhys(float step) override;
    void BeforeUpdateAI(float dt) override;
    void AfterUpdateAI(float dt) override;
    void AfterUpdateDisplay(float dt) override;
    void AfterDisplay() override;
    void AfterUpdateHUD(float dt) override;
    void AfterHUD() override;
    // GUI first; a touch the GUI keeps (focus or modal window) goes no further.
    bool BeforeProcessInput(uint16_t type, uint32_t id, int16_t x, int16_t y, int16_t previousX,
                            int16_t previousY) override;

    // Registers every component prototype the entity templates may name.
    void RegisterComponentPrototype();

    // Sets the pause flag (the world, input and sound managers stand still); nothing when paused.
    void Pause();
    // Clears the pause flag; nothing when not paused.
    void Resume();
    // Asks a run in progress to pause and show its pause window (run-control event 5/85).
    void PopUpPauseWnd();

    // Lets the frame-rate module draw; the logo page allows it when it hands over.
    void SetFpsCanRender(bool allowed);
    FpsModule* GetFpsModule() const { return mFpsModule.get(); }

    // Null until OnInitialize, and unless the environment asks for the demo stage.
    DemoStage* GetDemoStage() const { return mDemoStage.get(); }
    WorldLoader* GetWorldLoader() const { return mWorldLoader.get(); }

private:
    std::unique_ptr<DemoStage> mDemoStage;
    std::unique_ptr<FpsModule> mFpsModule;
    std::unique_ptr<WorldLoader> mWorldLoader = std::make_unique<WorldLoader>();
};

} // namespace HalvornGame
