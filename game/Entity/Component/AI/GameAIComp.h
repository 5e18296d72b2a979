#pragma once

#include <cstdint>

#include "AIComponent.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// The run controller of the "Game" root. For now the least start of a run, so that the run world
// can be watched: on the run start (5/52) it creates the character manager, the camera, the
// course spawner and a ghost in the runner's place (kept at the runner's screen x as the camera
// scrolls, so that the metres count), and sets the first section's speed.
// TODO(GameAIComp): the run controller takes this over (characters, intro, pause, revive, end).
class GameAIComp : public Zudad::AIComponent {
public:
    static const Zudad::RTTI TYPE;
    // The ghost's entity template.
    static constexpr const char* kGhostTemplate = "GhostPlayer";
    // The speed of a run without a difficulty table.
    static constexpr float kStockSpeed = 700.0f;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;
    void OnUpdate(float dt) override;
    void OnRemove(bool destroy) override;
    void OnDestroy() override;

    Zudad::Entity* GetGhost() const { return mGhost; }

private:
    void StartRun();
    // The ghost stands where the runner would: its screen x plus the camera x.
    void PlaceGhost();

    bool mStarted = false;
    bool mOwnsPlayerManager = false;
    Zudad::Entity* mGhost = nullptr; // held by the entity manager
};

} // namespace HalvornGame
