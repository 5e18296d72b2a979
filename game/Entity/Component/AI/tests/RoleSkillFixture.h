#pragma once

// A run for the roles' skills: the scene objects' services (SceneObjectFixture), the entity
// manager with the followers' templates, the character manager with a course spawner that keeps
// what it is sent, and a page that keeps the display events (category 9) with their payloads.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../tests/SceneObjectFixture.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GameTransComponent.h"
#include "PlayerManager.h"
#include "PlayerPhyComp.h"
#include "RetinueAIComp.h"
#include "RetinueVisualComp.h"
#include "SceneMenuGUIComp.h"
#include "TrainRetinueVisualComp.h"

namespace roleskilltest {

// One event a receiver kept: its category and id, and what the tests read of its payload.
struct Kept {
    int32_t category = 0;
    int32_t id = 0;
    float values[2] = {0.0f, 0.0f};
    HalvornGame::HintData hint;
};

// The display: keeps the cool-down reports (9/395) and the hints (9/73).
class PageRecorder : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        Kept kept;
        kept.category = event->mCategory;
        kept.id = event->mId;
        if (event->mId == 395 && event->mData != nullptr) {
            std::memcpy(kept.values, event->mData, sizeof(kept.values));
        } else if (event->mId == 73 && event->mData != nullptr) {
            kept.hint = *static_cast<const HalvornGame::HintData*>(event->mData);
        }
        heard.push_back(kept);
    }
    Zudad::Component* Clone() const override { return new PageRecorder(); }
    std::vector<Kept> Of(int32_t id) const {
        std::vector<Kept> out;
        for (const Kept& k : heard) {
            if (k.id == id) {
                out.push_back(k);
            }
        }
        return out;
    }
    std::vector<Kept> heard;
};

// The course spawner: keeps the fly stars it is asked for (10/410).
class SpawnerRecorder : public Zudad::Component {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mId == 410 && event->mData != nullptr) {
            const auto* point = static_cast<const float*>(event->mData);
            drops.push_back({point[0], point[1]});
        }
    }
    Zudad::Component* Clone() const override { return new SpawnerRecorder(); }
    int32_t GetFamily() const override { return 7; }
    std::vector<Zudad::Vec2D<float>> drops;
};

constexpr const char* kFollowerTemplates = R"({"EntitySystem": {"EntityTemplate": {"Template": [
    {"TemplateName": "ItemsCraft", "Component": [
        {"ClassName": "GameTransComponent"}, {"ClassName": "RetinueAIComp"},
        {"ClassName": "TrainRetinueVisualComp", "ResPath": "Action/Retinue/", "ResFile": "Retinue.npAction",
         "ResName": "Character9_Pet1"}]},
    {"TemplateName": "AirCraft", "Component": [
        {"ClassName": "GameTransComponent"}, {"ClassName": "RetinueAIComp"},
        {"ClassName": "RetinueVisualComp", "ResPath": "Action/Retinue/", "ResFile": "Retinue.npAction",
         "ResName": "AirCraft"}]}
]}}})";

class RoleSkillFixture : public sceneobjecttest::SceneObjectFixture {
protected:
    void SetUp() override {
        SceneObjectFixture::SetUp();
        Zudad::Singleton<Zudad::GUIManager>::Create();
        Zudad::EntityManager::Create();
        Zudad::EntityManager* entities = Zudad::EntityManager::self;
        entities->SetJsonMode(true);
        entities->AddComponentPrototype(new HalvornGame::GameTransComponent());
        entities->AddComponentPrototype(new HalvornGame::RetinueAIComp());
        entities->AddComponentPrototype(new HalvornGame::RetinueVisualComp());
        entities->AddComponentPrototype(new HalvornGame::TrainRetinueVisualComp());
        ASSERT_TRUE(entities->ReadTemplates(kFollowerTemplates, std::strlen(kFollowerTemplates), "test"));
        mPage = new PageRecorder();
        auto* page = new Zudad::Entity(9001, "page", nullptr);
        page->AddComponent(mPage);
        ASSERT_TRUE(entities->AddEntity(page));
        mSpawner = new SpawnerRecorder();
        auto* spawner = new Zudad::Entity(9002, "spawner", nullptr);
        spawner->AddComponent(mSpawner);
        ASSERT_TRUE(entities->AddEntity(spawner));
        HalvornGame::PlayerManager::Create();
        HalvornGame::PlayerManager::self->SetSceneSpawner(spawner);
        SetCameraX(0.0f);
    }
    void TearDown() override {
        HalvornGame::PlayerManager::DestroyInstance();
        Zudad::EntityManager::DestroyInstance();
        Zudad::Singleton<Zudad::GUIManager>::DestroyInstance();
        SceneObjectFixture::TearDown();
    }

    // A runner entity in the entity manager (live, so its follower comes along) with a body 44
    // wide and 104 high standing on its position.
    template <class AI> AI* MakeRunner(uint32_t id = 100) {
        auto* entity = new Zudad::Entity(id, "runner", nullptr);
        entity->AddComponent(new HalvornGame::GameTransComponent());
        auto* phy = new HalvornGame::PlayerPhyComp();
        entity->AddComponent(phy);
        auto* ai = new AI();
        entity->AddComponent(ai);
        phy->InitBodyCollision(Zudad::ORect<float>{-22.0f, -104.0f, 22.0f, 0.0f});
        EXPECT_TRUE(Zudad::EntityManager::self->AddEntity(entity));
        return ai;
    }
    // The end-of-frame clean-up of the entity manager.
    static void EndFrame() { Zudad::EntityManager::self->Update(0.0f); }

    PageRecorder* mPage = nullptr;
    SpawnerRecorder* mSpawner = nullptr;
};

} // namespace roleskilltest
