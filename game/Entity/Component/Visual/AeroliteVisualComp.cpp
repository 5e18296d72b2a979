/*
 * Switches an aerolite between its warning marker, its falling meteor and nothing, and plays the
 * smash on request. OnCreate builds the actors under one node; SwitchState then stops what does
 * not belong to the new state and remembers it in mState. The smash goes round SwitchState:
 * ReqShowBreak starts it and OnEvent hides the component once it has played out.
 */
#include "AeroliteVisualComp.h"

#include "AeroliteAIComp.h"
#include "ComponentSettings.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "NP2DSActorRef.h"
#include "SceneObjectParts.h"

namespace HalvornGame {

const Zudad::RTTI AeroliteVisualComp::TYPE{"AeroliteVisualComp", &NuboVisualComponent::TYPE};

AeroliteVisualComp::AeroliteVisualComp() = default;

AeroliteVisualComp::~AeroliteVisualComp() = default;

const Zudad::RTTI* AeroliteVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* AeroliteVisualComp::Clone() const {
    return new AeroliteVisualComp();
}

void AeroliteVisualComp::OnCreate(Json::Value* description) {
    int32_t layer = mSubLayer;
    Zudad::ComponentSettings::ParseInts(Zudad::ComponentSettings::JsonText(description, "Layer"), &layer, 1);
    mSubLayer = layer;
    mSpriteFileID = kNoFile;
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    const uint32_t sub = SceneObjectParts::EffectSubFile();
    const uint32_t effect = SceneObjectParts::EffectFile();
    // Without a GameConfig the full meteor is built as well.
    if (GameConfig::self == nullptr || GameConfig::self->IsVisualEffect()) {
        mFallingActor = SceneObjectParts::AddChildActor(mNode, sub, "metor", false);
    }
    // The light meteor is built in either case, because SwitchState takes the body and the
    // bounding from it even when the full one is played.
    mLowFallingActor = SceneObjectParts::AddChildActor(mNode, sub, "metor_low", false);
    mWarningActor = SceneObjectParts::AddChildActor(mNode, effect, "meteo_Warning", false);
    mBreakActor = SceneObjectParts::AddChildActor(mNode, effect, "metor_break", false);
}

// The smash is left out; OnRemove stops it separately.
void AeroliteVisualComp::StopAll() {
    StopAnim(mWarningActor, false);
    StopAnim(mFallingActor, false);
    StopAnim(mLowFallingActor, false);
}

void AeroliteVisualComp::SwitchState(int32_t state) {
    // A repeated state must not restart the running animation.
    if (state == mState) {
        return;
    }
    if (state == AEROLITE_FALLING) {
        SetVisible(true);
        StopAnim(mWarningActor, false);
        PlayAnim(mFallingActor != nullptr ? mFallingActor : mLowFallingActor, true);
        SceneObjectParts::BodyFromActor(mEntity, mLowFallingActor);
        if (mLowFallingActor != nullptr) {
            const NPRect local = mLowFallingActor->GetLocalBounding();
            mBounding =
                Zudad::ORect<float>(static_cast<float>(local.left), static_cast<float>(local.top),
                                    static_cast<float>(local.right), static_cast<float>(local.bottom));
        }
    } else if (state == AEROLITE_WARNING) {
        SetVisible(true);
        StopAnim(mFallingActor, false);
        StopAnim(mLowFallingActor, false);
        PlayAnim(mWarningActor, true);
    } else {
        StopAll();
        SetVisible(false);
    }
    mState = state;
}

void AeroliteVisualComp::ReqShowBreak() {
    StopAll();
    PlayAnim(mBreakActor, false);
    // The state is set directly, as SwitchState would hide the component and the smash with it. A
    // later switch to the finished state then returns early and leaves the smash playing.
    mState = AEROLITE_FINISHED;
}

void AeroliteVisualComp::OnEvent(Zudad::Event* event) {
    NuboVisualComponent::OnEvent(event);
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY &&
        event->mId == EVENT_ANIMATION_PLAYED_OUT && event->mData != nullptr && event->mData == mBreakActor) {
        StopAnim(mBreakActor, false);
        SetVisible(false);
    }
}

void AeroliteVisualComp::OnRemove(bool destroy) {
    NuboVisualComponent::OnRemove(destroy);
    if (!destroy) {
        // Leaves the falling or warning state, so that the next life's switch to it is not ignored
        // as a repeat.
        SwitchState(AEROLITE_FINISHED);
        // The smash may still be playing when the aerolite goes back to its pool.
        StopAnim(mBreakActor, false);
    }
}

} // namespace HalvornGame
