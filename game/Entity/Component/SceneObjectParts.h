#pragma once

#include <cstdint>
#include <string>

#include "GameComponentFamily.h"
#include "Entity.h"
#include "ORect.h"
#include "Vec2D.h"

class NP2DSActorRef;
namespace Json {
class Value;
}
class NP2DSFrameRef;
class NP2DSTransRef;

namespace HalvornGame {

class GameTransComponent;
class PhysicsComponent;

// The run's character and the factors the course objects read. By default the PlayerManager's;
// a test may put its own in place (SceneObjectParts::SetRunFactorSource).
class RunFactorSource {
public:
    virtual ~RunFactorSource() = default;
    virtual Zudad::Entity* GetCurCharactor() const = 0;
    virtual float GetMonsterScoreFactor() const = 0;
    virtual float GetFlyStarRate() const = 0;
    virtual bool IsCurSprint() const = 0;
};

// What the course objects read of the run around them (the playing character, the run's factors,
// the camera's y) and the parts of their own entity they talk to. Every reader answers a neutral
// value when the service is absent (tests, a world without a run).
class SceneObjectParts {
public:
    // The camera's y (its x, the render width and the global scale are SceneObjectRules').
    static float CameraY();
    // The x of the character playing now; false when there is none.
    static bool CurCharactorX(float& x);
    // The run's factors (those at the PlayerManager's construction without one).
    static float MonsterScoreFactor();
    static float FlyStarRate();
    static bool IsCurSprint();
    // Null puts the PlayerManager back. Not owned; it must outlive its use.
    static void SetRunFactorSource(const RunFactorSource* source);
    // The speed scale of the game configuration (1 without one).
    static float SpeedScale();

    static GameTransComponent* Transform(const Zudad::Entity* entity);
    static PhysicsComponent* Physics(const Zudad::Entity* entity);
    template <class Visual> static Visual* VisualOf(const Zudad::Entity* entity) {
        return entity != nullptr ? entity->GetComponent<Visual>(kFamilyNuboVisual) : nullptr;
    }
    // The entity's position; the origin without a transform.
    static Zudad::Vec2D<float> Position(const Zudad::Entity* entity);
    static void MoveTo(const Zudad::Entity* entity, const Zudad::Vec2D<float>& position);
    // Hands a category-10 event without payload to the entity's audio component, if it has one.
    static void SendToAudio(const Zudad::Entity* entity, int32_t id);
    // Posts a category-10 event to the entity manager; the payload lives only during the call.
    static void PostToEntityManager(int32_t id, void* payload);

    // The id of an actor (or frame) file, loaded when needed; the none id when it does not load.
    static uint32_t ActorFile(const std::string& path, const std::string& file);
    static uint32_t FrameFile(const std::string& path, const std::string& file);
    // The actor file a template names with its keys "ResPath" and "ResFile".
    static uint32_t TemplateActorFile(Json::Value* description);
    // The shared effect actors ("Action/Effect/Game_Effect.npAction") and the aerolites' own.
    static uint32_t EffectFile();
    static uint32_t EffectSubFile();

    // A child actor of root showing the named animation of the actor file; stopped, and hidden
    // unless visible. The root owns it.
    static NP2DSActorRef* AddChildActor(NP2DSTransRef* root, uint32_t fileID, const std::string& name,
                                        bool visible);
    // A child frame node of root showing frame frameID of the frame file. The root owns it.
    static NP2DSFrameRef* AddChildFrame(NP2DSTransRef* root, uint32_t fileID, uint32_t frameID);
    // The entity's body := the frame's first collision rectangle times the global scale; returns
    // that body (zero without a physics component).
    static Zudad::ORect<float> BodyFromFrame(const Zudad::Entity* entity, NP2DSFrameRef* frame);
    // The entity's body := the first rectangle of the actor's "Body" layer times the global scale;
    // returns that body (zero without a physics component).
    static Zudad::ORect<float> BodyFromActor(const Zudad::Entity* entity, NP2DSActorRef* actor);
};

} // namespace HalvornGame
