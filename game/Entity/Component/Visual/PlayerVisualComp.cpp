/*
 * Builds and drives what the player sees of the runner. InitVisualRes must come first: it loads
 * the actors under the root node, sizes the shell and hands the collision rectangles to the
 * physics. After that, the play and stop methods mostly show, hide, tint or re-place what was
 * loaded. OnUpdate counts down the growth, flashing, blinking and shake timers. HandleRunnerEvent
 * continues one-shot animations when they have played out, for instance from the appearing shell
 * to the looping one. Actions, sprints, colours, outline and events are passed on to the mount's
 * visual part when there is one.
 */
#include "PlayerVisualComp.h"

#include <algorithm>

#include "ActorAssistant.h"
#include "ComponentSettings.h"
#include "ConfigAssistant.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "MotionStreak.h"
#include "MountsModel.h"
#include "MountsVisualPart.h"
#include "NP2DSActor.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSLayer.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPFileNameHelper.h"
#include "NuboVisualManager.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "PlayerModel.h"
#include "PlayerPhyComp.h"
#include "TouchNode.h"
#include "TransformComponent.h"
#include "r3aLog.h"

namespace HalvornGame {

const Zudad::RTTI PlayerVisualComp::TYPE("PlayerVisualComp", &NuboVisualComponent::TYPE);

const NPColor PlayerVisualComp::kOutlineColour{46.0f / 255.0f, 57.0f / 255.0f, 124.0f / 255.0f, 1.0f};
const NPColor PlayerVisualComp::kRebornColour{0.485f, 0.5f, 0.0625f, 1.0f};

namespace {

// Events the visual answers besides the base ones.
constexpr int32_t kEventReviveOutlineOff = 129;
// Like 129, this is obeyed only while the visual-effects option is off, whereas 369 removes the
// outline regardless of the option.
constexpr int32_t kEventRelayOutlineOff = 130;
constexpr int32_t kEventOutlineOff = 369;

constexpr float kStreakFade = 2.0f;
constexpr uint32_t kStreakCapacity = 30;
constexpr float kStreakHalfWidth = 40.0f;
constexpr float kStreakSegment = 20.0f;
// Where the streak sits behind the runner, in design pixels above the feet.
constexpr float kStreakX = 16.0f;
constexpr float kStreakY = -55.0f;
// Half of kStreakY, used while the skateboard action plays. Negative y points upwards, so this is
// closer to the feet.
constexpr float kStreakLowY = -27.5f;
// The inverse of the full growth of 1.71 (1 + kGrowExtra). The invincible actor hangs under a root
// that grows with the entity, so 1.71 * 100 / 171 = 1 keeps it at its plain size once the runner
// is fully grown.
constexpr float kInvincibleActorScale = 100.0f / 171.0f;
// Flashing near the end of the invincible look.
constexpr float kFlashSlowFrom = 5.0f;
constexpr float kFlashFastFrom = 2.0f;
// The tint flips every 0.3 s with less than 5 s left and every 0.06 s with less than 2 s left.
constexpr float kFlashSlowPeriod = 0.3f;
constexpr float kFlashFastPeriod = 0.06f;
constexpr float kPassThroughBlink = 0.2f;
constexpr float kShakeStep = 0.02f;
constexpr float kDeathShakeAmplitude = 5.0f;
constexpr uint32_t kColourModeNone = 0;
constexpr uint32_t kPlayerColourModeTint = 1;
constexpr uint32_t kRebornColourMode = 2;
// How far the tall mounts lift the shell and the streak, in design pixels.
constexpr float kMountLiftLion = 30.0f;
constexpr float kMountLiftLeopard = 20.0f;

// Falls back to 1 so that the visual can also be built and updated without a GameConfig.
float PlayerGlobalScale() {
    return GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
}

// Null is accepted because the action table holds nulls until InitVisualRes has filled it.
void SetActorColour(NP2DSActorRef* actor, const NPColor& colour, uint32_t mode) {
    if (actor != nullptr) {
        actor->SetBColor(colour);
        actor->SetTexEnv(mode);
    }
}

} // namespace

PlayerVisualComp::PlayerVisualComp() : mOutlineColour(kOutlineColour) {}

PlayerVisualComp::~PlayerVisualComp() = default;

const Zudad::RTTI* PlayerVisualComp::GetRTTI() const {
    return &TYPE;
}

// Copies no state: the new component has no actors, timers or mount part and needs its own
// OnCreate and InitVisualRes.
Zudad::Component* PlayerVisualComp::Clone() const {
    return new PlayerVisualComp();
}

void PlayerVisualComp::OnCreate(Json::Value* description) {
    // Seeded with the present sub layer, so the value stays as it is if the parse writes nothing.
    int32_t layer = mSubLayer;
    Zudad::ComponentSettings::ParseInts(Zudad::ComponentSettings::JsonText(description, "Layer"), &layer, 1);
    mSubLayer = layer;
    // "PlayerPath", "PlayerFile" and "MountFile" are not read: the role picks its files.
    ReleaseNode();
    mSpriteFileID = kNoFile;
    mNode = new NP2DSActorRef(nullptr);
}

// Looked up on each call instead of being cached, so callers must test the result every time.
PlayerAIComp* PlayerVisualComp::Runner() const {
    return mEntity != nullptr ? mEntity->GetComponent<PlayerAIComp>(Zudad::kFamilyAI) : nullptr;
}

// The option is read afresh at every call, while the high effect actors are loaded once in
// InitVisualRes. If it was off at that moment they stay null, even if it is switched on later.
bool PlayerVisualComp::HasVisualEffect() const {
    return GameConfig::self != nullptr && GameConfig::self->IsVisualEffect();
}

NP2DSActorRef* PlayerVisualComp::CreateChildActor(const std::string& path, const std::string& file,
                                                  const std::string& name) {
    if (mNode == nullptr) {
        return nullptr;
    }
    NP2DSActorRef* actor = ActorAssistant::CreateActorRef(path, file, name);
    // A reference without a loaded actor is deleted at once, so callers need to test just for null
    // and never hold an empty effect. InitVisualRes treats the action actors differently and keeps
    // empty references for them.
    if (actor->GetActor() == nullptr) {
        delete actor;
        return nullptr;
    }
    actor->SetVisible(false);
    mNode->AddChild(actor);
    return actor;
}

void PlayerVisualComp::PlaceStreak(float x, float y) {
    if (mStreak != nullptr) {
        // Up is negative, so the lift is subtracted: at scale 1 a y of -55 with a lift of 30
        // becomes -85. Callers pass the position without the lift.
        mStreak->GetLocalTransform().SetTranslation(NPVector3(x, y - mMountLift, 0.0f));
    }
}

std::string PlayerVisualComp::RiderResName(RoleType role, MountsType mount) {
    std::string name = PlayerManager::GetRoleMountResName(role, mount);
    // Probes the mounted file for the normal action alone, and its absence is enough to fall back
    // to the role's own file. Without an actor file manager there is no probe and the mounted name
    // is kept.
    if (mount != MOUNTS_NONE && NP2DSActorFileMgr::sInstance != nullptr &&
        !ActorAssistant::HasActor(GameStrDef::RES_ACTION_PLAYER_PATH, name + GameStrDef::RES_ACTION_SUFFIX,
                                  kPlayActionActorNames[PLAY_ACTION_NORMAL])) {
        name = PlayerManager::GetRoleTypeResName(role);
    }
    return name;
}

// The numbered steps depend on each other. The mount part and the action actors must exist before
// the outline is set and the rectangles are read, the rectangles give the shell scale, and the
// lift needs the shell actors. The closing PlayActionAnim makes the runner visible.
void PlayerVisualComp::InitVisualRes(const RoleType& role, const MountsType& mount, unsigned short roleLevel,
                                     unsigned short mountLevel) {
    if (mNode == nullptr) {
        mNode = new NP2DSActorRef(nullptr);
    }
    const float s = PlayerGlobalScale();

    // 1. The streak: its points are screen pixels, so its place is scaled here.
    int32_t texture = -1;
    if (NP2DSTextureCache::sInstance != nullptr) {
        // With binary loading the texture is looked up under its SafeName plus the texture suffix,
        // otherwise under its plain name plus .png. The id stays -1 when there is no texture
        // cache.
        const std::string name = NPConfig::mBinaryLoad ? NPFileNameHelper::SafeName(GameStrDef::EFFECT_ROLE_STEAK_FILENAME) +
                                                             GameStrDef::TEXTURE_FILE_SUFFIX
                                                       : std::string(GameStrDef::EFFECT_ROLE_STEAK_FILENAME) + ".png";
        texture = static_cast<int32_t>(
            NP2DSTextureCache::sInstance->GetTextureID(GameStrDef::RES_UI_EFFECT_TEXTURE, name, true, false));
    }
    mStreak = new MotionStreak(kStreakFade, kStreakCapacity, kStreakHalfWidth, kStreakSegment);
    mStreak->mTextureID = texture;
    mStreak->SetVisible(false);
    mNode->AddChild(mStreak);
    // A first placement; the mount is handled later, so step 9 places the streak again once the
    // lift is known.
    PlaceStreak(kStreakX * s, kStreakY * s);

    // 2. The mount first, so that its actors are drawn beneath the rider's.
    std::string name = RiderResName(role, mount);
    // Dropped before the test below, so a role without a mount ends up with no mount part.
    mMountVisual.reset();
    if (*PlayerManager::GetMountTypeResName(mount) != '\0') {
        // The level is capped before it is narrowed to eight bits: 300 becomes 255, where a bare
        // cast would give 44. The part receives this component so that it can hang its actors
        // under the same root.
        mMountVisual = MountsModel::CreateMountsVisualPart(
            mount, static_cast<uint8_t>(std::min<unsigned short>(mountLevel, 255)), this);
        if (mMountVisual != nullptr) {
            mMountVisual->InitVisualRes();
        }
    }

    // 3. The level shape of the role's level group.
    std::vector<int> shape;
    if (ConfigCenter::self != nullptr && ConfigCenter::self->GetPlayerModel() != nullptr) {
        // Five levels share a group: 1 to 5 give 1, 6 to 10 give 2. Level 0 also gives 1, because
        // -1 / 5 truncates to 0.
        const int32_t group = (static_cast<int32_t>(roleLevel) - 1) / 5 + 1;
        // The model is asked with the bare resource name, so this has to run before the file
        // suffix is appended to it in step 4.
        shape = ConfigAssistant::SplitStrToIntVec(ConfigCenter::self->GetPlayerModel()->GetLevelShapeInfo(name, group),
                                                  ';');
    }

    // 4. One actor per action.
    name += GameStrDef::RES_ACTION_SUFFIX;
    // Every action from PLAY_ACTION_NORMAL on gets a reference, even when the file has no such
    // actor. Afterwards a missing action shows as a null GetActor(), not as a null table entry,
    // which is why PlayActionAnim tests both.
    for (int32_t action = PLAY_ACTION_NORMAL; action < PLAY_ACTION_COUNT; ++action) {
        NP2DSActorRef* actor =
            ActorAssistant::CreateActorRef(GameStrDef::RES_ACTION_PLAYER_PATH, name, kPlayActionActorNames[action]);
        actor->SetVisible(false);
        mNode->AddChild(actor);
        SetLVSharp(actor, shape);
        mActionActors[action] = actor;
    }
    if (mActionActors[PLAY_ACTION_NORMAL]->GetActor() == nullptr) {
        // Without it the runner is invisible and has no body.
        r3aLog("PlayerVisualComp: no actor \"%s\" in %s%s", kPlayActionActorNames[PLAY_ACTION_NORMAL],
               GameStrDef::RES_ACTION_PLAYER_PATH, name.c_str());
    }

    // 5.
    InitForNOL();
    // Both calls walk mActionActors and pass on to mMountVisual, so they have to follow steps 2
    // and 4. Neither has any effect while the visual-effects option is off.
    EnableOutLine(true);

    // 6. The effects; the high forms only with the visual-effects option.
    const bool effects = HasVisualEffect();
    const std::string path = GameStrDef::RES_EFFECT_ACTOR_PARHSTR;
    const std::string main = GameStrDef::RES_EFFECT_ACTOR_FILESTR;
    const std::string sub = GameStrDef::RES_EFFECT_ACTOR_FILESTR_SUB;
    mDieActor = CreateChildActor(path, main, "ch_die");
    mMagnetActor = CreateChildActor(path, main, "magnet");
    // The appearing and breaking shell, the invincible actor and the speed lines have no low form.
    // Without the option their pointers stay null and those effects are simply not shown.
    if (effects) {
        mShellAppearActor = CreateChildActor(path, main, "shell_appear");
        mShellBreakActor = CreateChildActor(path, main, "shell_break");
        mInvincibleActor = CreateChildActor(path, main, "invincible");
        // The names count from 1 and the array from 0, so index 0 holds the first line.
        for (int32_t i = 0; i < kSpeedLineCount; ++i) {
            mSpeedLineActors[i] = CreateChildActor(path, main, RunConst::STR_RES_SPEEDLINE + std::to_string(i + 1));
        }
        mRushActor = CreateChildActor(path, sub, "rush");
        mBigRushActor = CreateChildActor(path, sub, "s_rush");
        mFinalFlightActor = CreateChildActor(path, sub, "finalflight");
        mShellActor = CreateChildActor(path, sub, "shell");
    }
    mRushLowActor = CreateChildActor(path, sub, "rush_low");
    // Both low sprints share a single actor, which the root holds once. Stopping either kind
    // therefore stops the low form of the other too.
    mBigRushLowActor = mRushLowActor;
    mFinalFlightLowActor = CreateChildActor(path, sub, "finalflight_low");
    mShellLowActor = CreateChildActor(path, sub, "shell_low");
    if (mInvincibleActor != nullptr) {
        mInvincibleActor->SetLocalScale(NPVector3(kInvincibleActorScale, kInvincibleActorScale, 1.0f));
    }

    // 7. The rectangles in the actor's own pixels: the physics scales them with the entity. On a
    // mount the body is the mount's, rider included.
    NP2DSActorRef* source = mActionActors[PLAY_ACTION_NORMAL];
    if (mMountVisual != nullptr) {
        NP2DSActorRef* mountActor = mMountVisual->GetMountActionRef(PLAY_ACTION_NORMAL, true);
        // If the mount has no loaded actor for the normal action, the rectangles still come from
        // the rider.
        if (mountActor != nullptr && mountActor->GetActor() != nullptr) {
            source = mountActor;
        }
    }
    // The index chooses the purpose: 0 is the body, 1 the deadly area and 2 the area that picks up
    // items, in the order the physics receives them below.
    const Zudad::ORect<float> rects[3] = {
        ActorAssistant::GetActorCollisionRect(source, PhysicsComponent::kBodyLayer, 0),
        ActorAssistant::GetActorCollisionRect(source, PhysicsComponent::kBodyLayer, 1),
        ActorAssistant::GetActorCollisionRect(source, PhysicsComponent::kBodyLayer, 2),
    };
    auto* phy = mEntity != nullptr ? Zudad::Component::Cast<PlayerPhyComp>(mEntity->GetComponent(kFamilyPhysicsRect))
                                   : nullptr;
    if (phy != nullptr) {
        phy->InitBodyCollision(rects[0]);
        phy->InitExtraBodyCollision(PlayerPhyComp::kExtraDead, rects[1]);
        phy->InitExtraBodyCollision(PlayerPhyComp::kExtraGetItem, rects[2]);
    }

    // 8.
    float widest = 0.0f;
    for (const auto& r : rects) {
        widest = std::max(widest, r.right - r.left);
    }
    // The shell is sized by the widest of the three rectangles and does not shrink below its drawn
    // size: a width of 130 gives 1.3, a width of 80 gives 1.
    const float shellScale = std::max(1.0f, widest / 100.0f);
    InitShellScale(shellScale);

    // 9. The tall mounts lift the shell and the streak.
    const std::string mountRes = PlayerManager::GetMountTypeResName(mount);
    mMountLift = 0.0f;
    // mountRes is a std::string so that == compares the text; two plain character pointers would
    // be compared by address.
    if (mountRes == GameStrDef::MOUNT_RESNAME4) {
        mMountLift = kMountLiftLion * s;
    } else if (mountRes == GameStrDef::MOUNT_RESNAME5) {
        mMountLift = kMountLiftLeopard * s;
    }
    if (mMountLift != 0.0f) {
        for (NP2DSActorRef* shell : {mShellBreakActor, mShellActor, mShellAppearActor, mShellLowActor}) {
            if (shell != nullptr) {
                shell->SetLocalTrans(NPVector3(0.0f, -mMountLift, 0.0f));
            }
        }
        PlaceStreak(kStreakX * s, kStreakY * s);
    }

    // 10.
    PlayActionAnim(PLAY_ACTION_NORMAL, true, true);
}

// An empty shape leaves the layers as they are. Otherwise the result is the union over the listed
// numbers: with {0, 2} and layers "body", "arm_LV2" and "arm_LV3", the first two are shown and the
// third is hidden.
void PlayerVisualComp::SetLVSharp(NP2DSActorRef* actor, const std::vector<int>& shape) {
    NP2DSActor* anim = actor != nullptr ? actor->GetActor() : nullptr;
    if (shape.empty() || anim == nullptr || anim->GetLayerCount() == 0) {
        return;
    }
    // Hides everything first, because the loop below just switches layers on.
    std::fill(actor->mLayerVisible.begin(), actor->mLayerVisible.end(), false);
    for (int n : shape) {
        const std::string mark = GameStrDef::RES_LV_STR + (n != 0 ? std::to_string(n) : std::string());
        // Bounded by both the actor's layer count and the size of the visibility list, since the
        // index is used on both.
        for (uint32_t i = 0; i < anim->GetLayerCount() && i < actor->mLayerVisible.size(); ++i) {
            NP2DSLayer* layer = anim->GetLayerAt(i);
            if (layer == nullptr) {
                continue;
            }
            const bool holds = layer->GetName().find(mark) != std::string::npos;
            // For 0 the mark is the bare prefix and the test is reversed, which selects the layers
            // that belong to no level.
            if (n != 0 ? holds : !holds) {
                actor->mLayerVisible[i] = true;
            }
        }
    }
}

// Switches the rider to one action and has the mount follow. When it returns false nothing has
// changed: the previous action goes on, and neither the streak nor the mount is touched.
bool PlayerVisualComp::PlayActionAnim(PlayAction action, bool loop, bool forced) {
    // Also keeps mCurrentAction usable as an index into mActionActors, as it is assigned nowhere
    // else.
    if (action <= PLAY_ACTION_NONE || action >= PLAY_ACTION_COUNT) {
        return false;
    }
    NP2DSActorRef* actor = mActionActors[action];
    if (actor == nullptr || actor->GetActor() == nullptr) {
        return false;
    }
    if (action == mCurrentAction && !forced) {
        return false;
    }
    const float s = PlayerGlobalScale();
    if (action == PLAY_ACTION_SKATEBOARDRUN) {
        PlaceStreak(0.0f, kStreakLowY * s);
    } else {
        PlaceStreak(kStreakX * s, kStreakY * s);
    }
    // The other actions are stopped first so that a single one shows; the chosen actor is then
    // stopped and played, which restarts it when the call is forced.
    for (int32_t i = PLAY_ACTION_NORMAL; i < PLAY_ACTION_COUNT; ++i) {
        if (i != action) {
            StopAnim(mActionActors[i], false);
        }
    }
    StopAnim(actor, false);
    PlayAnim(actor, loop);
    mCurrentAction = action;
    if (mMountVisual != nullptr) {
        mMountVisual->PlayActionAnim(action, loop, forced);
    }
    return true;
}

// Halts the current action but leaves mCurrentAction set. To resume that same action
// PlayActionAnim must be forced, because an unforced call sees it as already shown and returns
// false.
void PlayerVisualComp::PlayHurtEffect() {
    if (mCurrentAction != PLAY_ACTION_NONE) {
        StopAnim(mActionActors[mCurrentAction], true);
        if (mMountVisual != nullptr) {
            mMountVisual->StopAction(mCurrentAction);
        }
    }
    OnHurtEffect();
}

// Starts the death actor once and the scene shake with it. The played-out event of that actor
// later ends the shake and tells the runner's AI, see HandleRunnerEvent.
void PlayerVisualComp::OnHurtEffect() {
    PlayEffectAt(mDieActor, GetAdjustPosForCenterEffect(), false);
    // Zero or more means shaking and a negative value means off, so setting 0 is what starts it in
    // OnUpdate.
    mShakeTime = 0.0f;
    mShakeAmplitude = kDeathShakeAmplitude;
}

Zudad::Vec2D<float> PlayerVisualComp::GetAdjustPosForCenterEffect() {
    auto* phy = mEntity != nullptr ? Zudad::Component::Cast<PlayerPhyComp>(mEntity->GetComponent(kFamilyPhysicsRect))
                                   : nullptr;
    if (phy == nullptr) {
        return {0.0f, 0.0f};
    }
    const Zudad::ORect<float> body = phy->GetBodyCollision();
    // In world pixels relative to the feet: a body from top -120 to bottom 0 gives y = -60.
    // Without runner physics the effect sits at the feet.
    return {0.0f, -(body.bottom - body.top) / 2.0f};
}

void PlayerVisualComp::PlayEffectAt(NP2DSActorRef* actor, const Zudad::Vec2D<float>& place, bool loop) {
    if (actor == nullptr) {
        return;
    }
    // The offset is in world pixels; the root node already carries the entity's scale.
    auto* transform =
        mEntity != nullptr ? mEntity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform) : nullptr;
    const Zudad::Vec2D<float> scale =
        transform != nullptr ? transform->GetLocalTransform().scale : Zudad::Vec2D<float>{1.0f, 1.0f};
    // Divides out the root's scale: a place of -60 at scale 1.5 becomes -40 locally and shows at
    // -60 again. A zero scale would divide by zero, so the place is then used as it is.
    actor->SetLocalTrans(NPVector3(scale.x != 0.0f ? place.x / scale.x : place.x,
                                   scale.y != 0.0f ? place.y / scale.y : place.y, 0.0f));
    StopAnim(actor, false);
    PlayAnim(actor, loop);
}

