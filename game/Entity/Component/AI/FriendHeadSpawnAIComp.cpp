/*
 * Plants a marker at the distance each ranked friend reached and announces when the runner comes
 * up to it. AddFriendHeadInfo builds a list sorted by distance, and OnUpdate walks it once with
 * mIndex as the right edge of the view advances. Markers come from a pool of hidden entities and
 * return to it from CheckLiveHeads once they are far enough behind the camera. List nodes are
 * spliced between live, idle and spare lists so that steady play seldom allocates.
 */
#include "FriendHeadSpawnAIComp.h"

#include <algorithm>
#include <iterator>

#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "FriendHeadVisualComp.h"
#include "GameStrDef.h"
#include "ProfileManager.h"
#include "RemoteFrameRef.h"
#include "RunEventPost.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "UserImageMgr.h"
#include "r3aLog.h"

namespace HalvornGame {

const Zudad::RTTI FriendHeadSpawnAIComp::TYPE{"FriendHeadSpawnAIComp", &GameObjAIComponent::TYPE};

namespace {

FriendHeadVisualComp* HeadVisual(const Zudad::Entity* entity) {
    return SceneObjectParts::VisualOf<FriendHeadVisualComp>(entity);
}

void ShowHead(const Zudad::Entity* entity, bool visible) {
    if (FriendHeadVisualComp* visual = HeadVisual(entity)) {
        visual->SetVisible(visible);
    }
}

void RemoveHead(Zudad::Entity* entity) {
    if (entity != nullptr && Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->RemoveEntity(entity, true);
    }
}

} // namespace

FriendHeadSpawnAIComp::FriendHeadSpawnAIComp() {
    // Heads of the friends ahead come and go all run long: entries with room for an account made
    // now keep the first of them off the heap too.
    constexpr size_t kSpareHeads = 8;
    constexpr size_t kAccountRoom = 64;
    for (size_t i = 0; i < kSpareHeads; ++i) {
        mSpareLiveNodes.emplace_back();
        mSpareLiveNodes.back().account.reserve(kAccountRoom);
    }
}

FriendHeadSpawnAIComp::~FriendHeadSpawnAIComp() = default;

const Zudad::RTTI* FriendHeadSpawnAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* FriendHeadSpawnAIComp::Clone() const {
    return new FriendHeadSpawnAIComp();
}

// Any mode other than advance counts as classic, as does a missing profile, so the ranks and the
// distances are always read for the same type.
int32_t FriendHeadSpawnAIComp::CurrentGameType() {
    const uint32_t mode = ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().gameMode : 0;
    return mode == RANK_TYPE_ADVANCE ? RANK_TYPE_ADVANCE : RANK_TYPE_CLASSIC;
}

bool FriendHeadSpawnAIComp::SorterByDistancePrediect(const RankData& a, const RankData& b) {
    const int32_t type = CurrentGameType();
    return a.GetDistance(type) < b.GetDistance(type);
}

// The friend list has to be filled before the fonts are preloaded, because the nicknames come from
// it.
void FriendHeadSpawnAIComp::OnFinalize() {
    GameObjAIComponent::OnFinalize();
    AddFriendHeadInfo();
    PreloadEntities(kPreloadCount);
    PreloadFontInfo();
}

void FriendHeadSpawnAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    ClearAllEntities();
}

void FriendHeadSpawnAIComp::OnDestroy() {
    GameObjAIComponent::OnDestroy();
    // The markers were handed to the entity manager when the spawner was removed; by now some of
    // them may be gone.
    mIdle.clear();
    mLive.clear();
}

void FriendHeadSpawnAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY && event->mId == EVENT_RUN_RETRIED) {
        Reset();
    }
}

