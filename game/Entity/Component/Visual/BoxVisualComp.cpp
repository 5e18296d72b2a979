/*
 * Shows a box as one frame from the template's file. OnCreate must come first, because OnFinalize
 * derives the body from the frame it made.
 */
#include "BoxVisualComp.h"

#include "NP2DSActorRef.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI BoxVisualComp::TYPE{"BoxVisualComp", &NuboVisualComponent::TYPE};

const Zudad::RTTI* BoxVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BoxVisualComp::Clone() const {
    return new BoxVisualComp();
}

void BoxVisualComp::OnCreate(Json::Value* description) {
    mSpriteFileID = SceneObjectParts::FrameFile(SceneObjectRules::ReadText(description, "ResPath"),
                                                SceneObjectRules::ReadText(description, "ResFile"));
    mSubLayer = 1;
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    mFrame = SceneObjectParts::AddChildFrame(mNode, mSpriteFileID, kFrameID);
}

void BoxVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    // The rectangle returned for the body is kept as the bounding too, so both come from the same
    // frame.
    mBounding = SceneObjectParts::BodyFromFrame(mEntity, mFrame);
}

} // namespace HalvornGame
