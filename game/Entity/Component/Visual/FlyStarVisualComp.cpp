/*
 * Shows one looping actor whose action is looked up from the star kind. Creation starts with the
 * gold action, and SetStarType later swaps the action in place, refreshing the collision body with
 * it.
 */
#include "FlyStarVisualComp.h"

#include <string>

#include "ActorAssistant.h"
#include "FlyStarAIComp.h"
#include "NP2DSActorRef.h"
#include "NP2DSTransRef.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI FlyStarVisualComp::TYPE("FlyStarVisualComp", &NuboVisualComponent::TYPE);

FlyStarVisualComp::FlyStarVisualComp() {
    // The longest action name has 22 characters, so assigning any of them fits the reserved room
    // without a new allocation.
    constexpr size_t kActionNameRoom = 32;
    mActionName.reserve(kActionNameRoom);
}

const Zudad::RTTI* FlyStarVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* FlyStarVisualComp::Clone() const {
    return new FlyStarVisualComp();
}

const char* FlyStarVisualComp::SGetActionName(int32_t kind) {
    // The order must follow the enum from FST_GOLD to FST_SHELL, since the kind minus FST_GOLD is
    // the index: kind 17 gives 2, "FlyStar_Bronze". The spellings are lookup names and must match
    // the action file.
    static const char* const kNames[] = {
        "FlyStar_Gold",
        "FlyStar_Siliver",
        "FlyStar_Bronze",
        "FlyStar_Gold_Hollow",
        "FlyStar_Siliver_Hollow",
        "FlyStar_Bronze_Hollow",
        "Invicible",
        "Magnet",
        "Fly",
        "CloudLadder",
        "ChangeGold",
        "BigFly",
        "Shell",
    };
    return kind >= FST_GOLD && kind <= FST_SHELL ? kNames[kind - FST_GOLD] : nullptr;
}

void FlyStarVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    mSpriteFileID = SceneObjectParts::TemplateActorFile(description);
    ReleaseNode();
    mNode = new NP2DSTransRef(nullptr);
    // Must agree with the action loaded below, because SetStarType skips the swap when the kind is
    // unchanged.
    mKind = FST_GOLD;
    mActor = SceneObjectParts::AddChildActor(mNode, mSpriteFileID, SGetActionName(mKind), true);
}

void FlyStarVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    TakeBody();
}

void FlyStarVisualComp::TakeBody() {
    mBounding = SceneObjectParts::BodyFromActor(mEntity, mActor);
}

void FlyStarVisualComp::SetStarType(int32_t kind) {
    const char* name = SGetActionName(kind);
    // An unknown kind, such as 40, is shown as gold.
    if (name == nullptr) {
        kind = FST_GOLD;
        name = SGetActionName(kind);
    }
    if (kind != mKind) {
        mActionName.assign(name);
        ActorAssistant::SetActorRef(mActor, mSpriteFileID, mActionName);
        mKind = kind;
        // Each action has its own body, so the entity's collision shape has to follow the swap.
        TakeBody();
    }
    // Runs for an unchanged kind too, so a reused star starts its loop again.
    ActorAssistant::StopActorAnim(mActor, true);
    ActorAssistant::PlayActorAnim(mActor, true);
}

} // namespace HalvornGame
