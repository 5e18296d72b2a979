#pragma once

// Shared pieces of the course-object tests: on top of the scene-object services, a bundle with the
// objects' sprite files, the entity manager with a recorder entity that keeps the category-10
// events broadcast to it, and run factors set by the test.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GameData.h"
#include "GameTransComponent.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "SceneObjectFixture.h"
#include "SceneObjectParts.h"
#include "TestSupport.h"

namespace courseobjects {

// Frame file Guid 60: frame i is 40 x 30 and has the body (0, 0)-(10 + i, 20 + i) and a second
// rectangle (2, 4)-(6, 8); frames 0 to 19, so that the box (19) and the billboard (17) find theirs.
inline std::string FramesXml() {
    std::string xml = "<FrameList>\n";
    for (int i = 0; i < 20; ++i) {
        xml += "<Frame ID=\"" + std::to_string(i) + "\" Name=\"F" + std::to_string(i) +
               "\"><Bounding LT=\"0\" TP=\"0\" RT=\"40\" BM=\"30\"/><BoundCustom>True</BoundCustom>"
               "<ColliderList><Collider LT=\"0\" TP=\"0\" RT=\"" +
               std::to_string(10 + i) + "\" BM=\"" + std::to_string(20 + i) +
               "\"/><Collider LT=\"2\" TP=\"4\" RT=\"6\" BM=\"8\"/></ColliderList></Frame>\n";
    }
    return xml + "</FrameList>";
}

// An actor file whose animations each last `frames` frames (10 ms each) and show frame
// `frameIndex` of the frame file on their "Body" layer.
struct Anim {
    std::string name;
    int frameIndex;
    int frames;
    bool loop;
};

inline std::string ActorsXml(const std::vector<Anim>& anims) {
    std::string xml = "<ActorList>\n";
    int id = 0;
    for (const Anim& a : anims) {
        xml += "<Actor ID=\"" + std::to_string(id++) + "\" Name=\"" + a.name + "\">";
        xml += a.loop ? "<Loop>True</Loop>" : "";
        xml += "<LayerList><Layer Name=\"Body\">";
        xml += "<FrameRef Resfile=\"60\" Frameid=\"" + std::to_string(a.frameIndex) +
               "\"><Time>0</Time></FrameRef>";
        xml += "<FrameRef Resfile=\"60\" Frameid=\"" + std::to_string(a.frameIndex) + "\"><Time>" +
               std::to_string(a.frames) + "</Time></FrameRef>";
        xml += "</Layer></LayerList></Actor>\n";
    }
    return xml + "</ActorList>";
}

// Guids of the registered actor files (their registry ids differ: see ActorID).
enum : uint32_t {
    kSeaFile = 61,
    kChurchFile = 62,
    kWarehouseFile = 63,
    kWareHouseFile = 64,
    kGulfFile = 65,
    kCommonFile = 66,
    kEffectFile = 67,
    kEffectSubFile = 68,
    kObjectFile = 69,
};

// Run factors the test sets.
class TestRunFactors : public HalvornGame::RunFactorSource {
public:
    Zudad::Entity* GetCurCharactor() const override { return charactor; }
    float GetMonsterScoreFactor() const override { return monsterFactor; }
    float GetFlyStarRate() const override { return flyStarRate; }
    bool IsCurSprint() const override { return sprinting; }

