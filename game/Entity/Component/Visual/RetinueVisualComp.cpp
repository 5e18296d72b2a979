#include "RetinueVisualComp.h"

#include "ActorAssistant.h"
#include "NP2DSActorRef.h"
#include "NPVector3.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI RetinueVisualComp::TYPE{"RetinueVisualComp", &NuboVisualComponent::TYPE};

RetinueVisualComp::RetinueVisualComp() = default;

RetinueVisualComp::~RetinueVisualComp() = default;

const Zudad::RTTI* RetinueVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* RetinueVisualComp::Clone() const {
    return new RetinueVisualComp();
}

void RetinueVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    ReleaseNode();
    mSpriteFileID = SceneObjectParts::TemplateActorFile(description);
    // An empty actor player is the transform node: the animation watch (10/12) looks through
    // actor players only, and the followers' effects report their ends.
    mNode = new NP2DSActorRef(nullptr);
    mBody = SceneObjectParts::AddChildActor(mNode, mSpriteFileID,
                                            SceneObjectRules::ReadText(description, "ResName"), true);
    mBody->SetLocalTrans(NPVector3(0.0f, 0.0f, 0.0f));
    ActorAssistant::PlayActorAnim(mBody, true);
}

} // namespace HalvornGame