void PlayerVisualComp::OnBodyCollisionChanged() {
    const Zudad::Vec2D<float> centre = GetAdjustPosForCenterEffect();
    auto* transform =
        mEntity != nullptr ? mEntity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform) : nullptr;
    const Zudad::Vec2D<float> scale =
        transform != nullptr ? transform->GetLocalTransform().scale : Zudad::Vec2D<float>{1.0f, 1.0f};
    const NPVector3 local(0.0f, scale.y != 0.0f ? centre.y / scale.y : centre.y, 0.0f);
    NP2DSActorRef* centred[] = {mMagnetActor, mInvincibleActor, mSpeedLineActors[0], mSpeedLineActors[1],
                                mSpeedLineActors[2]};
    for (NP2DSActorRef* actor : centred) {
        // Hidden actors are skipped because PlayEffectAt places them anew when they are next
        // shown. The visible ones are just moved, so their animation goes on without a restart.
        if (actor != nullptr && actor->IsVisible()) {
            actor->SetLocalTrans(local);
        }
    }
}

void PlayerVisualComp::PlayMagnetEffect() {
    PlayEffectAt(mMagnetActor, GetAdjustPosForCenterEffect(), true);
}

void PlayerVisualComp::StopMagnetEffect() {
    StopAnim(mMagnetActor, false);
}

