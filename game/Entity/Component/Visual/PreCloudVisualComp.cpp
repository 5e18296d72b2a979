/*
 * Shows and hides a strip of clouds in answer to entity events, keeping one CycleNode from
 * creation until the final removal. Creation sets up an empty frame node and a hidden strip; the
 * show event makes the strip visible and hangs it under the node, and the hide events undo both.
 * Node and strip are owned separately, so the strip is detached before it is freed or the node is
 * replaced.
 */
#include "PreCloudVisualComp.h"

#include "CycleBG.h"
#include "CycleNode.h"
#include "EntityEvent.h"
#include "Event.h"
#include "NP2DSFrameRef.h"
#include "ScreenSpaceVisual.h"

namespace HalvornGame {

const Zudad::RTTI PreCloudVisualComp::TYPE("PreCloudVisualComp", &NuboVisualComponent::TYPE);

PreCloudVisualComp::PreCloudVisualComp() = default;

PreCloudVisualComp::~PreCloudVisualComp() {
    // Runs before mCloud's own destructor, so the strip has left the child list when it is freed.
    DetachCloud();
}

const Zudad::RTTI* PreCloudVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PreCloudVisualComp::Clone() const {
    return new PreCloudVisualComp();
}

void PreCloudVisualComp::OnCreate(Json::Value* description) {
    DetachCloud();
    NuboVisualComponent::OnCreate(description);
    ReleaseNode();
    mNode = new NP2DSFrameRef(nullptr);
    CreateCycleCloud();
}

void PreCloudVisualComp::CreateCycleCloud() {
    // Assigning mCloud below frees the strip of an earlier call, which must not still be a child
    // of the node.
    DetachCloud();
    CycleNodeInfo info;
    info.spritePath = CycleBG::kSpecialPath;
    info.spriteFile = CycleBG::kBonusFile;
    info.frameName = "PreCloud";
    info.speed = kCloudSpeed;
    mCloud = std::make_unique<CycleNode>(info);
    mCloud->SetVisible(false);
}

bool PreCloudVisualComp::IsCloudAttached() const {
    return mCloud != nullptr && mNode != nullptr && mCloud->GetParent() == mNode;
}

void PreCloudVisualComp::DetachCloud() {
    if (IsCloudAttached()) {
        mNode->RemoveChild(mCloud.get());
    }
}

void PreCloudVisualComp::OnShowCycleCloud() {
    if (mCloud == nullptr || mNode == nullptr) {
        return;
    }
    mCloud->SetVisible(true);
    // A repeated show event must not add the same strip twice.
    if (!IsCloudAttached()) {
        mNode->AddChild(mCloud.get());
    }
}

void PreCloudVisualComp::OnHideCyleCloud() {
    DetachCloud();
    if (mCloud != nullptr) {
        mCloud->SetVisible(false);
    }
}

void PreCloudVisualComp::OnRemove(bool final) {
    NuboVisualComponent::OnRemove(final);
    if (final) {
        DetachCloud();
        mCloud.reset();
    }
}

void PreCloudVisualComp::OnDestroy() {
    DetachCloud();
    NuboVisualComponent::OnDestroy();
}

void PreCloudVisualComp::OnEvent(Zudad::Event* event) {
    // The test comes before the base call so that transform events do not reach
    // NuboVisualComponent; other events do, whatever their category.
    if (event == nullptr || IsEntityTransformEvent(*event)) {
        return;
    }
    NuboVisualComponent::OnEvent(event);
    if (event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case kEventEnterBonus:
            OnShowCycleCloud();
            break;
        case EVENT_RUN_RETRIED:
        case kEventBonusFinished:
            OnHideCyleCloud();
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
