#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "CourseSections.h"
#include "GameObjAIComponent.h"
#include "ORect.h"
#include "SceneLayerTable.h"
#include "Vec2D.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

class GameData;
class SceneData;
struct SceneBlockNode;
struct SceneLayerNode;

/// One scene entity of the stream: its kind and the entity.
struct EntityData {
    EntityType type = ET_NONE;
    Zudad::Entity* entity = nullptr; // not owned: the entity manager's while live, the pools' else
};

/// The course streamer of a run: it loads the next course whenever the screen nears the end of the
/// last one, turns the course's blocks into entities taken from per-kind pools, keeps them asleep
/// until they come near the screen, hands them back to the pools once they are behind it, adds the
/// cloud ladders and the star-group numbers no course holds, and shakes the ground. It is the host
/// of the run's difficulty sections.
class SceneSpawnAIComp : public GameObjAIComponent, public CourseSectionsHost {
public:
    static const Zudad::RTTI TYPE;

    // Category 10 events it handles (matched whatever the category).
    static constexpr int32_t kEventSpawnFlyStar = 122;
    static constexpr int32_t kEventShake = 123;
    static constexpr int32_t kEventFeverRequest = 126;
    static constexpr int32_t kEventCreateFlyStars = 144;
    static constexpr int32_t kEventSkipToFeverStart = 341;
    static constexpr int32_t kEventSkipToFeverEnd = 342;
    static constexpr int32_t kEventSpawnPlainFlyStar = 410;
    static constexpr int32_t kEventSkipToBlackHoleStart = 416;
    static constexpr int32_t kEventSkipToBlackHoleEnd = 417;
    static constexpr int32_t kEventExitBlackHole = 418;
    static constexpr int32_t kEventEnterBlackHole = 419;
    // Events it sends.
    static constexpr int32_t kEventCameraMove = 343;
    static constexpr int32_t kEventTutorialEnd = 97; // category 5, to the AI manager

    // Design constants, times the global scale factor at construction.
    static constexpr float kActivationMargin = 800.0f;
    static constexpr float kGroundInset = 33.0f;
    static constexpr float kStarMargin = 19.0f;
    static constexpr float kCellWidth = 174.0f;
    static constexpr float kCellHeight = 228.0f;
    // A body reaches this far down: grounds and ladders stand on the bottom of the world.
    static constexpr float kBodyDepth = 1500.0f;
    static constexpr float kLadderMinGap = 70.0f;
    static constexpr float kLinkTolerance = 0.5f;
    static constexpr float kRecycleBehind = 100.0f;
    static constexpr float kBlockDropBehind = 500.0f;
    static constexpr int32_t kKindCount = ET_MOVEMONSTER + 1;
    // Consecutive courses that fail to load before a tick gives up streaming.
    static constexpr int32_t kMaxSkipsPerTick = 16;

    /// One spawned course of the stream.
    struct SceneBlockData {
        float startX = 0.0f;
        float length = 0.0f;
        std::vector<EntityData> live;     // in the entity manager
        std::vector<EntityData> sleeping; // placed, not yet added; sorted by x
    };

    /// The level types a course is spawned as.
    enum LevelType : int32_t { LEVEL_NORMAL = 0, LEVEL_BONUS = 1, LEVEL_BLACK_HOLE = 2 };

    SceneSpawnAIComp();
    ~SceneSpawnAIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using GameObjAIComponent::OnCreate;
    /// Keys "EnterPipelineRange", "ClimbOverBoxRange", "BonusLevelSpeed", "AdvanceBonusLevelSpeed",
    /// "BlackHoleLevelSpeed", "BonusLevels", "BlackHoleLevels", "TutorialLevels".
    void OnCreate(Json::Value* description) override;
    /// Loads the courses, fills the pools, starts the sections and streams the first courses.
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnDestroy() override;
    void OnUpdate(float dt) override;

    // Pools.
    /// The most recently returned entity of the kind, or a new one from its template (not added to
    /// the entity manager); null when the template is missing.
    Zudad::Entity* FetchEntity(EntityType type);
    /// Takes a live entity out of the entity manager (kept) and back into the kind's pool.
    void ReturnEntity(EntityType type, Zudad::Entity* entity);
    void PreLoadEntities();
    static int32_t PreloadCount(EntityType type);

    /// The stream's step for a camera position: new courses ahead, activation, recycling behind.
    void UpdateSceneSpawn(float cameraX, float cameraY);

