#pragma once

#include "Component.h"
#include "GameComponentFamily.h"
#include "ORect.h"
#include "Vec2D.h"

class NP2DSActorRef;
class NP2DSFrameRef;

namespace HalvornGame {

class GameTransComponent;

// One axis-aligned body rectangle, fixed relative to its entity's position (family 8). The run's
// collision code asks each object for its rectangle in world coordinates and tests them itself.
// Registered with PhysicsManager from its entity's finalisation to its release.
class PhysicsComponent : public Zudad::Component {
public:
    static const Zudad::RTTI TYPE;
    // The name of the sprite layer whose first key carries the body.
    static constexpr const char* kBodyLayer = "Body";

    PhysicsComponent() = default;
    // Leaves the manager when still registered (an entity deleted without being released), so
    // that no registration outlives the component.
    ~PhysicsComponent() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnRelease() override;
    int32_t GetFamily() const override;

    // The entity's game AI component decides when there is one; otherwise true.
    virtual bool IsCollidable();
    virtual Zudad::ORect<float> GetBodyCollision();
    // The key under which the manager lists the component; each derived class has its own.
    virtual int GetPhyID();
    // The position of the entity's GameTransComponent; the origin, with a log line, without one.
    virtual Zudad::Vec2D<float> GetPosition();
    virtual Zudad::Vec2D<float> GetLastPosition();

    // The body in world coordinates; swept: the smallest rectangle holding the body at both the
    // last and the current position.
    Zudad::ORect<float> GetPhyCollision(bool swept);

    // The first collision rectangle of the first key of the actor's "Body" layer, times the
    // global scale factor; 0 when there is none.
    void InitBodyCollision(NP2DSActorRef* actor);
    // The frame's first collision rectangle times the global scale factor; 0 when there is none.
    void InitBodyCollision(NP2DSFrameRef* frame);
    // Taken as it is: no scaling.
    void InitBodyCollision(const Zudad::ORect<float>& body);

protected:
    Zudad::ORect<float> mBody;

private:
    GameTransComponent* GetTransform();
    void Unregister();

    // The id the component was listed under, so that it leaves the same list it joined.
    int mRegisteredID = 0;
    uint32_t mRegisteredEntity = 0;
    bool mRegistered = false;
    bool mReportedNoTransform = false;
};

} // namespace HalvornGame
