/*
 * Starts the sprite metadata, the component prototypes and the entity templates from the source
 * tree's assets, so that a test can create real entities. SetUp sets the asset path first because
 * the loads after it use relative names, and registers the prototypes before the entity manager
 * reads its templates. FromTemplate then adds entities to mEntities, and TearDown releases
 * everything in the reverse order.
 */
#pragma once

// The shipped entity templates and sprite files, read from the source tree's assets (the XML
// forms; textures are not needed for the layout), over the scene-object services.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "EntityManager.h"
#include "Game.h"
#include "NP2DSAssetFileMgr.h"
#include "NPXmlHelper.h"
#include "SceneObjectFixture.h"
#include "r3aAppPath.h"

namespace contenttest {

inline std::string SourceAssets() {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        // Cuts this header's own path down to the tree's root:
        // /src/game/Entity/Component/tests/ShippedContentFixture.h becomes /src. The path has to
        // contain /game/Entity/, since erase throws on npos.
        root.erase(root.rfind("/game/Entity/"));
    }
    return root + "/assets/";
}

class ShippedContentFixture : public sceneobjecttest::SceneObjectFixture {
protected:
    void SetUp() override {
        SceneObjectFixture::SetUp();
        ASSERT_TRUE(r3a::SetAppPath(SourceAssets().c_str()));
        std::unique_ptr<TiXmlDocument> meta =
            NPXmlHelper::LoadDocument(std::string("Sprite/") + NP2DSAssetFileMgr::kMetaFileName, nullptr);
        // A fatal assertion leaves SetUp here, before the lines below read through meta.
        ASSERT_NE(meta, nullptr);
        NP2DSImageFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSImageFileMgr::kMetaSection));
        NP2DSFrameFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSFrameFileMgr::kMetaSection));
        NP2DSActorFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSActorFileMgr::kMetaSection));
        Zudad::Singleton<Zudad::EntityManager>::Create();
        mGame = std::make_unique<HalvornGame::Game>();
        mGame->RegisterComponentPrototype();
        Zudad::EntityManager::self->SetJsonMode(true);
        Zudad::EntityManager::self->Initialize("Entity/EntityTemplate");
    }
    void TearDown() override {
        // Entities are let go while the game and the entity manager still exist.
        mEntities.clear();
        mGame.reset();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        SceneObjectFixture::TearDown();
    }
    // A loaded entity of the named template, kept until the test ends.
    Zudad::Entity& FromTemplate(const char* name) {
        // Ids count up from 1 with the entities kept so far.
        Zudad::Entity* entity = Zudad::EntityManager::self->CreateEntity(
            static_cast<uint32_t>(mEntities.size() + 1), name, name, false);
        EXPECT_NE(entity, nullptr) << name;
        mEntities.emplace_back(entity);
        entity->Load();
        return *entity;
    }

    std::unique_ptr<HalvornGame::Game> mGame;
};

} // namespace contenttest
