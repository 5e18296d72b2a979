/*
 * Lays one looping actor on the ground below the runner, pet or thief and sizes it by the owner's
 * height. Init, called after OnCreate, picks the animation and the course streamer that reports
 * the ground. Each update then asks for the ground, reads the owner's position from its manager
 * and sets the node's translation and scale. Runner events swap the animation between foot and
 * mount along the way.
 */
#include "ShadowVisualComp.h"

#include <string>

#include "ActorAssistant.h"
#include "Component.h"
#include "Entity.h"
#include "Event.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "NPVector3.h"
#include "PetManager.h"
#include "PlayerManager.h"
#include "SceneSpawnAIComp.h"
#include "ThiefManager.h"

namespace HalvornGame {

namespace {

// Events of the runner's form: on foot, and on or off a mount.
constexpr int32_t kEventRunnerOnFoot = 129;
constexpr int32_t kEventRunnerMount = 130;
// An owner this far below the reported ground has fallen past it: no shadow.
constexpr float kLowestOwner = -25.0f;
// The shadow loses this share of its size per pixel of the owner's height.
constexpr float kShrinkPerPixel = 0.0015f;
// Where the runner is taken to be outside a run: off the screen's left edge.
constexpr float kNoRunnerX = -100.0f;

const char* AnimationOf(int32_t type) {
    switch (type) {
        case SHADOW_PLAYER:
            return GameStrDef::SHADOWEFFECT_ACTION_PLAYER;
        case SHADOW_MOUNT:
            return GameStrDef::SHADOWEFFECT_ACTION_MOUNT;
        case SHADOW_PET:
            return GameStrDef::SHADOWEFFECT_ACTION_PET;
        case SHADOW_THIEF:
            return GameStrDef::SHADOWEFFECT_ACTION_THIEF;
        default:
            return "";
    }
}

} // namespace

const Zudad::RTTI ShadowVisualComp::TYPE{"ShadowVisualComp", &NuboVisualComponent::TYPE};

ShadowVisualComp::ShadowVisualComp() = default;

ShadowVisualComp::~ShadowVisualComp() = default;

const Zudad::RTTI* ShadowVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ShadowVisualComp::Clone() const {
    return new ShadowVisualComp();
}

void ShadowVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    // SwitchType supplies the actor's file and animation, so the component keeps no file of its
    // own.
    mSpriteFileID = kNoFile;
    ReleaseNode();
    mNode = new NP2DSActorRef(nullptr);
    SetVisible(false);
}

void ShadowVisualComp::Init(int32_t type, Zudad::Entity* spawner) {
    SwitchType(type);
    // The streamer is not owned, so Init has to run again with the new spawner once the old one is
    // gone.
    Zudad::Component* ai = spawner != nullptr ? spawner->GetComponent(Zudad::kFamilyAI) : nullptr;
    mCourseStreamer = Zudad::Component::Cast<SceneSpawnAIComp>(ai);
}

void ShadowVisualComp::SwitchType(int32_t type) {
    // Repeated events for the same form stop here, which keeps the looping animation from starting
    // over.
    if (type == mShadowType) {
        return;
    }
    // The type is stored even when there is no actor node, and a later call with the same type
    // returns early, so the node has to exist first.
    mShadowType = type;
    auto* actor = dynamic_cast<NP2DSActorRef*>(mNode);
    if (actor == nullptr) {
        return;
    }
    ActorAssistant::SetActorRef(actor, GameStrDef::RES_EFFECT_ACTOR_PARHSTR,
                                GameStrDef::RES_EFFECT_ACTOR_FILESTR, AnimationOf(type));
    PlayAnim(actor, true);
}

