#pragma once

#include <cstdint>
#include <string>

#include "GameObjAIComponent.h"
#include "PetModel.h"
#include "PlayerAIComp.h"

namespace HalvornGame {

// The payload of the pet's skill (10/145): the runner reads the power-up and its seconds, the run
// display also the hint. Receivers that know only the power-up read it through the base.
struct PetSkillReq : PlayerAIComp::PropsEffectReq {
    std::string hint;
};

// The run's pet: it runs at the runner's speed a little ahead of the runner, comes running in from
// the left while the run starts, follows the world's shifts and, once per pet, may grant the runner
// a power-up when a bonus level begins. The subclasses add how it moves up and down.
class PetAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventPetSkill = 145;
    static constexpr int32_t kEventBonusLevelBegins = 341;
    static constexpr int32_t kEventWorldShift = 343;
    // The pet's run-in: how far it may close in faster than the run, and its least speed.
    static constexpr float kCatchUpSpeed = 40.0f;
    static constexpr float kRunInSpeed = 800.0f;
    // Where it waits before the run-in, as a share of the render width left of the screen.
    static constexpr float kWaitShare = 0.1f;
    static constexpr float kDefaultSkillSeconds = 12.0f;
    static constexpr float kDesignWidth = 960.0f;
    static constexpr float kDesignHeight = 640.0f;

    enum RunInState : uint32_t {
        RUN_IN_NONE = 0,
        RUN_IN_WAITING = 1,
        RUN_IN_RUNNING = 2,
    };

    // 341 tries the skill, 343 shifts it, 354 and 355 its run-in; the pause events first.
    void OnEvent(Zudad::Event* event) override;
    void OnUpdate(float dt) override;
    void OnFinalize() override;
    const Zudad::RTTI* GetRTTI() const override;

    virtual PetActionType GetPetType() const = 0;
    // Home position and movement state again; the skill stays tried.
    virtual void Reset() = 0;
    // The runner's speed; during the run-in at least the run-in speed.
    virtual float ReqCurSpeed() const;

    // Tries the skill: the first call only, by the record's chance.
    void ExertSkill();

    float GetHomeX() const { return mHomeX; }
    uint32_t GetRunInState() const { return mRunInState; }
    bool IsSkillTried() const { return mSkillTried; }

    // The render size and its height scale s = height / 640.
    static float RenderWidth();
    static float RenderHeight();
    static float HeightScale();

protected:
    Zudad::Vec2D<float> Position() const;
    void SetPosition(const Zudad::Vec2D<float>& position);

    float mHomeX = 0.0f;
    uint32_t mRunInState = RUN_IN_NONE;
    bool mSkillTried = false;
};

} // namespace HalvornGame
