/*
 * Runs the match's two runner entities, the base character and an optional relay, and works out
 * the speed, durations and score factors of whichever one is current. The current runner sits
 * inside the entity manager while the other is kept outside it, and a swap exchanges the two
 * before SwitchUseCharactor rebuilds the derived values. That rebuild goes in a fixed order:
 * level, pet and mount records for durations, then the mount's score factors, then the pet's share
 * on top. Singletons may be absent, so lookups fall back to stock values or do nothing.
 */
#include "PlayerManager.h"

#include "EntityEvent.h"

#include <algorithm>
#include <cstdlib>

#include "ActorAssistant.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "HostNumbers.h"
#include "MountsModel.h"
#include "MountsUpdateParam.h"
#include "NP2DSActorFileMgr.h"
#include "NPRender.h"
#include "NuboVisualManager.h"
#include "PetManager.h"
#include "PlayerAIComp.h"
#include "PlayerModel.h"
#include "PlayerVisualComp.h"
#include "ProfileManager.h"
#include "SceneSpawnAIComp.h"
#include "ShopModel.h"
#include "TransformComponent.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The runners' events, which the game's event list does not name.
constexpr int32_t kCategoryMenu = EVENT_CATEGORY_MENU;
constexpr int32_t kCategoryEntity = EVENT_CATEGORY_ENTITY;
constexpr int32_t kEventCharactorJoined = 124;
constexpr int32_t kEventRelayStarted = 129;
constexpr int32_t kEventReborn = 130;
constexpr int32_t kEventBgSpeed = 132;
constexpr int32_t kEventBgSpeedCoeff = 133;
constexpr int32_t kEventRoleStateIcon = 392;
constexpr int32_t kEventFeverPercent = 438;

// The relay item and the lucky props that grant a relay.
constexpr int32_t kRelayPropType = 2;
constexpr int32_t kLuckyRelayA = 2;
constexpr int32_t kLuckyRelayB = 4;
// Characters join the run this high above the ground.
constexpr float kJoinY = 200.0f;
// The magnet's reach stops this short of the right screen edge.
constexpr float kMagnetRadiusMargin = 100.0f;
// A draw that has not met a published role after this many tries gives up (a sequence that
// never yields one of the published roles).
constexpr int32_t kMaxRelayDraws = 10000;
// Roles are numbered 1 to 9; both the published check and the relay draw rely on this range.
constexpr int32_t kRoleCount = 9;

// Callers pass the address of a local as data, so a handler has to copy the value during OnEvent;
// the pointer means nothing after the sender returns.
void PostToEntities(int32_t id, void* data) {
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::Event event(kCategoryEntity, id, data);
        Zudad::EntityManager::self->OnEvent(&event);
    }
}

void PostFeverPercent(float percent) {
    if (Zudad::GUIManager::self != nullptr) {
        Zudad::Event event(kCategoryMenu, kEventFeverPercent, &percent);
        Zudad::GUIManager::self->OnEvent(&event);
    }
}

// Null until the profile manager exists, so callers test the result before reading the run's data.
GameData* RunData() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
}

bool IsTutorialRun() {
    const GameData* data = RunData();
    return data != nullptr && data->tutorialRun;
}

float SpeedScale() {
    return GameConfig::self != nullptr ? GameConfig::self->GetSpeedScale() : 1.0f;
}

PlayerAIComp* AIOf(const Zudad::Entity* entity) {
    return entity != nullptr ? entity->GetComponent<PlayerAIComp>(Zudad::kFamilyAI) : nullptr;
}

Zudad::TransformComponent* TransformOf(const Zudad::Entity* entity) {
    return entity != nullptr ? entity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
                             : nullptr;
}

} // namespace

// The reach is the distance from the runner's screen position to the right edge, less the margin.
// The width comes from the renderer, else from the configured base width, else 960; with neither
// singleton present that gives 960 - 0 - 100 = 860. It is worked out here once, so the constructor
// needs those singletons ready for real numbers.
PlayerManager::PlayerManager() {
    float width = 960.0f;
    if (NPRender::sInstance != nullptr && NPRender::sInstance->GetResolutionW() > 0) {
        width = static_cast<float>(NPRender::sInstance->GetResolutionW());
    } else if (GameConfig::self != nullptr) {
        width = static_cast<float>(GameConfig::self->GetBaseWidth());
    }
    const float runnerX =
        GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetRunnerScreenX()) : 0.0f;
    mMagnetRadius = width - runnerX - kMagnetRadiusMargin;
}

PlayerManager::~PlayerManager() {
    ClearAllCharactors();
}