void ShadowVisualComp::OnEvent(Zudad::Event* event) {
    NuboVisualComponent::OnEvent(event);
    // Pet and thief shadows keep their type for good, whatever the runner does.
    if (event == nullptr || mShadowType == SHADOW_PET || mShadowType == SHADOW_THIEF) {
        return;
    }
    // A mount event with a zero payload changes nothing here; the return to the foot shadow comes
    // with kEventRunnerOnFoot.
    if (event->mId == kEventRunnerOnFoot) {
        SwitchType(SHADOW_PLAYER);
    } else if (event->mId == kEventRunnerMount && event->mData != nullptr &&
               *static_cast<const int32_t*>(event->mData) != 0) {
        SwitchType(SHADOW_MOUNT);
    }
}

void ShadowVisualComp::OnUpdate(float dt) {
    NuboVisualComponent::OnUpdate(dt);
    if (mShadowType != SHADOW_NONE) {
        UpdateCurShadow();
    }
}

void ShadowVisualComp::UpdateCurShadow() {
    // Without a course streamer no ground is known: the shadow stays as it is (hidden).
    if (mCourseStreamer == nullptr || mNode == nullptr) {
        return;
    }
    // The query works on a copy, so mGroundHeight keeps the last known ground when none is
    // reported.
    float ground = mGroundHeight;
    bool hasGround = false;
    switch (mShadowType) {
        case SHADOW_PET:
            hasGround = mCourseStreamer->GetPetBottomGroundPos(ground);
            break;
        case SHADOW_THIEF:
            hasGround = mCourseStreamer->GetThiefBottonGroundPos(ground);
            break;
        default:
            hasGround = mCourseStreamer->GetPlayerBottomGroundPos(ground);
            break;
    }
    // This has to come before UpdateShadowScale, which may hide the shadow again for an owner that
    // has fallen too far.
    SetVisible(hasGround);
    if (!hasGround) {
        return;
    }
    // UpdateShadowScale measures the height from this field, so it is stored first.
    mGroundHeight = ground;
    Zudad::Vec2D<float> owner;
    float scale = 1.0f;
    GetOwnerPlacement(owner, scale);
    // The shadow takes only x from its owner; y is the ground, so a jump changes its size but not
    // its place.
    mNode->GetLocalTransform().SetTranslation(NPVector3(owner.x, mGroundHeight, 0.0f));
    UpdateShadowScale(owner, scale);
}

void ShadowVisualComp::GetOwnerPlacement(Zudad::Vec2D<float>& pos, float& scale) const {
    scale = 1.0f;
    switch (mShadowType) {
        case SHADOW_PET:
            pos = PetManager::self != nullptr ? PetManager::self->GetPetPostion() : Zudad::Vec2D<float>();
            break;
        case SHADOW_THIEF:
            pos = ThiefManager::self != nullptr ? ThiefManager::self->getThiefPos() : Zudad::Vec2D<float>();
            break;
        // Runner and mount share this case, and only they pass on a scale; the pet and the thief
        // keep 1.
        default:
            if (PlayerManager::self != nullptr) {
                pos = PlayerManager::self->GetCurPos();
                scale = PlayerManager::self->GetCurScale().x;
            } else {
                pos = Zudad::Vec2D<float>(kNoRunnerX, 0.0f);
            }
            break;
    }
}

void ShadowVisualComp::UpdateShadowScale(const Zudad::Vec2D<float>& ownerPos, float scale) {
    if (mNode == nullptr) {
        return;
    }
    // y grows downwards: h is the owner's height above the ground.
    float height = mGroundHeight - ownerPos.y;
    // With the ground at 400, an owner at y 430 has height -30 and loses its shadow, while one at
    // 410 has height -10 and is treated as standing on the ground.
    if (height < kLowestOwner) {
        SetVisible(false);
        return;
    }
    if (height < 0.0f) {
        height = 0.0f;
    }
    // With the ground at 400 and the owner at y 200, the height is 200 and the factor 1 - 0.0015 *
    // 200 = 0.7. An owner scale of 1.2 then gives a shadow scale of 0.84 by 0.7, as the owner's
    // scale widens x only.
    const float factor = 1.0f - kShrinkPerPixel * height;
    mNode->GetLocalTransform().SetScale(NPVector3(scale * factor, factor, 1.0f));
}

} // namespace HalvornGame
