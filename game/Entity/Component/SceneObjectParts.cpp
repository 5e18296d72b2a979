/*
 * Gives course objects access to the run around them and to the components of their own entity,
 * with absent services and missing components handled here instead of at each call site. Run
 * values come through a replaceable source that defaults to the PlayerManager. Component lookups
 * return null for a null entity, and the position, movement and body helpers build on them. The
 * remaining helpers resolve file ids and create child nodes from those ids, so a file is normally
 * resolved first and its id then passed to AddChildActor or AddChildFrame.
 */
#include "SceneObjectParts.h"

#include "ActorAssistant.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "GameTransComponent.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NuboVisualManager.h"
#include "PhysicsComponent.h"
#include "PlayerManager.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

namespace {

// The PlayerManager's values; those of a fresh one outside a run.
class PlayerManagerSource : public RunFactorSource {
public:
    Zudad::Entity* GetCurCharactor() const override { return Manager().GetCurCharactor(); }
    float GetMonsterScoreFactor() const override { return Manager().GetMonsterScoreFactor(); }
    float GetFlyStarRate() const override { return Manager().GetFlyStarRate(); }
    bool IsCurSprint() const override { return Manager().IsCurSprint(); }

private:
    // Looks at PlayerManager::self on each call, so a manager that appears or goes away later is
    // noticed. The stock instance is shared by all four getters and never changed.
    static const PlayerManager& Manager() {
        static const PlayerManager kStock;
        return PlayerManager::self != nullptr ? *PlayerManager::self : kStock;
    }
};

const PlayerManagerSource kPlayerManagerSource;
// Kept non-null by SetRunFactorSource, which is why the readers below call through it directly.
const RunFactorSource* gRunFactors = &kPlayerManagerSource;

} // namespace

void SceneObjectParts::SetRunFactorSource(const RunFactorSource* source) {
    gRunFactors = source != nullptr ? source : &kPlayerManagerSource;
}

float SceneObjectParts::MonsterScoreFactor() {
    return gRunFactors->GetMonsterScoreFactor();
}

float SceneObjectParts::FlyStarRate() {
    return gRunFactors->GetFlyStarRate();
}

bool SceneObjectParts::IsCurSprint() {
    return gRunFactors->IsCurSprint();
}

float SceneObjectParts::CameraY() {
    return NuboVisualManager::self != nullptr ? NuboVisualManager::self->GetCameraOffset().y : 0.0f;
}

// Leaves x untouched on false. No character and a character without a transform give the same
// answer, because Transform accepts null.
bool SceneObjectParts::CurCharactorX(float& x) {
    const GameTransComponent* transform = Transform(gRunFactors->GetCurCharactor());
    if (transform == nullptr) {
        return false;
    }
    x = transform->GetPosition().x;
    return true;
}

float SceneObjectParts::SpeedScale() {
    // The fallback 1 leaves a speed unchanged when multiplied in.
    return GameConfig::self != nullptr ? GameConfig::self->GetSpeedScale() : 1.0f;
}

// Null for a null entity as well as for one without the component, so callers need only one check.
GameTransComponent* SceneObjectParts::Transform(const Zudad::Entity* entity) {
    return entity != nullptr ? entity->GetComponent<GameTransComponent>(Zudad::kFamilyTransform) : nullptr;
}

PhysicsComponent* SceneObjectParts::Physics(const Zudad::Entity* entity) {
    return entity != nullptr ? entity->GetComponent<PhysicsComponent>(kFamilyPhysicsRect) : nullptr;
}

// An entity standing at (0, 0) and one without a transform look the same here; use Transform where
// the difference matters.
Zudad::Vec2D<float> SceneObjectParts::Position(const Zudad::Entity* entity) {
    const GameTransComponent* transform = Transform(entity);
    return transform != nullptr ? transform->GetPosition() : Zudad::Vec2D<float>(0.0f, 0.0f);
}

// Does nothing when the entity is null or has no transform.
void SceneObjectParts::MoveTo(const Zudad::Entity* entity, const Zudad::Vec2D<float>& position) {
    if (GameTransComponent* transform = Transform(entity)) {
        transform->SetPosition(position);
    }
}

