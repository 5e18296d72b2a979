/*
 * Streams the course past the camera. Courses are loaded end to end at mRunningEndX, each as a
 * block of sleeping entities sorted by x; the blocks' entities wake near the right screen edge, go
 * back to per-kind pools once behind the camera, and are fetched again for later courses. OnCreate
 * reads the settings, OnFinalize fills the pools and loads the first courses, and OnUpdate then
 * drives the stream, the shake and the requests for special levels that OnEvent has only noted
 * down. Entities handed back while live pass through mReturned before their pool may give them out
 * again.
 */
#include "SceneSpawnAIComp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <json/json.h>

#include "AIManager.h"
#include "AeroliteAIComp.h"
#include "AudioManager.h"
#include "BillboardVisualComp.h"
#include "CloudLadderVisualComp.h"
#include "ComponentSettings.h"
#include "ConfigAssistant.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "FlyStarAIComp.h"
#include "GameConfig.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "GroundVisualComp.h"
#include "MonsterAIComp.h"
#include "MonsterVisualComp.h"
#include "MoveMonsterAIComp.h"
#include "NPRender.h"
#include "NPStringUtil.h"
#include "NuboVisualComponent.h"
#include "NuboVisualManager.h"
#include "PhysicsComponent.h"
#include "PhysicsManager.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "PropsAIComp.h"
#include "SceneData.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "StarAIComp.h"
#include "TransformComponent.h"
#include "TransformManager.h"
#include "TutorialAIComp.h"
#include "TutorialVisualComp.h"
#include "WeightedDraw.h"
#include "r3aLog.h"

namespace HalvornGame {

const Zudad::RTTI SceneSpawnAIComp::TYPE("SceneSpawnAIComp", &GameObjAIComponent::TYPE);

namespace {

float GlobalScale() {
    return GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
}

bool InTutorialRun() {
    return ProfileManager::self != nullptr && ProfileManager::self->IsInTutorial();
}

const char* JsonText(Json::Value* description, const char* key) {
    return Zudad::ComponentSettings::JsonText(description, key);
}

// A missing or unreadable key reads as 0.
uint32_t ReadUint(Json::Value* description, const char* key) {
    uint32_t value = 0;
    if (!Zudad::ComponentSettings::ParseUint(JsonText(description, key), &value)) {
        value = 0;
    }
    return value;
}

// A missing key gives an empty list, which callers can tell from a filled one but not from a key
// with no usable text.
std::vector<std::string> ReadList(Json::Value* description, const char* key) {
    const char* text = JsonText(description, key);
    return text != nullptr ? NPStringUtil::Split(text, ';') : std::vector<std::string>();
}

const SceneParamNode* FindParam(const SceneBlockNode& node, const char* key) {
    for (const SceneParamNode& param : node.params) {
        if (param.key == key) {
            return &param;
        }
    }
    return nullptr;
}

// The fallback is also the value handed to the parser, so it stands when the parameter is missing
// from the node.
int32_t ParamInt(const SceneBlockNode& node, const char* key, int32_t fallback) {
    const SceneParamNode* param = FindParam(node, key);
    int32_t value = fallback;
    if (param != nullptr) {
        Zudad::ComponentSettings::ParseInts(param->value.c_str(), &value, 1);
    }
    return value;
}

template <class C> C* Part(Zudad::Entity* entity, int32_t family) {
    return entity != nullptr ? entity->GetComponent<C>(family) : nullptr;
}

PhysicsComponent* Physics(Zudad::Entity* entity) {
    return Part<PhysicsComponent>(entity, kFamilyPhysicsRect);
}

void SetBody(Zudad::Entity* entity, const Zudad::ORect<float>& body) {
    if (PhysicsComponent* physics = Physics(entity)) {
        physics->InitBodyCollision(body);
    }
}

// The kinds that move with a shake. The others, such as stars and props, keep their height while
// the ground under them moves.
bool IsShakenKind(EntityType type) {
    switch (type) {
        case ET_GROUND:
        case ET_MONSTER:
        case ET_ICEAWL:
        case ET_CLOUDLADDER:
        case ET_STRATAGEM:
        case ET_GLUE:
        case ET_BOX:
            return true;
        default:
            return false;
    }
}

} // namespace

// The margins are scaled and then cut to whole pixels: a margin of 25 at scale 1.5 becomes 37, not
// 37.5. They read mScale, so mScale has to be declared before them in the class. The two ranges
// set here hold only until OnCreate reads its own.
SceneSpawnAIComp::SceneSpawnAIComp()
    : mScale(GlobalScale()),
      mActivationMargin(static_cast<float>(static_cast<int32_t>(kActivationMargin * mScale))),
      mGroundInset(static_cast<float>(static_cast<int32_t>(kGroundInset * mScale))),
      mStarMargin(static_cast<float>(static_cast<int32_t>(kStarMargin * mScale))),
      mSections(*this, InTutorialRun()), mTutorial(InTutorialRun()), mEnterPipelineRange(40.0f * mScale),
      mClimbOverBoxRange(40.0f * mScale) {}

SceneSpawnAIComp::~SceneSpawnAIComp() = default;

const Zudad::RTTI* SceneSpawnAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* SceneSpawnAIComp::Clone() const {
    return new SceneSpawnAIComp();
}

// ---- Helpers over entities ----

GameData* SceneSpawnAIComp::RunData() {
    // The run data belongs to the profile manager. Callers test for null, so that the stream can
    // also work without a profile.
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
}

float SceneSpawnAIComp::CameraX() {
    return NuboVisualManager::self != nullptr ? NuboVisualManager::self->GetCameraOffset().x : 0.0f;
}

float SceneSpawnAIComp::CameraY() {
    return NuboVisualManager::self != nullptr ? NuboVisualManager::self->GetCameraOffset().y : 0.0f;
}

// The real render width counts first, then the configured base width, then 960. A resolution of 0
// is passed over, as it would put the right edge on the camera's left one and delay loading and
// waking.
float SceneSpawnAIComp::ScreenWidth() {
    if (NPRender::sInstance != nullptr && NPRender::sInstance->GetResolutionW() != 0) {
        return static_cast<float>(NPRender::sInstance->GetResolutionW());
    }
    return GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetBaseWidth()) : 960.0f;
}

// An entity that is null or has no transform reads as a default position, so callers need no test
// of their own, but they cannot tell it from a real position either.
Zudad::Vec2D<float> SceneSpawnAIComp::GetEntityPosition(const Zudad::Entity* entity) {
    const auto* transform = entity != nullptr
                                ? entity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
                                : nullptr;
    return transform != nullptr ? transform->GetLocalTransform().position : Zudad::Vec2D<float>();
}

void SceneSpawnAIComp::SetEntityPosition(Zudad::Entity* entity, const Zudad::Vec2D<float>& position) {
    if (auto* transform = Part<Zudad::TransformComponent>(entity, Zudad::kFamilyTransform)) {
        transform->SetPosition(position);
    }
}

Zudad::ORect<float> SceneSpawnAIComp::GetEntityBounding(const Zudad::Entity* entity) {
    const auto* visual =
        entity != nullptr ? entity->GetComponent<NuboVisualComponent>(kFamilyNuboVisual) : nullptr;
    return visual != nullptr ? visual->GetBounding() : Zudad::ORect<float>();
}

// The body that collides, not the picture's box from GetEntityBounding. Ground links, ladders and
// the search for nearby objects use this one; waking and recycling use the picture's box.
Zudad::ORect<float> SceneSpawnAIComp::GetEntityBody(Zudad::Entity* entity) {
    PhysicsComponent* physics = Physics(entity);
    return physics != nullptr ? physics->GetPhyCollision(false) : Zudad::ORect<float>();
}

bool SceneSpawnAIComp::AreGroundsLinked(const Zudad::ORect<float>& previous,
                                        const Zudad::ORect<float>& next) {
    // Both the x gap and the step in height must lie within the tolerance, in either direction, so
    // slightly overlapping grounds count as linked too.
    return std::fabs(next.left - previous.right) < kLinkTolerance &&
           std::fabs(next.top - previous.top) < kLinkTolerance;
}

