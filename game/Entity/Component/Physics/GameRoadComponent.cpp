/*
 * Moves the owning entity along a list of waypoints at mSpeed. SetRoad measures the segments from
 * the owner's current position and starts the movement; each update then adds to the distance
 * travelled, drops the segments passed and places the owner by interpolation. The entity is told
 * when waypoints are reached and when the road ends.
 */
#include "GameRoadComponent.h"

#include <cmath>

#include "Entity.h"
#include "Event.h"
#include "TransformComponent.h"

namespace HalvornGame {

const Zudad::RTTI GameRoadComponent::TYPE("GameRoadComponent", &Zudad::PhysComponent::TYPE);

void GameRoadComponent::OnEvent(Zudad::Event* event) {
    Zudad::PhysComponent::OnEvent(event);
}

const Zudad::RTTI* GameRoadComponent::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* GameRoadComponent::Clone() const {
    return new GameRoadComponent();
}

void GameRoadComponent::OnUpdate(float dt) {
    Zudad::PhysComponent::OnUpdate(dt);
    if (mMoving) {
        UpdatePos(dt);
    }
}

Zudad::TransformComponent* GameRoadComponent::OwnerTransform() const {
    return mEntity != nullptr ? mEntity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
                              : nullptr;
}

Zudad::Vec2D<float> GameRoadComponent::GetOwnerPos() {
    Zudad::TransformComponent* transform = OwnerTransform();
    return transform != nullptr ? transform->GetLocalTransform().position : Zudad::Vec2D<float>{};
}

void GameRoadComponent::OnPosChanged(const Zudad::Vec2D<float>& position) {
    Zudad::TransformComponent* transform = OwnerTransform();
    if (transform != nullptr) {
        transform->SetPosition(position);
    }
}

void GameRoadComponent::SetRoad(const std::vector<Zudad::Vec2D<float>>& points) {
    mWaypoints.clear();
    mSegmentStart = GetOwnerPos();
    mTravelled = 0.0f;
    Zudad::Vec2D<float> from = mSegmentStart;
    for (const Zudad::Vec2D<float>& to : points) {
        // Each waypoint keeps the length of the segment leading to it, the first one measured from
        // the owner's position.
        mWaypoints.push_back({to.x, to.y, std::hypot(to.x - from.x, to.y - from.y)});
        from = to;
    }
    // Set for an empty list too, so the next update reports the movement finished.
    mMoving = true;
}

void GameRoadComponent::UpdatePos(float dt) {
    if (mWaypoints.empty()) {
        OnMovementFinished();
        return;
    }
    mTravelled += dt * mSpeed;
    bool reached = false;
    // A segment no longer than the distance left over is passed whole, so a zero-length one is
    // never divided by below.
    while (!mWaypoints.empty() && !(mWaypoints.front().length > mTravelled)) {
        // The rest carries over: 50 travelled over segments of 30 and 40 passes the first, leaves
        // 20 and puts the owner halfway along the second.
        mTravelled -= mWaypoints.front().length;
        mSegmentStart = {mWaypoints.front().x, mWaypoints.front().y};
        mWaypoints.pop_front();
        reached = true;
    }
    if (mWaypoints.empty()) {
        OnMovementFinished();
        return;
    }
    const Waypoint& next = mWaypoints.front();
    const float t = mTravelled / next.length;
    OnPosChanged(
        {mSegmentStart.x + t * (next.x - mSegmentStart.x), mSegmentStart.y + t * (next.y - mSegmentStart.y)});
    // One event covers all waypoints passed in this update. It goes out last because a handler
    // that calls SetRoad replaces the list next refers to.
    if (reached) {
        PostToEntity(kEventWaypointReached);
    }
}

void GameRoadComponent::OnMovementFinished() {
    // Cleared before the event goes out, so a handler can start a new road with SetRoad and keep
    // it moving.
    mMoving = false;
    OnPosChanged(mSegmentStart);
    PostToEntity(kEventMovementFinished);
}

void GameRoadComponent::PostToEntity(int32_t id) {
    if (mEntity == nullptr) {
        return;
    }
    Zudad::Event event(kCategoryEntity, id);
    mEntity->OnEvent(&event);
}

} // namespace HalvornGame