void SceneObjectParts::SendToAudio(const Zudad::Entity* entity, int32_t id) {
    Zudad::Component* audio = entity != nullptr ? entity->GetComponent(kFamilyAudio) : nullptr;
    if (audio != nullptr) {
        // The event lives on the stack and goes straight to the component, so a handler must not
        // keep its address after OnEvent returns.
        Zudad::Event event(EVENT_CATEGORY_ENTITY, id);
        audio->OnEvent(&event);
    }
}

// Delivered within this call, so payload may point at a local of the caller. Without an entity
// manager the event is dropped.
void SceneObjectParts::PostToEntityManager(int32_t id, void* payload) {
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::Event event(EVENT_CATEGORY_ENTITY, id, payload);
        Zudad::EntityManager::self->OnEvent(&event);
    }
}

uint32_t SceneObjectParts::ActorFile(const std::string& path, const std::string& file) {
    NP2DSActorFileMgr* actors = NP2DSActorFileMgr::sInstance;
    // Without a file manager the caller gets kNoFile, the same id type as a real result, and has
    // to compare against it.
    return actors != nullptr ? actors->GetFileID(path, file, true) : NuboVisualComponent::kNoFile;
}

// A key the template lacks reaches ActorFile as an empty text, since ReadText never returns null.
uint32_t SceneObjectParts::TemplateActorFile(Json::Value* description) {
    return ActorFile(SceneObjectRules::ReadText(description, "ResPath"),
                     SceneObjectRules::ReadText(description, "ResFile"));
}

uint32_t SceneObjectParts::FrameFile(const std::string& path, const std::string& file) {
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    return frames != nullptr ? frames->GetFileID(path, file, true) : NuboVisualComponent::kNoFile;
}

uint32_t SceneObjectParts::EffectFile() {
    return ActorFile(GameStrDef::RES_EFFECT_ACTOR_PARHSTR, GameStrDef::RES_EFFECT_ACTOR_FILESTR);
}

uint32_t SceneObjectParts::EffectSubFile() {
    return ActorFile(GameStrDef::RES_EFFECT_ACTOR_PARHSTR, GameStrDef::RES_EFFECT_ACTOR_FILESTR_SUB);
}

// With a null root the actor is still created and returned, but has no parent, so the caller has
// to take care of it.
NP2DSActorRef* SceneObjectParts::AddChildActor(NP2DSTransRef* root, uint32_t fileID, const std::string& name,
                                               bool visible) {
    NP2DSActorRef* actor = ActorAssistant::CreateActorRef(fileID, name);
    // Stopped and given its visibility before it joins the tree, so it is never attached in
    // another state.
    ActorAssistant::StopActorAnim(actor, visible);
    if (root != nullptr) {
        root->AddChild(actor);
    }
    return actor;
}

// As with AddChildActor, a null root leaves the new node to the caller.
NP2DSFrameRef* SceneObjectParts::AddChildFrame(NP2DSTransRef* root, uint32_t fileID, uint32_t frameID) {
    auto* frame = new NP2DSFrameRef(nullptr);
    frame->SetFrame(fileID, frameID);
    if (root != nullptr) {
        root->AddChild(frame);
    }
    return frame;
}

// This is more than a getter: it replaces the body stored in the physics component, then reads it
// back so that the caller sees the value as the component keeps it.
Zudad::ORect<float> SceneObjectParts::BodyFromFrame(const Zudad::Entity* entity, NP2DSFrameRef* frame) {
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) {
        return Zudad::ORect<float>();
    }
    physics->InitBodyCollision(frame);
    return physics->GetBodyCollision();
}

// Works like BodyFromFrame and overwrites the same stored body, so the later of the two calls
// decides.
Zudad::ORect<float> SceneObjectParts::BodyFromActor(const Zudad::Entity* entity, NP2DSActorRef* actor) {
    PhysicsComponent* physics = Physics(entity);
    if (physics == nullptr) {
        return Zudad::ORect<float>();
    }
    physics->InitBodyCollision(actor);
    return physics->GetBodyCollision();
}

} // namespace HalvornGame
