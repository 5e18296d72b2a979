/*
 * Plays short screen and world effects in answer to entity events, using actors made in advance
 * under one root node. Single effects have one actor per type, while star sparkles and gold
 * flashes take a hidden actor from a pool. Visibility is the shared state: a hidden actor is free,
 * and a played-out one is hidden again, by event for the single effects and by polling in OnUpdate
 * for the pools. OnUpdate also restarts the running dust and moves the screen-local effects with
 * the camera. OnCreate has to run before any request, because it makes the actors.
 */
#include "SurroundEffectVisualComp.h"

#include "ActorAssistant.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "NP2DSActorRef.h"
#include "NPVector3.h"
#include "NuboVisualManager.h"
#include "PlayerManager.h"
#include "RunDefines.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI SurroundEffectVisualComp::TYPE("SurroundEffectVisualComp", &NuboVisualComponent::TYPE);

const char* const SurroundEffectVisualComp::SPE_RESSTR_ARR[SURROUND_POOL_COUNT] = {"get_star", "get_chick",
                                                                                   "aurel"};

namespace {

// The high-quality animations by SurroundEffectType; all but the screen clear are in the main
// effect file.
const char* const kEffectNames[SURROUND_EFFECT_COUNT] = {"d_jump_pistol", "jump_dust", "dust",
                                                         "d_screenclear", "speedline_fever"};
constexpr const char* kScreenClearLow = "d_screenclear_low";
// The order the high-quality actors are made in.
const SurroundEffectType kCreationOrder[] = {SURROUND_EFFECT_JUMP_PISTOL, SURROUND_EFFECT_JUMP_DUST,
                                             SURROUND_EFFECT_RUN_DUST, SURROUND_EFFECT_SPEED_LINE,
                                             SURROUND_EFFECT_SCREEN_CLEAR};
// GetPool returns a reference, so a pool that was never made needs an empty list that outlives the
// call.
const std::vector<NP2DSActorRef*> kNoPool;

} // namespace

SurroundEffectVisualComp::SurroundEffectVisualComp() = default;

// The actors go with the root node, which the base deletes.
SurroundEffectVisualComp::~SurroundEffectVisualComp() = default;

const Zudad::RTTI* SurroundEffectVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* SurroundEffectVisualComp::Clone() const {
    return new SurroundEffectVisualComp();
}

// Asked anew at each use, so the answer can differ from the one at creation. A missing config
// counts as high quality.
bool SurroundEffectVisualComp::IsHighQuality() {
    return GameConfig::self == nullptr || GameConfig::self->IsVisualEffect();
}

NP2DSActorRef* SurroundEffectVisualComp::AddEffectActor(uint32_t fileID, const char* name) {
    NP2DSActorRef* actor = SceneObjectParts::AddChildActor(mNode, fileID, name, false);
    if (actor != nullptr) {
        const float s = SceneObjectRules::GlobalScale();
        actor->SetLocalScale(NPVector3(s, s, 1.0f));
    }
    return actor;
}

// The old root is released first, then each pointer and pool that referred to its children is
// emptied before new actors are made. Keeping an old pointer across a second creation would leave
// it referring to an actor of the former root.
void SurroundEffectVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    ReleaseNode();
    mSpriteFileID = kNoFile;
    mNode = new NP2DSActorRef(nullptr);
    for (NP2DSActorRef*& actor : mEffectRefs) {
        actor = nullptr;
    }
    for (NP2DSActorRef*& actor : mEffectRefsLow) {
        actor = nullptr;
    }
    mScreenLocal.clear();
    mPools.clear();
    mSparkleCount = 0;
    for (float& elapsed : mElapsed) {
        elapsed = 0.0f;
    }

    const uint32_t effectFile = SceneObjectParts::EffectFile();
    const uint32_t subFile = SceneObjectParts::EffectSubFile();
    if (IsHighQuality()) {
        for (SurroundEffectType type : kCreationOrder) {
            const uint32_t file = type == SURROUND_EFFECT_SCREEN_CLEAR ? subFile : effectFile;
            mEffectRefs[type] = AddEffectActor(file, kEffectNames[type]);
        }
        // Having an entry in this map is what makes an effect screen-local: ReqPlayEffect records
        // offsets only for types found here, and OnUpdate moves only these.
        mScreenLocal[SURROUND_EFFECT_SPEED_LINE] =
            ScreenLocalEffectInfo{mEffectRefs[SURROUND_EFFECT_SPEED_LINE]};
    }
    // Made in both qualities, so a screen clear can still play if the visual effects are switched
    // off after creation. It is the only type with a low-quality actor.
    mEffectRefsLow[SURROUND_EFFECT_SCREEN_CLEAR] = AddEffectActor(subFile, kScreenClearLow);
    // Which screen-clear actor plays is chosen per request.
    mScreenLocal[SURROUND_EFFECT_SCREEN_CLEAR] = ScreenLocalEffectInfo{};
    PrepareSPEList(kGetStarPoolSize, SURROUND_POOL_GET_STAR);
    PrepareSPEList(kAurelPoolSize, SURROUND_POOL_AUREL);
}

void SurroundEffectVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    SceneObjectRules::KeepEntityUnscaled(mEntity);
}

// Adds to what the pool already holds: a second call with 15 on a pool of 15 gives 30. A zero or
// negative count adds nothing, though the pool's map entry is still made.
void SurroundEffectVisualComp::PrepareSPEList(int32_t count, SurroundPoolEffectType pool) {
    if (!IsHighQuality() || pool < 0 || pool >= SURROUND_POOL_COUNT || mNode == nullptr) {
        return;
    }
    std::vector<NP2DSActorRef*>& list = mPools[pool];
    const uint32_t effectFile = SceneObjectParts::EffectFile();
    list.reserve(list.size() + static_cast<size_t>(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i) {
        list.push_back(AddEffectActor(effectFile, SPE_RESSTR_ARR[pool]));
    }
}

// Does not reserve the actor it returns. Until the caller shows it, another call returns the same
// one.
NP2DSActorRef* SurroundEffectVisualComp::ReqIdleSPERef(SurroundPoolEffectType pool) const {
    if (!IsHighQuality()) {
        return nullptr;
    }
    auto found = mPools.find(pool);
    if (found == mPools.end()) {
        return nullptr;
    }
    for (NP2DSActorRef* actor : found->second) {
        if (actor != nullptr && !actor->IsVisible()) {
            return actor;
        }
    }
    return nullptr;
}

void SurroundEffectVisualComp::ReqPlayEffect(const SurroundEffectReqData& req) {
    if (req.type < 0 || req.type >= SURROUND_EFFECT_COUNT) {
        return;
    }
    const auto type = static_cast<SurroundEffectType>(req.type);
    // Stops both qualities, because the setting may have changed since the effect was started.
    if (!req.play) {
        StopAnim(mEffectRefs[type], false);
        StopAnim(mEffectRefsLow[type], false);
        return;
    }
    NP2DSActorRef* actor = IsHighQuality() ? mEffectRefs[type] : mEffectRefsLow[type];
    // In low quality this drops every type but the screen clear.
    if (actor == nullptr) {
        return;
    }
    auto local = mScreenLocal.find(type);
    // Looked up with find rather than the index operator, which would insert an entry and turn a
    // world effect into a screen-local one.
    if (local != mScreenLocal.end()) {
        local->second = ScreenLocalEffectInfo{actor, req.x, req.y};
    }
    actor->SetLocalTrans(NPVector3(req.x, req.y, 0.0f));
    PlayAnim(actor, req.loop);
}

// Also returns false when an idle actor was found but its animation did not start.
bool SurroundEffectVisualComp::PlayPooled(SurroundPoolEffectType pool, float x, float y) {
    NP2DSActorRef* actor = ReqIdleSPERef(pool);
    if (actor == nullptr) {
        return false;
    }
    actor->SetLocalTrans(NPVector3(x, y, 0.0f));
    // Not through the base's tracking, whose bookkeeping allocates: OnUpdate idles played-out
    // pool actors itself, so a burst of stars costs no allocation.
    return ActorAssistant::PlayActorAnim(actor, false);
}

void SurroundEffectVisualComp::IdlePlayedOutPools() {
    for (auto& pool : mPools) {
        for (NP2DSActorRef* actor : pool.second) {
            if (actor->IsVisible() && actor->WasPlayOver()) {
                actor->SetVisible(false);
            }
        }
    }
}

// The window is renewed lazily, by the first star that arrives after it has run out, not by a
// timer. If ten stars arrive together in a fresh window, eight sparkle and two are dropped; a star
// coming when 0.4 has elapsed resets the count to 0 and then raises it to 1.
void SurroundEffectVisualComp::ReqPlayGetCoin(const StarEventData& star) {
    if (!IsHighQuality()) {
        return;
    }
    if (mElapsed[0] > kSparkleWindow) {
        mSparkleCount = 0;
        mElapsed[0] = 0.0f;
    } else if (mSparkleCount >= kSparklesPerWindow) {
        return;
    }
    // Only sparkles that really started are counted, so a request that finds the pool busy does
    // not use up the window.
    if (PlayPooled(SURROUND_POOL_GET_STAR, star.x, star.y)) {
        ++mSparkleCount;
    }
}

// Has no window limit; the pool size is the only bound, and a flash that finds no idle actor is
// dropped.
void SurroundEffectVisualComp::ReqPlayGoldChange(const SurroundEffectReqData& req) {
    PlayPooled(SURROUND_POOL_AUREL, req.x, req.y);
}

void SurroundEffectVisualComp::ResetEffectRefList() {
    for (NP2DSActorRef* actor : mEffectRefs) {
        StopAnim(actor, false);
    }
    // A low-quality screen clear left playing would flash over the new run.
    StopAnim(mEffectRefsLow[SURROUND_EFFECT_SCREEN_CLEAR], false);
}

void SurroundEffectVisualComp::ResetAllSPEList() {
    for (auto& pool : mPools) {
        for (NP2DSActorRef* actor : pool.second) {
            StopAnim(actor, false);
        }
    }
}

NP2DSActorRef* SurroundEffectVisualComp::GetEffectRef(int32_t type, bool highQuality) const {
    if (type < 0 || type >= SURROUND_EFFECT_COUNT) {
        return nullptr;
    }
    return highQuality ? mEffectRefs[type] : mEffectRefsLow[type];
}

const std::vector<NP2DSActorRef*>& SurroundEffectVisualComp::GetPool(SurroundPoolEffectType pool) const {
    auto found = mPools.find(pool);
    return found != mPools.end() ? found->second : kNoPool;
}

const ScreenLocalEffectInfo* SurroundEffectVisualComp::GetScreenLocalInfo(SurroundEffectType type) const {
    auto found = mScreenLocal.find(type);
    return found != mScreenLocal.end() ? &found->second : nullptr;
}

// Compares addresses only and never reads through the pointer, so a payload of another kind can be
// passed in. Pool actors are not matched here; IdlePlayedOutPools takes care of them.
bool SurroundEffectVisualComp::IsOwnActor(const void* node) const {
    if (node == nullptr) {
        return false;
    }
    for (size_t i = 0; i < SURROUND_EFFECT_COUNT; ++i) {
        if (node == mEffectRefs[i] || node == mEffectRefsLow[i]) {
            return true;
        }
    }
    return false;
}

void SurroundEffectVisualComp::OnEvent(Zudad::Event* event) {
    NuboVisualComponent::OnEvent(event);
    // Event ids have meaning only within their category, so the category is checked before the
    // switch. The id alone then decides the type the payload is cast to, so senders must match it:
    // 155 carries StarEventData, while 154 and 200 carry SurroundEffectReqData.
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case EVENT_ANIMATION_PLAYED_OUT:
            // Hidden is idle: the running dust and the requests pick hidden actors.
            if (IsOwnActor(event->mData)) {
                static_cast<NP2DSActorRef*>(event->mData)->SetVisible(false);
            }
            break;
        case EVENT_RUN_RETRIED:
            ResetEffectRefList();
            ResetAllSPEList();
            break;
        case kEventSurroundEffect:
            if (event->mData != nullptr) {
                ReqPlayEffect(*static_cast<const SurroundEffectReqData*>(event->mData));
            }
            break;
        case kEventStarCollected:
            if (event->mData != nullptr) {
                ReqPlayGetCoin(*static_cast<const StarEventData*>(event->mData));
            }
            break;
        case kEventStarChanged:
            if (event->mData != nullptr) {
                ReqPlayGoldChange(*static_cast<const SurroundEffectReqData*>(event->mData));
            }
            break;
        default:
            break;
    }
}