void SceneSpawnAIComp::WakeUp(Zudad::Entity* entity) {
    if (Zudad::Component* ai = entity->GetComponent(Zudad::kFamilyAI)) {
        // The event goes straight to the entity's own AI component, because an entity fresh from a
        // pool is not in the entity manager yet and would miss anything sent through it.
        Zudad::Event event(EVENT_CATEGORY_RUN_CONTROL, EVENT_AI_RESUME);
        ai->OnEvent(&event);
    }
}

void SceneSpawnAIComp::AddToManager(Zudad::Entity* entity) {
    // A refusal is only logged. The caller keeps the entity in its list, and ReturnEntity later
    // puts an entity that is not live directly back into its pool.
    if (Zudad::EntityManager::self != nullptr && !Zudad::EntityManager::self->AddEntity(entity)) {
        r3aLog("SceneSpawn: entity %u of \"%s\" refused by the entity manager", entity->GetId(),
               entity->GetTemplateName().c_str());
    }
}

// ---- Settings and life cycle ----

void SceneSpawnAIComp::OnCreate(Json::Value* description) {
    // The ranges are scaled once here, and GetNearbyEntity compares them as they are. A missing
    // key reads as 0, which replaces the constructor's value as well.
    mEnterPipelineRange = static_cast<float>(ReadUint(description, "EnterPipelineRange")) * mScale;
    mClimbOverBoxRange = static_cast<float>(ReadUint(description, "ClimbOverBoxRange")) * mScale;
    mBonusLevelSpeed = ReadUint(description, "BonusLevelSpeed");
    const GameData* data = RunData();
    // The run mode is read once, at creation; a mode changed afterwards does not change the bonus
    // speed chosen here.
    if (data != nullptr && data->gameMode == 1) {
        mBonusLevelSpeed = ReadUint(description, "AdvanceBonusLevelSpeed");
    }
    mBlackHoleLevelSpeed = ReadUint(description, "BlackHoleLevelSpeed");
    mBonusLevels = ReadList(description, "BonusLevels");
    mBlackHoleLevels = ReadList(description, "BlackHoleLevels");
    // Without its own list the tutorial keeps the stock course: an empty list would end it at once.
    std::vector<std::string> tutorial = ReadList(description, "TutorialLevels");
    if (!tutorial.empty()) {
        mSections.SetTutorialLevels(tutorial);
    }
}

void SceneSpawnAIComp::OnFinalize() {
    // The order matters. The courses need the level lists from OnCreate, ReserveManagerRoom counts
    // the pools that PreLoadEntities has just filled, and the start level must be set before the
    // first UpdateSceneSpawn asks for a course. A tutorial run skips the pools and makes its
    // entities as its courses ask for them.
    GameObjAIComponent::OnFinalize();
    if (mTutorial) {
        mSections.LoadTutorialSceneData();
    } else {
        mSections.LoadAllSceneData(mBonusLevels, mBlackHoleLevels);
        PreLoadEntities();
        ReserveManagerRoom();
        LoadTemplateFiles();
        PrepareSpareBlocks();
    }
    StartFromProfile();
    // The first courses are placed now instead of on the first update, so there is already ground
    // when the run begins.
    UpdateSceneSpawn(CameraX(), CameraY());
}

void SceneSpawnAIComp::OnRemove(bool destroy) {
    // Everything placed is given up here. Live entities are destroyed through the manager and so
    // never enter a pool, while sleeping ones, which the manager does not hold, go back to their
    // pools. That split keeps DestroyPools below from freeing an entity the manager is already
    // destroying.
    GameObjAIComponent::OnRemove(destroy);
    Zudad::EntityManager* manager = Zudad::EntityManager::self;
    for (SceneBlockData& block : mStream) {
        for (const EntityData& data : block.live) {
            if (manager != nullptr) {
                manager->RemoveEntity(data.entity, true);
            }
        }
        block.live.clear();
        RecycleSleepEntities(block);
    }
    mStream.clear();
    for (auto* list : {&mFlyStars, &mStrayStars}) {
        for (const EntityData& data : *list) {
            if (manager != nullptr) {
                manager->RemoveEntity(data.entity, true);
            }
        }
        list->clear();
    }
    if (GameData* data = RunData()) {
        for (BlackHoleData& hole : data->blackHoles) {
            if (hole.entity != nullptr && manager != nullptr) {
                manager->RemoveEntity(hole.entity, true);
            }
            // The records live on in the run data after this component has gone, so the pointer
            // must not stay behind in them.
            hole.entity = nullptr;
        }
    }
    // Entities handed back this frame are still the manager's until its clean-up; everything is
    // still alive here, which is not certain by the time OnDestroy runs.
    if (destroy) {
        DestroyPools();
    } else {
        SettleReturned();
    }
}

void SceneSpawnAIComp::OnDestroy() {
    // After OnRemove with destroy the pools are already empty and this does nothing. It frees them
    // when the component was only taken out before.
    DestroyPools();
    GameObjAIComponent::OnDestroy();
}

void SceneSpawnAIComp::DestroyPools() {
    // Pooled entities belong to this component. The manager is asked to destroy them while it
    // exists; without one they are deleted directly.
    auto destroy = [](Zudad::Entity* entity) {
        if (Zudad::EntityManager::self != nullptr) {
            Zudad::EntityManager::self->DestroyExternEntity(entity);
        } else {
            delete entity;
        }
    };
    // The entities in mReturned are in no pool yet, so they have to be freed separately or they
    // would be lost.
    for (const EntityData& data : mReturned) {
        destroy(data.entity);
    }
    mReturned.clear();
    for (auto& pool : mPools) {
        std::for_each(pool.begin(), pool.end(), destroy);
        pool.clear();
    }
}

void SceneSpawnAIComp::OnEvent(Zudad::Event* event) {
    // The base sees each event first, even a null one. Below, events are told apart by id alone,
    // without a look at the category. Requests that change the level only set a flag here, and the
    // change itself happens during a later update.
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    const auto* point = static_cast<const float*>(event->mData);
    switch (event->mId) {
        case EVENT_RUN_RETRIED:
            Reset();
            break;
        case kEventSpawnFlyStar:
        case kEventSpawnPlainFlyStar:
            if (point != nullptr) {
                SpawnFlyStar(Zudad::Vec2D<float>(point[0], point[1]), event->mId == kEventSpawnFlyStar);
            }
            break;
        case kEventShake:
            StartShake(0.6f);
            break;
        case kEventFeverRequest:
            mFeverRequest = true;
            break;
        case kEventCreateFlyStars:
            if (const auto* request = static_cast<const TFlyStarData*>(event->mData)) {
                CreateFlyStar(request->position, request->kinds, request->weights, true);
            }
            break;
        case kEventSkipToFeverStart:
        case kEventSkipToBlackHoleStart:
        case kEventSkipToFeverEnd:
        case kEventSkipToBlackHoleEnd: {
            // A skip sends the distance still to go, not a position: with the camera at 3000 and a
            // target at 4200 it sends 1200. A target already reached sends nothing, as the camera
            // must not move back.
            const bool toStart =
                event->mId == kEventSkipToFeverStart || event->mId == kEventSkipToBlackHoleStart;
            const float target = toStart ? mSpecialStartX : mSpecialEndX;
            const float cameraX = CameraX();
            if (target > cameraX) {
                float distance = target - cameraX;
                // The payload is the address of a local variable, so a receiver has to read it
                // during the call and must not keep the pointer.
                PostEvent(kEventCameraMove, &distance);
            }
            mPrevPlayerPos = Zudad::Vec2D<float>(-1.0f, -1.0f);
            break;
        }
        case kEventExitBlackHole:
            mExitBlackHoleRequest = true;
            break;
        case kEventEnterBlackHole:
            // Refused during a fever. Otherwise the run data is marked at once, before the level
            // is entered, and this mark is what makes UpdateSceneSpawn hold back a waiting fever.
            if (!IsInFever()) {
                if (GameData* data = RunData()) {
                    data->blackHoleLevel = true;
                }
                mEnterBlackHoleRequest = true;
            }
            break;
        default:
            break;
    }
}

void SceneSpawnAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    // Comes first, so that entities handed back during the last frame can be fetched again by the
    // courses loaded in this one.
    SettleReturned();
    // Handled before the pause test, so leaving a black hole also works while updates are paused.
    // Entering one, and the fever, wait until the pause is over.
    if (mExitBlackHoleRequest) {
        mExitBlackHoleRequest = false;
        ExitBlackHole();
    }
    if (IsPauseUpdate()) {
        return;
    }
    UpdateSceneSpawn(CameraX(), CameraY());
    UpdatePetSceneCollision();
    UpdateThiefSceneCollision();
    if (mShakeOn) {
        UpdateShake(dt);
    }
}

// ---- Pools ----

int32_t SceneSpawnAIComp::PreloadCount(EntityType type) {
    // How many entities of a kind are made before the run. This is not a limit: when a pool runs
    // dry, FetchEntity makes another. Kinds that give 0 are made on first use.
    switch (type) {
        case ET_GROUND:
        case ET_MONSTER:
        case ET_STAR:
        case ET_ICEAWL:
            return 20;
        case ET_CLOUD:
        case ET_CLOUDLADDER:
        case ET_FLYSTAR:
            return 10;
        case ET_PROPS:
        case ET_STRATAGEM:
            return 5;
        case ET_AEROLITE:
            return 15;
        // The rarer kinds, a course or two's worth: made mid-run, one would cost its frame the
        // entity, its components and its pictures.
        case ET_PIPELINE:
        case ET_MOVEMONSTER:
            return 4;
        case ET_GLUE:
        case ET_BOX:
        case ET_BILLBOARD:
        case ET_TUTORIAL:
            return 2;
        case ET_TUTORIALEND:
            return 1;
        default:
            return 0;
    }
}

void SceneSpawnAIComp::PreLoadEntities() {
    // Room for every object of a kind a course or two hold at once, so that the pools, the
    // returns and the flying stars take them back without growing mid-run.
    constexpr size_t kPoolRoom = 64;
    mReturned.reserve(kPoolRoom);
    mFlyStars.reserve(kPoolRoom);
    for (int32_t kind = ET_GROUND; kind < kKindCount; ++kind) {
        const auto type = static_cast<EntityType>(kind);
        auto& pool = mPools[kind];
        pool.reserve(kPoolRoom);
        // Counting from the pool's present size only tops it up, so a second call does not double
        // the entities. A kind whose template is missing stops at its first failure instead of
        // trying again for each one.
        for (int32_t i = static_cast<int32_t>(pool.size()); i < PreloadCount(type); ++i) {
            Zudad::Entity* entity = CreateFromTemplate(type);
            if (entity == nullptr) {
                break;
            }
            pool.push_back(entity);
        }
    }
}

// The course objects come out of the pools into the managers and go back all run long. Room for
// all of them at once, made before the run, keeps their registrations off the heap mid-run.
void SceneSpawnAIComp::ReserveManagerRoom() const {
    // The sum over the pools is the most that can be live from them at once. It must be taken
    // after PreLoadEntities, as empty pools would reserve nothing.
    std::size_t pooled = 0;
    for (const auto& pool : mPools) {
        pooled += pool.size();
    }
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->ReserveRoom(pooled);
    }
    if (Zudad::TransformManager::self != nullptr) {
        Zudad::TransformManager::self->ReserveRoom(pooled);
    }
    if (Zudad::AIManager::self != nullptr) {
        Zudad::AIManager::self->ReserveRoom(pooled);
    }
    if (PhysicsManager::self != nullptr) {
        PhysicsManager::self->ReserveRoom(pooled);
    }
    if (AudioManager::self != nullptr) {
        AudioManager::self->ReserveRoom(pooled);
    }
    if (NuboVisualManager::self != nullptr) {
        NuboVisualManager::self->ReserveRoom(pooled);
    }
    // The lists by class and by physics id that the pooled kinds join, made now rather than
    // when the first of a kind joins mid-run.
    for (const auto& pool : mPools) {
        for (Zudad::Entity* entity : pool) {
            const auto* ai = Part<Zudad::AIComponent>(entity, Zudad::kFamilyAI);
            if (ai != nullptr && Zudad::AIManager::self != nullptr) {
                Zudad::AIManager::self->ReserveGroup(ai->GetRTTI());
            }
            PhysicsComponent* physics = Physics(entity);
            if (physics != nullptr && PhysicsManager::self != nullptr) {
                // Room for the total is asked for each id, since several kinds may share one and
                // their number per id is not counted here.
                PhysicsManager::self->ReserveId(physics->GetPhyID(), pooled);
            }
        }
    }
}

// The kinds without preloaded entities are first made mid-run, when a course places one: their
// sprite files, read then, would cost that frame a parse. Loading every actor file the kinds'
// templates name ("ResPath" and "ResFile" of a component) before the run leaves that frame only
// the entity to make.
void SceneSpawnAIComp::LoadTemplateFiles() {
    if (Zudad::EntityManager::self == nullptr) {
        return;
    }
    for (int32_t kind = ET_GROUND; kind < kKindCount; ++kind) {
        const char* name = SceneLayerTable::GetTemplateName(static_cast<EntityType>(kind));
        const Zudad::EntityTemplate* templ =
            name != nullptr ? Zudad::EntityManager::self->GetEntityTemplate(name) : nullptr;
        const Json::Value* description = templ != nullptr ? templ->GetJson() : nullptr;
        if (description == nullptr || !description->isMember("Component")) {
            continue;
        }
        const Json::Value& components = (*description)["Component"];
        if (!components.isArray()) {
            continue;
        }
        for (const Json::Value& component : components) {
            const std::string path = SceneObjectRules::ReadText(&component, "ResPath");
            const std::string file = SceneObjectRules::ReadText(&component, "ResFile");
            if (!file.empty()) {
                SceneObjectParts::ActorFile(path, file);
            }
        }
    }
}

Zudad::Entity* SceneSpawnAIComp::FetchEntity(EntityType type) {
    // The test guards the index into mPools. It also turns an unknown kind into null, which
    // callers treat like a missing template by leaving the object out.
    if (type <= ET_NONE || type >= kKindCount) {
        return nullptr;
    }
    auto& pool = mPools[type];
    if (!pool.empty()) {
        // Taking the last entity shifts nothing. It still carries the state of its earlier use, so
        // callers wake it and set its position and its parts again.
        Zudad::Entity* entity = pool.back();
        pool.pop_back();
        return entity;
    }
    return CreateFromTemplate(type);
}

Zudad::Entity* SceneSpawnAIComp::CreateFromTemplate(EntityType type) {
    // The kind is used as an index below without a test, so callers must pass one below
    // kKindCount, as FetchEntity and PreLoadEntities do.
    const char* name = SceneLayerTable::GetTemplateName(type);
    Zudad::Entity* entity = Zudad::EntityManager::self != nullptr
                                ? Zudad::EntityManager::self->CreateEntity(name, name, false)
                                : nullptr;
    if (entity == nullptr) {
        // A kind whose template has not arrived yet is left out of the world.
        if (!mMissingTemplateLogged[type]) {
            mMissingTemplateLogged[type] = true;
            r3aLog("SceneSpawn: no entity template \"%s\"; its course objects are skipped", name);
        }
        return nullptr;
    }
    ++mCreatedCount;
    ++mCreatedByKind[type];
    return entity;
}

void SceneSpawnAIComp::ReturnEntity(EntityType type, Zudad::Entity* entity) {
    if (entity == nullptr || type <= ET_NONE || type >= kKindCount) {
        return;
    }
    // The manager holds a live entity until its clean-up at the end of the frame. Put straight
    // into the pool, it could be fetched and placed again while its removal is still pending, so
    // it waits in mReturned for SettleReturned. An entity that is not live has no such tie and
    // goes to its pool at once.
    if (entity->GetState() == Zudad::kEntityLive && Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->RemoveEntity(entity, false);
        mReturned.push_back(EntityData{type, entity});
        return;
    }
    mPools[type].push_back(entity);
}

