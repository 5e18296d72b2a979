#pragma once

// The run services a scene object reads, set up for one test: the game configuration (base
// width 960, global scale 1), the visual manager (its camera), the physics manager, the profile
// (game style, theme switch, seasonal switch) and empty frame and actor registries over a
// sandbox bundle. A renderer left by an earlier test is pinned to a 960-pixel width for the
// test's duration.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Entity.h"
#include "GameConfig.h"
#include "GameTransComponent.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NPRender.h"
#include "NuboVisualManager.h"
#include "PhysicsManager.h"
#include "ProfileManager.h"
#include "TestSupport.h"

namespace sceneobjecttest {

class SceneObjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedBinary = NPConfig::mBinaryLoad;
        NPConfig::mBinaryLoad = false;
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        HalvornGame::GameConfig::self->InitAdaptation(960, 640);
        Zudad::Singleton<HalvornGame::NuboVisualManager>::Create();
        HalvornGame::PhysicsManager::Create();
        Zudad::Singleton<HalvornGame::ProfileManager>::Create();
        if (NPRender::sInstance != nullptr) {
            mSavedWidth = NPRender::sInstance->GetResolutionW();
            NPRender::sInstance->SetResolutionW(960);
        }
    }
    void TearDown() override {
        mEntities.clear();
        if (NPRender::sInstance != nullptr) {
            NPRender::sInstance->SetResolutionW(mSavedWidth);
        }
        Zudad::Singleton<HalvornGame::ProfileManager>::DestroyInstance();
        HalvornGame::PhysicsManager::DestroyInstance();
        Zudad::Singleton<HalvornGame::NuboVisualManager>::DestroyInstance();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        mSandbox.reset();
        NPConfig::mBinaryLoad = mSavedBinary;
    }

    // A sprite file in the bundle, listed in its registry under guid.
    void AddFrameFile(uint32_t guid, const char* path, const char* file, const char* text) {
        mSandbox->Bundle().Write(std::string(path) + file, text);
        NP2DSFrameFileMgr::sInstance->AddFile(guid, path, file);
    }
    void AddActorFile(uint32_t guid, const char* path, const char* file, const char* text) {
        mSandbox->Bundle().Write(std::string(path) + file, text);
        NP2DSActorFileMgr::sInstance->AddFile(guid, path, file);
    }

    static HalvornGame::GameData& Run() { return HalvornGame::ProfileManager::self->GetGameData(); }
    static void SetCameraX(float x) { HalvornGame::NuboVisualManager::self->SetCameraOffset({x, 0.0f}); }
    // The global scale s: the base width is 960, so a render width of 960 s gives s.
    static void SetScale(float s) {
        HalvornGame::GameConfig::self->InitAdaptation(static_cast<int32_t>(960 * s),
                                                      static_cast<int32_t>(640 * s));
    }

    // An entity with a game transform at (x, y) and the given components, live.
    Zudad::Entity& Make(std::vector<Zudad::Component*> components, float x = 0.0f, float y = 0.0f) {
        auto entity =
            std::make_unique<Zudad::Entity>(static_cast<uint32_t>(mEntities.size() + 1), "obj", nullptr);
        auto* transform = new HalvornGame::GameTransComponent();
        entity->AddComponent(transform);
        for (Zudad::Component* c : components) {
            entity->AddComponent(c);
        }
        entity->Load();
        transform->SetPosition({x, y});
        mEntities.push_back(std::move(entity));
        return *mEntities.back();
    }

    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    std::vector<std::unique_ptr<Zudad::Entity>> mEntities;
    uint32_t mSavedWidth = 0;
    bool mSavedBinary = false;
};

} // namespace sceneobjecttest
