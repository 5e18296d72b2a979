/*
 * Runs two things for the follower: the flight of a star and the announcement of a mood. The skill
 * icon's event stores the icon's centre and starts the flight clock; OnUpdate then feeds
 * StarFollowUpdate, which moves the star until the clock runs out and then hands the arrival event
 * to the Trainer's AI and visual. A follower-state event goes through SwitchState, which replays
 * the shine and posts the mood's hint. The hint texts sit in a map that is filled with default
 * texts on first use and overwritten by SetInfoStr. A positive mStarTimeLeft is what marks a star
 * as in flight.
 */
#include "TrainRetinueVisualComp.h"

#include <cmath>

#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "NPGUIControl.h"
#include "NPVector3.h"
#include "NuboVisualManager.h"
#include "PlayerAIComp.h"
#include "PlayerVisualComp.h"
#include "RetinueAIComp.h"
#include "RunEventPost.h"
#include "SceneMenuGUIComp.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "StrUtils.h"
#include "TransformComponent.h"

namespace HalvornGame {

namespace {

constexpr const char* kStarFile = "Trainer_Star.npAction";
constexpr const char* kStarName = "Star";
constexpr const char* kShineName = "shine";
// Where the star aims: the Trainer's chest, lower while it slides.
constexpr float kStarAimHeight = RunConst::HALF_ROLE_HEIGHT;
constexpr float kStarAimHeightSliding = RunConst::HALF_ROLE_HEIGHT * 0.5f;

// The default value is already the number to display, so it is rounded without passing through
// HintNumber.
struct MoodText {
    const char* key;
    float defaultValue;
};

// The moods' hint keys and the values of their texts before the Trainer sets its own.
const MoodText kMoodTexts[RETINUE_STATE_COUNT] = {
    {"TEXT_Holy_ScoreAddition", 20.0f},
    {"TEXT_Addition_Monster", 200.0f},
    {"TEXT_Addition_FlyScore", 400.0f},
    {"TEXT_Addition_Bonus", 15.0f},
};

// Adds one half and drops the fraction; a value out of range (a broken template) shows 0.
int32_t RoundHalfUp(float value) {
    // A cast from float to int32_t is undefined outside the target's range, hence the test before
    // it. The upper limit is stored as 2147483648.0f, the first value that no longer fits. Halves
    // go up: 2.5 gives 3 and -2.5 gives -2.
    const float rounded = value + 0.5f;
    if (!std::isfinite(rounded) || rounded >= 2147483647.0f || rounded <= -2147483648.0f) {
        return 0;
    }
    return static_cast<int32_t>(rounded);
}

// Guards the index into kMoodTexts and the cast of an event's number to RetinueState; the count
// itself is already out of range.
bool IsMood(int32_t state) {
    return state >= RETINUE_STATE_PLAY_SCORE && state < RETINUE_STATE_COUNT;
}

} // namespace

const Zudad::RTTI TrainRetinueVisualComp::TYPE{"TrainRetinueVisualComp", &RetinueVisualComp::TYPE};

// Every state gets its entry here, with its colour and an empty text, so later code can look
// entries up without inserting.
TrainRetinueVisualComp::TrainRetinueVisualComp() {
    const NPColor colours[RETINUE_STATE_COUNT] = {NPColor::Blue, NPColor::Red, NPColor::Yellow,
                                                  NPColor::Green};
    for (int32_t k = 0; k < RETINUE_STATE_COUNT; ++k) {
        mStates[static_cast<RetinueState>(k)] = TRStateData{colours[k], std::string()};
    }
}

void TrainRetinueVisualComp::MakeDefaultHintsFirst() const {
    if (mDefaultHintsMade) {
        return;
    }
    // The flag and the map are mutable so that the const GetStateData can trigger this.
    mDefaultHintsMade = true;
    for (int32_t k = 0; k < RETINUE_STATE_COUNT; ++k) {
        mStates[static_cast<RetinueState>(k)].hint = StrUtils::GetLocalizetionStringWithArgs(
            kMoodTexts[k].key, RoundHalfUp(kMoodTexts[k].defaultValue));
    }
}

TrainRetinueVisualComp::~TrainRetinueVisualComp() = default;

const Zudad::RTTI* TrainRetinueVisualComp::GetRTTI() const {
    return &TYPE;
}

// The copy starts fresh: hints, actors and a running flight are not carried over.
Zudad::Component* TrainRetinueVisualComp::Clone() const {
    return new TrainRetinueVisualComp();
}

void TrainRetinueVisualComp::OnCreate(Json::Value* description) {
    RetinueVisualComp::OnCreate(description);
    const std::string path = GameStrDef::RES_EFFECT_ACTOR_PARHSTR;
    mShine = SceneObjectParts::AddChildActor(mNode, SceneObjectParts::EffectFile(), kShineName, false);
    mStar = SceneObjectParts::AddChildActor(mNode, SceneObjectParts::ActorFile(path, kStarFile), kStarName,
                                            false);
}

// Turns a template value into the number shown. A play score of 1.2 gives 20, a monster value of
// 1.0 gives 200, a fly star value of 3.0 gives 400 and a bonus of 14 gives 15, the same figures as
// the default texts.
int32_t TrainRetinueVisualComp::HintNumber(RetinueState state, float value) {
    switch (state) {
        case RETINUE_STATE_PLAY_SCORE:
            return RoundHalfUp((value - 1.0f) * 100.0f);
        case RETINUE_STATE_MONSTER:
        case RETINUE_STATE_FLY_STAR:
            return RoundHalfUp((value + 1.0f) * 100.0f);
        case RETINUE_STATE_BONUS:
            return RoundHalfUp(value + 1.0f);
        default:
            return 0;
    }
}

std::string TrainRetinueVisualComp::FormatHint(RetinueState state, float value) {
    if (!IsMood(state)) {
        return std::string();
    }
    return StrUtils::GetLocalizetionStringWithArgs(kMoodTexts[state].key, HintNumber(state, value));
}

void TrainRetinueVisualComp::SetInfoStr(RetinueState state, float value) {
    // The defaults must exist before the new text is stored; made later, they would overwrite it.
    MakeDefaultHintsFirst();
    auto found = mStates.find(state);
    if (found != mStates.end()) {
        found->second.hint = FormatHint(state, value);
    }
}

const TRStateData* TrainRetinueVisualComp::GetStateData(RetinueState state) const {
    MakeDefaultHintsFirst();
    auto found = mStates.find(state);
    // The pointer leads into the map, so a later SetInfoStr changes the text behind it.
    return found != mStates.end() ? &found->second : nullptr;
}

void TrainRetinueVisualComp::SwitchState(RetinueState state) {
    const TRStateData* data = GetStateData(state);
    if (data == nullptr) {
        return;
    }
    // Stopped first, so that a shine left from the previous mood does not run on into this one.
    StopAnim(mShine, false);
    PlayAnim(mShine, false);
    HintData hint;
    hint.icon = kHintType;
    hint.text = data->hint;
    hint.duration = kHintSeconds;
    hint.portrait = 1;
    // The hint is a local, so its address is good only for the duration of this call.
    PostToGUIManager(EVENT_CATEGORY_MENU, kEventHint, &hint);
}

void TrainRetinueVisualComp::OnEvent(Zudad::Event* event) {
    RetinueVisualComp::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    switch (event->mId) {
        case EVENT_ANIMATION_PLAYED_OUT:
            // The null test matters: without it an event with no payload would match a shine that
            // was never made.
            if (event->mData != nullptr && event->mData == mShine) {
                StopAnim(mShine, false);
            }
            break;
        case kEventSkillIconReady: {
            const auto* icon = static_cast<const NPGUIControl*>(event->mData);
            if (icon == nullptr) {
                break;
            }
            const NPVector2& at = icon->GetRenderRealPTAbs();
            const NPVector2& size = icon->GetRenderScaledSZ();
            // The centre of the icon on screen: one at (100, 40) with size (60, 60) gives (130,
            // 70). The camera is added later, during the flight.
            mStarStart = {at.x + 0.5f * size.x, at.y + 0.5f * size.y};
            mStarTimeLeft = kStarFlightTime;
            StopAnim(mStar, false);
            PlayAnim(mStar, true);
            // A step of zero seconds puts the star on the icon at once instead of at the next
            // update. The clock has to be set before this, or the call returns early.
            StarFollowUpdate(0.0f);
            break;
        }
        case EVENT_FOLLOWER_STATE:
            if (event->mData != nullptr) {
                const int32_t state = *static_cast<const int32_t*>(event->mData);
                if (IsMood(state)) {
                    SwitchState(static_cast<RetinueState>(state));
                }
            }
            break;
        default:
            break;
    }
}

void TrainRetinueVisualComp::OnUpdate(float dt) {
    RetinueVisualComp::OnUpdate(dt);
    StarFollowUpdate(dt);
}

Zudad::Entity* TrainRetinueVisualComp::Trainer() const {
    const auto* ai = mEntity != nullptr ? mEntity->GetComponent<RetinueAIComp>(Zudad::kFamilyAI) : nullptr;
    return ai != nullptr ? ai->GetFollowTarget() : nullptr;
}

// Both ends of the path are worked out again on every call, so the star keeps up with a moving
// camera and a moving Trainer.
void TrainRetinueVisualComp::StarFollowUpdate(float dt) {
    if (mStarTimeLeft <= 0.0f) {
        return;
    }
    Zudad::Entity* trainer = Trainer();
    const Zudad::Vec2D<float> view = NuboVisualManager::self != nullptr
                                         ? NuboVisualManager::self->GetCameraOffset()
                                         : Zudad::Vec2D<float>{};
    // The icon's place is in screen coordinates; adding the camera offset brings it into the space
    // of the entities' positions.
    const Zudad::Vec2D<float> start{mStarStart.x + view.x, mStarStart.y + view.y};
    const float s = SceneObjectRules::GlobalScale();
    const auto* look = SceneObjectParts::VisualOf<PlayerVisualComp>(trainer);
    const bool sliding = look != nullptr && look->GetCurrentAction() == PLAY_ACTION_SKATEBOARDRUN;
    // Without a Trainer the end falls back to the start, shifted by the aim height below.
    Zudad::Vec2D<float> end = trainer != nullptr ? SceneObjectParts::Position(trainer) : start;
    end.y -= s * (sliding ? kStarAimHeightSliding : kStarAimHeight);

    mStarTimeLeft -= dt;
    bool arrived = false;
    if (mStarTimeLeft <= 0.0f) {
        // Pinned to zero so that t is exactly 1 on the last step, however long the frame was.
        mStarTimeLeft = 0.0f;
        StopAnim(mStar, false);
        arrived = true;
    }
    // The share of the flight that is done: with 0.2 of 0.5 seconds left, t is 0.6.
    const float t = (kStarFlightTime - mStarTimeLeft) / kStarFlightTime;
    const Zudad::Vec2D<float> at{start.x + t * (end.x - start.x), start.y + t * (end.y - start.y)};
    // The star hangs under the follower's node, which the entity's transform places and scales.
    const Zudad::Vec2D<float> node = SceneObjectParts::Position(mEntity);
    const auto* transform = mEntity != nullptr
                                ? mEntity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
                                : nullptr;
    const Zudad::Vec2D<float> scale =
        transform != nullptr ? transform->GetLocalTransform().scale : Zudad::Vec2D<float>{1.0f, 1.0f};
    if (mStar != nullptr) {
        // Undoes the node's position and scale: for a node at (200, 300) with scale 2, a star at
        // (260, 280) gets the local place (30, -10). A zero scale skips the division.
        mStar->SetLocalTrans(NPVector3(scale.x != 0.0f ? (at.x - node.x) / scale.x : at.x - node.x,
                                       scale.y != 0.0f ? (at.y - node.y) / scale.y : at.y - node.y, 0.0f));
    }
    // Sent last, when the clock already reads zero, so a handler sees the flight as finished. The
    // AI is told before the visual; without a Trainer the arrival is dropped.
    if (arrived && trainer != nullptr) {
        Zudad::Event event(EVENT_CATEGORY_RUN_CONTROL, kEventStarArrived);
        if (auto* ai = trainer->GetComponent<PlayerAIComp>(Zudad::kFamilyAI)) {
            ai->OnEvent(&event);
        }
        if (auto* visual = trainer->GetComponent<PlayerVisualComp>(kFamilyNuboVisual)) {
            visual->OnEvent(&event);
        }
    }
}

// Cancels the flight without sending the arrival event.
bool TrainRetinueVisualComp::StopStarFollow() {
    if (mStarTimeLeft <= 0.0f) {
        return false;
    }
    mStarTimeLeft = 0.0f;
    StopAnim(mStar, false);
    return true;
}

} // namespace HalvornGame