void SceneSpawnAIComp::SettleReturned() {
    // Call this only once the manager has finished the removals of the frame before, as the start
    // of OnUpdate does.
    for (const EntityData& data : mReturned) {
        mPools[data.type].push_back(data.entity);
    }
    mReturned.clear();
}

size_t SceneSpawnAIComp::GetPoolSize(EntityType type) const {
    if (type <= ET_NONE || type >= kKindCount) {
        return 0;
    }
    // Entities waiting in mReturned count as pooled, so the number does not dip for the frame in
    // which they are handed back.
    size_t size = mPools[type].size();
    for (const EntityData& data : mReturned) {
        size += data.type == type ? 1 : 0;
    }
    return size;
}

size_t SceneSpawnAIComp::GetLiveCount() const {
    // Flying stars and stray groups are in no block, so they have to be added apart from the
    // blocks' live lists.
    size_t count = mFlyStars.size() + mStrayStars.size();
    for (const SceneBlockData& block : mStream) {
        count += block.live.size();
    }
    return count;
}

size_t SceneSpawnAIComp::GetSleepingCount() const {
    size_t count = 0;
    for (const SceneBlockData& block : mStream) {
        count += block.sleeping.size();
    }
    return count;
}

// ---- Streaming ----

void SceneSpawnAIComp::UpdateSceneSpawn(float cameraX, float cameraY) {
    (void)cameraY;
    // Loading comes first, so that a course added on this tick can wake its first objects on the
    // same tick. Waking goes through all blocks, as two courses can be within reach of the edge,
    // while only the front block is searched for objects left behind.
    CheckAndSpawnNewBlocks(cameraX);
    if (!mStream.empty()) {
        RemoveUselessEntities(mStream.front(), cameraX);
        const float edge = cameraX + ScreenWidth();
        for (SceneBlockData& block : mStream) {
            ActiveSleepEntities(block, edge);
        }
    }
    // Dropping a block can move its visible star groups to mStrayStars, so it has to come before
    // the sweep of that list.
    CheckAndRemoveOldBlocks(cameraX);
    for (auto* list : {&mFlyStars, &mStrayStars}) {
        // The kept entries are moved to the front of the list in place and the rest is cut off
        // once at the end, which keeps the order and needs no second list.
        auto keep = list->begin();
        for (const EntityData& data : *list) {
            if (IsEntityInScreenLeft(data.entity, cameraX)) {
                ReturnEntity(data.type, data.entity);
            } else {
                *keep++ = data;
            }
        }
        list->erase(keep, list->end());
    }
    const GameData* data = RunData();
    const bool blackHoleLevel = data != nullptr && data->blackHoleLevel;
    // A fever asked for while a black hole is being entered waits for that level to end; the
    // black hole itself must not wait for the waiting fever, or neither level would ever begin.
    if (mFeverRequest && !blackHoleLevel) {
        mFeverRequest = false;
        EnterBonusLevel();
    } else if (mEnterBlackHoleRequest && !IsInFever()) {
        mEnterBlackHoleRequest = false;
        EnterBlackHole();
    }
    CheckAndExitBonusLevel(cameraX);
    mSections.CheckAndUpdateLevel(cameraX, mTutorial);
}

void SceneSpawnAIComp::CheckAndSpawnNewBlocks(float cameraX) {
    const float right = cameraX + ScreenWidth();
    int32_t skips = 0;
    // The next course is loaded before the last one's end comes into view. With the camera at
    // 1000, a width of 960 and a margin of 200, the right edge is 1960 and a last course ending at
    // 2100 already counts as used up, since 1960 is past 1900. An empty stream loads at once, and
    // testing for it first keeps back() from being called on nothing.
    while (mStream.empty() || right >= mStream.back().startX + mStream.back().length - mActivationMargin) {
        const LoadResult result = LoadNextLevel();
        if (result == LoadResult::End) {
            break;
        }
        if (result == LoadResult::Skipped) {
            // A table none of whose courses loads would never end this loop.
            if (++skips >= kMaxSkipsPerTick) {
                if (!mNothingToStreamLogged) {
                    mNothingToStreamLogged = true;
                    r3aLog("SceneSpawn: %d courses in a row did not load; streaming waits for the next tick",
                           skips);
                }
                break;
            }
            continue;
        }
        // Only skips in a row count, so a course that loads clears both the counter and the mark
        // that limits the log to one line per streak.
        skips = 0;
        mNothingToStreamLogged = false;
        if (mStream.back().length <= 0.0f) {
            // A course without length does not move the stream on: the next tick tries the next one.
            r3aLog("SceneSpawn: course %d has no length; streaming waits for the next tick",
                   mSections.GetLastLoadedIndex());
            break;
        }
    }
    // The tutorial has no further course to load, so its end is where the last one stops. The
    // event can go out on more than one tick while the right edge stays beyond it.
    if (mTutorial && right >= mRunningEndX && Zudad::AIManager::self != nullptr) {
        Zudad::Event event(EVENT_CATEGORY_RUN_CONTROL, kEventTutorialEnd);
        Zudad::AIManager::self->OnEvent(&event);
    }
}

SceneSpawnAIComp::LoadResult SceneSpawnAIComp::LoadNextLevel() {
    const int32_t index = mSections.GetLastLoadedIndex() + 1;
    // The name is asked for with the x where the course would begin, because mRunningEndX has not
    // yet moved on.
    const std::string name = mSections.GenerateCurrentLevelName(index, mRunningEndX);
    if (mTutorial && name.empty()) {
        return LoadResult::End;
    }
    // The index moves on even if the course then fails to load, so the next call tries the
    // following one. The end of the tutorial returns before this line and leaves the index alone.
    mSections.SetLastLoadedIndex(index);
    GameData* data = RunData();
    const SceneData* course = data != nullptr && !name.empty() ? data->GetSceneData(name) : nullptr;
    if (course == nullptr) {
        return LoadResult::Skipped;
    }
    SpawnEntities(*course, LEVEL_NORMAL);
    // SpawnEntities has just added the new block at the back, so back() is this course and not the
    // one before it.
    mStream.back().courseIndex = index;
    // By now mRunningEndX is the end of this course. It is cut to a whole number, and anything not
    // above 0 is stored as 0.
    mSections.RecordCourse(index, name, mRunningEndX > 0.0f ? static_cast<uint32_t>(mRunningEndX) : 0u);
    ListCourseId(name);
    return LoadResult::Spawned;
}

void SceneSpawnAIComp::SpawnEntities(const SceneData& course, LevelType levelType) {
    const auto started = std::chrono::steady_clock::now();
    // A dropped course's lists, emptied, hold the new one without growing again.
    SceneBlockData block;
    if (!mSpareBlocks.empty()) {
        block.live = std::move(mSpareBlocks.back().live);
        block.sleeping = std::move(mSpareBlocks.back().sleeping);
        mSpareBlocks.pop_back();
    }
    block.startX = mRunningEndX;
    block.length = mScale * static_cast<float>(course.GetLength());
    // The end moves on before any object is placed, because a tutorial end marker takes its x from
    // it. With a start of 3000, a scale of 0.5 and a length of 4000, the course ends at 5000.
    mRunningEndX += block.length;
    for (const SceneLayerNode& layer : course.GetLayers()) {
        const EntityType type = SceneLayerTable::GetEntityType(layer.name);
        if (type == ET_NONE) {
            continue;
        }
        // A star layer becomes one entity holding all its stars, where the other layers give one
        // entity for each node.
        if (type == ET_STAR) {
            InitStarEntity(layer, block, levelType);
            continue;
        }
        for (const SceneBlockNode& node : layer.blocks) {
            if (ShouldGenerateEntity(node)) {
                InitEntity(node, type, block, layer.name, levelType);
            }
        }
    }
    // Waking stops at the first object that is too far right, and the search for ladder gaps
    // compares neighbouring grounds. Both depend on this order, so it must be in place before
    // GenerateCloudLadder runs.
    SortSleeping(block);
    if (levelType == LEVEL_NORMAL) {
        GenerateCloudLadder(block);
        SpawnBlackHole(block);
    }
    // Groups are numbered after sorting, so the numbers rise from left to right. Bonus levels take
    // none, which leaves the count of the normal course unbroken.
    if (levelType != LEVEL_BONUS) {
        GenerateStarIndex(block);
    }
    // Room for all of it now, so that waking the course as it scrolls in does not touch the heap.
    block.live.reserve(block.live.size() + block.sleeping.size());
    mStream.push_back(std::move(block));
    const std::chrono::duration<double> used = std::chrono::steady_clock::now() - started;
    r3aLog("SpawnLevel: %s, timeUsed:%lf\n", course.GetFileName().c_str(), used.count());
}

