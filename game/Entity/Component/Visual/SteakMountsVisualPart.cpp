/*
 * Makes a ribbon trail, hangs it on the player's node and shifts it between two offsets as the
 * action changes. InitSteakPosVal has to come before InitSteakParams, which places the new trail
 * at the normal offset stored by then; InitVisualRes attaches it afterwards. Scene events then
 * hide, clear or retire the trail.
 */
#include "SteakMountsVisualPart.h"

#include "Event.h"
#include "GameConfig.h"
#include "MotionStreak.h"
#include "NP2DSTransRef.h"
#include "PlayerVisualComp.h"

namespace HalvornGame {

SteakMountsVisualPart::~SteakMountsVisualPart() {
    // Once attached the runner's node owns the trail; a trail never attached is still ours.
    if (!mSteakAttached) {
        delete mSteak;
    }
}

void SteakMountsVisualPart::InitSteakParams(float fadeSpeed, uint32_t points, float halfWidth, float segment,
                                            uint32_t texture) {
    // A second call keeps the first trail and ignores the new values.
    if (mSteak != nullptr) {
        return;
    }
    mSteak = new MotionStreak(fadeSpeed, points, halfWidth, segment);
    mSteak->mTextureID = static_cast<int32_t>(texture);
    mSteak->mWidthByAlpha = true;
    mSteak->mTextureAlong = true;
    PlaceSteak(mNormalOffset);
}

// Only stores the offsets; an existing trail moves at the next PlayActionAnim. With a speed scale
// of 1.5 an x of -40 is stored as -60; without a config the values are kept as given.
void SteakMountsVisualPart::InitSteakPosVal(const NPVector3& normal, const NPVector3& slide) {
    const float ratio = GameConfig::self != nullptr ? GameConfig::self->GetSpeedScale() : 1.0f;
    mNormalOffset = NPVector3(normal.x * ratio, normal.y * ratio, normal.z * ratio);
    mSlideOffset = NPVector3(slide.x * ratio, slide.y * ratio, slide.z * ratio);
}

void SteakMountsVisualPart::PlaceSteak(const NPVector3& offset) {
    if (mSteak == nullptr) {
        return;
    }
    NPTransform& local = mSteak->GetLocalTransform();
    const NPVector3 now = local.GetTranslation();
    if (now.x != offset.x || now.y != offset.y || now.z != offset.z) {
        local.SetTranslation(offset);
    }
}

void SteakMountsVisualPart::InitVisualRes() {
    PlayerVisualComp* owner = GetOwner();
    // If the owner or its node is not there yet, nothing is marked and a later call can still
    // attach the trail. Once attached, further calls skip this block, so the trail is never added
    // twice.
    if (mSteak != nullptr && owner != nullptr && owner->GetNode() != nullptr && !mSteakAttached) {
        owner->GetNode()->AddChild(mSteak);
        mSteakAttached = true;
        mSteak->SetVisible(true);
        mSteakEnabled = true;
    }
    MountsVisualPart::InitVisualRes();
}

void SteakMountsVisualPart::PlayActionAnim(PlayAction action, bool loop, bool force) {
    MountsVisualPart::PlayActionAnim(action, loop, force);
    PlaceSteak(action == PLAY_ACTION_SKATEBOARDRUN ? mSlideOffset : mNormalOffset);
}

void SteakMountsVisualPart::StopSprintEffect(SprintType type) {
    (void)type;
    if (mSteak != nullptr) {
        mSteak->Clear();
    }
}

void SteakMountsVisualPart::OnEvent(Zudad::Event* event) {
    if (event == nullptr || mSteak == nullptr) {
        return;
    }
    switch (event->mId) {
        case kEventTransitionStarts:
            if (mSteakEnabled) {
                mSteak->SetVisible(false);
            }
            break;
        case kEventTransitionEnds:
            if (mSteakEnabled) {
                // Cleared before it is shown, so that points from before the transition are not
                // drawn.
                mSteak->Clear();
                mSteak->SetVisible(true);
            }
            break;
        case kEventEffectsOff:
            mSteak->SetVisible(false);
            mSteak->Clear();
            // With this off, the end of a later transition no longer brings the trail back.
            mSteakEnabled = false;
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
