/*
 * Keeps an obstacle actor and an effect actor under one empty node and switches between them.
 * OnCreate makes both, OnFinalize picks the obstacle's look and takes the body from it, OnBreak
 * swaps the obstacle for the effect, and OnRemove swaps them back when the object is kept.
 */
#include "PipelineVisualComp.h"

#include <cstdlib>

#include "ActorAssistant.h"
#include "GameData.h"
#include "NP2DSActorRef.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI PipelineVisualComp::TYPE{"PipelineVisualComp", &BreakableVisualComp::TYPE};

PipelineVisualComp::PipelineVisualComp() = default;

PipelineVisualComp::~PipelineVisualComp() = default;

const Zudad::RTTI* PipelineVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PipelineVisualComp::Clone() const {
    return new PipelineVisualComp();
}

// Does not call the base's OnCreate, so the node and file id are set up here in full.
void PipelineVisualComp::OnCreate(Json::Value* description) {
    mSpritePath = SceneObjectRules::ReadText(description, "ResPath");
    mFileName = SceneObjectRules::ReadThemedResFile(description, SceneObjectRules::CurrentGameStyle(),
                                                    SceneObjectRules::kWareHouseResFile);
    mSpriteFileID = SceneObjectParts::ActorFile(mSpritePath, mFileName);
    mSubLayer = 1;
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    // Number 0 is only a start value; SetRandActor replaces it at OnFinalize.
    mObstacleActor = SceneObjectParts::AddChildActor(mNode, mSpriteFileID, "obstacle_0", true);
    mPowActor = SceneObjectParts::AddChildActor(mNode, SceneObjectParts::EffectFile(), "pow", false);
}

int32_t PipelineVisualComp::ObstacleNumber(int32_t style, bool beforeThemeSwitch, int32_t r) {
    switch (style) {
        case GAME_STYLE_CHURCH:
            // With r = 7, the church gives 7 % 3 + 2 = 3 before the switch and 7 % 2 = 1 after it.
            // r must not be negative, or the remainder could be too.
            return beforeThemeSwitch ? r % 3 + 2 : r % 2;
        case GAME_STYLE_WAREHOUSE:
        case GAME_STYLE_GULF:
            return r % 4;
        default:
            return r % 2;
    }
}

void PipelineVisualComp::SetRandActor() {
    const bool before = SceneObjectRules::IsBeforeThemeSwitch(SceneObjectParts::Position(mEntity).x);
    const int32_t n = ObstacleNumber(SceneObjectRules::CurrentGameStyle(), before, rand());
    ActorAssistant::SetActorRef(mObstacleActor, mSpriteFileID, "obstacle_" + std::to_string(n));
}

void PipelineVisualComp::OnFinalize() {
    BreakableVisualComp::OnFinalize();
    SetRandActor();
    // Must follow SetRandActor, since the body and bounding come from the actor just chosen.
    mBounding = SceneObjectParts::BodyFromActor(mEntity, mObstacleActor);
}

void PipelineVisualComp::OnBreak() {
    StopAnim(mObstacleActor, false);
    PlayAnim(mPowActor, false);
}

void PipelineVisualComp::OnRemove(bool destroy) {
    BreakableVisualComp::OnRemove(destroy);
    // A kept pipeline gets its obstacle back and its effect hidden, ready for another placement.
    if (!destroy) {
        StopAnim(mObstacleActor, true);
        StopAnim(mPowActor, false);
    }
}

} // namespace HalvornGame