// Sprint types other than the two tested here share the plain rush. There is no fallback from the
// high to the low form: if the chosen actor was not loaded the rider shows nothing, but the mount
// is told all the same.
void PlayerVisualComp::PlaySprintEffect(SprintType type) {
    const bool effects = HasVisualEffect();
    NP2DSActorRef* actor = nullptr;
    if (type == SPRINT_BIGFLY) {
        actor = effects ? mBigRushActor : mBigRushLowActor;
    } else if (type == SPRINT_FINALFLIGHT) {
        actor = effects ? mFinalFlightActor : mFinalFlightLowActor;
    } else {
        actor = effects ? mRushActor : mRushLowActor;
    }
    if (actor != nullptr) {
        StopAnim(actor, false);
        PlayAnim(actor, true);
    }
    if (mMountVisual != nullptr) {
        mMountVisual->PlaySprintEffect(type);
    }
}

// Stops both forms, since the option may have changed after the sprint began. Without the option
// the high pointers are null and are still passed on, so StopAnim has to accept null.
void PlayerVisualComp::StopSprintEffect(SprintType type) {
    if (type == SPRINT_BIGFLY) {
        StopAnim(mBigRushActor, false);
        StopAnim(mBigRushLowActor, false);
    } else if (type == SPRINT_FINALFLIGHT) {
        StopAnim(mFinalFlightActor, false);
        StopAnim(mFinalFlightLowActor, false);
    } else {
        StopAnim(mRushActor, false);
        StopAnim(mRushLowActor, false);
    }
    if (mMountVisual != nullptr) {
        mMountVisual->StopSprintEffect(type);
    }
}