    void ChangeAllStarToGold();
    /// A fly star drawn from the current section's kinds and weights.
    void SpawnFlyStar(const Zudad::Vec2D<float>& position, bool allowPowerUps);
    /// A fly star of a kind drawn by weight from ';'-separated kinds (0..14) and weights; none
    /// when the draw finds no kind. Without power-ups every power-up kind gives a gold star.
    void CreateFlyStar(const Zudad::Vec2D<float>& position, const std::string& kinds,
                       const std::string& weights, bool allowPowerUps);
    const std::vector<EntityData>& GetFlyStars() const { return mFlyStars; }
    std::string GetCurrentLevelName() const;
    /// The first live, collidable Box or Pipeline ahead of the runner within its range.
    bool GetNearbyEntity(EntityData& out) const;

    // Shake of the ground.
    void StartShake(float duration);
    void UpdateShake(float dt);
    bool IsShaking() const { return mShakeOn; }
    float GetShakeOffset() const { return mShakeOffset; }
    float GetShakeDuration() const { return mShakeDuration; }
    float GetShakeTime() const { return mShakeTime; }

    /// Back to the start of a run (10/91).
    void Reset();

    // The ground under the runner, the pet or the thief: the collision service answers these.
    // TODO(SceneCollision): false until the scene collision service lands.
    virtual bool GetPlayerBottomGroundPos(float& out) const {
        (void)out;
        return false;
    }
    virtual bool GetPetBottomGroundPos(float& out) const {
        (void)out;
        return false;
    }
    virtual bool GetThiefBottonGroundPos(float& out) const {
        (void)out;
        return false;
    }

    /// Where two grounds join without a seam: their bodies meet within half a pixel.
    static bool AreGroundsLinked(const Zudad::ORect<float>& previous, const Zudad::ORect<float>& next);
    /// The x, y of an entity's transform; the origin without one.
    static Zudad::Vec2D<float> GetEntityPosition(const Zudad::Entity* entity);
    static void SetEntityPosition(Zudad::Entity* entity, const Zudad::Vec2D<float>& position);
    /// The entity's visual bounding rectangle, relative to its position; empty without a visual.
    static Zudad::ORect<float> GetEntityBounding(const Zudad::Entity* entity);
    /// The camera position the run world scrolls by, and the render width.
    static float CameraX();
    static float CameraY();
    static float ScreenWidth();
    /// The body rectangle in world coordinates; empty without a physics component.
    static Zudad::ORect<float> GetEntityBody(Zudad::Entity* entity);

    // CourseSectionsHost.
    const GameDifficultyModel* GetDifficultyModel() const override;
    void SetCurSection(int32_t section) override;
    int32_t GetStage() const override;
    void SetStage(int32_t stage) override;
    void SetThemeSwitchX(uint32_t x) override;
    void SetCurSpeed(uint32_t speed) override;
    void PostEvent(int32_t id, void* payload) override;
    void AddSceneLevel(const std::string& name) override;
    bool IsInFever() const override;

    /// A table other than the configuration's (tools and tests); null goes back to it.
    void SetDifficultyModel(const GameDifficultyModel* model) { mModel = model; }

    // State for the display, the run controller and the tests.
    const std::deque<SceneBlockData>& GetStream() const { return mStream; }
    const std::vector<EntityData>& GetStrayStars() const { return mStrayStars; }
    float GetRunningEndX() const { return mRunningEndX; }
    size_t GetPoolSize(EntityType type) const;
    /// Entities made from templates since the component was built (the pools' misses).
    uint64_t GetCreatedCount() const { return mCreatedCount; }
    // Entities of one kind made from its template (pools empty); 0 for a kind out of range.
    uint64_t GetCreatedCount(EntityType type) const {
        return type > ET_NONE && type < kKindCount ? mCreatedByKind[type] : 0;
    }
    size_t GetLiveCount() const;
    size_t GetSleepingCount() const;
    /// The run speed the current section asked for last.
    uint32_t GetSectionSpeed() const { return mSectionSpeed; }
    int32_t GetNextStarIndex() const { return mNextStarIndex; }
    CourseSections& GetSections() { return mSections; }
    float GetEnterPipelineRange() const { return mEnterPipelineRange; }
    float GetClimbOverBoxRange() const { return mClimbOverBoxRange; }
    uint32_t GetBonusLevelSpeed() const { return mBonusLevelSpeed; }
    uint32_t GetBlackHoleLevelSpeed() const { return mBlackHoleLevelSpeed; }
    const std::vector<std::string>& GetBonusLevels() const { return mBonusLevels; }
    const std::vector<std::string>& GetBlackHoleLevels() const { return mBlackHoleLevels; }
    bool IsFeverRequested() const { return mFeverRequest; }
    bool IsEnterBlackHoleRequested() const { return mEnterBlackHoleRequest; }

private:
    enum class LoadResult { Spawned, Skipped, End };

