#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"
#include "Vec2D.h"

namespace HalvornGame {

/// A power-up item placed by the course: it waits, flies to the runner under the magnet and is
/// caught by the runner's get-item rectangle; the runner's AI reads its power-up and applies it.
class PropsAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;

    enum State : int32_t { STATE_WAITING = 0, STATE_PULLED = 1, STATE_CAUGHT = 2 };

    // The scene collision's report that the runner touched the item.
    static constexpr int32_t kEventCaught = 112;
    static constexpr int32_t kEventSoundCaught = 208;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnUpdate(float dt) override;
    /// True until caught.
    bool IsCollidable() override;

    /// The power-up and its frame (and with it the item's body).
    void SetPropsType(int32_t type);
    int32_t GetPropsType() const { return mPropsType; }
    int32_t GetState() const { return mState; }
    void OnBeCatch();

private:
    int32_t mState = STATE_WAITING;
    int32_t mPropsType = -1;
    Zudad::Vec2D<float> mOffset{0.0f, 0.0f};
};

} // namespace HalvornGame