// A model set on this object takes precedence over the config centre's; the result can still be
// null, so callers check it.
const PlayerModel* PlayerManager::Model() const {
    if (mPlayerModel != nullptr) {
        return mPlayerModel;
    }
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetPlayerModel() : nullptr;
}

// ---- Characters ----

void PlayerManager::ReqCreateCharactors() {
    // Only a missing character is created, so a second call does not build another pair. The base
    // goes first and becomes current; the relay is prepared now but takes no part until ReqRelay.
    mCurCharactor = nullptr;
    if (mBaseCharactor == nullptr) {
        mBaseCharactor = CreateBaseCharactor();
        SwitchUseCharactor(mBaseCharactor);
    }
    if (mRelayCharactor == nullptr && CanHasRelay()) {
        mRelayCharactor = CreateRelayCharactor();
        if (mRelayCharactor != nullptr && Zudad::EntityManager::self != nullptr) {
            // Kept outside the manager until the runner asks for it.
            Zudad::EntityManager::self->RemoveEntity(mRelayCharactor, false);
        }
    }
    // 1 is the neutral value for both coefficients, because the speed uses their sum less 1.
    mSprintCoeff = 1.0f;
    mLeapCoeff = 1.0f;
}

// A tutorial run ignores the profile and plays role 1 without a mount, both levels at 1. Without
// run data the default RoleData and MountsData are used.
Zudad::Entity* PlayerManager::CreateBaseCharactor() {
    if (IsTutorialRun()) {
        return CreateCharactor(1, 0, 1, 1);
    }
    RoleData role;
    MountsData mount;
    if (const GameData* data = RunData()) {
        role = data->GetGameRoleData();
        mount = data->GetGameMountData();
    }
    return CreateCharactor(role.type, mount.type, role.level, mount.level);
}

// A relay needs either a relay item left in the profile or one of the two lucky props on this run.
// A tutorial run gets none, whatever the player owns.
bool PlayerManager::CanHasRelay() const {
    if (IsTutorialRun() || ProfileManager::self == nullptr) {
        return false;
    }
    if (ProfileManager::self->GetPlayerData().GetLeftNumProp(kRelayPropType) > 0) {
        return true;
    }
    const int32_t lucky = ProfileManager::self->GetGameData().GetLuckyProp();
    return lucky == kLuckyRelayA || lucky == kLuckyRelayB;
}

// Without a shop model all nine roles count as published. The range is tested before the cast,
// since narrowing to 16 bits would turn 65537 into role 1.
bool PlayerManager::IsRolePublished(int32_t role) {
    const ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
    if (shop == nullptr) {
        return role >= 1 && role <= kRoleCount;
    }
    return role >= 1 && role <= kRoleCount && shop->IsRolePublished(static_cast<uint16_t>(role));
}

// Returns a published role from 1 to 9, or 0 for no relay. Without a mount a draw equal to the
// previous one is repeated, and the run's own role counts as the first previous. That role is
// therefore barred only at the start: with run role 1, drawing an unpublished 3 makes 3 the
// previous, and a following 1 is accepted. With a mount the run's role may come up at once.
int32_t PlayerManager::DrawRelayRole(int32_t runRole, bool hasMount,
                                     const std::function<bool(int32_t)>& published,
                                     const std::function<int()>& draw) {
    bool any = false;
    for (int32_t role = 1; role <= kRoleCount && !any; ++role) {
        any = published(role);
    }
    if (!any) {
        // The draw would never end.
        r3aLog("PlayerManager: no role is published, the run gets no relay");
        return 0;
    }
    int32_t previous = runRole;
    for (int32_t tries = 0; tries < kMaxRelayDraws; ++tries) {
        // The draw has to be non-negative for the result to land in 1 to 9: 0 gives 1, 8 gives 9,
        // and 9 wraps back to 1.
        int32_t k = draw() % kRoleCount + 1;
        if (!hasMount) {
            // The redraws use the same counter as the outer loop, so both together stay within
            // kMaxRelayDraws.
            while (k == previous && ++tries < kMaxRelayDraws) {
                k = draw() % kRoleCount + 1;
            }
        }
        if (published(k)) {
            return k;
        }
        previous = k;
    }
    r3aLog("PlayerManager: no published role came up in %d draws, the run gets no relay", kMaxRelayDraws);
    return 0;
}