// Rebuilds the list from copies of the ranks, leaving out friends with no distance.
void FriendHeadSpawnAIComp::AddFriendHeadInfo() {
    mFriends.clear();
    if (ProfileManager::self == nullptr) {
        return;
    }
    const int32_t type = CurrentGameType();
    RankModel& ranks = ProfileManager::self->GetRankModel();
    for (const RankData& rank : ranks.GetPageRank(type).entries) {
        if (rank.GetDistance(type) == 0) {
            continue;
        }
        mFriends.push_back(rank);
        if (UserImageMgr::self != nullptr) {
            UserImageMgr::self->SetContent(nullptr, rank.openId, rank.GetLogoUrl(false));
        }
    }
    if (const RankData* own = ProfileManager::self->GetPlayerRankData(type)) {
        // Copied so that the value holds while the lists below grow.
        const RankData mine = *own;
        if (RankData::GetRankData(mFriends, mine.openId) == nullptr && mine.GetDistance(type) != 0) {
            mFriends.push_back(mine);
        }
        // This runs again on every retry; the check keeps the player from being added to the
        // exceed list twice.
        if (ranks.GetExceedPlayerInfo(mine.openId) == nullptr) {
            ranks.GetExceedList().push_back(mine);
        }
    }
    // Ascending order is what lets OnUpdate stop at the first friend beyond the edge. Equal
    // distances keep their order, so a player appended above comes after a friend at the same
    // distance.
    std::stable_sort(mFriends.begin(), mFriends.end(), &SorterByDistancePrediect);
}

// Stops at the first failure and keeps the markers made so far; TakeIdleHead creates others when
// the pool runs out.
void FriendHeadSpawnAIComp::PreloadEntities(int32_t count) {
    if (Zudad::EntityManager::self == nullptr) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        Zudad::Entity* entity =
            Zudad::EntityManager::self->CreateEntity(GameStrDef::FRIENDHEAD, GameStrDef::FRIENDHEAD, true);
        if (entity == nullptr) {
            r3aLog("FriendHeadSpawnAIComp: no entity of template \"%s\"", GameStrDef::FRIENDHEAD);
            return;
        }
        ShowHead(entity, false);
        mIdle.push_back(entity);
    }
}

void FriendHeadSpawnAIComp::PreloadFontInfo() {
    for (const RankData& rank : mFriends) {
        RemoteFrameRef::PreloadNameFontInfo(rank.nickname);
    }
    RemoteFrameRef::PreloadNameFontInfo(".");
    RemoteFrameRef::PreloadScoreFontInfo("0123456789M");
}

// The emptied list node is kept for ToIdle, which overwrites the old pointer in it. A marker
// created because the pool was empty joins the pool when it is later put away.
Zudad::Entity* FriendHeadSpawnAIComp::TakeIdleHead() {
    if (!mIdle.empty()) {
        Zudad::Entity* entity = mIdle.back();
        mSpareIdleNodes.splice(mSpareIdleNodes.end(), mIdle, std::prev(mIdle.end()));
        return entity;
    }
    if (Zudad::EntityManager::self == nullptr) {
        return nullptr;
    }
    return Zudad::EntityManager::self->CreateEntity(GameStrDef::FRIENDHEAD, GameStrDef::FRIENDHEAD, true);
}

void FriendHeadSpawnAIComp::ToIdle(Zudad::Entity* entity) {
    ShowHead(entity, false);
    // In a node kept from an earlier take, when there is one.
    if (!mSpareIdleNodes.empty()) {
        mSpareIdleNodes.front() = entity;
        mIdle.splice(mIdle.end(), mSpareIdleNodes, mSpareIdleNodes.begin());
        return;
    }
    mIdle.push_back(entity);
}

void FriendHeadSpawnAIComp::SpawnNewHead(const RankData& rank) {
    Zudad::Entity* entity = TakeIdleHead();
    if (entity == nullptr) {
        return;
    }
    ShowHead(entity, true);
    const float s = SceneObjectRules::GlobalScale();
    // Turns the distance back into world pixels: at scale 0.5 and 100 pixels per meter, a distance
    // of 40 lands at x = 2000.
    const float x = s * static_cast<float>(ProfileManager::CurrentPixelsPerMeter()) *
                    static_cast<float>(rank.GetDistance(CurrentGameType()));
    SceneObjectParts::MoveTo(entity, Zudad::Vec2D<float>(x, s * kHeadY));
    if (FriendHeadVisualComp* visual = HeadVisual(entity)) {
        // A pooled marker may have shown another friend, so it is reset before the new data goes
        // in.
        visual->Reset();
        visual->SetRankData(rank);
    }
    if (!mSpareLiveNodes.empty()) {
        // A spare node still holds its last friend, so every field is written; an overtaken flag
        // left set would silence this marker.
        FriendInfo& info = mSpareLiveNodes.front();
        info.entity = entity;
        info.account = rank.openId;
        info.overtaken = false;
        mLive.splice(mLive.end(), mSpareLiveNodes, mSpareLiveNodes.begin());
        return;
    }
    mLive.push_back(FriendInfo{entity, rank.openId, false});
}