    Zudad::Entity* charactor = nullptr;
    float monsterFactor = 1.0f;
    float flyStarRate = 0.0f;
    bool sprinting = false;
};

// A category-10 event the recorder kept, with the payload's first two floats when it had one.
struct Heard {
    int32_t id;
    float a;
    float b;
    HalvornGame::ScoreData score;
};

// Keeps what the entity manager broadcasts (family 7, free in the game).
class Recorder : public Zudad::Component {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory != 10 || event->mId <= 2) {
            return;
        }
        Heard heard{event->mId, 0.0f, 0.0f, {}};
        if (event->mId == 168 && event->mData != nullptr) {
            heard.score = *static_cast<const HalvornGame::ScoreData*>(event->mData);
        } else if (event->mId == 122 && event->mData != nullptr) {
            heard.a = static_cast<const float*>(event->mData)[0];
            heard.b = static_cast<const float*>(event->mData)[1];
        }
        heard_.push_back(heard);
    }
    Zudad::Component* Clone() const override { return new Recorder(); }
    int32_t GetFamily() const override { return 7; }

    size_t Count(int32_t id) const {
        size_t n = 0;
        for (const Heard& h : heard_) {
            n += h.id == id ? 1 : 0;
        }
        return n;
    }
    std::vector<Heard> heard_;
};

class CourseObjectFixture : public sceneobjecttest::SceneObjectFixture {
protected:
    void SetUp() override {
        sceneobjecttest::SceneObjectFixture::SetUp();
        mSavedBinary = NPConfig::mBinaryLoad;
        mSavedActionTime = NPConfig::mActionTime;
        NPConfig::mBinaryLoad = false;
        NPConfig::mActionTime = 10;
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        mSandbox->Bundle().Write("Sprite/Test/Objects.npSprite", FramesXml());
        // Themed monster files: only the file differs, so a test can tell which one was read.
        const std::vector<Anim> themed = {
            {"Monster", 1, 4, true}, {"Monster_2", 2, 4, true}, {"Monster_Large", 3, 4, true}};
        for (const char* name : {"Sea", "Church", "Warehouse", "WareHouse", "Gulf"}) {
            mSandbox->Bundle().Write(std::string("Action/Test/") + name + ".npAction", ActorsXml(themed));
        }
        mSandbox->Bundle().Write("Action/Test/Common.npAction", ActorsXml({{"Float", 4, 4, true},
                                                                           {"Float_1", 5, 4, true},
                                                                           {"Float_2", 6, 3, false},
                                                                           {"Float_3", 7, 3, false},
                                                                           {"IceAwl", 8, 4, true},
                                                                           {"IceAwl_Appear", 9, 3, false}}));
        mSandbox->Bundle().Write("Action/Effect/Game_Effect.npAction",
                                 ActorsXml({{"s_enemy_break", 0, 3, false},
                                            {"meteo_Warning", 0, 4, true},
                                            {"metor_break", 0, 3, false},
                                            {"pow", 0, 3, false},
                                            {"hole", 0, 4, true}}));
        mSandbox->Bundle().Write("Action/Effect/Game_Effect_Sub.npAction",
                                 ActorsXml({{"metor", 10, 4, true}, {"metor_low", 11, 4, true}}));
        mSandbox->Bundle().Write("Action/Test/Objects.npAction", ActorsXml({{"super_jump", 12, 4, true},
                                                                            {"MonsterGlue", 13, 4, true},
                                                                            {"obstacle_0", 14, 4, true},
                                                                            {"obstacle_1", 15, 4, true},
                                                                            {"obstacle_2", 16, 4, true},
                                                                            {"obstacle_3", 17, 4, true},
                                                                            {"obstacle_4", 18, 4, true}}));
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        NP2DSFrameFileMgr::sInstance->AddFile(60, "Sprite/Test/", "Objects.npSprite");
        NP2DSActorFileMgr* actors = NP2DSActorFileMgr::sInstance;
        actors->AddFile(kSeaFile, "Action/Test/", "Sea.npAction");
        actors->AddFile(kChurchFile, "Action/Test/", "Church.npAction");
        actors->AddFile(kWarehouseFile, "Action/Test/", "Warehouse.npAction");
        actors->AddFile(kWareHouseFile, "Action/Test/", "WareHouse.npAction");
        actors->AddFile(kGulfFile, "Action/Test/", "Gulf.npAction");
        actors->AddFile(kCommonFile, "Action/Test/", "Common.npAction");
        actors->AddFile(kEffectFile, "Action/Effect/", "Game_Effect.npAction");
        actors->AddFile(kEffectSubFile, "Action/Effect/", "Game_Effect_Sub.npAction");
        actors->AddFile(kObjectFile, "Action/Test/", "Objects.npAction");
        Zudad::EntityManager::Create();
        mRecorderEntity = new Zudad::Entity(9000, "recorder", nullptr);
        mRecorder = new Recorder();
        mRecorderEntity->AddComponent(mRecorder);
        Zudad::EntityManager::self->AddEntity(mRecorderEntity);
        HalvornGame::SceneObjectParts::SetRunFactorSource(&mFactors);
        SetCameraX(0.0f);
    }

