/*
 * Builds three child actors under one node (pop-up, idle loop and break puff) and hands playback
 * from one to the next. OnCreate gives the pop-up and the idle the common file; OnFinalize settles
 * their final file from the entity's position, so that position must be set first. Appear starts
 * the chain, the pop-up's played-out event moves it to the idle, and OnBreak ends it with the
 * puff.
 */
#include "IceAwlVisualComp.h"

#include "ActorAssistant.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameData.h"
#include "NP2DSActorRef.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI IceAwlVisualComp::TYPE{"IceAwlVisualComp", &BreakableVisualComp::TYPE};

namespace {

constexpr const char* kIdle = "IceAwl";
constexpr const char* kAppear = "IceAwl_Appear";

} // namespace

IceAwlVisualComp::IceAwlVisualComp() = default;

IceAwlVisualComp::~IceAwlVisualComp() = default;

const Zudad::RTTI* IceAwlVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* IceAwlVisualComp::Clone() const {
    return new IceAwlVisualComp();
}

void IceAwlVisualComp::OnCreate(Json::Value* description) {
    const std::string path = SceneObjectRules::ReadText(description, "ResPath");
    mCommonFileID =
        SceneObjectParts::ActorFile(path, SceneObjectRules::ReadText(description, "CommonResFile"));
    // In other styles mChurchFileID keeps its initial value, and OnFinalize falls back to the
    // common file.
    if (SceneObjectRules::CurrentGameStyle() == GAME_STYLE_CHURCH) {
        mChurchFileID = SceneObjectParts::ActorFile(
            path, SceneObjectRules::ReadText(description, SceneObjectRules::kChurchResFile));
    }
    mSpriteFileID = mCommonFileID;
    mSubLayer = 0;
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    mAppearActor = SceneObjectParts::AddChildActor(mNode, mCommonFileID, kAppear, false);
    mIdleActor = SceneObjectParts::AddChildActor(mNode, mCommonFileID, kIdle, false);
    mBreakActor =
        SceneObjectParts::AddChildActor(mNode, SceneObjectParts::EffectFile(), "s_enemy_break", false);
}

void IceAwlVisualComp::OnFinalize() {
    BreakableVisualComp::OnFinalize();
    const bool church = SceneObjectRules::CurrentGameStyle() == GAME_STYLE_CHURCH &&
                        mChurchFileID != kNoFile &&
                        !SceneObjectRules::IsBeforeThemeSwitch(SceneObjectParts::Position(mEntity).x);
    const uint32_t file = church ? mChurchFileID : mCommonFileID;
    ActorAssistant::SetActorRef(mIdleActor, file, kIdle);
    ActorAssistant::SetActorRef(mAppearActor, file, kAppear);
    // Reads the idle actor, so it has to come after the file swap above. The bounding does not
    // follow the artwork: it is the fixed 57 by 99 box.
    SceneObjectParts::BodyFromActor(mEntity, mIdleActor);
    mBounding = Zudad::ORect<float>(0.0f, 0.0f, kBoundingWidth, kBoundingHeight);
}

void IceAwlVisualComp::Appear() {
    SetVisible(true);
    PlayAnim(mAppearActor, false);
}

void IceAwlVisualComp::OnEvent(Zudad::Event* event) {
    BreakableVisualComp::OnEvent(event);
    // The null test on mData matters because mAppearActor is null before OnCreate, and two nulls
    // would otherwise compare equal.
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY ||
        event->mId != EVENT_ANIMATION_PLAYED_OUT || event->mData == nullptr || event->mData != mAppearActor) {
        return;
    }
    StopAnim(mAppearActor, false);
    PlayAnim(mIdleActor, true);
}

// A break can come during the pop-up or during the idle, so both are stopped before the puff
// plays.
void IceAwlVisualComp::OnBreak() {
    StopAnim(mAppearActor, false);
    StopAnim(mIdleActor, false);
    PlayAnim(mBreakActor, false);
}

void IceAwlVisualComp::OnRemove(bool destroy) {
    BreakableVisualComp::OnRemove(destroy);
    StopAnim(mAppearActor, false);
    StopAnim(mIdleActor, false);
    StopAnim(mBreakActor, false);
}

} // namespace HalvornGame