// With effects on, the appearing shell plays once and its played-out event starts the looping
// mShellActor. The low form has no such opening and loops straight away.
void PlayerVisualComp::PlayShellEffect() {
    if (HasVisualEffect()) {
        StopAnim(mShellAppearActor, false);
        PlayAnim(mShellAppearActor, false);
    } else {
        StopAnim(mShellLowActor, false);
        PlayAnim(mShellLowActor, true);
    }
}

void PlayerVisualComp::StopShellEffect() {
    StopAnim(mShellActor, false);
    StopAnim(mShellLowActor, false);
    if (HasVisualEffect()) {
        // The opening must be stopped as well: if it ran on, its played-out event would start the
        // looping shell after the shell is gone.
        StopAnim(mShellAppearActor, false);
        StopAnim(mShellBreakActor, false);
        PlayAnim(mShellBreakActor, false);
    }
}

void PlayerVisualComp::InitShellScale(const float& scale) {
    mShellScale = scale;
    NP2DSActorRef* shells[] = {mShellActor, mShellAppearActor, mShellBreakActor, mShellLowActor};
    for (NP2DSActorRef* actor : shells) {
        if (actor != nullptr) {
            actor->SetLocalScale(NPVector3(scale, scale, 1.0f));
        }
    }
}

void PlayerVisualComp::ReqPlaySpeedLineEffect(const SpeedLineEffectReqData& request) {
    // Tested before the range check, because kSpeedLineCount itself is one past the last line. The
    // on flag is ignored here, and past both checks the index is 0 to 2.
    if (request.index == kSpeedLineCount) {
        ResetSpeedLineEffectRefList();
        return;
    }
    if (request.index < 0 || request.index > kSpeedLineCount) {
        return;
    }
    NP2DSActorRef* line = mSpeedLineActors[request.index];
    if (line == nullptr) {
        return;
    }
    if (!request.on) {
        StopAnim(line, false);
        return;
    }
    // A repeated request leaves the running line alone, so its loop does not jump back to the
    // start.
    if (line->mPlaying) {
        return;
    }
    // Stops the others first, so one speed line at most is shown at a time.
    ResetSpeedLineEffectRefList();
    PlayEffectAt(line, GetAdjustPosForCenterEffect(), true);
}

