#pragma once

#include <cstdint>
#include <memory>

#include "NuboVisualComponent.h"

namespace HalvornGame {

class CycleNode;

/// The front cloud: a very fast strip of clouds in front of the scene while a bonus level is on.
/// The strip is made once and kept, detached from the node while hidden.
class PreCloudVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    static constexpr int32_t kEventEnterBonus = 341;
    static constexpr int32_t kEventBonusFinished = 344;
    static constexpr float kCloudSpeed = 2600.0f;

    PreCloudVisualComp();
    ~PreCloudVisualComp() override;

    // 341 shows the strip; 91 and 344 hide it. The entity's transform is not applied.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "Layer" and "LayerType"; an empty frame node and the strip, hidden and detached.
    void OnCreate(Json::Value* description) override;
    // When final, the strip goes.
    void OnRemove(bool final) override;
    void OnDestroy() override;

    void CreateCycleCloud();
    void OnShowCycleCloud();
    void OnHideCyleCloud();

    // Null once removed.
    CycleNode* GetCloud() const { return mCloud.get(); }
    bool IsCloudAttached() const;

private:
    void DetachCloud();

    // Owned while detached; while attached the node's child list holds it too, so it is taken
    // out before the node can delete it.
    std::unique_ptr<CycleNode> mCloud;
};

} // namespace HalvornGame
