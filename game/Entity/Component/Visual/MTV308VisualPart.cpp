/*
 * Adds two effect actors and a switchable bonus layer to the common mount behaviour. Sprint calls
 * start and stop the fire, while entity events drive the skill announcement and the bonus layers.
 * The wanted bonus state is remembered, because the rider's actors may not exist yet when it is
 * first applied.
 */
#include "MTV308VisualPart.h"

#include "ActorAssistant.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "PlayerVisualComp.h"

namespace HalvornGame {

const char* const MTV308VisualPart::MTV308_ACTOR_FILESTR = "mount6.npAction";
const char* const MTV308VisualPart::MTV308_BONUS_EFFECT_STR = "BE";

void MTV308VisualPart::InitVisualRes() {
    MountsVisualPart::InitVisualRes();
    // With the option off no fire actor is made, so the sprint methods must cope with a null one.
    if (HasVisualEffect()) {
        mFireActor =
            CreateMountActor(GameStrDef::RES_MOUNTS_ACTOR_PARHSTR, MTV308_ACTOR_FILESTR, kMTV308FireActor);
    }
    // Content without the effect simply plays no announcement.
    mMotoActor = CreateMountActor(GameStrDef::RES_EFFECT_ACTOR_PARHSTR, GameStrDef::RES_EFFECT_ACTOR_FILESTR,
                                  kMTV308MotoActor);
    ShowBonusEffect(false);
}

void MTV308VisualPart::PlayActionAnim(PlayAction action, bool loop, bool force) {
    MountsVisualPart::PlayActionAnim(action, loop, force);
    // Runs once, on the first action played: the saved state is applied again to reach rider
    // actors that InitVisualRes was too early for.
    if (!mRiderLayersSettled) {
        mRiderLayersSettled = true;
        ShowBonusEffect(mBonusShown);
    }
}

void MTV308VisualPart::ShowBonusEffect(bool show) {
    mBonusShown = show;
    for (int32_t i = PLAY_ACTION_NORMAL; i < PLAY_ACTION_COUNT; ++i) {
        const auto action = static_cast<PlayAction>(i);
        ActorAssistant::ShowActorLayer(mActors[i], MTV308_BONUS_EFFECT_STR, show);
        ActorAssistant::ShowActorLayer(mLowActors[i], MTV308_BONUS_EFFECT_STR, show);
        if (GetOwner() != nullptr) {
            ActorAssistant::ShowActorLayer(GetOwner()->GetActionActor(action), MTV308_BONUS_EFFECT_STR, show);
        }
    }
}

void MTV308VisualPart::PlaySprintEffect(SprintType type) {
    (void)type;
    // The option is checked again at each start, but not in StopSprintEffect, so a fire already
    // burning can still be stopped after the option is turned off.
    if (HasVisualEffect() && mFireActor != nullptr && GetOwner() != nullptr) {
        GetOwner()->StopAnim(mFireActor, false);
        GetOwner()->PlayAnim(mFireActor, true);
    }
}

void MTV308VisualPart::StopSprintEffect(SprintType type) {
    (void)type;
    if (mFireActor != nullptr && GetOwner() != nullptr) {
        GetOwner()->StopAnim(mFireActor, false);
    }
}

void MTV308VisualPart::OnEvent(Zudad::Event* event) {
    PlayerVisualComp* owner = GetOwner();
    if (event == nullptr || owner == nullptr) {
        return;
    }
    switch (event->mId) {
        case kEventSkill:
            // The payload is one byte, nonzero meaning the bonus layers show. The announcement
            // restarts for either value; an event without a payload changes nothing.
            if (event->mData != nullptr) {
                if (mMotoActor != nullptr) {
                    owner->StopAnim(mMotoActor, false);
                    owner->PlayAnim(mMotoActor, false);
                }
                ShowBonusEffect(*static_cast<const uint8_t*>(event->mData) != 0);
            }
            break;
        case EVENT_ANIMATION_PLAYED_OUT:
            if (mMotoActor != nullptr && event->mData == mMotoActor) {
                mMotoActor->SetVisible(false);
            }
            break;
        case kEventEffectsOff:
            if (mFireActor != nullptr) {
                owner->StopAnim(mFireActor, false);
            }
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