Zudad::Entity* PlayerManager::CreateRelayCharactor() {
    RoleData runRole;
    bool hasMount = false;
    if (const GameData* data = RunData()) {
        runRole = data->GetGameRoleData();
        hasMount = data->GetGameMountData().type != 0;
    }
    // A predicate stored in mRolePublished replaces the shop check when one is set.
    const int32_t k = DrawRelayRole(runRole.type, hasMount,
                                    mRolePublished ? mRolePublished : &PlayerManager::IsRolePublished,
                                    [] { return std::rand(); });
    if (k == 0) {
        return nullptr;
    }
    // The run's own role keeps the level it has in this run; another role takes its level from the
    // player's profile. The relay is created without a mount.
    uint32_t level = 1;
    if (k == runRole.type) {
        level = runRole.level;
    } else if (ProfileManager::self != nullptr) {
        level = ProfileManager::self->GetPlayerData().GetRoleData(k).level;
    }
    return CreateCharactor(k, 0, level, 1);
}

// The tutorial template wins over the role. Roles 1, 3, 6 and unknown numbers share the default
// template.
const char* PlayerManager::GetCharactorTemplate(int32_t role, bool tutorial) {
    if (tutorial) {
        return "TutorialPlayer";
    }
    switch (role) {
        case 2:
            return "GliderPlayer";
        case 4:
            return "FlamesPlayer";
        case 5:
            return "EngineerPlayer";
        case 7:
            return "AdjudicatorPlayer";
        case 8:
            return "TrainerPlayer";
        case 9:
            return "BothActerPlayer";
        default:
            return "DefaultPlayer";
    }
}

// Builds the entity, records what it plays and hands that to its AI and visual components. Returns
// null when there is no entity manager or the template yields nothing, so callers check the
// result.
Zudad::Entity* PlayerManager::CreateCharactor(int32_t role, int32_t mount, uint32_t roleLevel,
                                              uint32_t mountLevel) {
    if (Zudad::EntityManager::self == nullptr) {
        return nullptr;
    }
    // The default role is not tested, as it is itself the fallback. The log line has to come
    // before the role is overwritten to name the one that was asked for; the mount is kept.
    if (role != ROLE_DEFAULT && !HasCharactorRes(role, mount)) {
        // Without its character the runner would run invisible and without a body.
        r3aLog("PlayerManager: no character %s%s%s for role %d; the run plays role 1",
               GameStrDef::RES_ACTION_PLAYER_PATH, GetRoleMountResName(role, mount).c_str(),
               GameStrDef::RES_ACTION_SUFFIX, role);
        role = ROLE_DEFAULT;
        roleLevel = 1;
    }
    const char* templ = GetCharactorTemplate(role, IsTutorialRun());
    Zudad::Entity* entity = Zudad::EntityManager::self->CreateEntity(templ, templ, true);
    if (entity == nullptr) {
        r3aLog("PlayerManager: no character of template \"%s\"", templ);
        return nullptr;
    }
    // Recorded after the fallback, so later lookups of level, mount and effects see the role
    // really played and not the requested one.
    mInfo[entity] = CharactorInfo{role, roleLevel, mount, mountLevel};
    if (PlayerAIComp* ai = AIOf(entity)) {
        ai->SetPlayerInfo(static_cast<RoleType>(role), static_cast<unsigned char>(roleLevel),
                          static_cast<MountsType>(mount), static_cast<unsigned char>(mountLevel));
        if (role == ROLE_DOUBLE_JUMP || role == ROLE_GOLD) {
            ai->SetContinuousJumpMax(2);
        }
    }
    if (auto* visual = entity->GetComponent<PlayerVisualComp>(kFamilyNuboVisual)) {
        visual->InitVisualRes(static_cast<RoleType>(role), static_cast<MountsType>(mount),
                              static_cast<unsigned short>(roleLevel), static_cast<unsigned short>(mountLevel));
    }
    return entity;
}

// The order matters. RefreshCurPlayerParam clears the temporary additions, RefreshMountEffect then
// assigns the score factors outright, and RefreshPetEffect adds to them. With the pet first its
// share would be overwritten. Switching to the current entity does nothing, and switching to null
// leaves the old values standing.
void PlayerManager::SwitchUseCharactor(Zudad::Entity* entity) {
    if (entity == mCurCharactor) {
        return;
    }
    mCurCharactor = entity;
    RefreshCurPlayerParam();
    if (entity != nullptr) {
        const CharactorInfo* info = GetCharactorInfo(entity);
        // An entity without a record is treated as a default CharactorInfo.
        const CharactorInfo stock;
        RefreshMountEffect((info ? *info : stock).mount, (info ? *info : stock).mountLevel);
        RefreshPetEffect();
    }
}

void PlayerManager::PlaceCharactor(Zudad::Entity* entity, float x, float y) {
    if (Zudad::TransformComponent* transform = TransformOf(entity)) {
        transform->SetPosition(Zudad::Vec2D<float>(x, y));
    }
}

