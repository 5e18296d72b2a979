#pragma once

#include "MountsVisualPart.h"

namespace HalvornGame {

// Mount 8: exhaust fire while the runner sprints, and while the mount's skill runs (10/437) the
// bonus layers of mount and rider, announced by the "moto" effect.
class MTV308VisualPart : public MountsVisualPart {
public:
    static const char* const MTV308_ACTOR_FILESTR;
    static const char* const MTV308_BONUS_EFFECT_STR;
    static constexpr const char* kMTV308FireActor = "fire";
    static constexpr const char* kMTV308MotoActor = "moto";
    static constexpr int32_t kEventSkill = 437;
    static constexpr int32_t kEventEffectsOff = 369;

    using MountsVisualPart::MountsVisualPart;

    // The base's; the first call also settles the rider's bonus layers, which the rider's visual
    // makes only after the mount's actors.
    void PlayActionAnim(PlayAction action, bool loop, bool force) override;
    void PlaySprintEffect(SprintType type) override;
    void StopSprintEffect(SprintType type) override;
    void InitVisualRes() override;
    void OnEvent(Zudad::Event* event) override;

    void ShowBonusEffect(bool show);

    NP2DSActorRef* GetFireActor() const { return mFireActor; }
    NP2DSActorRef* GetMotoActor() const { return mMotoActor; }

private:
    NP2DSActorRef* mFireActor = nullptr; // a child of the runner's node, which owns it
    NP2DSActorRef* mMotoActor = nullptr; // the same
    bool mBonusShown = false;
    bool mRiderLayersSettled = false;
};

} // namespace HalvornGame