void PlayerVisualComp::ResetSpeedLineEffectRefList() {
    for (NP2DSActorRef* line : mSpeedLineActors) {
        StopAnim(line, false);
    }
}

void PlayerVisualComp::EnableOutLine(bool on) {
    // Only switching on depends on the option. Switching off goes through regardless, so an
    // outline set earlier can still be removed after the option was turned off.
    if (!HasVisualEffect() && on) {
        return;
    }
    for (NP2DSActorRef* actor : mActionActors) {
        if (actor != nullptr) {
            // Works on a copy of the actor's present outline data, so the fields not set here keep
            // their values.
            NP2DSOLInfo outline = actor->GetOLInfo();
            outline.mOutline = on;
            outline.mOutlineColor = mOutlineColour;
            actor->SetOLInfo(outline);
        }
    }
    if (mMountVisual != nullptr) {
        mMountVisual->EnableOutLine(on);
    }
}

void PlayerVisualComp::InitForNOL() {
    if (!HasVisualEffect()) {
        return;
    }
    for (NP2DSActorRef* actor : mActionActors) {
        if (actor != nullptr) {
            ActorAssistant::InitActorLayerWithNOL(actor);
        }
    }
    if (mMountVisual != nullptr) {
        mMountVisual->InitForNOL();
    }
}

