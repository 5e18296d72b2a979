/*
 * Keeps one entity-local rectangle and turns it into world coordinates on request, by adding the
 * position read from the entity's GameTransComponent. OnFinalize lists the component with
 * PhysicsManager; release and destruction both take it off again through Unregister. The body
 * comes from a sprite actor, a sprite frame or a plain rectangle, and the two sprite sources pass
 * through Scaled.
 */
#include "PhysicsComponent.h"

#include <algorithm>

#include "ActorAssistant.h"
#include "Entity.h"
#include "GameConfig.h"
#include "GameObjAIComponent.h"
#include "GameTransComponent.h"
#include "NP2DSFrameRef.h"
#include "PhysicsManager.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// A collision rectangle in sprite pixels times the global scale factor.
Zudad::ORect<float> Scaled(const NPRect& r) {
    // Without a GameConfig instance the factor is 1 and the sprite pixels are taken as they are.
    const float scale = GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
    return {static_cast<float>(r.left) * scale, static_cast<float>(r.top) * scale,
            static_cast<float>(r.right) * scale, static_cast<float>(r.bottom) * scale};
}

} // namespace

const Zudad::RTTI PhysicsComponent::TYPE("PhysicsComponent", &Zudad::Component::TYPE);

PhysicsComponent::~PhysicsComponent() {
    Unregister();
}

const Zudad::RTTI* PhysicsComponent::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PhysicsComponent::Clone() const {
    return new PhysicsComponent();
}

void PhysicsComponent::OnFinalize() {
    // A component already registered is not added again. With no manager or no entity it stays
    // unregistered, and Unregister then has nothing to undo.
    if (PhysicsManager::self == nullptr || mRegistered || mEntity == nullptr) {
        return;
    }
    PhysicsManager::self->AddComponent(this);
    // The entity id and the key are saved because Unregister also runs from the destructor, where
    // a virtual call to GetPhyID would reach this class's version and return 0 instead of the
    // derived key.
    mRegisteredEntity = mEntity->GetId();
    mRegisteredID = GetPhyID();
    PhysicsManager::self->AddPhyComponent(mRegisteredID, this);
    mRegistered = true;
}

void PhysicsComponent::OnRelease() {
    Unregister();
    Zudad::Component::OnRelease();
}

void PhysicsComponent::Unregister() {
    if (mRegistered && PhysicsManager::self != nullptr) {
        PhysicsManager::self->Unregister(mRegisteredEntity, mRegisteredID, this);
    }
    // Cleared even when the manager is gone, so that a release followed by destruction unregisters
    // once.
    mRegistered = false;
}

int32_t PhysicsComponent::GetFamily() const {
    return kFamilyPhysicsRect;
}

bool PhysicsComponent::IsCollidable() {
    if (mEntity == nullptr) {
        return true;
    }
    // An AI component that is not a GameObjAIComponent counts as none here.
    auto* ai = mEntity->GetComponent<GameObjAIComponent>(Zudad::kFamilyAI);
    return ai != nullptr ? ai->IsCollidable() : true;
}

Zudad::ORect<float> PhysicsComponent::GetBodyCollision() {
    return mBody;
}

int PhysicsComponent::GetPhyID() {
    return 0;
}

GameTransComponent* PhysicsComponent::GetTransform() {
    GameTransComponent* transform =
        mEntity != nullptr ? mEntity->GetComponent<GameTransComponent>(Zudad::kFamilyTransform) : nullptr;
    if (transform == nullptr && !mReportedNoTransform) {
        // Once per component: the rectangle is asked for every frame.
        r3aLog("PhysicsComponent: entity %u has no GameTransComponent; its body stays at the origin",
               mEntity != nullptr ? static_cast<unsigned>(mEntity->GetId()) : 0u);
        mReportedNoTransform = true;
    }
    return transform;
}

Zudad::Vec2D<float> PhysicsComponent::GetPosition() {
    GameTransComponent* transform = GetTransform();
    return transform != nullptr ? transform->GetPosition() : Zudad::Vec2D<float>{};
}

Zudad::Vec2D<float> PhysicsComponent::GetLastPosition() {
    GameTransComponent* transform = GetTransform();
    return transform != nullptr ? transform->GetLastPosition() : Zudad::Vec2D<float>{};
}

Zudad::ORect<float> PhysicsComponent::GetPhyCollision(bool swept) {
    // Read through the virtual method, so a derived class that scales its body has the scaling in
    // both forms of the result.
    const Zudad::ORect<float> b = GetBodyCollision();
    const Zudad::Vec2D<float> p = GetPosition();
    if (!swept) {
        return {p.x + b.left, p.y + b.top, p.x + b.right, p.y + b.bottom};
    }
    const Zudad::Vec2D<float> last = GetLastPosition();
    // With a body from -5 to 5 on x, last x 0 and current x 100, left is min(-5, 95, 105) = -5 and
    // right is max(5, 95, 105) = 105.
    return {std::min({last.x + b.left, p.x + b.left, p.x + b.right}),
            std::min({last.y + b.top, p.y + b.top, p.y + b.bottom}),
            std::max({last.x + b.right, p.x + b.left, p.x + b.right}),
            std::max({last.y + b.bottom, p.y + b.top, p.y + b.bottom})};
}

void PhysicsComponent::InitBodyCollision(NP2DSActorRef* actor) {
    mBody = Scaled(ActorAssistant::GetActorCollisionNPRect(actor, kBodyLayer, 0));
}

void PhysicsComponent::InitBodyCollision(NP2DSFrameRef* frame) {
    mBody =
        Scaled(ActorAssistant::GetFrameCollisionNPRect(frame != nullptr ? frame->GetFrame() : nullptr, 0));
}

void PhysicsComponent::InitBodyCollision(const Zudad::ORect<float>& body) {
    mBody = body;
}

} // namespace HalvornGame