// The runner keeps a fixed screen position, so the world position is that plus the camera's
// horizontal offset.
float PlayerManager::GetRunnerWorldX() {
    float x = static_cast<float>(GameConfig::self != nullptr ? GameConfig::self->GetRunnerScreenX() : 0);
    if (NuboVisualManager::self != nullptr) {
        x += NuboVisualManager::self->GetCameraOffset().x;
    }
    return x;
}

// Swaps the base character for the prepared relay. Ignored when there is no relay or it is already
// running.
void PlayerManager::ReqRelay() {
    if (mRelayCharactor == nullptr || mBaseCharactor == nullptr || mCurCharactor == mRelayCharactor ||
        Zudad::EntityManager::self == nullptr) {
        return;
    }
    // Taken out but not destroyed: ReqReborn puts the same entity back, and ClearAllCharactors
    // frees it at the end.
    Zudad::EntityManager::self->RemoveEntity(mBaseCharactor, false);
    Zudad::EntityManager::self->AddEntity(mRelayCharactor);
    const PlayerAIComp* baseAI = AIOf(mBaseCharactor);
    PlaceCharactor(mRelayCharactor, baseAI != nullptr ? baseAI->GetStartCamPosToWorld().x : GetRunnerWorldX(),
                   kJoinY);
    SwitchUseCharactor(mRelayCharactor);
    // Sent after the relay is added, placed and made current, so a handler that asks this manager
    // for the current runner already gets the relay.
    Zudad::Event joined(kCategoryEntity, kEventCharactorJoined);
    mRelayCharactor->OnEvent(&joined);
    PostToEntities(kEventRelayStarted, nullptr);
    const CharactorInfo* info = GetCharactorInfo(mRelayCharactor);
    const int32_t role = info != nullptr ? info->role : 1;
    // The run data learns the relay's role only here, when the relay starts, not when it is
    // created.
    if (GameData* data = RunData()) {
        data->relayRoleType = role;
    }
    if (role == ROLE_GOLD && mSceneSpawner != nullptr) {
        if (auto* spawner = mSceneSpawner->GetComponent<SceneSpawnAIComp>(Zudad::kFamilyAI)) {
            spawner->ChangeAllStarToGold();
        }
    }
}

// The base character is always the one that comes back. If the relay was running, the two are
// swapped first and the values rebuilt; if the base was already current it is only moved back to
// the join height, and its factors stay as they are.
void PlayerManager::ReqReborn() {
    if (mBaseCharactor == nullptr || Zudad::EntityManager::self == nullptr) {
        return;
    }
    if (mRelayCharactor != nullptr && mCurCharactor == mRelayCharactor) {
        Zudad::EntityManager::self->RemoveEntity(mRelayCharactor, false);
        Zudad::EntityManager::self->AddEntity(mBaseCharactor);
        SwitchUseCharactor(mBaseCharactor);
    }
    PlaceCharactor(mBaseCharactor, GetRunnerWorldX(), kJoinY);
    Zudad::Event joined(kCategoryEntity, kEventCharactorJoined);
    mBaseCharactor->OnEvent(&joined);
    const CharactorInfo* info = GetCharactorInfo(mBaseCharactor);
    int32_t mount = info != nullptr ? info->mount : 0;
    PostToEntities(kEventReborn, &mount);
}

// The current character is inside the entity manager and is removed with destruction; the other is
// outside and needs DestroyExternEntity. The branches compare against mCurCharactor, so the
// pointers are cleared only after the loop.
void PlayerManager::ClearAllCharactors() {
    for (Zudad::Entity* entity : {mBaseCharactor, mRelayCharactor}) {
        if (entity == nullptr) {
            continue;
        }
        // Records are keyed by address, so one left behind could be matched to a later entity
        // allocated at the same place.
        mInfo.erase(entity);
        if (Zudad::EntityManager::self == nullptr) {
            // The manager went first and took its entities with it; only one kept outside is ours.
            if (entity != mCurCharactor) {
                delete entity;
            }
        } else if (entity == mCurCharactor) {
            Zudad::EntityManager::self->RemoveEntity(entity, true);
        } else {
            Zudad::EntityManager::self->DestroyExternEntity(entity);
        }
    }
    mBaseCharactor = nullptr;
    mRelayCharactor = nullptr;
    mCurCharactor = nullptr;
}

// ---- Queries ----

const PlayerManager::CharactorInfo* PlayerManager::GetCharactorInfo(const Zudad::Entity* entity) const {
    // Null means the entity was not created here. The pointer is good only while the record
    // exists; ClearAllCharactors erases it.
    auto it = mInfo.find(entity);
    return it != mInfo.end() ? &it->second : nullptr;
}

