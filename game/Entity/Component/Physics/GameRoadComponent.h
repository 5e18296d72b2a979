#pragma once

#include <deque>
#include <vector>

#include "PhysComponent.h"
#include "Vec2D.h"

namespace Zudad {
class TransformComponent;
}

namespace HalvornGame {

// Moves its entity along a road of waypoints at a fixed speed, in the framework's physics phase
// (family 4). Reaching waypoints in an update sends 10/21 to the entity; reaching the last one
// places the entity on it, stops and sends 10/22.
class GameRoadComponent : public Zudad::PhysComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kCategoryEntity = 10;
    static constexpr int32_t kEventWaypointReached = 21;
    static constexpr int32_t kEventMovementFinished = 22;
    static constexpr float kDefaultSpeed = 200.0f;

    // A target point and the length of the segment that ends there.
    struct Waypoint {
        float x = 0.0f;
        float y = 0.0f;
        float length = 0.0f;
    };

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // While moving, advances along the road by dt times the speed.
    void OnUpdate(float dt) override;

    // The position of the entity's transform; the origin without one.
    virtual Zudad::Vec2D<float> GetOwnerPos();
    // Moves the entity through its transform component, which announces the change (10/1).
    virtual void OnPosChanged(const Zudad::Vec2D<float>& position);

    // Starts a road from where the entity stands through the points in order; each segment's
    // length is the distance from the point before. Replaces any road in progress.
    void SetRoad(const std::vector<Zudad::Vec2D<float>>& points);
    // Units per second.
    void SetSpeed(float speed) { mSpeed = speed; }
    float GetSpeed() const { return mSpeed; }
    bool IsMoving() const { return mMoving; }
    const std::deque<Waypoint>& GetWaypoints() const { return mWaypoints; }

protected:
    void UpdatePos(float dt);
    void OnMovementFinished();

private:
    Zudad::TransformComponent* OwnerTransform() const;
    void PostToEntity(int32_t id);

    std::deque<Waypoint> mWaypoints;
    float mSpeed = kDefaultSpeed;
    bool mMoving = false;
    Zudad::Vec2D<float> mSegmentStart;
    float mTravelled = 0.0f;
};

} // namespace HalvornGame
