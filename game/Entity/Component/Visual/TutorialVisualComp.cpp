/*
 * Shows a sign for a marker and takes its hit area from the marker's physics body. OnCreate makes
 * the sign, OnFinalize scales it, and SetHeight places it and starts its loop, so SetHeight has an
 * effect only after OnCreate.
 */
#include "TutorialVisualComp.h"

#include "NP2DSActorRef.h"
#include "NPVector3.h"
#include "PhysicsComponent.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI TutorialVisualComp::TYPE{"TutorialVisualComp", &NuboVisualComponent::TYPE};

const Zudad::RTTI* TutorialVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* TutorialVisualComp::Clone() const {
    return new TutorialVisualComp();
}

void TutorialVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    mSubLayer = kSubLayer;
    const uint32_t file = SceneObjectParts::TemplateActorFile(description);
    // The old node goes before mNode is pointed at the new parent.
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    mSign = SceneObjectParts::AddChildActor(mNode, file, kActorName, true);
}

void TutorialVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    // The sign carries the global scale itself: the marker's body is already in pixels.
    SceneObjectRules::KeepEntityUnscaled(mEntity);
    if (mSign != nullptr) {
        const float s = SceneObjectRules::GlobalScale();
        mSign->SetLocalScale(NPVector3(s, s, 1.0f));
    }
}

void TutorialVisualComp::SetHeight(float height) {
    if (mSign == nullptr) {
        return;
    }
    PlayAnim(mSign, true);
    // With a height of 400 and a global scale of 0.5 the sign's origin lands at 400 - 90 = 310.
    mSign->SetLocalTrans(NPVector3(0.0f, height - kSignLift * SceneObjectRules::GlobalScale(), 0.0f));
}

void TutorialVisualComp::OnRemove(bool destroy) {
    NuboVisualComponent::OnRemove(destroy);
    if (mSign != nullptr) {
        StopAnim(mSign, true);
    }
}

// An entity without physics yields a default rectangle.
Zudad::ORect<float> TutorialVisualComp::GetBounding() const {
    PhysicsComponent* physics = SceneObjectParts::Physics(mEntity);
    return physics != nullptr ? physics->GetBodyCollision() : Zudad::ORect<float>();
}

} // namespace HalvornGame