// Flashing and pass-through blinking both write the body colour through this method, so whichever
// wrote last is what shows. With riderOnly the mount keeps its colour.
void PlayerVisualComp::SetPlayerBodyColor(const NPColor& colour, uint32_t mode, bool riderOnly) {
    for (NP2DSActorRef* actor : mActionActors) {
        SetActorColour(actor, colour, mode);
    }
    if (!riderOnly && mMountVisual != nullptr) {
        mMountVisual->SetBodyColor(colour, mode, false);
    }
}

// A negative time means endless. A call during the 0.3 s growth is ignored, its new duration
// included; later calls replace the remaining time, they do not add to it. When the time runs out
// OnUpdate merely stops counting, so EndInvincibleEffect has to be called to remove the look.
void PlayerVisualComp::StartInvincibleEffect(float seconds) {
    if (mGrowTime > 0.0f) {
        return;
    }
    // Grows just when the runner was not invincible already; a renewal keeps the size it has.
    if (mInvincibleTime <= 0.0f && !mInvincibleEndless) {
        mGrowTime = kGrowSeconds;
    }
    mInvincibleTime = seconds;
    mInvincibleEndless = seconds < 0.0f;
    // OnUpdate skips flashing for an endless effect, so a red tint left from a timed one has to be
    // cleared here.
    if (mInvincibleEndless) {
        SetInvincibleFlashed(false);
    }
    if (HasVisualEffect()) {
        PlayEffectAt(mInvincibleActor, GetAdjustPosForCenterEffect(), true);
    }
}

void PlayerVisualComp::SetInvincibleFlashed(bool on) {
    // Flashing red touches the rider alone, while going back to white resets the mount too.
    if (on) {
        SetPlayerBodyColor(NPColor::Red, kPlayerColourModeTint, true);
    } else {
        SetPlayerBodyColor(NPColor::White, kColourModeNone, false);
    }
    mFlashed = on;
}

void PlayerVisualComp::EndInvincibleEffect() {
    // Cleared first, or a growth still running would set the scale again in the next OnUpdate.
    mGrowTime = 0.0f;
    AdjustScale();
    StopAnim(mInvincibleActor, false);
    SetInvincibleFlashed(false);
    mInvincibleTime = 0.0f;
    mInvincibleEndless = false;
    // The size has changed, so a magnet or speed line still on show is moved to the new body
    // centre. The invincible actor was stopped above.
    OnBodyCollisionChanged();
}

