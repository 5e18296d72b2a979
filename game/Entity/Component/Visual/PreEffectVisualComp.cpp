/*
 * Plays a looping ambient actor chosen by the game style and stops or restarts it on entity
 * events. OnCreate hangs the actor under a new frame node and starts it; after that OnEvent leads
 * either to Stop or, through Replay, back to playing. The style is read once per creation, so a
 * change of style shows after the next OnCreate.
 */
#include "PreEffectVisualComp.h"

#include "CycleNode.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NPRender.h"
#include "ProfileManager.h"
#include "ScreenSpaceVisual.h"

namespace HalvornGame {

const Zudad::RTTI PreEffectVisualComp::TYPE("PreEffectVisualComp", &NuboVisualComponent::TYPE);

namespace {

int32_t RunStyle() {
    // Without a profile manager the style counts as 0, which selects the dandelion actor.
    return ProfileManager::self != nullptr ? static_cast<int32_t>(ProfileManager::self->GetGameData().gameStyle)
                                           : 0;
}

bool VisualEffects() {
    // Effects count as on while there is no configuration.
    return GameConfig::self == nullptr || GameConfig::self->IsVisualEffect();
}

} // namespace

PreEffectVisualComp::PreEffectVisualComp() = default;

PreEffectVisualComp::~PreEffectVisualComp() = default;

const Zudad::RTTI* PreEffectVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PreEffectVisualComp::Clone() const {
    return new PreEffectVisualComp();
}

// Styles 2 and 3 share one actor. Style 1 and values outside 0 to 3 get "leaf", so the result is
// never null.
const char* PreEffectVisualComp::ActorNameForStyle(int32_t style) {
    switch (style) {
        case 0:
            return "dandelion";
        case 2:
        case 3:
            return "fireflames";
        default:
            return "leaf";
    }
}

void PreEffectVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    ReleaseNode();
    // The old actor belonged to the old node, so the pointer must not outlast it.
    mActor = nullptr;
    mNode = new NP2DSFrameRef(nullptr);
    mActor = CreateActorRef(GameStrDef::RES_EFFECT_ACTOR_PARHSTR, GameStrDef::RES_EFFECT_ACTOR_FILESTR,
                            ActorNameForStyle(RunStyle()));
    const NPRender* render = NPRender::sInstance;
    const float width = render != nullptr ? static_cast<float>(render->GetResolutionW()) : 0.0f;
    const float height = render != nullptr ? static_cast<float>(render->GetResolutionH()) : 0.0f;
    // Placed in render pixels; its pieces are drawn for the 640-pixel-high screen.
    const float scale = CycleNode::ScreenScale();
    // With a 960 x 640 render size the actor lands at x = 960, y = 0.33 * 640 = 211.2. Without a
    // renderer both sizes are 0 and it sits at the origin.
    mActor->SetLocalTrans(NPVector3(width, kHeightShare * height, 0.0f));
    mActor->SetLocalScale(NPVector3(scale, scale, 1.0f));
    mNode->AddChild(mActor);
    PlayAnim(mActor, true);
}

void PreEffectVisualComp::OnDestroy() {
    // The node owns the actor, so the pointer is dropped before the base class tears down; a later
    // Replay then does nothing.
    mActor = nullptr;
    NuboVisualComponent::OnDestroy();
}

void PreEffectVisualComp::Stop() {
    StopAnim(mActor, false);
}

void PreEffectVisualComp::Replay() {
    // The setting is asked again here, so effects turned off during a bonus level stay off after
    // it.
    if (mActor != nullptr && VisualEffects()) {
        PlayAnim(mActor, true);
    }
}

void PreEffectVisualComp::OnExistBonus() {
    Replay();
}

void PreEffectVisualComp::OnResetData() {
    Replay();
}

void PreEffectVisualComp::OnEvent(Zudad::Event* event) {
    if (event == nullptr || IsEntityTransformEvent(*event)) {
        return;
    }
    NuboVisualComponent::OnEvent(event);
    if (event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case kEventBonusRequested:
        case EVENT_FRAME_RATE_EFFECTS_OFF:
            Stop();
            break;
        case kEventBonusFinished:
            OnExistBonus();
            break;
        case EVENT_RUN_RETRIED:
            OnResetData();
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
