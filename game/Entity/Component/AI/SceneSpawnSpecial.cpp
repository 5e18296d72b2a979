// The course spawner's special levels: the fever bonus level and the black-hole level are spliced
// into the stream by cutting it a little ahead of the screen, and the run's black holes are placed
// into normal courses as they are spawned.

#include "SceneSpawnAIComp.h"

#include <algorithm>
#include <cstdlib>

#include "AeroliteAIComp.h"
#include "CameraAIComp.h"
#include "CloudLadderVisualComp.h"
#include "Entity.h"
#include "EntityManager.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "GroundVisualComp.h"
#include "PhysicsComponent.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "SceneData.h"
#include "SceneObjectParts.h"
#include "StarAIComp.h"
#include "SurroundEffectDefs.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

StarAIComp* StarsOf(const EntityData& data) {
    return data.type == ET_STAR && data.entity != nullptr
               ? data.entity->GetComponent<StarAIComp>(Zudad::kFamilyAI)
               : nullptr;
}

// Star groups of a list that carry a group number; bonus-level groups carry none.
int32_t NumberedStarGroups(const std::vector<EntityData>& list) {
    int32_t count = 0;
    for (const EntityData& data : list) {
        const StarAIComp* stars = StarsOf(data);
        count += stars != nullptr && stars->GetGroupNumber() >= 0 ? 1 : 0;
    }
    return count;
}

// Where an entity begins on the stream: an aerolite drifts, so its place in the course counts.
float LeftEdge(const EntityData& data) {
    if (data.type == ET_AEROLITE) {
        if (const auto* ai = data.entity->GetComponent<AeroliteAIComp>(Zudad::kFamilyAI)) {
            return ai->GetTargetPos().x;
        }
    }
    return SceneSpawnAIComp::GetEntityPosition(data.entity).x +
           SceneSpawnAIComp::GetEntityBounding(data.entity).left;
}

float RightEdge(const Zudad::Entity* entity) {
    return SceneSpawnAIComp::GetEntityPosition(entity).x + SceneSpawnAIComp::GetEntityBounding(entity).right;
}

void RemoveFromWorld(Zudad::Entity* entity) {
    if (entity != nullptr && Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->RemoveEntity(entity, true);
    }
}

} // namespace

float SceneSpawnAIComp::CurrentRunSpeed() const {
    if (PlayerManager::self != nullptr) {
        return PlayerManager::self->GetCurSpeed();
    }
    return static_cast<float>(mSectionSpeed) * mScale;
}

float SceneSpawnAIComp::CutAhead() const {
    return CameraX() + ScreenWidth() + kCutLead * CurrentRunSpeed();
}

void SceneSpawnAIComp::RecordSpecialEnd() {
    mSections.SetCourseEnd(mSections.GetLastLoadedIndex(),
                           mRunningEndX > 0.0f ? static_cast<uint32_t>(mRunningEndX) : 0u);
}

void SceneSpawnAIComp::EnterBonusLevel() {
    // The bonus level is the fever: a fever asked for without the star count (a forced one) is a
    // fever all the same, or its level would never be left.
    if (GameData* data = RunData()) {
        data->feverOn = true;
    }
    SetCurSpeed(mBonusLevelSpeed);
    MoveBlackHoleForBonus(CameraX() + ScreenWidth() * 0.5f);
    SplitLevel(CutAhead());
    mSpecialStartX = mRunningEndX;
    SpawnSpecialLevel(mBonusLevels, mLastBonusIndex, LEVEL_BONUS);
    mSpecialEndX = mRunningEndX;
    RecordSpecialEnd();
}

void SceneSpawnAIComp::EnterBlackHole() {
    r3aLog("EnterBlackHole\n");
    SetCurSpeed(mBlackHoleLevelSpeed);
    SplitLevel(CutAhead());
    mSpecialStartX = mRunningEndX;
    SpawnSpecialLevel(mBlackHoleLevels, mLastBlackHoleIndex, LEVEL_BLACK_HOLE);
    mSpecialEndX = mRunningEndX;
    RecordSpecialEnd();
    PostEvent(kEventBlackHoleEntered, nullptr);
}

void SceneSpawnAIComp::ExitBlackHole() {
    SplitLevel(CutAhead());
    RecordSpecialEnd();
    mSpecialEndX = mRunningEndX;
    if (!mStream.empty()) {
        mStream.back().length = mRunningEndX - mStream.back().startX;
    }
    PostEvent(kEventBlackHoleEndNear, nullptr);
    mEndLatch = true;
    mSections.UpdateCurrentLevel(mSections.GetCurSection());
}

bool SceneSpawnAIComp::SpawnSpecialLevel(const std::vector<std::string>& list, int32_t& lastIndex,
                                         LevelType levelType) {
    const int32_t n = static_cast<int32_t>(list.size());
    if (n == 0) {
        return false;
    }
    int32_t index = std::rand() % n;
    for (int32_t redraws = 0; index == lastIndex && n > 1 && redraws < kMaxSpecialRedraws; ++redraws) {
        index = std::rand() % n;
    }
    lastIndex = index;
    GameData* data = RunData();
    const SceneData* course =
        data != nullptr ? data->GetSceneData(list[static_cast<size_t>(index)]) : nullptr;
    if (course != nullptr) {
        SpawnEntities(*course, levelType);
        ListCourseId(list[static_cast<size_t>(index)]);
    }
    return true;
}