    void TearDown() override {
        HalvornGame::SceneObjectParts::SetRunFactorSource(nullptr);
        mObjects.clear();
        Zudad::EntityManager::DestroyInstance();
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        mSandbox.reset();
        NPConfig::mBinaryLoad = mSavedBinary;
        NPConfig::mActionTime = mSavedActionTime;
        sceneobjecttest::SceneObjectFixture::TearDown();
    }

    // An entity with a game transform at (x, y) and the given components (created from their
    // settings, in order); placed before it goes live, as the course streamer does, unless load
    // is false.
    Zudad::Entity* MakeObject(std::vector<std::pair<Zudad::Component*, Json::Value>> parts, float x = 0.0f,
                              float y = 0.0f, bool load = true) {
        auto entity = std::make_unique<Zudad::Entity>(mNextId++, "obj", nullptr);
        auto* transform = new HalvornGame::GameTransComponent();
        entity->AddComponent(transform);
        transform->SetPosition(Zudad::Vec2D<float>(x, y));
        for (auto& [component, settings] : parts) {
            component->OnCreate(&settings);
            entity->AddComponent(component);
        }
        if (load) {
            entity->Load();
        }
        mObjects.push_back(std::move(entity));
        return mObjects.back().get();
    }

    // The registry id of an actor file of "Action/Test/".
    static uint32_t ActorID(const char* file) {
        return NP2DSActorFileMgr::sInstance->GetFileID("Action/Test/", file, false);
    }

    // Hands a live entity the test made over to the entity manager, so that broadcasts reach it.
    void Adopt(Zudad::Entity* entity) {
        for (auto it = mObjects.begin(); it != mObjects.end(); ++it) {
            if (it->get() == entity) {
                it->release();
                mObjects.erase(it);
                break;
            }
        }
        Zudad::EntityManager::self->AddEntity(entity);
    }

    // A character entity at x for the run factors.
    Zudad::Entity* MakeCharactor(float x) {
        mFactors.charactor = MakeObject({}, x, 0.0f);
        return mFactors.charactor;
    }

    static void Send(Zudad::Entity* entity, int32_t category, int32_t id, void* data = nullptr) {
        Zudad::Event event(category, id, data);
        entity->OnEvent(&event);
    }
    static void Broadcast(int32_t id, void* data = nullptr) {
        Zudad::Event event(10, id, data);
        Zudad::EntityManager::self->OnEvent(&event);
    }

    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    std::vector<std::unique_ptr<Zudad::Entity>> mObjects;
    Zudad::Entity* mRecorderEntity = nullptr; // owned by the entity manager
    Recorder* mRecorder = nullptr;
    TestRunFactors mFactors;
    uint32_t mNextId = 100;
    bool mSavedBinary = false;
    uint16_t mSavedActionTime = 0;
};

// Template settings of the monster visual: every themed key names its own file.
inline Json::Value MonsterVisualSettings() {
    Json::Value v;
    v["ResPath"] = "Action/Test/";
    v["SeaResFile"] = "Sea.npAction";
    v["ChurchResFile"] = "Church.npAction";
    v["WarehouseResFile"] = "Warehouse.npAction";
    v["WareHouseResFile"] = "WareHouse.npAction";
    v["GulfResFile"] = "Gulf.npAction";
    v["CommonResFile"] = "Common.npAction";
    return v;
}

} // namespace courseobjects
