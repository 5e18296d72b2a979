/*
 * Adds a separate shell to the player visual, with one path for full effects and one for reduced
 * effects. With effects on, the appearing animation plays once, its played-out event starts the
 * looping held shell, and stopping plays the break animation. With effects off, a single low shell
 * loops from the start and simply stops. The actors are made before the base class sets up its
 * own, and join the tree after it.
 */
#include "EngineerVisualComp.h"

#include <string>

#include "ActorAssistant.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "NPVector3.h"

namespace HalvornGame {

namespace {

constexpr const char* kShellName = "Engineer_shell";

float EngineerGlobalScale() {
    return GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
}

// A hidden player of an effect actor, not yet in the tree; null when the file lacks it.
NP2DSActorRef* MakeEffect(const char* file, const char* name) {
    NP2DSActorRef* actor = ActorAssistant::CreateActorRef(GameStrDef::RES_EFFECT_ACTOR_PARHSTR, file, name);
    // A reference whose actor was not found is deleted here, so callers hold either a usable actor
    // or null and need only a null test.
    if (actor->GetActor() == nullptr) {
        delete actor;
        return nullptr;
    }
    actor->SetVisible(false);
    return actor;
}

} // namespace

const Zudad::RTTI EngineerVisualComp::TYPE("EngineerVisualComp", &PlayerVisualComp::TYPE);

EngineerVisualComp::EngineerVisualComp() = default;

EngineerVisualComp::~EngineerVisualComp() = default;

const Zudad::RTTI* EngineerVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* EngineerVisualComp::Clone() const {
    return new EngineerVisualComp();
}

void EngineerVisualComp::InitVisualRes(const RoleType& role, const MountsType& mount,
                                       unsigned short roleLevel, unsigned short mountLevel) {
    const bool effects = HasVisualEffect();
    if (effects) {
        mEngShellAppear = MakeEffect(GameStrDef::RES_EFFECT_ACTOR_FILESTR, "shell_appear");
        mEngShellBreak = MakeEffect(GameStrDef::RES_EFFECT_ACTOR_FILESTR, "shell_break");
        mEngShell = MakeEffect(GameStrDef::RES_EFFECT_ACTOR_FILESTR_SUB, kShellName);
    }
    // Made even with effects on, because PlayEngShellEffect falls back to it when the appearing
    // actor is missing.
    mEngShellLow = MakeEffect(GameStrDef::RES_EFFECT_ACTOR_FILESTR_SUB, kShellName);
    // Scales them with the runner's shell (InitShellScale).
    PlayerVisualComp::InitVisualRes(role, mount, roleLevel, mountLevel);

    // After the runner's own actors, so the shell is drawn over the figure.
    float lift = 0.0f;
    // The lift is scaled like the rest of the figure: 30 pixels at a global scale of 0.5 gives a y
    // of -15. For other mounts it stays 0 and the actors keep their default position.
    const std::string mountName = MountResName(mount);
    if (mountName == GameStrDef::MOUNT_RESNAME4) {
        lift = kShellLiftMount4;
    } else if (mountName == GameStrDef::MOUNT_RESNAME5) {
        lift = kShellLiftMount5;
    }
    NP2DSActorRef* shells[] = {mEngShellAppear, mEngShellBreak, mEngShell, mEngShellLow};
    for (NP2DSActorRef* actor : shells) {
        if (actor == nullptr) {
            continue;
        }
        if (lift != 0.0f) {
            actor->SetLocalTrans(NPVector3(0.0f, -lift * EngineerGlobalScale(), 0.0f));
        }
        mNode->AddChild(actor);
    }
}

void EngineerVisualComp::InitShellScale(const float& scale) {
    PlayerVisualComp::InitShellScale(scale);
    NP2DSActorRef* shells[] = {mEngShellAppear, mEngShellBreak, mEngShell, mEngShellLow};
    for (NP2DSActorRef* actor : shells) {
        if (actor != nullptr) {
            actor->SetLocalScale(NPVector3(scale, scale, 1.0f));
        }
    }
}

void EngineerVisualComp::PlayEngShellEffect() {
    // The runner's stock shells give way first, so that two shells are not shown together.
    NP2DSActorRef* stock[] = {mShellAppearActor, mShellActor, mShellLowActor};
    for (NP2DSActorRef* actor : stock) {
        if (actor != nullptr && actor->IsVisible()) {
            StopAnim(actor, false);
        }
    }
    // The held shell is not started on this path; OnEvent does that once the appearance has played
    // out.
    if (HasVisualEffect() && mEngShellAppear != nullptr) {
        StopAnim(mEngShellAppear, false);
        PlayAnim(mEngShellAppear, false);
    } else {
        StopAnim(mEngShellLow, false);
        PlayAnim(mEngShellLow, true);
    }
}

void EngineerVisualComp::StopEngShellEffect() {
    // Both held forms are stopped whatever the option says now, since either may have been the one
    // started.
    StopAnim(mEngShell, false);
    StopAnim(mEngShellLow, false);
    if (HasVisualEffect()) {
        // Ending the appearance here also keeps its played-out event from bringing up the held
        // shell after the break.
        StopAnim(mEngShellAppear, false);
        StopAnim(mEngShellBreak, false);
        PlayAnim(mEngShellBreak, false);
    }
}

void EngineerVisualComp::OnEvent(Zudad::Event* event) {
    PlayerVisualComp::OnEvent(event);
    // The null test on mData matters: shell pointers are null when their actors were not made, and
    // a null mData would match one of them.
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY ||
        event->mId != EVENT_ANIMATION_PLAYED_OUT || event->mData == nullptr) {
        return;
    }
    if (event->mData == mEngShellAppear) {
        StopAnim(mEngShellAppear, false);
        StopAnim(mEngShell, false);
        PlayAnim(mEngShell, true);
    } else if (event->mData == mEngShellBreak) {
        StopAnim(mEngShellBreak, false);
    }
}

} // namespace HalvornGame
