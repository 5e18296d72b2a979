/*
 * Runs a single looping actor until the object breaks, then plays a one-shot puff in its place.
 * The constructor's actor name and puff offset are what distinguish one kind from another.
 * OnCreate must run before the other steps, which use the actors it makes.
 */
#include "LoopingBreakableVisualComp.h"

#include "NP2DSActorRef.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI LoopingBreakableVisualComp::TYPE{"LoopingBreakableVisualComp", &BreakableVisualComp::TYPE};

LoopingBreakableVisualComp::LoopingBreakableVisualComp(const char* actorName, const NPVector3& breakOffset)
    : mActorName(actorName), mBreakOffset(breakOffset) {}

LoopingBreakableVisualComp::~LoopingBreakableVisualComp() = default;

const Zudad::RTTI* LoopingBreakableVisualComp::GetRTTI() const {
    return &TYPE;
}

void LoopingBreakableVisualComp::OnCreate(Json::Value* description) {
    const uint32_t file = SceneObjectParts::TemplateActorFile(description);
    mSpriteFileID = kNoFile;
    mSubLayer = 1;
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    mMainActor = SceneObjectParts::AddChildActor(mNode, file, mActorName, true);
    mBreakActor =
        SceneObjectParts::AddChildActor(mNode, SceneObjectParts::EffectFile(), "s_enemy_break", false);
    // Set once here; OnBreak plays the puff without moving it again.
    mBreakActor->SetLocalTrans(mBreakOffset);
}

void LoopingBreakableVisualComp::OnFinalize() {
    BreakableVisualComp::OnFinalize();
    mBounding = SceneObjectParts::BodyFromActor(mEntity, mMainActor);
    PlayAnim(mMainActor, true);
    StopAnim(mBreakActor, false);
}

void LoopingBreakableVisualComp::OnBreak() {
    StopAnim(mMainActor, false);
    PlayAnim(mBreakActor, false);
}

// Undoes a break: the main actor is restarted in its loop and the puff stopped, so the component
// is left in the state OnFinalize sets up.
void LoopingBreakableVisualComp::OnRemove(bool destroy) {
    BreakableVisualComp::OnRemove(destroy);
    StopAnim(mMainActor, true);
    PlayAnim(mMainActor, true);
    StopAnim(mBreakActor, false);
}

} // namespace HalvornGame
