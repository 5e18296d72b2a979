/*
 * Covers the screen with one fade, posts a pending event at the turn, then uncovers it with a
 * second fade. OnEvent hands a trigger to StartFadeIn, and the end of each fade comes back through
 * OnEvent to OnPlayedOut, which moves mState on. OnUpdate checks both actors so that those ends
 * get reported, and moves the entity with the camera while a fade runs. OnCreate leaves the root
 * without fades, so SetIsBonusMask has to follow it before the mask can show anything.
 */
#include "SceneMaskVisualComp.h"

#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "NP2DSActorRef.h"
#include "NP2DSTransRef.h"
#include "NPRender.h"
#include "NPVector3.h"
#include "NuboVisualManager.h"
#include "RunEventPost.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "SurroundEffectDefs.h"
#include "TransformComponent.h"

namespace HalvornGame {

const Zudad::RTTI SceneMaskVisualComp::TYPE("SceneMaskVisualComp", &NuboVisualComponent::TYPE);

SceneMaskVisualComp::SceneMaskVisualComp() = default;

// The fade actors go with the root node, which the base deletes.
SceneMaskVisualComp::~SceneMaskVisualComp() = default;

const Zudad::RTTI* SceneMaskVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* SceneMaskVisualComp::Clone() const {
    return new SceneMaskVisualComp();
}

void SceneMaskVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    mMaskFileID = SceneObjectParts::TemplateActorFile(description);
    mSubLayer = kMaskSubLayer;
    ReleaseNode();
    mNode = new NP2DSTransRef(nullptr);
    // The old fades belonged to the released root. Left set, these pointers would be removed and
    // deleted again by SetIsBonusMask.
    mFadeIn = nullptr;
    mFadeOut = nullptr;
    mState = MASK_IDLE;
    mPendingEvent = 0;
}

void SceneMaskVisualComp::SetIsBonusMask(bool bonus) {
    // The kind is kept even without a root, but no fades are made then, so the call has to be
    // repeated after OnCreate.
    mIsBonus = bonus;
    if (mNode == nullptr) {
        return;
    }
    // Both fades are stopped while their actors still exist, since the loop below deletes them.
    Reset();
    for (NP2DSActorRef** actor : {&mFadeIn, &mFadeOut}) {
        if (*actor != nullptr) {
            mNode->RemoveChild(*actor);
            // Tracking is keyed by the actor's address, so the entry goes before the delete; a new
            // actor at the same address could otherwise pass for a tracked one.
            mTrackedAnims.erase(*actor);
            delete *actor;
            *actor = nullptr;
        }
    }
    mFadeIn =
        SceneObjectParts::AddChildActor(mNode, mMaskFileID, bonus ? "Bonus_Fade_in" : "Hole_Fade_in", false);
    mFadeOut = SceneObjectParts::AddChildActor(mNode, mMaskFileID, bonus ? "Bonus_Fade_out" : "Hole_Fade_out",
                                               false);
    for (NP2DSActorRef* actor : {mFadeIn, mFadeOut}) {
        if (actor != nullptr) {
            actor->SetLocalTrans(NPVector3(kActorX, 0.0f, 0.0f));
            actor->SetLocalScale(NPVector3(kActorScale, kActorScale, 1.0f));
        }
    }
}

void SceneMaskVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    Reset();
}

void SceneMaskVisualComp::Reset() {
    // The pending event is left as it is: OnPlayedOut ignores it while idle, and StartFadeIn
    // overwrites it before the next fade.
    mState = MASK_IDLE;
    StopAnim(mFadeIn, false);
    StopAnim(mFadeOut, false);
}

void SceneMaskVisualComp::StartFadeIn(uint16_t pending) {
    // A second trigger during the fade-in only swaps the event: with 341 pending and 342 arriving,
    // 342 alone is posted once the screen is covered.
    mPendingEvent = pending;
    if (mState == MASK_IDLE) {
        PlayAnim(mFadeIn, false);
        mState = MASK_FADING_IN;
        // Without a fade to play (content missing) nothing would ever end it: the world swap
        // must not wait for it.
        if (!IsTracked(mFadeIn)) {
            OnPlayedOut();
        }
    }
}