bool PlayerManager::IsCurMagnet() const {
    if (const PlayerAIComp* ai = AIOf(mCurCharactor)) {
        return ai->IsMagnet();
    }
    // Without an AI component the sprint flag decides, so a sprinting runner counts as a magnet.
    return mCurCharactor != nullptr && IsCurSprint();
}

// The AI's state is authoritative; mCurSprint stands in only for a runner without an AI component.
int32_t PlayerManager::GetCurState() const {
    if (mCurCharactor == nullptr) {
        return kStateNone;
    }
    if (const PlayerAIComp* ai = AIOf(mCurCharactor)) {
        return static_cast<int32_t>(ai->GetState());
    }
    return mCurSprint ? kStateSprint : 0;
}

bool PlayerManager::IsCurSprint() const {
    if (const PlayerAIComp* ai = AIOf(mCurCharactor)) {
        return ai->GetState() == PLAYER_STATE_SPRINT;
    }
    return mCurSprint;
}

Zudad::Vec2D<float> PlayerManager::GetCurPos() const {
    if (const Zudad::TransformComponent* transform = TransformOf(mCurCharactor)) {
        return transform->GetLocalTransform().position;
    }
    // Without a current runner or its transform the position is a fixed point at negative x, and
    // the scale below is a neutral 1.
    return Zudad::Vec2D<float>(-100.0f, 0.0f);
}

Zudad::Vec2D<float> PlayerManager::GetCurScale() const {
    if (const Zudad::TransformComponent* transform = TransformOf(mCurCharactor)) {
        return transform->GetLocalTransform().scale;
    }
    return Zudad::Vec2D<float>(1.0f, 1.0f);
}

bool PlayerManager::IsBaseCharactor(const Zudad::Entity* entity) const {
    // The null test is needed because mBaseCharactor is itself null before creation and after
    // clearing, and null would then match.
    return entity != nullptr && entity == mBaseCharactor;
}

bool PlayerManager::CanUseRelay() const {
    return mRelayCharactor != nullptr && mRelayCharactor != mCurCharactor;
}

bool PlayerManager::ReqFallDeath() {
    PlayerAIComp* runner = AIOf(mCurCharactor);
    return runner != nullptr && runner->ReqFallDeath();
}

// ---- Speed ----

void PlayerManager::RecomputeSpeed() {
    // The coefficients add their excess over 1 and do not multiply: base 10, sprint 2, leap 1.5
    // and scale 1 give (2 + 1.5 - 1) * 10 = 25, not 30. The magnet's pull ignores both
    // coefficients, and its cap applies before the scale.
    const float scale = SpeedScale();
    mCurSpeed = (mSprintCoeff + mLeapCoeff - 1.0f) * mBaseSpeed * scale;
    mMagnetPullSpeed = std::min(mBaseSpeed + mPullSpeedOffset, kMaxPullSpeed) * scale;
}

void PlayerManager::SetCurSpeed(float speed) {
    mBaseSpeed = speed;
    RecomputeSpeed();
    // The event carries the plain base speed, without scale or coefficients; the combined
    // coefficient travels separately through RefreshBGSpeed.
    PostToEntities(kEventBgSpeed, &speed);
}

void PlayerManager::SetCurSpeedCoeffSprint(float coeff) {
    if (coeff == mSprintCoeff) {
        return;
    }
    mSprintCoeff = coeff;
    RecomputeSpeed();
    RefreshBGSpeed();
}

void PlayerManager::SetCurSpeedCoeffLeap(float coeff) {
    mLeapCoeff = coeff;
    RecomputeSpeed();
    RefreshBGSpeed();
}

void PlayerManager::RefreshBGSpeed() {
    float coeff = mSprintCoeff + mLeapCoeff - 1.0f;
    PostToEntities(kEventBgSpeedCoeff, &coeff);
}

// ---- Factors ----

void PlayerManager::AddUpgradeValues(const PlayerUpgradeInfo& info, bool changeGold) {
    // Only adds, so the caller zeroes the fields first when it wants a fresh total. The magnet
    // time counts a second time, towards the gold-change time, when changeGold is set.
    mMagnetTime += info.magnetTime;
    mCloudLadderTime += info.cloudLadderTime;
    mInvincibleTime += info.invincibleTime;
    mFlyTime += info.flyTime;
    mScoreAddition += info.scoreAddition;
    mGoldAddition += info.goldAddition;
    mFlyStarRate += info.thirdValue;
    if (changeGold) {
        mChangeGoldTime += info.magnetTime;
    }
}

// The record is found by level alone; the mount number only decides whether there is one, so
// mounts of equal level share the same additions.
const MountsUpgradeInfo* PlayerManager::MountLevelRecord(int32_t mount, uint32_t level) {
    if (mount == 0 || ConfigCenter::self == nullptr) {
        return nullptr;
    }
    const MountsModel* mounts = ConfigCenter::self->GetMountsModel();
    return mounts != nullptr ? mounts->GetMountsUpgradeInfo(level) : nullptr;
}