// A stable insertion sort: std::stable_sort takes a buffer from the heap, and a course's objects
// come nearly in order of x, a few dozen of them.
void SceneSpawnAIComp::SortSleeping(SceneBlockData& block) {
    std::vector<EntityData>& sleeping = block.sleeping;
    for (size_t i = 1; i < sleeping.size(); ++i) {
        const EntityData moving = sleeping[i];
        const float x = GetEntityPosition(moving.entity).x;
        size_t at = i;
        // The strict comparison leaves objects with the same x in their course order. For x values
        // 100, 300, 200 the third moves past 300, stops at 100, and the list becomes 100, 200,
        // 300.
        while (at > 0 && x < GetEntityPosition(sleeping[at - 1].entity).x) {
            sleeping[at] = sleeping[at - 1];
            --at;
        }
        sleeping[at] = moving;
    }
}

bool SceneSpawnAIComp::ShouldGenerateEntity(const SceneBlockNode& node) const {
    const int32_t loops = mSections.GetLoops();
    // On the first pass through the course table each object is placed. Loop rules count from the
    // first repeat on.
    if (loops < 1) {
        return true;
    }
    const SceneParamNode* loopParam = nullptr;
    for (const SceneParamNode& param : node.params) {
        if (param.key.compare(0, 10, "LoopTimes;") == 0) {
            loopParam = &param;
            break;
        }
    }
    if (loopParam == nullptr) {
        return true;
    }
    // These scratch vectors are shared with InitEntity and InitPropEntity and are filled anew by
    // each use, so nothing read from them may be kept across a call to either.
    std::vector<int>& counts = mScratchInts;
    ConfigAssistant::SplitStrToIntVec(loopParam->key, ';', counts);
    if (!counts.empty()) {
        counts.erase(counts.begin()); // the piece before the first ';' is the key's name
    }
    const std::vector<float>& probabilities = mScratchFloats;
    ConfigAssistant::SplitStrToFloatVec(loopParam->value, ';', mScratchFloats);
    double p = 0.0;
    const auto match = std::find(counts.begin(), counts.end(), loops);
    // With the key "LoopTimes;1;3;5" and the value "0.2;0.5;0.8", loop 3 is found at place 1 and
    // gets 0.5. Loop 7 is beyond the last entry and keeps 0.8, while loop 2 is not listed and
    // stays at 0. A listed loop without a probability counts as 1.
    if (match != counts.end()) {
        const size_t at = static_cast<size_t>(match - counts.begin());
        p = at < probabilities.size() ? probabilities[at] : 1.0;
    } else if (counts.empty()) {
        p = 1.0;
    } else if (loops > counts.back()) {
        p = probabilities.empty() ? 1.0 : probabilities.back();
    }
    return WeightedDraw::NextRandom() <= p;
}

void SceneSpawnAIComp::InitEntity(const SceneBlockNode& node, EntityType type, SceneBlockData& block,
                                  const std::string& layerName, LevelType levelType) {
    // A kind that cannot be made is left out, and the rest of the course goes on without it.
    Zudad::Entity* entity = FetchEntity(type);
    if (entity == nullptr) {
        return;
    }
    WakeUp(entity);
    Zudad::Vec2D<float> position(block.startX + mScale * static_cast<float>(node.x),
                                 mScale * static_cast<float>(node.y));
    if (mShakeOn) {
        position.y += mShakeOffset;
    }
    const float width = mScale * kCellWidth * node.widthFactor;
    const float height = mScale * kCellHeight * node.heightFactor;
    switch (type) {
        case ET_GROUND: {
            // The entity is raised by the inset and its body starts the same inset lower, so the
            // surface stays at the course's height. With y 400 and an inset of 20 the entity
            // stands at 380 and the top of its body at 400.
            position.y -= mGroundInset;
            SetEntityPosition(entity, position);
            SetBody(entity, Zudad::ORect<float>(0.0f, mGroundInset, width, kBodyDepth));
            // The block being filled is not in mStream yet, so back() is the course before it. The
            // link test reads this ground's body, which is why the position and the body are set
            // first.
            if (!mStream.empty()) {
                DoGroundLink(mStream.back(), entity);
            }
            if (auto* visual = Part<GroundVisualComp>(entity, kFamilyNuboVisual)) {
                visual->SetKind(levelType == LEVEL_BONUS ? 1 : levelType == LEVEL_BLACK_HOLE ? 2 : 0);
                visual->SetWidth(width);
            }
            break;
        }
        case ET_MONSTER:
        case ET_MOVEMONSTER: {
            int32_t monsterType = 0;
            if (layerName == GameStrDef::LARGEMONSTER) {
                monsterType = 1;
            } else if (layerName == GameStrDef::FLOATMONSTER) {
                monsterType = 2;
            } else if (layerName == GameStrDef::MOVEMONSTER) {
                monsterType = 3;
                const SceneParamNode* speed = FindParam(node, "Speed");
                auto* mover = Part<MoveMonsterAIComp>(entity, Zudad::kFamilyAI);
                // Without a speed in the course the mover is left untouched, so a mover taken from
                // the pool is not given a new speed here.
                if (speed != nullptr && !speed->value.empty() && mover != nullptr) {
                    ConfigAssistant::SplitStrToFloatVec(speed->value, ';', mScratchFloats);
                    mover->SetSpeed(mScratchFloats.empty() ? 0.0f : mScratchFloats.front());
                }
            }
            if (auto* visual = Part<MonsterVisualComp>(entity, kFamilyNuboVisual)) {
                visual->SetBlackHole(levelType == LEVEL_BLACK_HOLE);
            }
            if (auto* ai = Part<MonsterAIComp>(entity, Zudad::kFamilyAI)) {
                ai->SetMonsterType(monsterType);
            }
            SetEntityPosition(entity, position);
            break;
        }
        case ET_PROPS:
            InitPropEntity(node, entity);
            SetEntityPosition(entity, position);
            break;
        case ET_AEROLITE:
            SetEntityPosition(entity, position);
            if (auto* ai = Part<AeroliteAIComp>(entity, Zudad::kFamilyAI)) {
                // The AI is handed the start position as well as the transform, and it gets the
                // same value.
                ai->SetAerolitePos(position);
            }
            break;
        case ET_BILLBOARD:
            if (auto* visual = Part<BillboardVisualComp>(entity, kFamilyNuboVisual)) {
                visual->SetSize(width, height);
            }
            SetBody(entity, Zudad::ORect<float>(0.0f, 0.0f, width, height));
            SetEntityPosition(entity, position);
            break;
        case ET_TUTORIAL:
            InitTutorialEntity(node, entity);
            SetEntityPosition(entity, position);
            break;
        case ET_TUTORIALEND:
            // The marker ignores the x in the course and stands half a screen before its end: with
            // the end at 5000 and a width of 960 that is 4520.
            position.x = mRunningEndX - ScreenWidth() * 0.5f;
            SetEntityPosition(entity, position);
            break;
        default:
            SetEntityPosition(entity, position);
            break;
    }
    if (type == ET_AEROLITE) {
        // An aerolite warns of itself long before it is on screen.
        AddToManager(entity);
        block.live.push_back(EntityData{type, entity});
    } else {
        block.sleeping.push_back(EntityData{type, entity});
    }
}