void SceneSpawnAIComp::ListCourseId(const std::string& name) {
    GameData* data = RunData();
    uint32_t id = 0;
    if (data == nullptr || mStream.empty() || !SceneData::GetCourseId(name, id)) {
        return;
    }
    data->AddSceneLevelID(id);
    mStream.back().listsCourseId = true;
    mStream.back().courseId = id;
}

void SceneSpawnAIComp::CheckAndExitBonusLevel(float cameraX) {
    GameData* data = RunData();
    if (data == nullptr || !(data->feverOn || data->blackHoleLevel)) {
        return;
    }
    const bool fever = data->feverOn;
    if (!mEndLatch && cameraX > mSpecialEndX - ScreenWidth() - kCutLead * CurrentRunSpeed()) {
        mEndLatch = true;
        PostEvent(fever ? kEventFeverEndNear : kEventBlackHoleEndNear, nullptr);
    }
    if (mSpecialEndX > 0.0f && mSpecialEndX < cameraX) {
        PostEvent(fever ? kEventFeverLeft : kEventBlackHoleLeft, nullptr);
        if (fever) {
            data->feverOn = false;
        } else {
            data->blackHoleLevel = false;
        }
        // The fever speed lines stop when a special level is left.
        SurroundEffectReqData request{SURROUND_EFFECT_SPEED_LINE, 0.0f, 0.0f, false, false};
        PostEvent(kEventSurroundEffect, &request);
        mSections.UpdateCurrentLevel(mSections.GetCurSection());
        mSpecialEndX = 0.0f;
        mEndLatch = false;
    }
}

void SceneSpawnAIComp::SplitLevel(float x) {
    // Courses beyond the cut go whole and are drawn again later. A spliced special course has no
    // course index: taking it away leaves the normal chain's records alone.
    GameData* run = RunData();
    while (!mStream.empty() && mStream.back().startX > x) {
        SceneBlockData& block = mStream.back();
        mNextStarIndex -= NumberedStarGroups(block.live) + NumberedStarGroups(block.sleeping);
        RemoveBlock(block, true, false);
        // The settlement reports the run's course list as played: a course cut away before it
        // came on screen leaves it. Blocks go from the stream's end, so its id is the list's last.
        if (block.listsCourseId && run != nullptr && !run->courseIds.empty() &&
            run->courseIds.back() == block.courseId) {
            run->courseIds.pop_back();
        }
        if (block.courseIndex >= 0) {
            mSections.EraseCourse(block.courseIndex);
            mSections.SetLastLoadedIndex(block.courseIndex - 1);
        }
        KeepSpare(block);
        mStream.pop_back();
    }
    float groundsEnd = x - kCutGap; // no ground before the cut: the stream resumes at the cut
    Zudad::Entity* crossing = nullptr;
    float crossingRight = 0.0f;
    if (!mStream.empty() && mStream.back().startX < x && x <= mStream.back().startX + mStream.back().length) {
        SceneBlockData& block = mStream.back();
        mNextStarIndex -= NumberedStarGroups(block.sleeping);
        auto keep = block.live.begin();
        for (const EntityData& data : block.live) {
            if (LeftEdge(data) > x) {
                const StarAIComp* stars = StarsOf(data);
                mNextStarIndex -= stars != nullptr && stars->GetGroupNumber() >= 0 ? 1 : 0;
                ReturnEntity(data.type, data.entity);
                continue;
            }
            *keep++ = data;
            if (data.type == ET_GROUND) {
                const float right = RightEdge(data.entity);
                groundsEnd = std::max(groundsEnd, right);
                if (right >= x && (crossing == nullptr || right > crossingRight)) {
                    crossing = data.entity;
                    crossingRight = right;
                }
            }
        }
        block.live.erase(keep, block.live.end());
        RecycleSleepEntities(block);
    }
    float resume = std::max(groundsEnd + kCutGap, x);
    if (crossing != nullptr) {
        const Zudad::ORect<float> body = GetEntityBody(crossing);
        if (body.right - x > kCutGroundKeep) {
            const float width = x + kCutGroundKeep - body.left;
            if (auto* visual = SceneObjectParts::VisualOf<GroundVisualComp>(crossing)) {
                visual->SetWidth(width);
            }
            if (PhysicsComponent* physics = SceneObjectParts::Physics(crossing)) {
                physics->InitBodyCollision(Zudad::ORect<float>(0.0f, mGroundInset, width, kBodyDepth));
            }
            resume = x + kCutResume;
        } else {
            resume = crossingRight + kCutGap;
        }
    }
    SplitStars(resume);
    mRunningEndX = resume;
}