// Overwrites a protection already running, even a locked one. The outline stays off while it lasts
// and StopPassThroughEffect brings it back.
void PlayerVisualComp::PlayPassThroughEffect(PassThroughType type, float seconds, bool locked,
                                             const NPColor& colour, uint32_t mode) {
    mPassThroughType = type;
    mPassThroughLocked = locked;
    mPassThroughColour = colour;
    mPassThroughMode = mode;
    mPassThroughOn = true;
    mPassThroughTinted = true;
    mPassThroughToggle = 0.0f;
    // Clamped before the conversion, since casting a negative float to an unsigned type is
    // undefined. The time is kept in ten-thousandths of a second: 1.5 s becomes 15000 and the
    // longest, 50 s, becomes 500000.
    const float capped = std::clamp(seconds, 0.0f, kPassThroughMaxSeconds);
    mPassThroughTimeLeft = static_cast<uint32_t>(capped * 10000.0f);
    EnableOutLine(false);
}

// A locked protection ignores unforced calls; OnUpdate forces the stop when the time is up.
void PlayerVisualComp::StopPassThroughEffect(bool forced) {
    if (!mPassThroughOn || (mPassThroughLocked && !forced)) {
        return;
    }
    mPassThroughOn = false;
    mPassThroughTinted = false;
    mPassThroughLocked = false;
    mPassThroughTimeLeft = 0;
    mPassThroughToggle = 0.0f;
    SetPlayerBodyColor(NPColor::White, kColourModeNone, false);
    EnableOutLine(true);
    // The AI is told after mPassThroughOn was cleared, so a call back into this method would
    // return at once.
    if (PlayerAIComp* ai = Runner()) {
        ai->SetPassingThrough(false);
    }
    mPassThroughType = static_cast<PassThroughType>(-1);
}

// Flips just the visible tint for the blinking; the remaining time and mPassThroughOn are left
// alone.
void PlayerVisualComp::EnablePassThrough(bool on, const NPColor& colour, uint32_t mode) {
    if (on) {
        SetPlayerBodyColor(colour, mode, false);
    } else {
        SetPlayerBodyColor(NPColor::White, kColourModeNone, false);
    }
    mPassThroughTinted = on;
}

void PlayerVisualComp::PlayRebornEffect(float seconds) {
    // Locked, so an unforced stop cannot cut short the protection after a revival.
    PlayPassThroughEffect(PASS_THROUGH_REVIVE, seconds, true, kRebornColour, kRebornColourMode);
}

void PlayerVisualComp::ShowSteak(bool show) {
    if (mStreak == nullptr) {
        return;
    }
    if (!show) {
        mStreak->SetVisible(false);
        return;
    }
    // Cleared before it is shown, so that the trail starts anew even if it was already visible.
    ResetSteak();
    if (!mStreak->IsVisible()) {
        mStreak->SetVisible(true);
    }
}

void PlayerVisualComp::ResetSteak() {
    if (mStreak != nullptr) {
        mStreak->Clear();
    }
}

NP2DSActorRef* PlayerVisualComp::GetActionActor(PlayAction action) const {
    return action > PLAY_ACTION_NONE && action < PLAY_ACTION_COUNT ? mActionActors[action] : nullptr;
}

// Null means either an unknown name or an actor that was not loaded. The low form of the big rush
// has no entry, as it is the same actor as "rush_low".
NP2DSActorRef* PlayerVisualComp::GetEffectActor(const std::string& name) const {
    const std::pair<const char*, NP2DSActorRef*> table[] = {
        {"ch_die", mDieActor},
        {"magnet", mMagnetActor},
        {"invincible", mInvincibleActor},
        {"rush", mRushActor},
        {"rush_low", mRushLowActor},
        {"s_rush", mBigRushActor},
        {"finalflight", mFinalFlightActor},
        {"finalflight_low", mFinalFlightLowActor},
        {"shell_appear", mShellAppearActor},
        {"shell", mShellActor},
        {"shell_break", mShellBreakActor},
        {"shell_low", mShellLowActor},
        {"speedline_1", mSpeedLineActors[0]},
        {"speedline_2", mSpeedLineActors[1]},
        {"speedline_3", mSpeedLineActors[2]},
    };
    for (const auto& entry : table) {
        if (name == entry.first) {
            return entry.second;
        }
    }
    return nullptr;
}

// The base class answers first, then the runner, then the mount, which thus sees the event after
// the runner's own state has changed.
void PlayerVisualComp::OnEvent(Zudad::Event* event) {
    NuboVisualComponent::OnEvent(event);
    HandleRunnerEvent(event);
    if (event != nullptr && mMountVisual != nullptr) {
        mMountVisual->OnEvent(event);
    }
}

