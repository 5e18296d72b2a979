/*
 * Shows a sign as a single frame that is stretched to a given size. OnCreate loads the frame under
 * a fresh node, OnFinalize takes the entity's body from it, and SetSize sets the bounding and the
 * frame's scale, so the frame must exist before SetSize can stretch it.
 */
#include "BillboardVisualComp.h"

#include "Entity.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NPVector3.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI BillboardVisualComp::TYPE{"BillboardVisualComp", &NuboVisualComponent::TYPE};

const Zudad::RTTI* BillboardVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BillboardVisualComp::Clone() const {
    return new BillboardVisualComp();
}

void BillboardVisualComp::OnCreate(Json::Value* description) {
    mSpriteFileID = SceneObjectParts::FrameFile(SceneObjectRules::ReadText(description, "ResPath"),
                                                SceneObjectRules::ReadText(description, "ResFile"));
    mSubLayer = 0;
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    mFrame = SceneObjectParts::AddChildFrame(mNode, mSpriteFileID, kFrameID);
}

void BillboardVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    SceneObjectParts::BodyFromFrame(mEntity, mFrame);
    SceneObjectRules::KeepEntityUnscaled(mEntity);
}

void BillboardVisualComp::SetSize(float width, float height) {
    // The bounding is set even when there is no frame to stretch.
    mBounding = Zudad::ORect<float>(0.0f, 0.0f, width, height);
    if (mFrame == nullptr) {
        return;
    }
    const NPRect frame = mFrame->GetOrignBounding();
    const float frameWidth = static_cast<float>(frame.right - frame.left);
    const float frameHeight = static_cast<float>(frame.bottom - frame.top);
    // A 100 by 50 frame sized to 300 by 25 gets the scales 3 and 0.5. The checks avoid a division
    // by zero.
    mFrame->SetLocalScale(NPVector3(frameWidth > 0.0f ? width / frameWidth : 1.0f,
                                    frameHeight > 0.0f ? height / frameHeight : 1.0f, 1.0f));
}

} // namespace HalvornGame
