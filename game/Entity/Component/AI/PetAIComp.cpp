/*
 * Moves the pet forward at the runner's speed while updates are not paused, and lets events steer
 * the rest. The run-in events place it left of the camera and then raise ReqCurSpeed to at least
 * the run-in speed, while OnUpdate draws it towards mHomeX until it arrives. Reset, called from
 * OnFinalize, is where a subclass sets its home position. The start of a bonus level makes the one
 * attempt at the skill, which goes to the entity manager as a payload.
 */
#include "PetAIComp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "NPRender.h"
#include "PetManager.h"
#include "PlayerManager.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI PetAIComp::TYPE{"PetAIComp", &GameObjAIComponent::TYPE};

const Zudad::RTTI* PetAIComp::GetRTTI() const {
    return &TYPE;
}

float PetAIComp::RenderWidth() {
    return SceneObjectRules::RenderWidth();
}

float PetAIComp::RenderHeight() {
    if (NPRender::sInstance != nullptr && NPRender::sInstance->GetResolutionH() != 0) {
        return static_cast<float>(NPRender::sInstance->GetResolutionH());
    }
    return GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetBaseHeight())
                                       : kDesignHeight;
}

float PetAIComp::HeightScale() {
    return RenderHeight() / kDesignHeight;
}

Zudad::Vec2D<float> PetAIComp::Position() const {
    return SceneObjectParts::Position(mEntity);
}

void PetAIComp::SetPosition(const Zudad::Vec2D<float>& position) {
    SceneObjectParts::MoveTo(mEntity, position);
}

void PetAIComp::OnFinalize() {
    GameObjAIComponent::OnFinalize();
    Reset();
}

float PetAIComp::ReqCurSpeed() const {
    const float speed = PlayerManager::self != nullptr ? PlayerManager::self->GetCurSpeed() : 0.0f;
    if (mRunInState == RUN_IN_RUNNING) {
        return std::max(speed, kRunInSpeed * SceneObjectParts::SpeedScale());
    }
    return speed;
}

void PetAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate()) {
        return;
    }
    Zudad::Vec2D<float> p = Position();
    p.x += ReqCurSpeed() * dt;
    if (mRunInState == RUN_IN_WAITING || mRunInState == RUN_IN_RUNNING) {
        // d is taken before the pull, so arrival shows a tick late: with home at 300 and d at 297,
        // a 0.1 s tick allows 4 pixels, the pet moves the 3 it needs, and the state ends on a
        // later tick that finds d at 300 or more.
        const float d = p.x - SceneObjectRules::CameraX();
        if (d != mHomeX) {
            // Closes in a little faster than the run; a pet ahead of its place steps straight back.
            p.x += std::min(mHomeX - d, kCatchUpSpeed * dt);
        }
        if (d >= mHomeX) {
            mRunInState = RUN_IN_NONE;
        }
    }
    SetPosition(p);
}

void PetAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case kEventBonusLevelBegins:
            ExertSkill();
            break;
        case kEventWorldShift:
            if (event->mData != nullptr) {
                Zudad::Vec2D<float> p = Position();
                p.x += *static_cast<const float*>(event->mData);
                SetPosition(p);
            }
            break;
        case EVENT_RUN_IN_BEGINS: {
            mRunInState = RUN_IN_WAITING;
            Zudad::Vec2D<float> p = Position();
            p.x = SceneObjectRules::CameraX() - kWaitShare * RenderWidth();
            SetPosition(p);
            break;
        }
        case EVENT_RUN_IN_RUNNER_STARTS:
            mRunInState = RUN_IN_RUNNING;
            break;
        default:
            break;
    }
}

void PetAIComp::ExertSkill() {
    if (mSkillTried) {
        return;
    }
    // Marked before the checks, so a missing record or a lost draw uses up the one try as well.
    mSkillTried = true;
    const PkgCS::PetConfig* record = PetManager::CurrentPetRecord();
    if (record == nullptr || record->skillPropType < 0) {
        return;
    }
    const float draw = static_cast<float>(static_cast<double>(std::rand()) / 2147483648.0);
    // A chance of 0 needs its own test, since a draw of exactly 0 is not greater than it. With a
    // chance of 0.25, a draw of 0.2 grants the skill and 0.3 does not.
    if (!(record->skillChance > 0.0f) || draw > record->skillChance) {
        return;
    }
    PetSkillReq req;
    req.type = static_cast<PropsType>(record->skillPropType);
    req.seconds =
        record->skillDuration > 0 ? static_cast<float>(record->skillDuration) : kDefaultSkillSeconds;
    req.hint.assign(record->skillHint, strnlen(record->skillHint, sizeof(record->skillHint)));
    // Converted to the base before the pointer loses its type as a payload, because receivers may
    // read it as a PropsEffectReq.
    PlayerAIComp::PropsEffectReq* effect = &req;
    SceneObjectParts::PostToEntityManager(kEventPetSkill, effect);
}

} // namespace HalvornGame
