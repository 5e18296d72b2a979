#pragma once

#include "PlayerVisualComp.h"

namespace HalvornGame {

// The Adjudicator's look: the base one, its own death and rise, the fade of the body between them
// and the shield shown while a judgement protects it.
class AdjudicatorVisualComp : public PlayerVisualComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr const char* RES_EFFECT_ACTOR_ADJUDICATOR_FILESTR = "effect_shengpan.npAction";
    // Seconds the body takes to fade out at the death and in at the rise.
    static constexpr float kFadeSeconds = 0.2f;

    AdjudicatorVisualComp();
    ~AdjudicatorVisualComp() override;

    // 12: the death or the rise has played.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnUpdate(float dt) override;
    void InitVisualRes(const RoleType& role, const MountsType& mount, unsigned short roleLevel,
                       unsigned short mountLevel) override;
    bool PlayActionAnim(PlayAction action, bool loop, bool forced) override;
    void OnHurtEffect() override;

    // The rise: "reborn" once while the body fades in.
    void ReqSPReborn();
    void ShowJudgementEffect(bool on);

    float GetFadeTime() const { return mFadeTime; }
    NP2DSActorRef* GetShieldFront() const { return mShieldFront; }
    NP2DSActorRef* GetShieldBack() const { return mShieldBack; }
    NP2DSActorRef* GetJudgeDieActor() const { return mJudgeDieActor; }
    NP2DSActorRef* GetJudgeRebornActor() const { return mJudgeRebornActor; }

private:
    void SetBodyAlpha(float alpha);

    NP2DSActorRef* mShieldFront = nullptr;
    NP2DSActorRef* mShieldBack = nullptr;
    NP2DSActorRef* mJudgeDieActor = nullptr;
    NP2DSActorRef* mJudgeRebornActor = nullptr;
    // Above 0: the body fades in; below 0: it fades out; 0: no fade.
    float mFadeTime = 0.0f;
};

} // namespace HalvornGame