void SceneMaskVisualComp::PostSpeedLines() {
    const float w =
        NPRender::sInstance != nullptr ? static_cast<float>(NPRender::sInstance->GetResolutionW()) : 0.0f;
    const float h =
        NPRender::sInstance != nullptr ? static_cast<float>(NPRender::sInstance->GetResolutionH()) : 0.0f;
    // The effect is centred on the screen: a 1280 by 720 view gives (640, 360), and without a
    // renderer the centre falls to (0, 0).
    SurroundEffectReqData req{SURROUND_EFFECT_SPEED_LINE, w * 0.5f, h * 0.5f, true, true};
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventSurroundEffect, &req);
}

void SceneMaskVisualComp::OnPlayedOut() {
    if (mState == MASK_FADING_IN) {
        // The screen is covered: the spawner may swap the world now.
        PostToEntityManager(EVENT_CATEGORY_ENTITY, mPendingEvent);
        StopAnim(mFadeIn, false);
        PlayAnim(mFadeOut, false);
        mState = MASK_FADING_OUT;
        // The state is already MASK_FADING_OUT here, so this nested call takes the other branch,
        // ends at idle and goes no deeper.
        if (!IsTracked(mFadeOut)) {
            OnPlayedOut();
        }
    } else if (mState == MASK_FADING_OUT) {
        StopAnim(mFadeOut, false);
        mState = MASK_IDLE;
        // The reveal is reported only after the way in; the fade that follows kEventBonusEnd
        // finishes silently.
        if (mIsBonus && mPendingEvent == kEventBonusStart) {
            PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventBonusRevealed);
        }
    }
}

void SceneMaskVisualComp::OnEvent(Zudad::Event* event) {
    NuboVisualComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case kEventFeverBegins:
            // A bonus mask and a black-hole mask can both receive these events, so each trigger
            // first checks the kind.
            if (mIsBonus) {
                StartFadeIn(kEventBonusStart);
                PostSpeedLines();
            }
            break;
        case kEventBonusEndComing:
            if (mIsBonus) {
                StartFadeIn(kEventBonusEnd);
            }
            break;
        case kEventBlackHoleEntered:
            if (!mIsBonus) {
                StartFadeIn(kEventBlackHoleStart);
                PostSpeedLines();
            }
            break;
        case kEventBlackHoleEndComing:
            if (!mIsBonus) {
                StartFadeIn(kEventBlackHoleEnd);
            }
            break;
        case EVENT_RUN_RETRIED:
            // A retry during the fade-in drops the sequence before its pending event is posted.
            Reset();
            break;
        case EVENT_ANIMATION_PLAYED_OUT:
            // Only the fades report here; another actor's end would not mean the screen is covered.
            if (event->mData != nullptr && (event->mData == mFadeIn || event->mData == mFadeOut)) {
                OnPlayedOut();
            }
            break;
        default:
            break;
    }
}

void SceneMaskVisualComp::OnUpdate(float dt) {
    NuboVisualComponent::OnUpdate(dt);
    // The root is a plain transform node, so the base does not watch its children.
    if (mFadeIn != nullptr) {
        CheckAnimEvents(mFadeIn);
    }
    if (mFadeOut != nullptr) {
        CheckAnimEvents(mFadeOut);
    }
    if (mState == MASK_IDLE || mEntity == nullptr || NuboVisualManager::self == nullptr) {
        return;
    }
    auto* transform = mEntity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform);
    if (transform != nullptr) {
        // The offset is read again on each update, so the mask stays on the view even when the
        // camera jumps between the two fades.
        transform->SetPosition(NuboVisualManager::self->GetCameraOffset());
    }
}

} // namespace HalvornGame
