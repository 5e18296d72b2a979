#pragma once

#include "ORect.h"
#include "Vec2D.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

class GameData;

// What the run's pick-ups (stars, fly stars, power-up items) read of the runner: the magnet, the
// rectangle that collects and the point a pulled pick-up flies to. By default the current
// character's and the PlayerManager's; a test may put its own in place (PickupRunner::SetSource).
class PickupRunnerSource {
public:
    virtual ~PickupRunnerSource() = default;
    // The character playing now, which takes the power-ups; null without one.
    virtual Zudad::Entity* GetRunnerEntity() const = 0;
    virtual bool IsMagnet() const = 0;
    virtual float GetMagnetRadius() const = 0;
    virtual float GetMagnetPullSpeed() const = 0;
    virtual float GetBonusScoreFactor() const = 0;
    // The get-item rectangle in world coordinates; false without a runner.
    virtual bool GetItemRect(bool swept, Zudad::ORect<float>& out) const = 0;
    // The centre of the runner's body in world coordinates; false without a runner.
    virtual bool GetBodyCentre(Zudad::Vec2D<float>& out) const = 0;
};

class PickupRunner {
public:
    static const PickupRunnerSource& Get();
    // Null puts the current character back. Not owned; it must outlive its use.
    static void SetSource(const PickupRunnerSource* source);

    // The run data of the profile; null without one.
    static GameData* RunData();
    // The render height the pick-ups fly within (the configuration's base height without a
    // renderer).
    static float ScreenHeight();
    // Moves offset one step of length speed x dt toward target; a pick-up already there stays.
    static void StepToward(Zudad::Vec2D<float>& offset, const Zudad::Vec2D<float>& target, float speed,
                           float dt);
    // Whether a pick-up at p is ahead of the runner's centre q and within the magnet radius.
    static bool IsInMagnetReach(const Zudad::Vec2D<float>& q, const Zudad::Vec2D<float>& p, float radius);
};

} // namespace HalvornGame
