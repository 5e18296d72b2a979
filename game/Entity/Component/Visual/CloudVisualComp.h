#pragma once

#include "BreakableVisualComp.h"

class NP2DSActorRef;

namespace HalvornGame {

// A floating thunder cloud: one of two cloud looks with its lightning, and the break puff the
// screen clear or a protected contact shows in its place.
class CloudVisualComp : public BreakableVisualComp {
public:
    static const Zudad::RTTI TYPE;
    // The break puff sits over the cloud's middle.
    static constexpr float kBreakX = 53.0f;
    static constexpr float kBreakY = 50.0f;

    CloudVisualComp();
    ~CloudVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "Layer", the cloud actor file ("ResPath", "ResFile") and the shared effect actors.
    void OnCreate(Json::Value* description) override;
    // Registers, picks the look and takes the body from it; the cloud and its lightning loop.
    void OnFinalize() override;
    // Back from a break: puff hidden, cloud and lightning looping.
    void OnRemove(bool destroy) override;
    void OnBreak() override;

    // Shows "cloud3" or "cloud4" by the C generator and makes its "Body" layer the entity's body
    // and the bounding box.
    void SetRankActor();

    // Owned by the root node; null before OnCreate.
    NP2DSActorRef* GetCloudActor() const { return mCloud; }
    NP2DSActorRef* GetBreakActor() const { return mBreak; }
    NP2DSActorRef* GetLightningActor() const { return mLightning; }

private:
    NP2DSActorRef* mCloud = nullptr;     // not owned: a child of the root node
    NP2DSActorRef* mBreak = nullptr;     // not owned
    NP2DSActorRef* mLightning = nullptr; // not owned
};

} // namespace HalvornGame