void PlayerVisualComp::HandleRunnerEvent(Zudad::Event* event) {
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case EVENT_ANIMATION_PLAYED_OUT: {
            auto* actor = static_cast<NP2DSActorRef*>(event->mData);
            // Must come before the comparisons: effect actors that were not loaded are null, and a
            // null sender would match them.
            if (actor == nullptr) {
                return;
            }
            if (actor == mDieActor) {
                mDieActor->SetVisible(false);
                // The scene is put back before the AI hears that the death animation is over, so
                // whatever it does next starts from an unshaken scene.
                EndShake();
                if (PlayerAIComp* ai = Runner()) {
                    ai->ReqHurtedEnd();
                }
            } else if (actor == mActionActors[PLAY_ACTION_TUMBLINGRUN]) {
                PlayActionAnim(PLAY_ACTION_NORMAL, true, false);
            } else if (actor == mShellAppearActor) {
                // Second stage of PlayShellEffect: the opening gives way to the looping shell.
                StopAnim(mShellAppearActor, false);
                StopAnim(mShellActor, false);
                PlayAnim(mShellActor, true);
            }
            return;
        }
        case kEventReviveOutlineOff:
        case kEventRelayOutlineOff:
            if (!HasVisualEffect()) {
                EnableOutLine(false);
            }
            return;
        case kEventOutlineOff:
            EnableOutLine(false);
            return;
        case EVENT_SPEED_LINE:
            if (event->mData != nullptr) {
                // Senders of this event must point mData at a SpeedLineEffectReqData; the cast
                // cannot check it.
                ReqPlaySpeedLineEffect(*static_cast<const SpeedLineEffectReqData*>(event->mData));
            }
            return;
        default:
            return;
    }
}

void PlayerVisualComp::EndShake() {
    mShakeTime = -1.0f;
    // The shake leaves the scene where it found it, not a few pixels aside.
    if (NuboVisualManager::self != nullptr && NuboVisualManager::self->GetRoot() != nullptr) {
        NPTransform& scene = NuboVisualManager::self->GetRoot()->GetLocalTransform();
        NPVector3 t = scene.GetTranslation();
        // Only x is reset, because the shake moves nothing else and y and z may be in use.
        t.x = 0.0f;
        scene.SetTranslation(t);
    }
}

// Each effect has its own timer, and all of them can run in the same frame.
void PlayerVisualComp::OnUpdate(float dt) {
    NuboVisualComponent::OnUpdate(dt);
    const float s = PlayerGlobalScale();

    if (mGrowTime > 0.0f) {
        mGrowTime = std::max(0.0f, mGrowTime - dt);
        // Rises evenly from s to 1.71 s: with 0.15 s left the factor is 1 + 0.71 * 0.5 = 1.355.
        // Stopping the timer at exactly 0 makes the last step land on the full size.
        const float k = s * (1.0f + kGrowExtra * (1.0f - mGrowTime / kGrowSeconds));
        auto* transform =
            mEntity != nullptr ? mEntity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform) : nullptr;
        if (transform != nullptr) {
            transform->SetScale(Zudad::Vec2D<float>(k, k));
        }
        OnBodyCollisionChanged();
    }

    if (mInvincibleTime > 0.0f && !mInvincibleEndless) {
        mInvincibleTime -= dt;
        if (mInvincibleTime < kFlashSlowFrom) {
            mFlashTimer += dt;
            const float period = mInvincibleTime < kFlashFastFrom ? kFlashFastPeriod : kFlashSlowPeriod;
            if (mFlashTimer > period) {
                // Subtracting the period keeps the remainder, so the flashing holds its rate when
                // frames do not divide it evenly. There is at most one flip per frame.
                mFlashTimer -= period;
                SetInvincibleFlashed(!mFlashed);
            }
        } else if (mFlashed) {
            // Reached when the effect was renewed during the flashing and has 5 s or more left
            // again.
            SetInvincibleFlashed(false);
        }
    }

    if (mPassThroughOn) {
        if (mPassThroughTimeLeft < 1) {
            StopPassThroughEffect(true);
        } else {
            const auto step = static_cast<uint32_t>(dt * 10000.0f);
            // The counter is unsigned, so it is held at 0: with 100 left and a step of 156 a plain
            // subtraction would wrap round to a huge time.
            mPassThroughTimeLeft = mPassThroughTimeLeft > step ? mPassThroughTimeLeft - step : 0;
            mPassThroughToggle += dt;
            if (mPassThroughToggle >= kPassThroughBlink) {
                mPassThroughToggle = 0.0f;
                EnablePassThrough(!mPassThroughTinted, mPassThroughColour, mPassThroughMode);
            }
        }
    }

    if (mShakeTime >= 0.0f) {
        mShakeTime += dt;
        if (mShakeTime > kShakeStep && NuboVisualManager::self != nullptr && NuboVisualManager::self->GetRoot() != nullptr) {
            NPTransform& scene = NuboVisualManager::self->GetRoot()->GetLocalTransform();
            NPVector3 t = scene.GetTranslation();
            // The first step moves the scene from 0 to the amplitude, later ones mirror it: 0, 5,
            // -5, 5 for a death. This takes x = 0 as the scene's rest position, the same one
            // EndShake restores.
            t.x = t.x == 0.0f ? mShakeAmplitude : -t.x;
            scene.SetTranslation(t);
            // Taken off only after the time exceeded one step, so the timer stays above 0 and the
            // shake does not switch itself off.
            mShakeTime -= kShakeStep;
        }
    }
}

} // namespace HalvornGame
