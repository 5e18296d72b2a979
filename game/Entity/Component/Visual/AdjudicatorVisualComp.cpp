/*
 * Shows the Adjudicator's own death, rise and shield on top of the base player visual.
 * InitVisualRes builds four effect actors, then OnHurtEffect and ReqSPReborn start an effect and
 * set the signed timer mFadeTime, which OnUpdate runs towards 0 while it drives the body's alpha.
 * When an effect has played out, OnEvent tells the AdjudicatorAIComp on the same entity, so the
 * AI's next step waits for the animation.
 */
#include "AdjudicatorVisualComp.h"

#include <algorithm>

#include "AdjudicatorAIComp.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"

namespace HalvornGame {

namespace {

constexpr uint32_t kColourModeTint = 1;

} // namespace

const Zudad::RTTI AdjudicatorVisualComp::TYPE("AdjudicatorVisualComp", &PlayerVisualComp::TYPE);

AdjudicatorVisualComp::AdjudicatorVisualComp() = default;

AdjudicatorVisualComp::~AdjudicatorVisualComp() = default;

const Zudad::RTTI* AdjudicatorVisualComp::GetRTTI() const {
    return &TYPE;
}

// A clone starts blank: it has no effect actors until its own InitVisualRes runs.
Zudad::Component* AdjudicatorVisualComp::Clone() const {
    return new AdjudicatorVisualComp();
}

void AdjudicatorVisualComp::InitVisualRes(const RoleType& role, const MountsType& mount,
                                          unsigned short roleLevel, unsigned short mountLevel) {
    // The back shield is created before the base call, so a node is made here if there is none
    // yet; an existing one is kept.
    if (mNode == nullptr) {
        mNode = new NP2DSActorRef(nullptr);
    }
    const std::string path = GameStrDef::RES_EFFECT_ACTOR_PARHSTR;
    const std::string file = RES_EFFECT_ACTOR_ADJUDICATOR_FILESTR;
    // The back of the shield first, beneath the body; the rest above it.
    mShieldBack = CreateChildActor(path, file, "wudi_back");
    PlayerVisualComp::InitVisualRes(role, mount, roleLevel, mountLevel);
    mShieldFront = CreateChildActor(path, file, "wudi_front");
    mJudgeDieActor = CreateChildActor(path, file, "die");
    mJudgeRebornActor = CreateChildActor(path, file, "reborn");
}

bool AdjudicatorVisualComp::PlayActionAnim(PlayAction action, bool loop, bool forced) {
    // If the base refuses the action, the shield keeps its present offset.
    if (!PlayerVisualComp::PlayActionAnim(action, loop, forced)) {
        return false;
    }
    // The shield sinks with the sliding body.
    const float y = action == PLAY_ACTION_SKATEBOARDRUN ? RunConst::HALF_ROLE_HEIGHT * 0.5f : 0.0f;
    // Every accepted action sets the offset, so the first one after a slide puts the shield back
    // to 0.
    for (NP2DSActorRef* shield : {mShieldBack, mShieldFront}) {
        if (shield != nullptr) {
            shield->SetLocalTrans(NPVector3(0.0f, y, 0.0f));
        }
    }
    return true;
}

void AdjudicatorVisualComp::OnHurtEffect() {
    const AdjudicatorAIComp* ai =
        mEntity != nullptr ? mEntity->GetComponent<AdjudicatorAIComp>(Zudad::kFamilyAI) : nullptr;
    // Without a judgement left, or without the actor whose end would report back to the AI, the
    // base hurt effect runs instead.
    if (ai == nullptr || ai->GetJudgements() == 0 || mJudgeDieActor == nullptr) {
        PlayerVisualComp::OnHurtEffect();
        return;
    }
    PlayEffectAt(mJudgeDieActor, GetAdjustPosForCenterEffect(), false);
    mFadeTime = -kFadeSeconds;
    EnableOutLine(false);
}

void AdjudicatorVisualComp::ReqSPReborn() {
    PlayEffectAt(mJudgeRebornActor, GetAdjustPosForCenterEffect(), false);
    mFadeTime = kFadeSeconds;
    EnableOutLine(false);
    if (mJudgeRebornActor == nullptr) {
        // Nothing to wait for: the rise is over at once.
        if (auto* ai =
                mEntity != nullptr ? mEntity->GetComponent<AdjudicatorAIComp>(Zudad::kFamilyAI) : nullptr) {
            ai->OnRebornEnd();
        }
    }
}

void AdjudicatorVisualComp::ShowJudgementEffect(bool on) {
    for (NP2DSActorRef* shield : {mShieldBack, mShieldFront}) {
        if (shield == nullptr) {
            continue;
        }
        // Stopping first makes a repeated call with true start the shield's animation afresh.
        StopAnim(shield, false);
        if (on) {
            PlayAnim(shield, true);
        }
    }
}

void AdjudicatorVisualComp::OnEvent(Zudad::Event* event) {
    // The null check on mData also keeps an actor that was not created from matching below.
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY &&
        event->mId == EVENT_ANIMATION_PLAYED_OUT && event->mData != nullptr) {
        auto* actor = static_cast<NP2DSActorRef*>(event->mData);
        auto* ai = mEntity != nullptr ? mEntity->GetComponent<AdjudicatorAIComp>(Zudad::kFamilyAI) : nullptr;
        if (actor == mJudgeDieActor) {
            StopAnim(mJudgeDieActor, false);
            if (ai != nullptr) {
                ai->ReqHurtedEnd();
            }
            // The two judgement effects end here and are not passed on to the base.
            return;
        }
        if (actor == mJudgeRebornActor) {
            StopAnim(mJudgeRebornActor, false);
            if (ai != nullptr) {
                ai->OnRebornEnd();
            }
            return;
        }
    }
    PlayerVisualComp::OnEvent(event);
}

void AdjudicatorVisualComp::SetBodyAlpha(float alpha) {
    SetPlayerBodyColor(NPColor(1.0f, 1.0f, 1.0f, alpha), kColourModeTint, false);
}

void AdjudicatorVisualComp::OnUpdate(float dt) {
    PlayerVisualComp::OnUpdate(dt);
    if (mFadeTime > 0.0f) {
        mFadeTime = std::max(0.0f, mFadeTime - dt);
        // The exact comparison works because std::max clamps the timer to 0. The outline returns
        // only here, at the end of the fade in.
        if (mFadeTime == 0.0f) {
            EnableOutLine(true);
        }
        // With 0.15 of the 0.2 seconds left, the alpha is 0.05 / 0.2 = 0.25.
        SetBodyAlpha((kFadeSeconds - mFadeTime) / kFadeSeconds);
    } else if (mFadeTime < 0.0f) {
        mFadeTime = std::min(0.0f, mFadeTime + dt);
        // Both values are negative or zero: -0.15 / -0.2 gives 0.75, and the alpha reaches 0 as
        // the timer does.
        SetBodyAlpha(mFadeTime / -kFadeSeconds);
    }
}

} // namespace HalvornGame