void SceneSpawnAIComp::InitPropEntity(const SceneBlockNode& node, Zudad::Entity* entity) {
    // The random pick from 0 to 6 stands unless the course's first parameter gives a usable table.
    // Types 7 and 8 can therefore only come from such a table.
    int32_t type = std::rand() % 7;
    if (!node.params.empty()) {
        const std::vector<int>& numbers = mScratchInts;
        const std::vector<float>& weights = mScratchFloats;
        ConfigAssistant::SplitStrToIntVec(node.params.front().key, ';', mScratchInts);
        ConfigAssistant::SplitStrToFloatVec(node.params.front().value, ';', mScratchFloats);
        // The two lists must match in length, since an index drawn from the weights is used on the
        // numbers. An empty or uneven pair leaves the random pick in place.
        if (!numbers.empty() && numbers.size() == weights.size()) {
            const int index = WeightedDraw::DrawIndex(weights, numbers.size(), WeightedDraw::NextRandom());
            // The course counts from 1 and the types from 0. With the numbers "1;3;9" a drawn
            // index of 1 gives 3 and so type 2, and anything outside 1 to 9 is ignored.
            const int chosen = numbers[static_cast<size_t>(index)] - 1;
            if (chosen >= 0 && chosen <= 8) {
                type = chosen;
            }
        }
    }
    if (auto* ai = Part<PropsAIComp>(entity, Zudad::kFamilyAI)) {
        ai->SetPropsType(type);
    }
}

void SceneSpawnAIComp::InitTutorialEntity(const SceneBlockNode& node, Zudad::Entity* entity) {
    const int32_t id = ParamInt(node, "ID", 0);
    const SceneParamNode* action = FindParam(node, "Action");
    // An action that is missing or is neither of the two words gives 0, so a misspelt one is taken
    // as no action.
    const int32_t showAction = action == nullptr          ? 0
                               : action->value == "Jump"  ? 1
                               : action->value == "Slide" ? 2
                                                          : 0;
    const SceneParamNode* enableJump = FindParam(node, "EnableJump");
    const SceneParamNode* visible = FindParam(node, "Visible");
    const float height = mScale * kCellHeight * node.heightFactor;
    if (auto* visual = Part<TutorialVisualComp>(entity, kFamilyNuboVisual)) {
        visual->SetHeight(height);
        // An id of 0, which a missing ID also gives, hides the sign whatever Visible says. Visible
        // and EnableJump count as on unless their value is exactly "0".
        visual->SetVisible(id != 0 && (visible == nullptr || visible->value != "0"));
    }
    if (auto* ai = Part<TutorialAIComp>(entity, Zudad::kFamilyAI)) {
        ai->SetEnableJump(enableJump == nullptr || enableJump->value != "0");
        ai->SetTutorialID(id);
        ai->SetShowAction(showAction);
    }
    SetBody(entity, Zudad::ORect<float>(0.0f, 0.0f, mScale * kCellWidth * node.widthFactor, height));
}

void SceneSpawnAIComp::InitStarEntity(const SceneLayerNode& layer, SceneBlockData& block,
                                      LevelType levelType) {
    // Without this test an empty layer would put a group at the starting values of the search for
    // the minimum below.
    if (layer.blocks.empty()) {
        return;
    }
    Zudad::Entity* entity = FetchEntity(ET_STAR);
    if (entity == nullptr) {
        return;
    }
    WakeUp(entity);
    // The starting values only have to be larger than the coordinates in a course. The smallest x
    // and y of the layer become the group's position, and the stars are stored relative to it:
    // nodes at x 120 and 180 give a group at 120 with stars at 0 and 60, all scaled.
    int32_t minX = 100000;
    int32_t minY = 100000;
    for (const SceneBlockNode& node : layer.blocks) {
        minX = std::min(minX, node.x);
        minY = std::min(minY, node.y);
    }
    SetEntityPosition(entity, Zudad::Vec2D<float>(mScale * static_cast<float>(minX) + block.startX,
                                                  mScale * static_cast<float>(minY)));
    auto* stars = Part<StarAIComp>(entity, Zudad::kFamilyAI);
    if (stars != nullptr) {
        // A group from the pool may still hold the stars of its last course, so it is emptied
        // before the new ones are added.
        stars->RemoveAllStars();
        const GameData* data = RunData();
        Zudad::Entity* runner =
            PlayerManager::self != nullptr ? PlayerManager::self->GetCurCharactor() : nullptr;
        const auto* runnerAI = runner != nullptr ? Part<PlayerAIComp>(runner, Zudad::kFamilyAI) : nullptr;
        const bool goldMode = (runnerAI != nullptr && runnerAI->GetRoleType() == ROLE_GOLD) ||
                              (data != nullptr && data->GetLuckyProp() == 5);
        for (const SceneBlockNode& node : layer.blocks) {
            StarType kind = SceneLayerTable::GetStarType(node.frameId);
            // Silver and bronze turn to gold and their hollow forms to hollow gold, so the outline
            // of a figure is kept. Other kinds stay as they are.
            if (goldMode) {
                kind = kind == ST_SILIVER || kind == ST_BRONZE                 ? ST_GOLD
                       : kind == ST_SILIVER_HOLLOW || kind == ST_BRONZE_HOLLOW ? ST_GOLD_HOLLOW
                                                                               : kind;
            }
            stars->AddStar(Zudad::Vec2D<float>(mScale * static_cast<float>(node.x - minX),
                                               mScale * static_cast<float>(node.y - minY)),
                           static_cast<uint32_t>(kind));
        }
        stars->SetBlackHoleGroup(levelType == LEVEL_BLACK_HOLE);
        // The span of whole star rectangles: a box that ended at the last star's left edge would
        // let the group go while that star is still on screen.
        stars->UpdateBounding(mStarMargin);
    }
    block.sleeping.push_back(EntityData{ET_STAR, entity});
}

void SceneSpawnAIComp::GenerateStarIndex(SceneBlockData& block) {
    // Only the sleeping list is searched, as star groups are put there and none can have been
    // woken before the block joins the stream. Numbers run on from course to course until Reset
    // starts them at 1 again.
    for (const EntityData& data : block.sleeping) {
        if (data.type != ET_STAR) {
            continue;
        }
        if (auto* stars = Part<StarAIComp>(data.entity, Zudad::kFamilyAI)) {
            stars->SetGroupNumber(mNextStarIndex++);
        }
    }
}

void SceneSpawnAIComp::GenerateCloudLadder(SceneBlockData& block) {
    std::vector<std::pair<Zudad::Vec2D<float>, float>>& ladders = mScratchLadders;
    // The gaps are gathered first and filled afterwards, because AddCloudLadder appends to the
    // same sleeping list that this loop is walking through.
    ladders.clear();
    bool havePrevious = false;
    Zudad::ORect<float> previous;
    for (const EntityData& data : block.sleeping) {
        if (data.type != ET_GROUND) {
            continue;
        }
        const Zudad::ORect<float> body = GetEntityBody(data.entity);
        if (havePrevious) {
            // A ground ending at 800 followed by one starting at 1000 leaves a gap of 200. If that
            // exceeds kLadderMinGap, a ladder 200 wide is put at x 800, at the height of the left
            // ground.
            const float gap = body.left - previous.right;
            if (gap > kLadderMinGap) {
                ladders.emplace_back(Zudad::Vec2D<float>(previous.right, previous.top - mGroundInset), gap);
            }
        }
        previous = body;
        havePrevious = true;
    }
    // The stretch from the last ground to the end of the course is treated as a gap too. A hole
    // before the first ground gets no ladder, and a course without grounds gets none at all.
    if (havePrevious) {
        const float gap = block.startX + block.length - previous.right;
        if (gap > kLadderMinGap) {
            ladders.emplace_back(Zudad::Vec2D<float>(previous.right, previous.top - mGroundInset), gap);
        }
    }
    if (ladders.empty()) {
        return;
    }
    for (const auto& ladder : ladders) {
        AddCloudLadder(block, ladder.first, ladder.second);
    }
    // The ladders were appended at the end, so the order by x has to be restored, or each would
    // hold back until the objects before it in the list had woken.
    SortSleeping(block);
}

