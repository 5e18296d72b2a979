#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CourseSections.h"
#include "GameObjAIComponent.h"
#include "ORect.h"
#include "SceneCollision.h"
#include "SceneLayerTable.h"
#include "Vec2D.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

class GameData;
class SceneData;
struct BlackHoleData;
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
        int32_t courseIndex = -1;   // the index of its normal course; -1 for a special level
        bool listsCourseId = false; // its course's id went to the run's course list
        uint32_t courseId = 0;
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
    // Room in the managers for every pooled entity at once (see the definition).
    void ReserveManagerRoom() const;
    // Loads the sprite files the course objects' templates name (see the definition).
    static void LoadTemplateFiles();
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

    // ---- Scene collision service ----
    // Kind masks (bit n: EntityType n) of the contact tests.
    static constexpr uint32_t kSolidMask = 0x23c4a;       // pushed out of: the swept box and the body
    static constexpr uint32_t kDeadlyMask = 0x8224;       // met by the dead rectangle
    static constexpr uint32_t kItemMask = 0x180;          // met by the get-item rectangle
    static constexpr uint32_t kSprintBehindMask = 0x222c; // while sprinting: once behind the centre
    static constexpr uint32_t kPushDownMask = 0x22008;    // pushed down after a hit from below
    static constexpr int32_t kEventSceneContact = 112;
    static constexpr int32_t kEventPetContact = 113;
    static constexpr int32_t kEventSceneSupported = 114;
    static constexpr int32_t kEventPetLanded = 115;
    static constexpr int32_t kEventThiefTouched = 117;
    static constexpr int32_t kEventThiefJump = 140;
    static constexpr int32_t kEventThiefLanded = 141;
    static constexpr int32_t kEventPetJump = 158;
    // No ground under a runner: its ground top stays this far down.
    static constexpr float kNoGroundTop = 1500.0f;
    static constexpr float kBlackHoleReach = 300.0f;
    static constexpr float kPipelineReach = 30.0f;
    static constexpr float kNearThreshold = 30.0f;
    static constexpr float kWideThreshold = 5.0f;
    static constexpr float kSideThreshold = 40.0f;
    static constexpr float kCrawlerNextGroundReach = 70.0f;

    /// The runner against the scene, once per AI tick after it moved: pushes it out of solid
    /// objects and reports each contact (10/112) and whether it stands on the scene (10/114).
    /// Null: the PlayerManager's current character.
    void UpdatePlayerSceneCollision(Zudad::Entity* player = nullptr);
    void UpdatePetSceneCollision();
    void UpdateThiefSceneCollision();
    /// Every live, collidable fly star overlapping rect gets 10/id with its entity as payload.
    void UpdateFlyStarCollision(const Zudad::ORect<float>& rect, int32_t id);
    /// A black hole the runner reaches asks for the black-hole level.
    void UpdateBlackHoleCollision(const Zudad::ORect<float>& body);
    /// Pushes the player out of rect and decides the contact's type; whether it is reported.
    bool ProcessCollideWithScene(Zudad::Entity* player, const Zudad::ORect<float>& rect, EntityType type,
                                 CollideType& outType);
    /// How a mover whose body is at cur (having come from prev) met object.
    static CollideType ComputeCollideType(const Zudad::Vec2D<float>& prev, const Zudad::Vec2D<float>& cur,
                                          const Zudad::ORect<float>& body, const Zudad::ORect<float>& object);
    /// Whether the player has left every Pipeline.
    bool IsOutOfPipeLine() const;

    /// The ground under each runner's centre last tested, and its top.
    virtual bool GetPlayerBottomGroundPos(float& out) const;
    virtual bool GetPetBottomGroundPos(float& out) const;
    virtual bool GetThiefBottonGroundPos(float& out) const;
    bool IsPlayerOnScene() const { return mPlayerOnScene; }

    /// Where a walking pet or thief stands and where it should jump next.
    struct CrawlerGround {
        bool onGround = false;
        float groundTop = kNoGroundTop;
        bool landed = false;
        bool hasTarget = false;
        Zudad::Vec2D<float> target;
    };
    /// The ground walk of a pet or a thief over the stream's grounds and ladders; moves it onto
    /// the ground it overlaps.
    CrawlerGround WalkCrawlerGround(Zudad::Entity* crawler, bool jumpDown);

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

    // ---- Special levels: the fever bonus level and the black-hole level ----
    static constexpr int32_t kEventBlackHoleEntered = 413;
    static constexpr int32_t kEventBlackHoleLeft = 414;
    static constexpr int32_t kEventBlackHoleEndNear = 415;
    static constexpr int32_t kEventFeverLeft = 127;
    static constexpr int32_t kEventFeverEndNear = 344;
    static constexpr int32_t kEventSurroundEffect = 154;
    // The cut lies this many seconds of run speed beyond the right screen edge.
    static constexpr float kCutLead = 0.64f;
    // A ground crossing the cut further than this is shortened to end this far beyond it...
    static constexpr float kCutGroundKeep = 300.0f;
    // ...and the stream goes on this far beyond the cut; after a kept ground, this far beyond it.
    static constexpr float kCutResume = 370.0f;
    static constexpr float kCutGap = 70.0f;
    // A black hole stands at least this far into its course and never this near its end.
    static constexpr float kHoleFromStart = 2000.0f;
    static constexpr float kHoleFromEnd = 200.0f;
    // Clouds and pipelines this near (times the scale) push a hole further right, by kHoleStep.
    static constexpr float kHoleClearX = 400.0f;
    static constexpr float kHoleClearY = 450.0f;
    static constexpr float kHoleStep = 200.0f;
    static constexpr float kHoleY = 150.0f;
    static constexpr float kHoleForgetBehind = 1000.0f;
    static constexpr int32_t kMaxSpecialRedraws = 100;

    /// The fever bonus level: the stream is cut ahead of the screen and a bonus course follows.
    void EnterBonusLevel();
    /// The black-hole level: the same splice with a course of the black-hole list.
    void EnterBlackHole();
    /// Leaves the black-hole level early (10/418): the stream is cut again right ahead.
    void ExitBlackHole();
    /// Draws a course of list (never the last one drawn when there are others) and spawns it as
    /// levelType; false for an empty list.
    bool SpawnSpecialLevel(const std::vector<std::string>& list, int32_t& lastIndex, LevelType levelType);
    /// Announces the special level's coming end and, once the camera passed it, leaves it.
    void CheckAndExitBonusLevel(float cameraX);
    /// Adds the id in name (the number after its first "_") to the run's course list for the
    /// block last spawned, which remembers it.
    void ListCourseId(const std::string& name);
    /// Cuts the stream at x: the courses beyond it go (to be drawn again, their ids off the run's
    /// course list), the course holding it keeps what lies before it, and the running end moves
    /// to just past x.
    void SplitLevel(float x);
    /// Cloud ladders and star groups reaching beyond x end at x.
    void SplitStars(float x);
    /// Placed black holes between x and the running end lose their place, to be placed again.
    void MoveBlackHoleForBonus(float x);
    /// Places the run's pending black holes that fall inside a normal course.
    void SpawnBlackHole(SceneBlockData& block);
    /// Places one black hole in block, clear of clouds and pipelines; false when it does not fit.
    bool CreateBlackHoleEnt(BlackHoleData& hole, SceneBlockData& block);
    /// Where a hole of that many metres lies in world pixels: 64-bit integer product, then scaled.
    static double BlackHoleTargetX(int32_t metres, uint32_t pixelsPerMeter, float scale);

    float GetSpecialStartX() const { return mSpecialStartX; }
    float GetSpecialEndX() const { return mSpecialEndX; }
    bool IsEndLatched() const { return mEndLatch; }
    int32_t GetLastBonusIndex() const { return mLastBonusIndex; }
    int32_t GetLastBlackHoleIndex() const { return mLastBlackHoleIndex; }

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
    bool IsInSpecialLevel() const override;

    /// Bonus and black-hole course lists other than the template's (tools and tests).
    void SetSpecialLevels(std::vector<std::string> bonus, std::vector<std::string> blackHole) {
        mBonusLevels = std::move(bonus);
        mBlackHoleLevels = std::move(blackHole);
    }
    /// A table other than the configuration's (tools and tests); null goes back to it.
    void SetDifficultyModel(const GameDifficultyModel* model) { mModel = model; }

    // State for the display, the run controller and the tests.
    const std::vector<SceneBlockData>& GetStream() const { return mStream; }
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
    // The run's first section and speed, as the profile's debug start values give them.
    void StartFromProfile();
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
    // Empties a dropped course into the spares, whose lists keep their room for the next courses.
    void KeepSpare(SceneBlockData& dropped);
    // Spare courses with room for the largest course, made before the run.
    void PrepareSpareBlocks();
    void SettleReturned();
    static void SortSleeping(SceneBlockData& block);
    static void WakeUp(Zudad::Entity* entity);
    static void AddToManager(Zudad::Entity* entity);
    // Destroys every pooled entity, the ones still being handed back included.
    void DestroyPools();
    // The run speed now, in world pixels per second.
    float CurrentRunSpeed() const;
    // Where a special level is cut in: beyond the right screen edge by a part of a second's run.
    float CutAhead() const;
    // The last loaded course's section now ends where the stream ends.
    void RecordSpecialEnd();
    // Takes the black holes this spawner placed out of the world and unplaces their records.
    void RemovePlacedHoles();
    void MoveShakenEntities(float from, float to);
    // The player moves with the shaken scene while it stands on it.
    void MovePlayerWithScene(float dy);
    // Sends a report of a contact to the player and then to the scene entity.
    static void ReportSceneContact(Zudad::Entity* player, const EntityData& data, CollideType type);
    // A solid entity overlapping the player's body: floating and moving monsters first ask how
    // they were met, then everything goes through ProcessCollideWithScene.
    void CollideSolid(Zudad::Entity* player, const EntityData& data, const Zudad::ORect<float>& rect,
                      const Zudad::ORect<float>& body, const Zudad::Vec2D<float>& cur);
    // The ground walk, its jump target (jumpEvent) and its landed flag (landedEvent) to the crawler.
    void ApplyCrawlerWalk(Zudad::Entity* crawler, bool jumpDown, CrawlerGround& state, int32_t jumpEvent,
                          int32_t landedEvent);

    float mScale = 1.0f;
    float mActivationMargin;
    float mGroundInset;
    float mStarMargin;
    float mRunningEndX = 0.0f;
    // A few courses at a time, oldest first: a list whose room is taken before the run (a
    // double-ended queue would take a new chunk of the heap every few courses).
    std::vector<SceneBlockData> mStream;
    // Dropped courses, emptied, whose lists keep their room for the next courses.
    std::vector<SceneBlockData> mSpareBlocks;
    std::array<std::vector<Zudad::Entity*>, kKindCount> mPools;
    // Entities returned while live: the entity manager hands them back at the end of the frame,
    // so they join their pools at the next tick.
    std::vector<EntityData> mReturned;
    std::vector<EntityData> mFlyStars;
    std::vector<EntityData> mStrayStars;
    // The number lists of course parameters, read again for every object placed: their room is
    // kept from one to the next.
    mutable std::vector<int> mScratchInts;
    mutable std::vector<float> mScratchFloats;
    std::vector<std::pair<Zudad::Vec2D<float>, float>> mScratchLadders;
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
    std::vector<uint32_t> mHoleIds; // the black holes placed, by entity id (the manager owns them)
    Zudad::Vec2D<float> mPrevPlayerPos{-1.0f, -1.0f};
    bool mPlayerOnGround = false;
    float mPlayerGroundTop = kNoGroundTop;
    bool mPlayerOnScene = false; // the player stands on a scene object: the shake carries it
    CrawlerGround mPet;
    Zudad::Entity* mTestedPlayer = nullptr; // not owned: the player being tested, during the test
    CrawlerGround mThief;
    // Contact thresholds in world pixels, whole pixels as the design numbers times the scale.
    float mNear = static_cast<float>(static_cast<int32_t>(kNearThreshold * mScale)); // feet this close land
    float mWide = static_cast<float>(static_cast<int32_t>(kWideThreshold * mScale)); // narrower: a side
    float mSide = static_cast<float>(static_cast<int32_t>(kSideThreshold * mScale)); // deeper: reported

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
