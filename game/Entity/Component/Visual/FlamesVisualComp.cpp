/*
 * Extends the player visual with a looping flame actor for one sprint type and leaves the other
 * sprint types to the base class. Setup creates the flame first, lets the base class build the
 * rest, then moves the flame within the node's child list to get the drawing order right.
 */
#include "FlamesVisualComp.h"

#include <algorithm>

#include "GameStrDef.h"
#include "NP2DSActorRef.h"

namespace HalvornGame {

const Zudad::RTTI FlamesVisualComp::TYPE("FlamesVisualComp", &PlayerVisualComp::TYPE);

FlamesVisualComp::FlamesVisualComp() = default;

FlamesVisualComp::~FlamesVisualComp() = default;

const Zudad::RTTI* FlamesVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* FlamesVisualComp::Clone() const {
    return new FlamesVisualComp();
}

void FlamesVisualComp::InitVisualRes(const RoleType& role, const MountsType& mount, unsigned short roleLevel,
                                     unsigned short mountLevel) {
    // The flame is created before the base class runs, so the node it hangs from must already
    // exist.
    if (mNode == nullptr) {
        mNode = new NP2DSActorRef(nullptr);
    }
    mFlameActor = CreateChildActor(GameStrDef::RES_EFFECT_ACTOR_PARHSTR,
                                   GameStrDef::RES_EFFECT_ACTOR_FILESTR_SUB, kFlameActorName);
    PlayerVisualComp::InitVisualRes(role, mount, roleLevel, mountLevel);
    // Without a flame or a low shell there is nothing to order.
    if (mFlameActor == nullptr || mShellLowActor == nullptr) {
        return;
    }
    // Drawn just beneath the low shell, above the body.
    std::vector<NPRenderObject*>& children = mNode->GetChildren();
    auto flame = std::find(children.begin(), children.end(), mFlameActor);
    auto shell = std::find(children.begin(), children.end(), mShellLowActor);
    // Rotating by one moves the flame to just before the shell and keeps the others in sequence:
    // flame, body, arm, shell becomes body, arm, flame, shell. The comparison skips a flame that
    // already comes after the shell, where the range would be invalid.
    if (flame != children.end() && shell != children.end() && flame < shell) {
        std::rotate(flame, flame + 1, shell);
    }
}

void FlamesVisualComp::PlaySprintEffect(SprintType type) {
    if (type != SPRINT_FLAMES_RUSH) {
        PlayerVisualComp::PlaySprintEffect(type);
        return;
    }
    // The flame stays null if it could not be created; the rush then simply shows no flames.
    if (mFlameActor != nullptr) {
        StopAnim(mFlameActor, false);
        PlayAnim(mFlameActor, true);
    }
}

void FlamesVisualComp::StopSprintEffect(SprintType type) {
    if (type != SPRINT_FLAMES_RUSH) {
        PlayerVisualComp::StopSprintEffect(type);
        return;
    }
    StopAnim(mFlameActor, false);
}

} // namespace HalvornGame