// Rebuilds the durations and additions from the level record, then the pet, then the mount. Does
// nothing without a current character.
void PlayerManager::RefreshCurPlayerParam() {
    if (mCurCharactor == nullptr) {
        return;
    }
    const CharactorInfo* known = GetCharactorInfo(mCurCharactor);
    const CharactorInfo info = known != nullptr ? *known : CharactorInfo();
    const PlayerModel* model = Model();
    const PlayerUpgradeInfo* record =
        model != nullptr ? model->GetPlayerUpgradeInfo(info.roleLevel) : nullptr;
    int32_t role = info.role;
    PostToEntities(kEventRoleStateIcon, &role);
    RefreshCharactorEffect(info.role, info.roleLevel);
    // The level record sets the durations; without one the stock values stay.
    if (record != nullptr) {
        // Zeroed because AddUpgradeValues accumulates; otherwise each change of character would
        // add another level record to the last total.
        mMagnetTime = 0.0f;
        mCloudLadderTime = 0.0f;
        mInvincibleTime = 0.0f;
        mFlyTime = 0.0f;
        mScoreAddition = 0.0f;
        mGoldAddition = 0.0f;
        mChangeGoldTime = 0.0f;
        mFlyStarRate = 0.0f;
        AddUpgradeValues(*record, true);
        // The run's pet adds its bonuses to the values just rebuilt; added to the stock values
        // they would pile up with every change of character.
        if (const PkgCS::PetConfig* pet = PetManager::CurrentPetRecord()) {
            mMagnetTime += pet->magnetAddition;
            mCloudLadderTime += pet->ladderAddition;
            mInvincibleTime += pet->invincibleAddition;
            mFlyTime += pet->sprintAddition;
            mScoreAddition += pet->scoreAddition +
                              PetManager::GetIntimateBonus(static_cast<RoleType>(info.role),
                                                           static_cast<MountsType>(info.mount)) +
                              PetManager::GetBackGroundBonus() + PetManager::GetPVPScoreBonus();
            mGoldAddition += pet->coinAddition;
        }
        // The mount's level record adds its values the same way, its first also to the
        // gold-change time.
        if (const MountsUpgradeInfo* mount = MountLevelRecord(info.mount, info.mountLevel)) {
            // The mount's values are copied into a role record so that the same adder serves both;
            // thirdAddition ends up in the fly-star rate.
            PlayerUpgradeInfo asRole;
            asRole.magnetTime = mount->magnetAddition;
            asRole.cloudLadderTime = mount->ladderAddition;
            asRole.thirdValue = mount->thirdAddition;
            asRole.invincibleTime = mount->invincibleAddition;
            asRole.flyTime = mount->sprintAddition;
            asRole.scoreAddition = mount->scoreAddition;
            asRole.goldAddition = mount->coinAddition;
            AddUpgradeValues(asRole, true);
        }
    }
    if (const GameData* data = RunData()) {
        data->RefreshEnterFeverPercent();
    }
}

void PlayerManager::RefreshCharactorEffect(int32_t role, uint32_t level) {
    // This has to come before the factor is set to 1: it subtracts the temporary bonus from the
    // factor, which in the other order would end below 1.
    ResetTAdditionParam();
    mFeverThreshold = MIN_COLLECT_STAR_COUNT;
    mBonusScoreFactor = 1.0f;
    if (role == 9) {
        const PlayerModel* model = Model();
        if (const UpgradeParams* params =
                model != nullptr ? model->GetUpgradeParamInfo(static_cast<uint32_t>(role), level) : nullptr) {
            // Only role 9 lowers or raises the threshold, from its level's parameter; a value of
            // zero or less leaves it at the minimum count and posts nothing.
            SetEnterFeverPercent(params->value1);
        }
    } else {
        PostFeverPercent(1.01f);
    }
}

void PlayerManager::SetEnterFeverPercent(float percent) {
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(percent > 0.0f)) {
        return;
    }
    // The percentage comes from a table or the server: a huge one holds the threshold at the top.
    mFeverThreshold = host::SaturatedInteger<uint32_t>(percent * static_cast<float>(mFeverThreshold));
    PostFeverPercent(percent);
}

