#pragma once

#include <cstdint>

#include "AIComponent.h"

namespace HalvornGame {

class BaseBGVisualComp;

/// The backdrop's behaviour: makes the two layers beside it (the front cloud and, with visual
/// effects on, the ambient effect) and starts, pauses and resumes the scrolling with the run.
class BackgroundAIComp : public Zudad::AIComponent {
public:
    static const Zudad::RTTI TYPE;

    static constexpr int32_t kEventRollOn = 348;
    // Category 5: the run control's second pause and resume.
    static constexpr int32_t kEventPauseOther = 137;
    static constexpr int32_t kEventResumeOther = 138;

    BackgroundAIComp();
    ~BackgroundAIComp() override;

    // Category 10: 348 rolls on, 354 pauses, 356 resumes; category 5: 107 and 137 pause, 108 and
    // 138 resume.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using Zudad::AIComponent::OnCreate;
    // Creates "BonusCloud" and, when visual effects are on, "PreEffect".
    void OnCreate(Json::Value* description) override;
    // When final, removes the two.
    void OnRemove(bool final) override;
    void OnUpdate(float dt) override;

    void OnStart();
    void OnPauseBG();
    void OnResumeBG();

    // 0 when there is none.
    uint32_t GetBonusCloudID() const { return mBonusCloudID; }
    uint32_t GetPreEffectID() const { return mPreEffectID; }

private:
    BaseBGVisualComp* Visual() const;

    // By id: the entity manager may have let them go first when the whole world is reset.
    uint32_t mBonusCloudID = 0;
    uint32_t mPreEffectID = 0;
};

} // namespace HalvornGame
