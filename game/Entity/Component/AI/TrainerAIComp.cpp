/*
 * Adds a charging skill and a follower with changing moods to the basic runner. Ticks charge the
 * cool-down; when the star arrives, ReqBeastSkill restarts it, gives one random effect that does
 * not clash with those already active, and moves the follower to another mood. The mood selects
 * which bonus is set in PlayerManager, and that bonus is cleared again when effects are cleared or
 * the component is removed. OnCreate has to read the mood values before OnFinalize passes them to
 * the follower's visual.
 */
#include "TrainerAIComp.h"

#include <cmath>
#include <cstdlib>

#include "ComponentSettings.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameData.h"
#include "PlayerManager.h"
#include "PlayerVisualComp.h"
#include "ProfileManager.h"
#include "RoleUpdateParam.h"
#include "TrainRetinueVisualComp.h"
#include "WeightedDraw.h"

namespace HalvornGame {

namespace {

constexpr float kTrainerUnitsPerSecond = 10000.0f;
constexpr int32_t kTrainerStartCoolDown = 300000;
constexpr int32_t kStartEffectDuration = 50000;
constexpr uint32_t kTrainerJumpMax = 2;
// The beast sprints run this far (metres) at this multiple of the run speed.
constexpr float kRushMetres = 400.0f;
constexpr float kLongRushMetres = 1000.0f;
constexpr float kRushSpeedCoeff = 8.0f;
// Draws that never meet a valid type stop here (the weights give types 0 to 3 nearly all).
constexpr int32_t kMaxDraws = 10000;

// The order must match RetinueState: the index of a key is also the index into mStateValues and is
// cast to that enum in OnFinalize.
const char* const kStateKeys[RETINUE_STATE_COUNT] = {"RST_PlayScore", "RST_Monster", "RST_FlyStar",
                                                     "RST_Bonus"};

bool IsLuckRushing() {
    return ProfileManager::self != nullptr && ProfileManager::self->GetGameData().luckRushing;
}

bool IsRushType(BeastSkillPropsType type) {
    return type == BEAST_SKILL_FLY || type == BEAST_SKILL_RUSH || type == BEAST_SKILL_LONG_RUSH;
}

} // namespace

const Zudad::RTTI TrainerAIComp::TYPE{"TrainerAIComp", &PlayerAIComp::TYPE};

TrainerAIComp::TrainerAIComp()
    : mCoolDown(kTrainerStartCoolDown), mEffectDuration(kStartEffectDuration),
      mWeights(std::begin(kBeastWeights), std::end(kBeastWeights)) {
    std::copy(std::begin(kDefaultStateValues), std::end(kDefaultStateValues), mStateValues);
    SetContinuousJumpMax(kTrainerJumpMax);
}

TrainerAIComp::~TrainerAIComp() = default;

const Zudad::RTTI* TrainerAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* TrainerAIComp::Clone() const {
    return new TrainerAIComp();
}

void TrainerAIComp::OnCreate(Json::Value* description) {
    PlayerAIComp::OnCreate(description);
    for (int32_t k = 0; k < RETINUE_STATE_COUNT; ++k) {
        float value = 0.0f;
        // The values become unsigned bonus counts: a negative or endless one is not taken.
        if (Zudad::ComponentSettings::ParseFloats(
                Zudad::ComponentSettings::JsonText(description, kStateKeys[k]), &value, 1) &&
            std::isfinite(value) && value >= 0.0f) {
            mStateValues[k] = value;
        }
    }
}

float TrainerAIComp::GetStateValue(RetinueState state) const {
    return state >= 0 && state < RETINUE_STATE_COUNT ? mStateValues[state] : 0.0f;
}

void TrainerAIComp::SetPlayerInfo(RoleType role, unsigned char roleLevel, MountsType mount,
                                  unsigned char mountLevel) {
    PlayerAIComp::SetPlayerInfo(role, roleLevel, mount, mountLevel);
    ApplyUpgradeParams(SkillCoolDown::FindUpgradeParams(role, roleLevel));
}

void TrainerAIComp::ApplyUpgradeParams(const UpgradeParams* params) {
    if (params == nullptr) {
        return;
    }
    // A cool-down of 18 s in the table is raised to 22 s. An effect time of 14 s is cut to 10 s,
    // which is stored as 100000 units.
    mCoolDown.SetTotalSeconds(params->value1, kMinCoolDownSeconds);
    mEffectDuration = SkillCoolDown::SecondsToUnits(
        SkillCoolDown::ClampTableValue(params->value2, 0.0f, kMaxEffectSeconds, kMaxEffectSeconds));
}

void TrainerAIComp::OnFinalize() {
    PlayerAIComp::OnFinalize();
    Zudad::Entity* follower = mFollower.Bring(ITEMSCRAFT, mEntity);
    auto* look =
        follower != nullptr ? follower->GetComponent<TrainRetinueVisualComp>(kFamilyNuboVisual) : nullptr;
    if (look != nullptr) {
        for (int32_t k = 0; k < RETINUE_STATE_COUNT; ++k) {
            look->SetInfoStr(static_cast<RetinueState>(k), mStateValues[k]);
        }
    }
}

void TrainerAIComp::OnRemove(bool destroy) {
    // The bonus is held by PlayerManager and not by this component, so without the reset it would
    // outlast the Trainer.
    if (PlayerManager::self != nullptr) {
        PlayerManager::self->ResetTAdditionParam();
    }
    PlayerAIComp::OnRemove(destroy);
    mFollower.Leave(destroy);
}

void TrainerAIComp::OnDestroy() {
    PlayerAIComp::OnDestroy();
    mFollower.Destroy();
}

void TrainerAIComp::OnEvent(Zudad::Event* event) {
    PlayerAIComp::OnEvent(event);
    // Tested after the base class has handled the event, so the state it leaves counts. A star
    // that arrives while the runner is hurt gives nothing and does not restart the cool-down here.
    if (event != nullptr && event->mId == kEventStarArrived && mState != PLAYER_STATE_HURT) {
        ReqBeastSkill();
    }
}

void TrainerAIComp::OnUpdate(float dt) {
    PlayerAIComp::OnUpdate(dt);
    // The charge stands still during a pause or while hurt; it goes on from where it was.
    if (IsPauseUpdate() || mState == PLAYER_STATE_HURT) {
        return;
    }
    UpdateCoolDown(dt);
}

void TrainerAIComp::UpdateCoolDown(float dt) {
    mCoolDown.Tick(dt);
    mCoolDown.TickReport(dt);
}

void TrainerAIComp::RefreshCDTick() {
    mCoolDown.Report();
}

void TrainerAIComp::ReqBeastSkill() {
    if (!mCoolDown.IsReady()) {
        return;
    }
    // Restarted before anything is given, so a second star arriving before the next full charge
    // stops at the check above. The restart and the new mood happen even when no effect is valid.
    mCoolDown.Restart();
    if (CanAnyPropsValid()) {
        // Types that are not valid now are drawn again, which keeps the weights of the remaining
        // ones in proportion. With only flight left valid, a draw succeeds with a weight of 0.185,
        // so the cap is very unlikely to be reached.
        for (int32_t draws = 0; draws < kMaxDraws; ++draws) {
            const BeastSkillPropsType type = RandBSPropsType();
            if (IsBSPTValid(type)) {
                ReqBSPT(type);
                break;
            }
        }
    }
    ReqRetinueState();
    RefreshCDTick();
}

BeastSkillPropsType TrainerAIComp::RandBSPropsType() const {
    const int picked = WeightedDraw::Pick(mWeights, WeightedDraw::NextRandom());
    return picked < 0 ? BEAST_SKILL_MAGNET : static_cast<BeastSkillPropsType>(picked);
}

// Stopping at BEAST_SKILL_FLY is enough: both rushes need everything flight needs and also no luck
// rush, so neither can be valid when flight is not.
bool TrainerAIComp::CanAnyPropsValid() {
    for (int32_t type = BEAST_SKILL_INVINCIBLE; type <= BEAST_SKILL_FLY; ++type) {
        if (IsBSPTValid(static_cast<BeastSkillPropsType>(type))) {
            return true;
        }
    }
    return false;
}

bool TrainerAIComp::IsBSPTValid(BeastSkillPropsType type) {
    switch (type) {
        case BEAST_SKILL_INVINCIBLE:
            return !IsPropsAffecting(PROPS_INVINCIBLE);
        case BEAST_SKILL_MAGNET:
            return !IsPropsAffecting(PROPS_MAGNET);
        case BEAST_SKILL_PASS_THROUGH:
            // Invincibility rules out passing through, but not the other way round: a runner who
            // is passing through can still be made invincible.
            return !mPassingThrough && !IsPropsAffecting(PROPS_INVINCIBLE);
        case BEAST_SKILL_FLY:
        case BEAST_SKILL_RUSH:
        case BEAST_SKILL_LONG_RUSH:
            // Two flights in a row are never given.
            if (IsRushType(mLastType) || mState == PLAYER_STATE_SPRINT) {
                return false;
            }
            return type == BEAST_SKILL_FLY || !IsLuckRushing();
        default:
            return false;
    }
}

// Does not check the type itself, so callers test it with IsBSPTValid first. mLastType is what
// blocks a second flight or rush until another type has been given. The starting duration of 50000
// units makes 5 seconds.
void TrainerAIComp::ReqBSPT(BeastSkillPropsType type) {
    mLastType = type;
    const float seconds = static_cast<float>(mEffectDuration) / kTrainerUnitsPerSecond;
    switch (type) {
        case BEAST_SKILL_INVINCIBLE:
            AddPropsEffect(PROPS_INVINCIBLE, seconds);
            break;
        case BEAST_SKILL_MAGNET:
            AddPropsEffect(PROPS_MAGNET, seconds);
            break;
        case BEAST_SKILL_PASS_THROUGH:
            mPassingThrough = true;
            if (PlayerVisualComp* look = Visual()) {
                look->PlayPassThroughEffect(PASS_THROUGH_TRAINER, seconds, true,
                                            NPColor(1.0f, 1.0f, 1.0f, 0.3f), 1);
            }
            break;
        case BEAST_SKILL_FLY:
            ProcessGetProps(PROPS_FLY);
            break;
        case BEAST_SKILL_RUSH:
            RunSprint(1, SPRINT_BEAST, kRushMetres, kRushSpeedCoeff);
            break;
        case BEAST_SKILL_LONG_RUSH:
            RunSprint(1, SPRINT_BEAST, kLongRushMetres, kRushSpeedCoeff);
            break;
        default:
            break;
    }
}

void TrainerAIComp::ReqRetinueState() {
    int32_t next = std::rand() % RETINUE_STATE_COUNT;
    // Drawing until the mood differs guarantees a visible change. The loop needs at least two
    // moods to end.
    while (next == mRetinueState) {
        next = std::rand() % RETINUE_STATE_COUNT;
    }
    mRetinueState = static_cast<RetinueState>(next);
    Zudad::Entity* follower = mFollower.Get();
    if (auto* look = follower != nullptr ? follower->GetComponent<TrainRetinueVisualComp>(kFamilyNuboVisual)
                                         : nullptr) {
        // The event carries a pointer to this local, so the handler has to read the value during
        // the call and must not keep the pointer.
        int32_t state = mRetinueState;
        Zudad::Event event(EVENT_CATEGORY_FOLLOWER, EVENT_FOLLOWER_STATE, &state);
        look->OnEvent(&event);
    }
    ApplyStateBonus();
}

void TrainerAIComp::ApplyStateBonus() {
    PlayerManager* pm = PlayerManager::self;
    if (pm == nullptr) {
        return;
    }
    // Clearing first leaves one mood bonus in force at a time; otherwise the previous mood's bonus
    // would stay beside the new one.
    pm->ResetTAdditionParam();
    const float value = mStateValues[mRetinueState];
    switch (mRetinueState) {
        case RETINUE_STATE_PLAY_SCORE:
            pm->SetTPlayScoreAddition(value);
            break;
        case RETINUE_STATE_MONSTER:
            pm->SetTMonsterAddition(value);
            break;
        case RETINUE_STATE_FLY_STAR:
            pm->SetTFlyCoinAddition(value);
            break;
        default:
            pm->SetTBounsAddition(value);
            break;
    }
}

void TrainerAIComp::ClearAllPropsEffect() {
    PlayerAIComp::ClearAllPropsEffect();
    Zudad::Entity* follower = mFollower.Get();
    auto* look =
        follower != nullptr ? follower->GetComponent<TrainRetinueVisualComp>(kFamilyNuboVisual) : nullptr;
    // Called outside the condition below on purpose of order: inside it, a ready cool-down would
    // end the test early and the star would not be stopped.
    const bool starFlying = look != nullptr && look->StopStarFollow();
    if (PlayerManager::self != nullptr) {
        PlayerManager::self->ResetTAdditionParam();
    }
    // A charge still under way keeps its progress. It starts over only if it was already full or
    // its star was in flight, since that star will no longer arrive.
    if (mCoolDown.IsReady() || starFlying) {
        mCoolDown.Restart();
    }
}

// Starts a new charge and changes the mood, but unlike ReqBeastSkill gives no effect and does not
// ask whether the skill was ready.
void TrainerAIComp::SkillRecover() {
    mCoolDown.Restart();
    RefreshCDTick();
    ReqRetinueState();
}

} // namespace HalvornGame
