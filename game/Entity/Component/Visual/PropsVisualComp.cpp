/*
 * Shows a power-up item as a frame picture and, when visual effects are on, plays a flash over it
 * at pick-up. OnCreate builds both as children of one root node, SetPropsType picks the picture,
 * and OnBeCatched swaps the picture for the flash. The end of the animation stops the flash, and
 * OnRemove restores the look for the next use. OnCreate has to come first, since it sets the
 * sprite file and the frame that SetPropsType works on.
 */
#include "PropsVisualComp.h"

#include "ActorAssistant.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NP2DSTransRef.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI PropsVisualComp::TYPE("PropsVisualComp", &NuboVisualComponent::TYPE);

namespace {

// Where the flash sits over the item, in sprite pixels.
constexpr float kEffectX = 40.0f;
constexpr float kEffectY = 40.0f;

bool EffectsOn() {
    return GameConfig::self == nullptr || GameConfig::self->IsVisualEffect();
}

} // namespace

PropsVisualComp::PropsVisualComp() = default;

const Zudad::RTTI* PropsVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PropsVisualComp::Clone() const {
    return new PropsVisualComp();
}

const char* PropsVisualComp::SGetPropsFrameName(int32_t type) {
    static const char* const kNames[] = {
        GameStrDef::PROP_INVICIBLE,   GameStrDef::PROP_MAGNET,    GameStrDef::PROP_FLY,
        GameStrDef::PROP_CLOUDLADDER, GameStrDef::PROP_CHANGEOLD, GameStrDef::PROP_BIGFLY,
        GameStrDef::PROP_SHELL,
    };
    // Types 0 to 6 index the seven names: 2 gives PROP_FLY, while -1 or 7 falls back to
    // PROP_MAGNET. A new type needs a name, a higher bound here and a longer loop in OnCreate.
    return type >= 0 && type <= 6 ? kNames[type] : GameStrDef::PROP_MAGNET;
}

void PropsVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    mSpriteFileID = SceneObjectParts::FrameFile(SceneObjectRules::ReadText(description, "ResPath"),
                                                SceneObjectRules::ReadText(description, "ResFile"));
    ReleaseNode();
    mNode = new NP2DSTransRef(nullptr);
    mItemFrame = new NP2DSFrameRef(nullptr);
    // A pooled item shows one kind after another: room for the largest picture now.
    for (int32_t type = 0; type <= 6; ++type) {
        ActorAssistant::ReserveFrameRef(mItemFrame, mSpriteFileID, SGetPropsFrameName(type));
    }
    mNode->AddChild(mItemFrame);
    // Stays null when effects are off. The setting is read only here, so a later change counts
    // from the next OnCreate, and the other methods test the pointer instead.
    mEffect = nullptr;
    if (EffectsOn()) {
        mEffect =
            SceneObjectParts::AddChildActor(mNode, SceneObjectParts::EffectFile(), kEffectAction, false);
        if (mEffect != nullptr) {
            mEffect->SetLocalTrans(NPVector3(kEffectX, kEffectY, 0.0f));
        }
    }
}

void PropsVisualComp::SetPropsType(int32_t type) {
    SceneObjectRules::ShowFrame(mItemFrame, mSpriteFileID, SGetPropsFrameName(type));
    // The frame must be shown first, because the body is taken from the picture that mItemFrame
    // now holds.
    mBounding = SceneObjectParts::BodyFromFrame(mEntity, mItemFrame);
}

void PropsVisualComp::OnBeCatched() {
    if (mItemFrame != nullptr) {
        // Hides the frame and not the root node, so that the flash, its sibling under that root,
        // can still show.
        mItemFrame->SetVisible(false);
    }
    if (mEffect != nullptr) {
        PlayAnim(mEffect, false);
    }
}

void PropsVisualComp::OnEvent(Zudad::Event* event) {
    NuboVisualComponent::OnEvent(event);
    if (mEffect != nullptr && event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY &&
        event->mId == EVENT_ANIMATION_PLAYED_OUT) {
        StopAnim(mEffect, false);
    }
}

void PropsVisualComp::OnRemove(bool destroy) {
    NuboVisualComponent::OnRemove(destroy);
    if (mItemFrame != nullptr) {
        // Undoes OnBeCatched, even when the item is removed halfway through the flash, so a reused
        // item does not start out hidden.
        mItemFrame->SetVisible(true);
    }
    if (mEffect != nullptr) {
        StopAnim(mEffect, false);
    }
}

} // namespace HalvornGame