void SceneSpawnAIComp::AddCloudLadder(SceneBlockData& block, const Zudad::Vec2D<float>& position,
                                      float width) {
    Zudad::Entity* entity = FetchEntity(ET_CLOUDLADDER);
    if (entity == nullptr) {
        return;
    }
    WakeUp(entity);
    SetEntityPosition(entity, position);
    if (auto* visual = Part<CloudLadderVisualComp>(entity, kFamilyNuboVisual)) {
        visual->SetWidth(static_cast<int32_t>(width));
    }
    // The body starts one inset below the entity, as with a ground. The caller has taken the inset
    // off the height, so the ladder's surface is level with the ground to its left.
    SetBody(entity, Zudad::ORect<float>(0.0f, mGroundInset, width, kBodyDepth));
    block.sleeping.push_back(EntityData{ET_CLOUDLADDER, entity});
}

void SceneSpawnAIComp::DoGroundLink(SceneBlockData& lastBlock, Zudad::Entity* ground) {
    Zudad::Entity* previous = nullptr;
    // Each list is searched from its end for the last ground. The sleeping list goes first, as its
    // objects lie further right than the woken ones; the live list is needed when the whole course
    // is awake already.
    for (const auto* list : {&lastBlock.sleeping, &lastBlock.live}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            if (it->type == ET_GROUND) {
                previous = it->entity;
                break;
            }
        }
        if (previous != nullptr) {
            break;
        }
    }
    // Each ground of a new course is tested against this one, and the test of positions lets
    // through only a ground that continues it. Grounds inside the same course are not compared
    // with each other.
    if (previous == nullptr || !AreGroundsLinked(GetEntityBody(previous), GetEntityBody(ground))) {
        return;
    }
    if (auto* visual = Part<GroundVisualComp>(previous, kFamilyNuboVisual)) {
        visual->SetRightCornerHide();
    }
    if (auto* visual = Part<GroundVisualComp>(ground, kFamilyNuboVisual)) {
        visual->SetLeftJoined(true);
    }
}

void SceneSpawnAIComp::ActiveSleepEntities(SceneBlockData& block, float edge) {
    size_t woken = 0;
    for (; woken < block.sleeping.size(); ++woken) {
        const EntityData& data = block.sleeping[woken];
        const float left = GetEntityPosition(data.entity).x + GetEntityBounding(data.entity).left;
        // The list is ordered by x, so the search ends at the first object still too far away. An
        // object whose picture reaches left of its position wakes earlier for it, but not before
        // those ahead of it in the list.
        if (!(left < edge + mActivationMargin)) {
            break;
        }
        block.live.push_back(data);
        AddToManager(data.entity);
    }
    // The woken objects form the front of the list and are cut off in one go. Erasing them singly
    // inside the loop would shift the rest each time and break the index.
    block.sleeping.erase(block.sleeping.begin(), block.sleeping.begin() + static_cast<std::ptrdiff_t>(woken));
}

void SceneSpawnAIComp::RemoveUselessEntities(SceneBlockData& block, float cameraX) {
    auto keep = block.live.begin();
    for (const EntityData& data : block.live) {
        // Aerolites fall and moving monsters walk: their places say nothing about being behind.
        const bool mover = data.type == ET_AEROLITE || data.type == ET_MOVEMONSTER;
        // An object goes once the right edge of its picture is more than kRecycleBehind to the
        // left of the camera. Movers stay in the list until the whole block is dropped.
        if (!mover && GetEntityPosition(data.entity).x + GetEntityBounding(data.entity).right <
                          cameraX - kRecycleBehind) {
            ReturnEntity(data.type, data.entity);
        } else {
            *keep++ = data;
        }
    }
    block.live.erase(keep, block.live.end());
    GameData* data = RunData();
    if (data == nullptr) {
        return;
    }
    for (BlackHoleData& hole : data->blackHoles) {
        // Black holes are kept in the run data and not in a block, so they are looked after here.
        // They are destroyed, not pooled, and the pointer is cleared so the record is not handled
        // twice.
        if (hole.entity != nullptr && GetEntityPosition(hole.entity).x + kHoleForgetBehind < cameraX) {
            if (Zudad::EntityManager::self != nullptr) {
                Zudad::EntityManager::self->RemoveEntity(hole.entity, true);
            }
            hole.entity = nullptr;
        }
    }
}

void SceneSpawnAIComp::CheckAndRemoveOldBlocks(float cameraX) {
    // A block stays for a while after its end has left the screen. Several can be dropped in one
    // tick, for instance after a skip has moved the camera far ahead.
    while (!mStream.empty() && cameraX > mStream.front().startX + mStream.front().length + kBlockDropBehind) {
        RemoveBlock(mStream.front(), true, true);
        KeepSpare(mStream.front());
        mStream.erase(mStream.begin());
    }
}

void SceneSpawnAIComp::KeepSpare(SceneBlockData& dropped) {
    // Clearing keeps the memory the lists have taken, and only that is reused by SpawnEntities.
    // The entities must have been handed back by then, as their last pointers are lost here.
    dropped.live.clear();
    dropped.sleeping.clear();
    mSpareBlocks.push_back(std::move(dropped));
}

void SceneSpawnAIComp::PrepareSpareBlocks() {
    // A few courses are behind the camera or ahead of it at a time, each with at most a few dozen
    // objects and its ladders: room for them all now keeps a run's courses off the heap.
    constexpr size_t kBlocks = 8;
    constexpr size_t kObjectRoom = 256;
    mStream.reserve(2 * kBlocks);
    mSpareBlocks.reserve(2 * kBlocks);
    while (mSpareBlocks.size() < kBlocks) {
        SceneBlockData spare;
        spare.live.reserve(kObjectRoom);
        spare.sleeping.reserve(kObjectRoom);
        mSpareBlocks.push_back(std::move(spare));
    }
    mScratchLadders.reserve(kObjectRoom);
}

void SceneSpawnAIComp::RemoveBlock(SceneBlockData& block, bool recycle, bool keepVisibleStars) {
    const float cameraX = CameraX();
    // Without recycle the live objects are destroyed, but sleeping ones go back to their pools in
    // either case.
    for (const EntityData& data : block.live) {
        if (!recycle) {
            if (Zudad::EntityManager::self != nullptr) {
                Zudad::EntityManager::self->RemoveEntity(data.entity, true);
            }
        } else if (keepVisibleStars && data.type == ET_STAR && !IsEntityInScreenLeft(data.entity, cameraX)) {
            mStrayStars.push_back(data);
        } else {
            ReturnEntity(data.type, data.entity);
        }
    }
    block.live.clear();
    RecycleSleepEntities(block);
}

void SceneSpawnAIComp::RecycleSleepEntities(SceneBlockData& block) {
    for (const EntityData& data : block.sleeping) {
        ReturnEntity(data.type, data.entity);
    }
    block.sleeping.clear();
}

bool SceneSpawnAIComp::IsEntityInScreenLeft(const Zudad::Entity* entity, float cameraX) const {
    return GetEntityPosition(entity).x + GetEntityBounding(entity).right < cameraX;
}

void SceneSpawnAIComp::ClearStream() {
    for (SceneBlockData& block : mStream) {
        // Visible stars are not kept here: the whole stream goes, whatever is on screen.
        RemoveBlock(block, true, false);
        KeepSpare(block);
    }
    mStream.clear();
}

void SceneSpawnAIComp::ChangeAllStarToGold() {
    auto change = [](const EntityData& data) {
        if (data.type == ET_STAR) {
            if (auto* stars = Part<StarAIComp>(data.entity, Zudad::kFamilyAI)) {
                stars->ChangeAllToGold();
            }
        }
    };
    for (const SceneBlockData& block : mStream) {
        // Sleeping groups are changed along with the live ones, so those that scroll in later are
        // gold as well.
        std::for_each(block.live.begin(), block.live.end(), change);
        std::for_each(block.sleeping.begin(), block.sleeping.end(), change);
    }
}

std::string SceneSpawnAIComp::GetCurrentLevelName() const {
    return mSections.GetCourseName(mSections.GetCurSection());
}

