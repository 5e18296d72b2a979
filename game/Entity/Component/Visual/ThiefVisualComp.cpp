/*
 * Shows a thief through three sets of actors under one group node: its actions, the diamond
 * rewards and a sprint effect. OnCreate makes only the empty node, and Init has to follow it to
 * load the actors, derive the entity's body and start the normal loop. Within the actions and
 * within the rewards, starting one actor stops the others. Played-out events drive what follows: a
 * finished spit returns to normal, and a finished catch is handed to the thief manager.
 */
#include "ThiefVisualComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "ProfileManager.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "ThiefAIComp.h"
#include "ThiefManager.h"

namespace HalvornGame {

// Indexed by action number, so the order has to follow the action constants; the same holds for
// the reward names below.
const char* const ThiefVisualComp::THIEF_ACTORS[THIEF_ACTION_COUNT] = {"Normal", "Spit", "Catch"};
const char* const ThiefVisualComp::THIEF_DIAMAND_ACTORS[THIEF_DIAMAND_COUNT] = {
    "Thief_Diamand_2", "Thief_Diamand_4", "Thief_Diamand_6"};

const Zudad::RTTI ThiefVisualComp::TYPE{"ThiefVisualComp", &NuboVisualComponent::TYPE};

ThiefVisualComp::ThiefVisualComp() = default;

ThiefVisualComp::~ThiefVisualComp() = default;

const Zudad::RTTI* ThiefVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ThiefVisualComp::Clone() const {
    return new ThiefVisualComp();
}

void ThiefVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    mResPath = SceneObjectRules::ReadText(description, "ResPath");
    // A plain group node: the actors are its children.
    ReleaseNode();
    mSpriteFileID = kNoFile;
    mNode = new NP2DSActorRef(nullptr);
}

// Only the amounts 2, 4 and 6 have an animation; 3, for example, gives kNone.
int32_t ThiefVisualComp::DiamandActionOf(uint32_t amount) {
    switch (amount) {
        case 2:
            return THIEF_DIAMAND_2;
        case 4:
            return THIEF_DIAMAND_4;
        case 6:
            return THIEF_DIAMAND_6;
        default:
            return kNone;
    }
}

// Does nothing before OnCreate has made the node, or once the normal actor exists, so repeated
// calls do not add a second set of actors.
void ThiefVisualComp::Init() {
    if (mNode == nullptr || mActions[THIEF_ACTION_NORMAL] != nullptr) {
        return;
    }
    // The reward kind in the profile picks the actor file, and without a profile the plain thief
    // is used. Both files are asked for the same three action names.
    const GameData* data = ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
    const bool diamonds =
        data != nullptr && data->thiefParams[ThiefAIComp::PARAM_REWARD_KIND] == ThiefAIComp::kRewardDiamonds;
    const uint32_t file = SceneObjectParts::ActorFile(GameStrDef::THIEF_FILE_PATH,
                                                      diamonds ? GameStrDef::DIAMAND_THIEF_FILE_NAME
                                                               : GameStrDef::THIEF_FILE_NAME);
    for (int32_t i = 0; i < THIEF_ACTION_COUNT; ++i) {
        mActions[i] = SceneObjectParts::AddChildActor(mNode, file, THIEF_ACTORS[i], false);
    }
    const uint32_t effects = SceneObjectParts::EffectFile();
    for (int32_t i = 0; i < THIEF_DIAMAND_COUNT; ++i) {
        mDiamands[i] = SceneObjectParts::AddChildActor(mNode, effects, THIEF_DIAMAND_ACTORS[i], false);
    }
    mSprintActor =
        SceneObjectParts::AddChildActor(mNode, SceneObjectParts::EffectSubFile(), kSprintActor, false);
    // The body is taken from the normal actor, so this has to come after the actions are loaded.
    SceneObjectParts::BodyFromActor(mEntity, mActions[THIEF_ACTION_NORMAL]);
    // Forced, so that the loop starts whatever mCurAction holds at this point.
    PlayActionAnim(THIEF_ACTION_NORMAL, true, true);
}

// A reference node can exist without an actor behind it, so both are checked.
bool ThiefVisualComp::IsLoaded(const NP2DSActorRef* actor) {
    return actor != nullptr && actor->GetActor() != nullptr;
}

NP2DSActorRef* ThiefVisualComp::GetActionActor(int32_t action) const {
    return action >= 0 && action < THIEF_ACTION_COUNT ? mActions[action] : nullptr;
}

NP2DSActorRef* ThiefVisualComp::GetDiamandActor(int32_t action) const {
    return action >= 0 && action < THIEF_DIAMAND_COUNT ? mDiamands[action] : nullptr;
}

// A request for the current action is ignored unless forced, which keeps a running loop from
// starting over. If the wanted actor is not loaded, the current one keeps playing and mCurAction
// stays as it was.
void ThiefVisualComp::PlayActionAnim(int32_t action, bool loop, bool force) {
    NP2DSActorRef* actor = GetActionActor(action);
    if (!IsLoaded(actor) || (action == mCurAction && !force)) {
        return;
    }
    StopAnim(actor, true);
    PlayAnim(actor, loop);
    for (int32_t i = 0; i < THIEF_ACTION_COUNT; ++i) {
        if (i != action) {
            StopAnim(mActions[i], false);
        }
    }
    mCurAction = action;
}

// Unlike PlayActionAnim it has no check for the current action, so two rewards of the same amount
// in a row restart the animation.
void ThiefVisualComp::PlayGetDiamandAnim(int32_t action) {
    NP2DSActorRef* actor = GetDiamandActor(action);
    if (!IsLoaded(actor)) {
        return;
    }
    StopAnim(actor, true);
    PlayAnim(actor, false);
    for (int32_t i = 0; i < THIEF_DIAMAND_COUNT; ++i) {
        if (i != action) {
            StopAnim(mDiamands[i], false);
        }
    }
    mCurDiamandAction = action;
}

void ThiefVisualComp::PlaySprintAnim(bool on) {
    if (!IsLoaded(mSprintActor)) {
        return;
    }
    StopAnim(mSprintActor, on);
    if (on) {
        PlayAnim(mSprintActor, true);
    }
}

void ThiefVisualComp::OnEvent(Zudad::Event* event) {
    NuboVisualComponent::OnEvent(event);
    // The null payload has to be turned away here: it would compare equal to an action slot whose
    // actor was not made.
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY ||
        event->mId != EVENT_ANIMATION_PLAYED_OUT || event->mData == nullptr) {
        return;
    }
    if (event->mData == mActions[THIEF_ACTION_SPIT]) {
        // Needs no force, since mCurAction is still the spit when its own animation ends.
        PlayActionAnim(THIEF_ACTION_NORMAL, true, false);
    } else if (event->mData == mActions[THIEF_ACTION_CATCH]) {
        if (ThiefManager::self != nullptr) {
            ThiefManager::self->RecoverThief();
        }
    }
}

} // namespace HalvornGame