// Assigns the factors afresh, so earlier mount and pet shares vanish. The temporary bonus is put
// back in, held in ten-thousandths: 2500 is 0.25. The monster addition is not, which fits the path
// through SwitchUseCharactor, where it has just been zeroed.
void PlayerManager::RefreshMountEffect(int32_t mount, uint32_t level) {
    const float bonus = static_cast<float>(mBonusAddition) / 10000.0f;
    mBonusScoreFactor = 1.0f + bonus;
    mMonsterScoreFactor = 1.0f;
    mMountSkillValue = 0;
    mFeverFactor = 1.0f;
    mSprintFactor = 1.0f;
    if (mount == 0) {
        return;
    }
    const MountsModel* mounts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetMountsModel() : nullptr;
    const UpgradeParams* q = mounts != nullptr ? mounts->GetUpgradeParamInfo(mount, static_cast<uint16_t>(level)) : nullptr;
    // A mount's special values are whole numbers kept in the parameter record's bits; as a float
    // the largest of them rounds up past 32 bits, so it comes back through the checked conversion.
    const bool haveQ = q != nullptr;
    const float value1 = haveQ ? static_cast<float>(MountsUpdateParam::FirstValue(*q)) : 0.0f;
    const float value2 = haveQ ? static_cast<float>(MountsUpdateParam::SecondValue(*q)) : 0.0f;
    switch (mount) {
        case 1:
            mMonsterScoreFactor = 2.0f;
            break;
        case 2:
            mBonusScoreFactor = 5.0f + bonus;
            break;
        case 3:
            mMountSkillValue = 400;
            break;
        case 4:
            mMountSkillValue = haveQ ? host::SaturatedInteger<uint32_t>(value1) : 400;
            break;
        case 5:
            mMountSkillValue = haveQ ? host::SaturatedInteger<uint32_t>(value1) : 400;
            // The record stores the increase over 1, so a second value of 2 gives a factor of 3,
            // the same as the fallback. Cases 6 and 7 work alike.
            mFeverFactor = haveQ ? value2 + 1.0f : 3.0f;
            break;
        case 6:
            mMountSkillValue = haveQ ? host::SaturatedInteger<uint32_t>(value1) : 600;
            mSprintFactor = haveQ ? value2 + 1.0f : 2.0f;
            break;
        case 7:
            mMountSkillValue = haveQ ? host::SaturatedInteger<uint32_t>(value1) : 600;
            mMonsterScoreFactor = haveQ ? value2 + 1.0f : 3.0f;
            break;
        case 8:
            mMountSkillValue = 600;
            // Here the first value is the whole bonus factor, not the skill value, and no 1 is
            // added.
            mBonusScoreFactor = (haveQ ? value1 : 12.0f) + bonus;
            break;
        default:
            break;
    }
}

// Adds on top of the factors, so it belongs once after each RefreshMountEffect; a second call
// alone would add the pet twice.
void PlayerManager::RefreshPetEffect() {
    if (PetManager::self == nullptr || mCurCharactor == nullptr) {
        return;
    }
    const PkgCS::PetConfig* pet = PetManager::CurrentPetRecord();
    if (pet == nullptr) {
        return;
    }
    // The bonus-level value is a factor: 1 leaves the score as it is, so only what lies above 1
    // is added.
    if (pet->bonusScoreAddition > 1.0f) {
        // For example 1.5 adds 0.5, taking mount 2's factor from 5 to 5.5, while 0.8 adds nothing.
        mBonusScoreFactor += pet->bonusScoreAddition - 1.0f;
    }
    mMonsterScoreFactor += pet->monsterScoreAddition;
    mSprintFactor += pet->sprintScoreAddition;
    mFeverFactor += pet->feverScoreAddition;
}

void PlayerManager::SwitchBaseBounsScoreAddition(float value) {
    // Replaces the whole factor, including any mount or pet share, and keeps only the temporary
    // bonus: 3 with an addition of 2500 gives 3.25.
    mBonusScoreFactor = value + static_cast<float>(mBonusAddition) / 10000.0f;
}

void PlayerManager::SetTPlayScoreAddition(float value) {
    // Stored in ten-thousandths, so 1.25 becomes 12500. Values of 1.5 and above, and NaN, are
    // ignored and the former value stays.
    if (value < 1.5f) {
        mPlayScoreAddition = host::SaturatedInteger<uint32_t>(value * 10000.0f);
    }
}

// Takes the old addition out before putting the new one in, so calls replace each other: on a
// factor of 2, setting 0.25 and then 0.5 gives 2.25 and then 2.5. The stored integer is what gets
// added, so the next call subtracts exactly that share.
void PlayerManager::SetTMonsterAddition(float value) {
    mMonsterScoreFactor -= static_cast<float>(mMonsterAddition) / 10000.0f;
    mMonsterAddition = host::SaturatedInteger<uint32_t>(value * 10000.0f);
    mMonsterScoreFactor += static_cast<float>(mMonsterAddition) / 10000.0f;
}

