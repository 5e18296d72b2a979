#pragma once

#include "MountsVisualPart.h"
#include "NPVector3.h"

class MotionStreak;

namespace HalvornGame {

// Mount 6: a ribbon trail behind the mount, lower while the runner slides, hidden through a scene
// transition and gone for good once the visual effects are switched off.
class SteakMountsVisualPart : public MountsVisualPart {
public:
    static constexpr int32_t kEventTransitionStarts = 416;
    static constexpr int32_t kEventTransitionEnds = 417;
    static constexpr int32_t kEventEffectsOff = 369;

    using MountsVisualPart::MountsVisualPart;
    ~SteakMountsVisualPart() override;

    void PlayActionAnim(PlayAction action, bool loop, bool force) override;
    void StopSprintEffect(SprintType type) override;
    void InitVisualRes() override;
    void OnEvent(Zudad::Event* event) override;

    // Makes the trail once: fade speed, point capacity, half width, segment length, texture id.
    virtual void InitSteakParams(float fadeSpeed, uint32_t points, float halfWidth, float segment,
                                 uint32_t texture);
    // The trail's offsets in design pixels: for every action but the slide, and for the slide.
    virtual void InitSteakPosVal(const NPVector3& normal, const NPVector3& slide);

    MotionStreak* GetSteak() const { return mSteak; }
    bool IsSteakEnabled() const { return mSteakEnabled; }
    const NPVector3& GetNormalOffset() const { return mNormalOffset; }
    const NPVector3& GetSlideOffset() const { return mSlideOffset; }

private:
    void PlaceSteak(const NPVector3& offset);

    // Owned here until InitVisualRes hands it to the runner's node.
    MotionStreak* mSteak = nullptr;
    bool mSteakAttached = false;
    NPVector3 mNormalOffset{0.0f, 0.0f, 0.0f};
    NPVector3 mSlideOffset{0.0f, 0.0f, 0.0f};
    bool mSteakEnabled = false;
};

} // namespace HalvornGame
