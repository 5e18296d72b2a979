/*
 * Shows the black hole effect and gives the entity a collision body that does not depend on the
 * effect's frames. OnCreate builds the actor, and OnFinalize sets the body and starts the loop.
 */
#include "BlackHoleVisualComp.h"

#include "NP2DSActorRef.h"
#include "PhysicsComponent.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI BlackHoleVisualComp::TYPE{"BlackHoleVisualComp", &NuboVisualComponent::TYPE};

namespace {

// Design pixels round the entity's origin.
const Zudad::ORect<float> kHoleBody(-200.0f, -300.0f, 200.0f, 0.0f);

} // namespace

const Zudad::RTTI* BlackHoleVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BlackHoleVisualComp::Clone() const {
    return new BlackHoleVisualComp();
}

void BlackHoleVisualComp::OnCreate(Json::Value* description) {
    (void)description;
    mSpriteFileID = kNoFile;
    mSubLayer = 1;
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    mHoleActor = SceneObjectParts::AddChildActor(mNode, SceneObjectParts::EffectFile(), "hole", true);
}

void BlackHoleVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    // An entity without physics gets no body, but the effect still plays.
    if (PhysicsComponent* physics = SceneObjectParts::Physics(mEntity)) {
        const float s = SceneObjectRules::GlobalScale();
        // The design rectangle follows the global scale: at 0.5 it becomes -100, -150, 100, 0.
        physics->InitBodyCollision(Zudad::ORect<float>(kHoleBody.left * s, kHoleBody.top * s,
                                                       kHoleBody.right * s, kHoleBody.bottom * s));
    }
    PlayAnim(mHoleActor, true);
}

} // namespace HalvornGame