bool SceneSpawnAIComp::GetNearbyEntity(EntityData& out) const {
    Zudad::Entity* player = PlayerManager::self != nullptr ? PlayerManager::self->GetCurCharactor() : nullptr;
    if (player == nullptr) {
        return false;
    }
    // Only live objects are looked at, as sleeping ones are still off to the right. The first
    // match in stream order is returned, which need not be the nearest, and out is left untouched
    // when nothing matches.
    const Zudad::ORect<float> runner = GetEntityBody(player);
    for (const SceneBlockData& block : mStream) {
        for (const EntityData& data : block.live) {
            if (data.type != ET_BOX && data.type != ET_PIPELINE) {
                continue;
            }
            PhysicsComponent* physics = Physics(data.entity);
            if (physics == nullptr || !physics->IsCollidable()) {
                continue;
            }
            const Zudad::ORect<float> body = physics->GetPhyCollision(false);
            // The ranges already hold the scale.
            const float range = data.type == ET_BOX ? mClimbOverBoxRange : mEnterPipelineRange;
            const float ahead = body.left - runner.right;
            // The object counts from its range ahead of the runner until the runner's front has
            // passed its far side. For a box from 500 to 560 and a range of 40, a runner whose
            // right edge is above 460 and up to 560 is near it.
            if (ahead < -(body.right - body.left) || !(ahead < range)) {
                continue;
            }
            // A box must stand at about the runner's foot height, within 30 scaled pixels. For a
            // pipeline the runner's bottom must have a greater y than its bottom.
            const bool level = data.type == ET_BOX ? std::fabs(runner.bottom - body.bottom) < 30.0f * mScale
                                                   : runner.bottom > body.bottom;
            if (level) {
                out = data;
                return true;
            }
        }
    }
    return false;
}

// ---- Shake ----

void SceneSpawnAIComp::StartShake(float duration) {
    // A shake asked for during another only extends it and does not restart the wave, so nothing
    // jumps. At 0.4 s into a 0.6 s shake, another 0.6 s moves the end to 1.0 s; a shorter one
    // never brings the end forward.
    if (mShakeOn) {
        mShakeDuration = std::max(mShakeDuration, mShakeTime + duration);
        return;
    }
    mShakeOn = true;
    mShakeTime = 0.0f;
    mShakeOffset = 0.0f;
    mShakeDuration = duration;
}

void SceneSpawnAIComp::MoveShakenEntities(float from, float to) {
    // Sleeping objects are moved too, so that they wake at the same height as the ground already
    // on screen. The from value must be the offset that is in the positions now, or the objects
    // would drift away from their places.
    auto move = [from, to](const EntityData& data) {
        if (!IsShakenKind(data.type)) {
            return;
        }
        Zudad::Vec2D<float> position = GetEntityPosition(data.entity);
        // Taking the old offset off before adding the new one brings a ground back to exactly
        // where it stood once the offset returns to 0.
        position.y = (position.y - from) + to;
        SetEntityPosition(data.entity, position);
    };
    for (const SceneBlockData& block : mStream) {
        std::for_each(block.live.begin(), block.live.end(), move);
        std::for_each(block.sleeping.begin(), block.sleeping.end(), move);
    }
    // The player gets only the change and not the full offset: from 4 to 6 moves it by 2.
    MovePlayerWithScene(to - from);
}

void SceneSpawnAIComp::UpdateShake(float dt) {
    if (!mShakeOn) {
        return;
    }
    mShakeTime += dt;
    // Each period is half a sine wave, from 0 to the full amplitude and back, so the scene swings
    // to one side only. With a period of, say, 0.2 s, the time 0.25 gives a phase of 0.25 and
    // about 0.71 of the amplitude.
    const float phase = std::fmod(mShakeTime, mShakePeriod) / mShakePeriod;
    const float offset = mShakeAmplitude * std::sin(phase * 3.1415927f);
    MoveShakenEntities(mShakeOffset, offset);
    mShakeOffset = offset;
    if (mShakeTime > mShakeDuration) {
        // The last step takes off whatever offset is left, as the duration need not end at a whole
        // period.
        MoveShakenEntities(mShakeOffset, 0.0f);
        mShakeOffset = 0.0f;
        mShakeOn = false;
    }
}

// ---- Run restart ----

void SceneSpawnAIComp::StartFromProfile() {
    // The debug start page's section and speed; a shipped game never sets them, so 0 and none.
    const ProfileManager* profile = ProfileManager::self;
    mSections.SetStartLevel(profile != nullptr ? profile->GetDebugStartLevel() : 0,
                            profile != nullptr ? profile->GetDebugStartStage() : 0);
}

void SceneSpawnAIComp::Reset() {
    mSpecialStartX = 0.0f;
    mSpecialEndX = 0.0f;
    mFeverRequest = false;
    mEndLatch = false;
    mEnterBlackHoleRequest = false;
    mExitBlackHoleRequest = false;
    mLastBonusIndex = -1;
    mLastBlackHoleIndex = -1;
    mPrevPlayerPos = Zudad::Vec2D<float>(-1.0f, -1.0f);
    // The stream is emptied and mRunningEndX goes back to 0, so the next UpdateSceneSpawn loads
    // courses from the start of the world. The start level is set after the sections' own reset,
    // which could otherwise undo it.
    mSections.Reset();
    ClearStream();
    RemovePlacedHoles();
    for (auto* list : {&mFlyStars, &mStrayStars}) {
        for (const EntityData& data : *list) {
            ReturnEntity(data.type, data.entity);
        }
        list->clear();
    }
    StartFromProfile();
    mShakeOn = false;
    mShakeTime = 0.0f;
    mShakeOffset = 0.0f;
    mRunningEndX = 0.0f;
    mNextStarIndex = 1;
}

// ---- Section host ----

const GameDifficultyModel* SceneSpawnAIComp::GetDifficultyModel() const {
    // A model set on this component takes precedence over the configured one for the run's mode.
    // Without run data mode 0 is used, and without a configuration the result is null.
    if (mModel != nullptr) {
        return mModel;
    }
    const GameData* data = RunData();
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetDifficultyModel(
                                               data != nullptr ? static_cast<int32_t>(data->gameMode) : 0)
                                         : nullptr;
}

void SceneSpawnAIComp::SetCurSection(int32_t section) {
    if (GameData* data = RunData()) {
        // The run data stores the section unsigned, so a negative one is written as 0 instead of
        // wrapping to a huge number.
        data->curSection = section > 0 ? static_cast<uint32_t>(section) : 0u;
    }
}

int32_t SceneSpawnAIComp::GetStage() const {
    const GameData* data = RunData();
    return data != nullptr ? static_cast<int32_t>(data->stageIndex) : 0;
}

void SceneSpawnAIComp::SetStage(int32_t stage) {
    if (GameData* data = RunData()) {
        data->stageIndex = static_cast<uint32_t>(stage);
    }
}

void SceneSpawnAIComp::SetThemeSwitchX(uint32_t x) {
    if (GameData* data = RunData()) {
        data->countedCourseDistance = x;
    }
}

void SceneSpawnAIComp::SetCurSpeed(uint32_t speed) {
    // The speed is remembered even if there is no player manager to pass it on to.
    mSectionSpeed = speed;
    if (PlayerManager::self != nullptr) {
        PlayerManager::self->SetCurSpeed(static_cast<float>(speed));
    }
}

void SceneSpawnAIComp::PostEvent(int32_t id, void* payload) {
    if (Zudad::EntityManager::self != nullptr) {
        // The event lives on the stack and is delivered directly, so neither it nor the payload
        // may be kept by a receiver.
        Zudad::Event event(EVENT_CATEGORY_ENTITY, id, payload);
        Zudad::EntityManager::self->OnEvent(&event);
    }
}

void SceneSpawnAIComp::AddSceneLevel(const std::string& name) {
    if (GameData* data = RunData()) {
        data->AddSceneLevel(name);
    }
}

bool SceneSpawnAIComp::IsInFever() const {
    const GameData* data = RunData();
    return data != nullptr && data->feverOn;
}

bool SceneSpawnAIComp::IsInSpecialLevel() const {
    const GameData* data = RunData();
    // The black hole counts from the moment it is asked for, because OnEvent sets its mark before
    // the level itself has been entered.
    return data != nullptr && (data->feverOn || data->blackHoleLevel);
}

} // namespace HalvornGame