void SceneSpawnAIComp::SplitStars(float x) {
    for (SceneBlockData& block : mStream) {
        for (const EntityData& data : block.live) {
            if (data.type == ET_CLOUDLADDER) {
                const Zudad::ORect<float> body = GetEntityBody(data.entity);
                if (body.left < x && x < body.right) {
                    const float width = x - body.left;
                    if (auto* visual = SceneObjectParts::VisualOf<CloudLadderVisualComp>(data.entity)) {
                        visual->SetWidth(static_cast<int32_t>(width));
                    }
                    if (PhysicsComponent* physics = SceneObjectParts::Physics(data.entity)) {
                        physics->InitBodyCollision(
                            Zudad::ORect<float>(0.0f, mGroundInset, width, kBodyDepth));
                    }
                }
            } else if (StarAIComp* stars = StarsOf(data)) {
                const float groupX = GetEntityPosition(data.entity).x;
                const Zudad::ORect<float> box = GetEntityBounding(data.entity);
                if (groupX + box.left < x && x < groupX + box.right) {
                    stars->Split(x - groupX);
                    // The group is recycled by its box: it must end with its last star now.
                    stars->UpdateBounding(mStarMargin);
                }
            }
        }
    }
}

void SceneSpawnAIComp::MoveBlackHoleForBonus(float x) {
    GameData* data = RunData();
    if (data == nullptr) {
        return;
    }
    for (BlackHoleData& hole : data->blackHoles) {
        if (hole.placed && hole.x > x && hole.x < mRunningEndX) {
            RemoveFromWorld(hole.entity);
            hole.entity = nullptr;
            hole.x = 0.0f;
            hole.placed = false;
        }
    }
}

double SceneSpawnAIComp::BlackHoleTargetX(int32_t metres, uint32_t pixelsPerMeter, float scale) {
    // The server's distances and pixels per metre can be large: their product overflows 32 bits.
    const int64_t pixels =
        static_cast<int64_t>(metres) * static_cast<int64_t>(std::max<uint32_t>(pixelsPerMeter, 1u));
    return static_cast<double>(pixels) * static_cast<double>(scale);
}

void SceneSpawnAIComp::SpawnBlackHole(SceneBlockData& block) {
    GameData* data = RunData();
    if (data == nullptr) {
        return;
    }
    for (BlackHoleData& hole : data->blackHoles) {
        if (hole.distance >= 1 && !hole.placed) {
            CreateBlackHoleEnt(hole, block);
        }
    }
}

bool SceneSpawnAIComp::CreateBlackHoleEnt(BlackHoleData& hole, SceneBlockData& block) {
    const uint32_t pixelsPerMeter = ProfileManager::CurrentPixelsPerMeter();
    const double target = BlackHoleTargetX(hole.distance, pixelsPerMeter, mScale);
    const double end = static_cast<double>(block.startX) + static_cast<double>(block.length) - kHoleFromEnd;
    if (target >= end) {
        return false; // a later course holds it
    }
    double x = std::max(target, static_cast<double>(block.startX) + kHoleFromStart);
    const double clearX = kHoleClearX * mScale;
    const double clearY = kHoleClearY * mScale;
    auto blocked = [&block, clearX, clearY](double at) {
        for (const EntityData& data : block.sleeping) {
            if (data.type != ET_CLOUD && data.type != ET_PIPELINE) {
                continue;
            }
            const Zudad::Vec2D<float> p = GetEntityPosition(data.entity);
            if (p.x > at - clearX && p.x < at + clearX && p.y > -clearY && p.y < clearY) {
                return true;
            }
        }
        return false;
    };
    while (x < end && blocked(x)) {
        x += kHoleStep * mScale;
    }
    if (!(x < end)) {
        return false;
    }
    Zudad::EntityManager* manager = Zudad::EntityManager::self;
    if (manager == nullptr) {
        return false;
    }
    RemoveFromWorld(hole.entity);
    hole.entity = nullptr;
    Zudad::Entity* entity = manager->CreateEntity(GameStrDef::BLACKHOLE, GameStrDef::BLACKHOLE, true);
    if (entity == nullptr) {
        r3aLog("SceneSpawn: no entity template \"%s\"; the black hole stays unplaced", GameStrDef::BLACKHOLE);
        return false;
    }
    hole.placed = true;
    hole.x = static_cast<float>(x);
    hole.entity = entity;
    mHoleIds.push_back(entity->GetId());
    SetEntityPosition(entity, Zudad::Vec2D<float>(hole.x, kHoleY * mScale));
    return true;
}

void SceneSpawnAIComp::RemovePlacedHoles() {
    // A new run empties the run data's records before the spawner hears of it: the holes of the
    // last run are found by the ids they were made with.
    if (Zudad::EntityManager::self != nullptr) {
        for (uint32_t id : mHoleIds) {
            Zudad::EntityManager::self->RemoveEntity(id, true);
        }
    }
    mHoleIds.clear();
    // The stream starts again from its beginning, so every hole waits for its course again.
    if (GameData* data = RunData()) {
        for (BlackHoleData& hole : data->blackHoles) {
            hole.entity = nullptr;
            hole.placed = false;
            hole.x = 0.0f;
        }
    }
}

} // namespace HalvornGame
