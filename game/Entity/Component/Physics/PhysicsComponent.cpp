#include "PhysicsComponent.h"

#include <algorithm>

#include "Entity.h"
#include "GameConfig.h"
#include "GameObjAIComponent.h"
#include "GameTransComponent.h"
#include "NP2DSActor.h"
#include "NP2DSActorRef.h"
#include "NP2DSCollider.h"
#include "NP2DSFrame.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLayer.h"
#include "PhysicsManager.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The frame's first collision rectangle times the global scale factor, or all 0.
Zudad::ORect<float> ScaledFirstCollider(const NP2DSFrame* frame) {
    if (frame == nullptr || frame->GetColliderCount() == 0) {
        return {};
    }
    const NP2DSCollider* collider = frame->GetCollider(0);
    if (collider == nullptr) {
        return {};
    }
    const float scale = GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
    const NPRect& r = collider->GetRect();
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
    if (PhysicsManager::self == nullptr || mRegistered || mEntity == nullptr) {
        return;
    }
    PhysicsManager::self->AddComponent(this);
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
    mRegistered = false;
}

int32_t PhysicsComponent::GetFamily() const {
    return kFamilyPhysicsRect;
}

bool PhysicsComponent::IsCollidable() {
    if (mEntity == nullptr) {
        return true;
    }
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
    const Zudad::ORect<float> b = GetBodyCollision();
    const Zudad::Vec2D<float> p = GetPosition();
    if (!swept) {
        return {p.x + b.left, p.y + b.top, p.x + b.right, p.y + b.bottom};
    }
    const Zudad::Vec2D<float> last = GetLastPosition();
    return {std::min({last.x + b.left, p.x + b.left, p.x + b.right}),
            std::min({last.y + b.top, p.y + b.top, p.y + b.bottom}),
            std::max({last.x + b.right, p.x + b.left, p.x + b.right}),
            std::max({last.y + b.bottom, p.y + b.top, p.y + b.bottom})};
}

void PhysicsComponent::InitBodyCollision(NP2DSActorRef* actor) {
    mBody = {};
    NP2DSActor* animation = actor != nullptr ? actor->GetActor() : nullptr;
    if (animation == nullptr) {
        return;
    }
    NP2DSLayer* layer = animation->GetLayer(kBodyLayer);
    NP2DSFrameRef* key = layer != nullptr ? layer->GetKey(0) : nullptr;
    if (key != nullptr) {
        mBody = ScaledFirstCollider(key->GetFrame());
    }
}

void PhysicsComponent::InitBodyCollision(NP2DSFrameRef* frame) {
    mBody = {};
    if (frame != nullptr) {
        mBody = ScaledFirstCollider(frame->GetFrame());
    }
}

void PhysicsComponent::InitBodyCollision(const Zudad::ORect<float>& body) {
    mBody = body;
}

} // namespace HalvornGame
