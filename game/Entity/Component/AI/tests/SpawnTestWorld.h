#pragma once

// A run world without a renderer for the course streamer's tests and benchmark: the entity
// manager with the game's component prototypes and small templates of every scene kind, the
// visual manager whose camera the tests move, the profile with its run data, and courses and a
// difficulty table built in memory.

#include <cstring>
#include <string>
#include <vector>

#include "../../../../Game/Scene/tests/SceneTestFixtures.h"
#include "AIManager.h"
#include "EntityManager.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameData.h"
#include "NuboVisualManager.h"
#include "ProfileManager.h"
#include "SceneData.h"
#include "SceneSpawnAIComp.h"

namespace spawntest {

// One template per scene kind, made of the kind's own classes; "FlyStar" is left out on purpose.
inline std::string SceneTemplates(bool withProps = true) {
    struct Kind {
        const char* name;
        const char* ai;
        const char* visual;
        const char* physics;
    };
    const Kind kinds[] = {
        {"Ground", nullptr, "GroundVisualComp", "GroundPhyComp"},
        {"Cloud", "CloudAIComp", "CloudVisualComp", "CloudPhyComp"},
        {"Monster", "MonsterAIComp", "MonsterVisualComp", "MonsterPhyComp"},
        {"MoveMonster", "MoveMonsterAIComp", "MonsterVisualComp", "MonsterPhyComp"},
        {"Star", "StarAIComp", "StarVisualComp", nullptr},
        {"IceAwl", "IceAwlAIComp", "IceAwlVisualComp", "IceAwlPhyComp"},
        {"CloudLadder", "CloudLadderAIComp", "CloudLadderVisualComp", "CloudLadderPhyComp"},
        {"Props", "PropsAIComp", "PropsVisualComp", "PropsPhyComp"},
        {"Aerolite", "AeroliteAIComp", "AeroliteVisualComp", "AeroPhyComp"},
        {"Stratagem", "StrategemAIComp", "StrategemVisualComp", "StrategemPhyComp"},
        {"Glue", "GlueAIComp", "GlueVisualComp", "GluePhyComp"},
        {"Box", "BoxAIComp", "BoxVisualComp", "PhysicsComponent"},
        {"Pipeline", "PipelineAIComp", "PipelineVisualComp", "PhysicsComponent"},
        {"Billboard", nullptr, "BillboardVisualComp", "PhysicsComponent"},
        {"Tutorial", "TutorialAIComp", "TutorialVisualComp", "PhysicsComponent"},
        {"TutorialEnd", nullptr, "TutorialEndVisualComp", nullptr},
        {"BlackHole", "BlackHoleAIComp", "BlackHoleVisualComp", "PhysicsComponent"},
    };
    std::string text = R"({"EntitySystem":{"EntityTemplate":{"Template":[)";
    text +=
        R"({"TemplateName":"SceneSpawner","TemplateType":"Normal","Component":[)"
        R"({"ClassName":"GameTransComponent"},)"
        R"({"ClassName":"SceneSpawnAIComp","EnterPipelineRange":"40","ClimbOverBoxRange":"40",)"
        R"("BonusLevelSpeed":"1000","BlackHoleLevelSpeed":"925","BonusLevels":"","BlackHoleLevels":""}]})";
    for (const Kind& kind : kinds) {
        if (!withProps && std::strcmp(kind.name, "Props") == 0) {
            continue;
        }
        text +=
            std::string(R"(,{"TemplateName":")") + kind.name + R"(","TemplateType":"Normal","Component":[)";
        text += R"({"ClassName":"GameTransComponent"},)";
        if (kind.ai != nullptr) {
            text += R"({"ClassName":")" + std::string(kind.ai) + R"("},)";
        }
        text += R"({"ClassName":")" + std::string(kind.visual) + R"("})";
        if (kind.physics != nullptr) {
            text += R"(,{"ClassName":")" + std::string(kind.physics) + R"("})";
        }
        text += "]}";
    }
    text += "]}}}";
    return text;
}

// One placed object of a course.
struct Node {
    uint32_t frame;
    int32_t x;
    int32_t y;
    float w;
    float h;
    std::vector<std::pair<std::string, std::string>> params;
};

struct Layer {
    std::string name;
    std::vector<Node> nodes;
};

inline HalvornGame::SceneData MakeCourse(const std::string& name, uint32_t length,
                                         const std::vector<Layer>& layers) {
    scenetest::CourseBytes bytes;
    bytes.Header(static_cast<uint16_t>(layers.size()), length);
    for (const Layer& layer : layers) {
        bytes.Layer(layer.name, static_cast<uint16_t>(layer.nodes.size()), 0, 0);
        for (const Node& node : layer.nodes) {
            bytes.Block(node.frame, node.x, node.y, node.w, node.h,
                        static_cast<uint16_t>(node.params.size()));
            for (const auto& param : node.params) {
                bytes.Str(param.first).Str(param.second);
            }
        }
    }
    HalvornGame::SceneData course;
    course.ParseSceneData(bytes.bytes.data(), bytes.bytes.size(), "Level/" + name + ".npCourse.bin");
    return course;
}

// A course with a bit of everything the streamer handles: grounds with a gap for a ladder,
// monsters, a star group, a cloud, an ice awl, an aerolite and a power-up item.
inline HalvornGame::SceneData MixedCourse(const std::string& name) {
    return MakeCourse(name, 2000,
                      {
                          {"Ground", {{0, 0, 500, 4.0f, 0.6f, {}}, {0, 800, 500, 6.0f, 0.6f, {}}}},
                          {"Monster", {{0, 400, 440, 0.3f, 0.26f, {}}}},
                          {"FloatMonster", {{0, 1200, 300, 0.3f, 0.26f, {}}}},
                          {"Star", {{5, 300, 380, 0.2f, 0.15f, {}}, {4, 350, 380, 0.2f, 0.15f, {}}}},
                          {"Cloud", {{0, 900, 250, 1.0f, 0.3f, {}}}},
                          {"IceAwl", {{0, 1500, 0, 0.2f, 0.5f, {}}}},
                          {"Aerolite", {{0, 1600, -200, 0.4f, 0.4f, {}}}},
                          {"Props", {{0, 1700, 380, 0.25f, 0.2f, {{"1;2", "0.5;0.5"}}}}},
                      });
}

// The services a run world needs, created for one test and torn down after it.
class World {
public:
    World() {
        Zudad::Singleton<Zudad::EntityManager>::Create();
        Zudad::Singleton<Zudad::AIManager>::Create();
        Zudad::Singleton<HalvornGame::NuboVisualManager>::Create();
        Zudad::Singleton<HalvornGame::ProfileManager>::Create();
        HalvornGame::Game game;
        game.RegisterComponentPrototype();
        Zudad::EntityManager::self->SetJsonMode(true);
        const std::string templates = SceneTemplates();
        Zudad::EntityManager::self->ReadTemplates(templates.data(), templates.size(), "spawn test");
        HalvornGame::ProfileManager::self->GetGameData().BeginGame();
    }
    ~World() {
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<HalvornGame::ProfileManager>::DestroyInstance();
        Zudad::Singleton<HalvornGame::NuboVisualManager>::DestroyInstance();
        Zudad::Singleton<Zudad::AIManager>::DestroyInstance();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    HalvornGame::GameData& Data() { return HalvornGame::ProfileManager::self->GetGameData(); }

    void AddCourse(const std::string& name, const HalvornGame::SceneData& course) {
        Data().AddSceneData(name, course);
    }

    // A table of one section per entry; the last repeats.
    void AddSection(const std::string& names, const std::string& weights, uint32_t speed = 800) {
        scenetest::Section section;
        section.names = names;
        section.weights = weights;
        section.speed = speed;
        table.Add(section);
    }

    void SetCamera(float x) {
        HalvornGame::NuboVisualManager::self->SetCameraOffset(Zudad::Vec2D<float>(x, 0.0f));
    }

    // The spawner entity, added (so finalised and streaming) with the camera where it is.
    HalvornGame::SceneSpawnAIComp* StartSpawner() {
        spawner = Zudad::EntityManager::self->CreateEntity("SceneSpawner", "SceneSpawner", false);
        auto* ai = spawner->GetComponent<HalvornGame::SceneSpawnAIComp>(Zudad::kFamilyAI);
        ai->SetDifficultyModel(&table);
        Zudad::EntityManager::self->AddEntity(spawner);
        return ai;
    }

    // One frame: the spawner's tick, then the entity manager's end-of-frame clean-up.
    void Tick(HalvornGame::SceneSpawnAIComp* ai, float dt) {
        ai->OnUpdate(dt);
        Zudad::EntityManager::self->Update(dt);
    }

    scenetest::TableModel table;
    Zudad::Entity* spawner = nullptr; // the entity manager's
};

} // namespace spawntest
