#pragma once

#include <cstdint>

#include "AIComponent.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// The run controller of the "Game" root. For now the least run: on the run start (5/52) it creates
// the character manager, the camera, the course spawner and the runner (which plays at once, with
// no run-in), and the first section's speed drives the camera. When the runner's death effect has
// ended (5/173) the run starts over on the next update: the run's objects are told to start again
// (10/91), the AIs resume and a fresh runner takes the old one's place.
// TODO(GameAIComp): the run controller takes this over (intro, pause, revive, relay, settlement).
class GameAIComp : public Zudad::AIComponent {
public:
    static const Zudad::RTTI TYPE;
    // The speed of a run without a difficulty table.
    static constexpr float kStockSpeed = 700.0f;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;
    void OnUpdate(float dt) override;
    void OnRemove(bool destroy) override;
    void OnDestroy() override;

    // The runner of the current attempt; null before the run starts.
    Zudad::Entity* GetRunner() const;
    uint32_t GetAttempts() const { return mAttempts; }

private:
    void StartRun();
    // Drops the dead runner and starts the next attempt from the course's start.
    void RestartRun();
    void CreateRunner();

    bool mStarted = false;
    bool mRestartPending = false;
    bool mOwnsPlayerManager = false;
    uint32_t mAttempts = 0;
};

} // namespace HalvornGame