// Starts the walk over for a new run. Live markers go back to the pool before the list that holds
// them is cleared, and the ranks are read again to pick up distances that have changed.
void FriendHeadSpawnAIComp::Reset() {
    mIndex = -1;
    for (const FriendInfo& head : mLive) {
        ToIdle(head.entity);
    }
    mLive.clear();
    AddFriendHeadInfo();
}

// The manager removes the entities, so both lists are emptied to leave no pointers to them.
void FriendHeadSpawnAIComp::ClearAllEntities() {
    for (Zudad::Entity* entity : mIdle) {
        RemoveHead(entity);
    }
    for (const FriendInfo& head : mLive) {
        RemoveHead(head.entity);
    }
    mIdle.clear();
    mLive.clear();
}

void FriendHeadSpawnAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate()) {
        return;
    }
    float edge = SceneObjectRules::CameraX() + SceneObjectRules::RenderWidth();
    // Converts the edge in place from pixels to the unit of the ranked distances.
    ProfileManager::CalPixelToDistance(edge);
    const int32_t type = CurrentGameType();
    // A friend passed during a bonus level gets no marker, not even once the level is over.
    const bool bonusLevel = ProfileManager::self != nullptr && ProfileManager::self->GetGameData().feverOn;
    // A loop, since one update may reach several friends. With distances 120, 120 and 300 and an
    // edge at 150, mIndex goes from -1 to 1, two markers appear and the third waits. The index
    // also advances in a bonus level, which is why those friends are skipped for good.
    while (mIndex + 1 < static_cast<int32_t>(mFriends.size()) &&
           static_cast<float>(mFriends[static_cast<size_t>(mIndex + 1)].GetDistance(type)) <= edge) {
        ++mIndex;
        if (!bonusLevel) {
            SpawnNewHead(mFriends[static_cast<size_t>(mIndex)]);
        }
    }
    CheckLiveHeads();
}

void FriendHeadSpawnAIComp::CheckLiveHeads() {
    const float left = SceneObjectRules::CameraX() - kRecycleBehind;
    float runnerX = 0.0f;
    const bool running = SceneObjectParts::CurCharactorX(runnerX);
    const float reach = runnerX + kRunUpReach * SceneObjectRules::GlobalScale();
    for (auto it = mLive.begin(); it != mLive.end();) {
        const float x = SceneObjectRules::EntityX(it->entity);
        if (x < left) {
            ToIdle(it->entity);
            // Taken before the splice: afterwards the iterator belongs to the spare list, and
            // stepping it would leave the live markers.
            const auto next = std::next(it);
            mSpareLiveNodes.splice(mSpareLiveNodes.end(), mLive, it);
            it = next;
            continue;
        }
        // The flag makes the effect and the event happen once per marker, and nothing is overtaken
        // while there is no runner.
        if (running && !it->overtaken && x < reach) {
            it->overtaken = true;
            if (FriendHeadVisualComp* visual = HeadVisual(it->entity)) {
                visual->PlayRunUpEffect();
            }
            // A copy the receivers may keep or change, in kept room.
            mOvertakenAccount = it->account;
            const std::string& account = mOvertakenAccount;
            // The player's own marker gets the effect and the event too, but is not counted among
            // the accounts run past.
            if (ProfileManager::self != nullptr && account != ProfileManager::self->GetAccountId()) {
                ProfileManager::self->GetGameData().AddRunUpAccount(account);
            }
            PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventFriendOvertaken, &mOvertakenAccount);
        }
        ++it;
    }
}

} // namespace HalvornGame
