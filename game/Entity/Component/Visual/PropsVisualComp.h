#pragma once

#include <cstdint>

#include "NuboVisualComponent.h"

class NP2DSActorRef;
class NP2DSFrameRef;

namespace HalvornGame {

/// A power-up item's look: the power-up's frame and, with the visual effects on, a pick-up flash.
class PropsVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr const char* kEffectAction = "get_item";

    PropsVisualComp();

    /// 10/12 of the pick-up flash hides it.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    /// Keys "ResPath" and "ResFile" (the frame file) and "Layer".
    void OnCreate(Json::Value* description) override;
    /// Shows the item again, without the flash.
    void OnRemove(bool destroy) override;

    /// Shows the power-up's frame and takes the body and the bounding from it.
    void SetPropsType(int32_t type);
    /// Hides the item; the flash plays once when the effects are on.
    void OnBeCatched();

    NP2DSFrameRef* GetItemFrame() const { return mItemFrame; }
    /// Null while the visual effects are off.
    NP2DSActorRef* GetEffectActor() const { return mEffect; }
    /// The frame of a power-up; the magnet's for a power-up without an item of its own.
    static const char* SGetPropsFrameName(int32_t type);

private:
    // Children of the root node, which owns them.
    NP2DSFrameRef* mItemFrame = nullptr;
    NP2DSActorRef* mEffect = nullptr;
};

} // namespace HalvornGame