void PlayerManager::SetTFlyCoinAddition(float value) {
    mFlyCoinAddition = host::SaturatedInteger<uint32_t>(value * 10000.0f);
}

// Works like SetTMonsterAddition, on the bonus factor.
void PlayerManager::SetTBounsAddition(float value) {
    mBonusScoreFactor -= static_cast<float>(mBonusAddition) / 10000.0f;
    mBonusAddition = host::SaturatedInteger<uint32_t>(value * 10000.0f);
    mBonusScoreFactor += static_cast<float>(mBonusAddition) / 10000.0f;
}

void PlayerManager::ResetTAdditionParam() {
    // 10000 is a factor of 1, since this value is a whole factor; the others are additions and
    // rest at 0. Each is subtracted from its factor before being zeroed, or its share would stay
    // in for good.
    mPlayScoreAddition = 10000;
    mMonsterScoreFactor -= static_cast<float>(mMonsterAddition) / 10000.0f;
    mMonsterAddition = 0;
    mBonusScoreFactor -= static_cast<float>(mBonusAddition) / 10000.0f;
    mBonusAddition = 0;
    mFlyCoinAddition = 0;
}

// ---- Resource names ----

const char* PlayerManager::GetRoleTypeResName(int32_t role) {
    // The name numbers do not follow the role numbers: role 1 uses name 2, role 7 name 8 and role
    // 9 name 7.
    switch (role) {
        case 1:
            return GameStrDef::PLAYER_RESNAME2;
        case 2:
            return GameStrDef::PLAYER_RESNAME3;
        case 4:
            return GameStrDef::PLAYER_RESNAME4;
        case 5:
            return GameStrDef::PLAYER_RESNAME5;
        case 6:
            return GameStrDef::PLAYER_RESNAME6;
        case 7:
            return GameStrDef::PLAYER_RESNAME8;
        case 8:
            return GameStrDef::PLAYER_RESNAME9;
        case 9:
            return GameStrDef::PLAYER_RESNAME7;
        default: // role 3 and any other
            return GameStrDef::PLAYER_RESNAME1;
    }
}

// Here too the numbers are crossed: mounts 1 and 2 are swapped, and mount 8 takes name 6. An
// unknown mount gives the shared empty-string constant, not null.
const char* PlayerManager::GetMountTypeResName(int32_t mount) {
    switch (mount) {
        case 1:
            return GameStrDef::MOUNT_RESNAME2;
        case 2:
            return GameStrDef::MOUNT_RESNAME1;
        case 3:
            return GameStrDef::MOUNT_RESNAME3;
        case 4:
            return GameStrDef::MOUNT_RESNAME4;
        case 5:
            return GameStrDef::MOUNT_RESNAME5;
        case 6:
            return GameStrDef::MOUNT_RESNAME7;
        case 7:
            return GameStrDef::MOUNT_RESNAME8;
        case 8:
            return GameStrDef::MOUNT_RESNAME6;
        default:
            return GameStrDef::STR_EMPTY;
    }
}

bool PlayerManager::HasCharactorRes(int32_t role, int32_t mount) {
    // Without the actor file manager nothing can be looked up, so the answer is yes and
    // CreateCharactor keeps the requested role.
    if (NP2DSActorFileMgr::sInstance == nullptr) {
        return true;
    }
    const auto has = [](const std::string& name) {
        return ActorAssistant::HasActor(GameStrDef::RES_ACTION_PLAYER_PATH,
                                        name + GameStrDef::RES_ACTION_SUFFIX,
                                        kPlayActionActorNames[PLAY_ACTION_NORMAL]);
    };
    // Without a rider drawn for that mount the role's own character rides it (the runner's visual
    // makes the same choice).
    return has(GetRoleMountResName(role, mount)) || (mount != 0 && has(GetRoleTypeResName(role)));
}

// Joins the role and mount names with an underscore; a mount outside 1 to 8 gives the bare role
// name, without a trailing underscore.
std::string PlayerManager::GetRoleMountResName(int32_t role, int32_t mount) {
    std::string name = GetRoleTypeResName(role);
    if (mount >= 1 && mount <= 8) {
        name += "_";
        name += GetMountTypeResName(mount);
    }
    return name;
}

// Only roles 5 and 8 have a companion resource; the others get the empty-string constant, so the
// result is not null.
const char* PlayerManager::GetRetinueResName(int32_t role) {
    if (role == 8) {
        return "Character9_Pet1";
    }
    return role == 5 ? GameStrDef::AIRCRAFT : GameStrDef::STR_EMPTY;
}

bool PlayerManager::IsMaleCharactor(int32_t role) {
    return role == 1 || role == 5 || role == 6;
}

} // namespace HalvornGame
