/*
 * Dresses one pooled monster for its current type and plays its break sequence. OnCreate makes the
 * three actors; OnFinalize and SetMonsterType both go through UpdateAction, which picks the
 * animations and then derives the body, extra body and bounding from them. The standing look
 * depends on the entity's x, so the position must be set before either call. A floating monster
 * hit from below bursts first, and the burst's played-out event starts the puff; other breaks play
 * the puff at once.
 */
#include "MonsterVisualComp.h"

#include "ActorAssistant.h"
#include "EntityEvent.h"
#include "Event.h"
#include "MonsterAIComp.h"
#include "MonsterPhyComp.h"
#include "NP2DSActorRef.h"
#include "NPVector3.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI MonsterVisualComp::TYPE{"MonsterVisualComp", &NuboVisualComponent::TYPE};

namespace {

constexpr const char* kMonsterBreakActor = "s_enemy_break";

} // namespace

MonsterVisualComp::MonsterVisualComp() = default;

MonsterVisualComp::~MonsterVisualComp() = default;

const Zudad::RTTI* MonsterVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MonsterVisualComp::Clone() const {
    return new MonsterVisualComp();
}

void MonsterVisualComp::OnCreate(Json::Value* description) {
    const std::string path = SceneObjectRules::ReadText(description, "ResPath");
    const std::string themed = SceneObjectRules::ReadThemedResFile(
        description, SceneObjectRules::CurrentGameStyle(), SceneObjectRules::kWarehouseResFile);
    mSpriteFileID = SceneObjectParts::ActorFile(path, themed);
    mCommonFileID =
        SceneObjectParts::ActorFile(path, SceneObjectRules::ReadText(description, "CommonResFile"));
    mSubLayer = 0;
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    mMainActor = SceneObjectParts::AddChildActor(mNode, mSpriteFileID, "Monster", true);
    mBreakActor =
        SceneObjectParts::AddChildActor(mNode, SceneObjectParts::EffectFile(), kMonsterBreakActor, false);
    mSecondActor = SceneObjectParts::AddChildActor(mNode, mCommonFileID, "", false);
    // A pooled monster changes its look with its kind and the theme (UpdateAction's actors):
    // room for every look now keeps the changes off the heap mid-run.
    for (const char* look : {"Monster", "Monster_Large", "Monster_2"}) {
        ActorAssistant::ReserveActorRef(mMainActor, mSpriteFileID, look);
    }
    for (const char* look : {"Float", "Float_1"}) {
        ActorAssistant::ReserveActorRef(mMainActor, mCommonFileID, look);
    }
    for (const char* look : {"Float_2", "Float_3"}) {
        ActorAssistant::ReserveActorRef(mSecondActor, mCommonFileID, look);
    }
}

void MonsterVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    UpdateAction();
}

// UpdateAction keeps the visibility it finds, so the main actor is shown first; one left hidden by
// an earlier use would otherwise stay hidden.
void MonsterVisualComp::SetMonsterType(int32_t type) {
    mMonsterType = type;
    if (mMainActor != nullptr) {
        mMainActor->SetVisible(true);
    }
    UpdateAction();
}

// Picks file and names by type, then swaps the actors. MONSTER_MOVE, for example, takes "Float_1"
// and "Float_3" from the common file, while a standing monster past the theme switch takes
// "Monster_2" from the themed file.
void MonsterVisualComp::UpdateAction() {
    if (mMainActor == nullptr) {
        return;
    }
    uint32_t file = mSpriteFileID;
    const char* main = "Monster";
    const char* second = nullptr;
    switch (mMonsterType) {
        case MONSTER_LARGE:
            main = "Monster_Large";
            break;
        case MONSTER_FLOAT:
            file = mCommonFileID;
            main = "Float";
            second = "Float_2";
            break;
        case MONSTER_MOVE:
            file = mCommonFileID;
            main = "Float_1";
            second = "Float_3";
            break;
        default:
            if (!SceneObjectRules::IsBeforeThemeSwitch(SceneObjectParts::Position(mEntity).x)) {
                main = "Monster_2";
            }
            break;
    }
    // A new animation starts from its beginning even when the previous one was still playing.
    const bool visible = mMainActor->IsVisible();
    StopAnim(mMainActor, visible);
    ActorAssistant::SetActorRef(mMainActor, file, main);
    // Standing types leave the second actor as it was. That stale look is not played, since
    // OnBreak uses the second actor just for the floating types.
    if (second != nullptr) {
        ActorAssistant::SetActorRef(mSecondActor, mCommonFileID, second);
    }
    // Measured after the swap, so that collision matches the new look and not the previous one.
    const Zudad::ORect<float> body = SceneObjectParts::BodyFromActor(mEntity, mMainActor);
    if (auto* physics = Zudad::Component::Cast<MonsterPhyComp>(SceneObjectParts::Physics(mEntity))) {
        physics->InitExtraBodyCollision(ActorAssistant::GetActorCollisionRect(mMainActor, "Body", 1));
    }
    mBounding = body;
    PlayAnim(mMainActor, true);
    // Puts back the visibility read before the restart, whatever stopping and playing did to it.
    mMainActor->SetVisible(visible);
}

void MonsterVisualComp::OnBreak(bool fromBelow) {
    StopAnim(mMainActor, false);
    if (mBreakActor == nullptr) {
        return;
    }
    const bool floating = mMonsterType == MONSTER_FLOAT || mMonsterType == MONSTER_MOVE;
    // Here the puff is only moved to y -30; OnEvent plays it once the burst has ended. The other
    // branch resets the offset to zero, because the same puff actor may still carry -30 from an
    // earlier burst.
    if (floating && fromBelow) {
        mBreakActor->SetLocalTrans(NPVector3(0.0f, kBurstPuffY, 0.0f));
        PlayAnim(mSecondActor, false);
    } else {
        mBreakActor->SetLocalTrans(NPVector3(0.0f, 0.0f, 0.0f));
        PlayAnim(mBreakActor, false);
    }
}

void MonsterVisualComp::OnEvent(Zudad::Event* event) {
    NuboVisualComponent::OnEvent(event);
    // Only the second actor's end counts. The null test keeps an event without data from matching
    // a second actor that has not been created.
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY ||
        event->mId != EVENT_ANIMATION_PLAYED_OUT || event->mData == nullptr || event->mData != mSecondActor) {
        return;
    }
    StopAnim(mSecondActor, false);
    PlayAnim(mBreakActor, true);
}

void MonsterVisualComp::OnRemove(bool destroy) {
    NuboVisualComponent::OnRemove(destroy);
    // Without OnCreate there are no actors to reset. Otherwise both break effects stop and the
    // main actor loops visibly again, ready for the next placement.
    if (mMainActor == nullptr) {
        return;
    }
    mMainActor->SetVisible(true);
    StopAnim(mBreakActor, false);
    StopAnim(mSecondActor, false);
    StopAnim(mMainActor, true);
    PlayAnim(mMainActor, true);
}

} // namespace HalvornGame