    static GameData* RunData();

    Zudad::Entity* CreateFromTemplate(EntityType type);
    void CheckAndSpawnNewBlocks(float cameraX);
    LoadResult LoadNextLevel();
    void SpawnEntities(const SceneData& course, LevelType levelType);
    bool ShouldGenerateEntity(const SceneBlockNode& node) const;
    void InitEntity(const SceneBlockNode& node, EntityType type, SceneBlockData& block,
                    const std::string& layerName, LevelType levelType);
    void InitPropEntity(const SceneBlockNode& node, Zudad::Entity* entity);
    void InitTutorialEntity(const SceneBlockNode& node, Zudad::Entity* entity);
    void InitStarEntity(const SceneLayerNode& layer, SceneBlockData& block, LevelType levelType);
    void GenerateStarIndex(SceneBlockData& block);
    void GenerateCloudLadder(SceneBlockData& block);
    void AddCloudLadder(SceneBlockData& block, const Zudad::Vec2D<float>& position, float width);
    void DoGroundLink(SceneBlockData& lastBlock, Zudad::Entity* ground);
    void ActiveSleepEntities(SceneBlockData& block, float edge);
    void RemoveUselessEntities(SceneBlockData& block, float cameraX);
    void CheckAndRemoveOldBlocks(float cameraX);
    void RemoveBlock(SceneBlockData& block, bool recycle, bool keepVisibleStars);
    void RecycleSleepEntities(SceneBlockData& block);
    bool IsEntityInScreenLeft(const Zudad::Entity* entity, float cameraX) const;
    void ClearStream();
    void SettleReturned();
    static void SortSleeping(SceneBlockData& block);
    static void WakeUp(Zudad::Entity* entity);
    static void AddToManager(Zudad::Entity* entity);
    // Destroys every pooled entity, the ones still being handed back included.
    void DestroyPools();
    void MoveShakenEntities(float from, float to);

    // Special levels arrive with their subsystem.
    void EnterBonusLevel(); // TODO(SpecialLevels): cut the stream and splice the bonus level
    void EnterBlackHole();  // TODO(SpecialLevels): the black-hole level
    void ExitBlackHole();   // TODO(SpecialLevels): back from the black-hole level
    void CheckAndExitBonusLevel(float cameraX); // TODO(SpecialLevels)
    void SpawnBlackHole(SceneBlockData& block); // TODO(SpecialLevels): the run's pending holes

    float mScale = 1.0f;
    float mActivationMargin;
    float mGroundInset;
    float mStarMargin;
    float mRunningEndX = 0.0f;
    std::deque<SceneBlockData> mStream;
    std::array<std::vector<Zudad::Entity*>, kKindCount> mPools;
    // Entities returned while live: the entity manager hands them back at the end of the frame,
    // so they join their pools at the next tick.
    std::vector<EntityData> mReturned;
    std::vector<EntityData> mFlyStars;
    std::vector<EntityData> mStrayStars;
    std::array<bool, kKindCount> mMissingTemplateLogged{};
    uint64_t mCreatedCount = 0;
    std::array<uint64_t, kKindCount> mCreatedByKind{};
    bool mNothingToStreamLogged = false;

    CourseSections mSections;
    const GameDifficultyModel* mModel = nullptr; // not owned; null: the configuration's table
    uint32_t mSectionSpeed = 0;
    int32_t mNextStarIndex = 1;

    bool mShakeOn = false;
    float mShakeTime = 0.0f;
    float mShakeDuration = 10.0f;
    float mShakeOffset = 0.0f;
    float mShakeAmplitude = 6.0f;
    float mShakePeriod = 0.2f;

    float mSpecialStartX = 0.0f;
    float mSpecialEndX = 0.0f;
    bool mFeverRequest = false;
    bool mEndLatch = false;
    bool mEnterBlackHoleRequest = false;
    bool mExitBlackHoleRequest = false;
    int32_t mLastBonusIndex = -1;
    int32_t mLastBlackHoleIndex = -1;
    Zudad::Vec2D<float> mPrevPlayerPos{-1.0f, -1.0f};

    bool mTutorial = false;
    std::vector<std::string> mBonusLevels;
    std::vector<std::string> mBlackHoleLevels;
    uint32_t mBonusLevelSpeed = 1000;
    uint32_t mBlackHoleLevelSpeed = 925;
    // Ranges in world pixels: the template's design value times the scale, once.
    float mEnterPipelineRange;
    float mClimbOverBoxRange;
};

} // namespace HalvornGame