void SurroundEffectVisualComp::OnUpdate(float dt) {
    NuboVisualComponent::OnUpdate(dt);
    IdlePlayedOutPools();
    // Grows without bound until ReqPlayGetCoin resets the first entry.
    for (float& elapsed : mElapsed) {
        elapsed += dt;
    }
    NP2DSActorRef* dust = mEffectRefs[SURROUND_EFFECT_RUN_DUST];
    // Hidden dust means the last puff has played out. Each puff is played once at the runner's
    // position of that moment and stays there, so a run leaves separate puffs behind. When the
    // runner leaves the run state, the current puff finishes and no new one starts.
    if (IsHighQuality() && dust != nullptr && !dust->IsVisible() && PlayerManager::self != nullptr &&
        PlayerManager::self->GetCurState() == static_cast<int32_t>(PLAYER_STATE_RUN)) {
        const Zudad::Vec2D<float> at = PlayerManager::self->GetCurPos();
        dust->SetLocalTrans(NPVector3(at.x, at.y, 0.0f));
        PlayAnim(dust, false);
    }
    // Without a visual manager the view origin is (0, 0) and the stored offsets are used as world
    // positions.
    const Zudad::Vec2D<float> view = NuboVisualManager::self != nullptr
                                         ? NuboVisualManager::self->GetCameraOffset()
                                         : Zudad::Vec2D<float>();
    for (const auto& local : mScreenLocal) {
        NP2DSActorRef* actor = local.second.actor;
        if (actor != nullptr && actor->IsVisible()) {
            // Recomputed from the stored offset on each update, so nothing accumulates: offset
            // (100, 50) with the camera at (300, 0) gives (400, 50), and (410, 50) once the camera
            // is at (310, 0).
            actor->SetLocalTrans(
                NPVector3(local.second.offsetX + view.x, local.second.offsetY + view.y, 0.0f));
        }
    }
}

} // namespace HalvornGame
