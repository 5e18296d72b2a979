/*
 * Builds one hidden actor at creation. PlayStart shows it and loops its animation, and PlayEnd
 * stops it and hides it again.
 */
#include "StartPlayVisualComp.h"

#include "NP2DSActorRef.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI StartPlayVisualComp::TYPE{"StartPlayVisualComp", &NuboVisualComponent::TYPE};

StartPlayVisualComp::~StartPlayVisualComp() = default;

const Zudad::RTTI* StartPlayVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* StartPlayVisualComp::Clone() const {
    return new StartPlayVisualComp();
}

void StartPlayVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    // Set after the base has read the description, so the front layer wins over whatever the base
    // assigned.
    mLayer = kLayerCount - 1;
    mSpriteFileID = SceneObjectParts::TemplateActorFile(description);
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    mActor = SceneObjectParts::AddChildActor(mNode, mSpriteFileID, kActorName, true);
    SetVisible(false);
}

void StartPlayVisualComp::PlayStart() {
    SetVisible(true);
    // A missing actor is tolerated: the empty node is still shown and hidden.
    if (mActor != nullptr) {
        PlayAnim(mActor, true);
    }
}

void StartPlayVisualComp::PlayEnd() {
    if (mActor != nullptr) {
        StopAnim(mActor, true);
    }
    SetVisible(false);
}

} // namespace HalvornGame
