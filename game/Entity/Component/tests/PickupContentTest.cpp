#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ActorAssistant.h"
#include "EntityManager.h"
#include "FlyStarAIComp.h"
#include "FlyStarVisualComp.h"
#include "Game.h"
#include "NP2DSActorRef.h"
#include "NP2DSAssetFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NPXmlHelper.h"
#include "PhysicsComponent.h"
#include "PropsAIComp.h"
#include "PropsVisualComp.h"
#include "SceneObjectFixture.h"
#include "r3aAppPath.h"

// The shipped "Props" and "FlyStar" templates and their sprite files, read from the source tree's
// assets: every power-up and fly-star kind has its look and a body, and the pick-up flash exists.

namespace {

std::string SourceAssets() {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/game/Entity/"));
    }
    return root + "/assets/";
}

class PickupContentTest : public sceneobjecttest::SceneObjectFixture {
protected:
    void SetUp() override {
        SceneObjectFixture::SetUp();
        ASSERT_TRUE(r3a::SetAppPath(SourceAssets().c_str()));
        std::unique_ptr<TiXmlDocument> meta =
            NPXmlHelper::LoadDocument(std::string("Sprite/") + NP2DSAssetFileMgr::kMetaFileName, nullptr);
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
        mMade.clear();
        mGame.reset();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        SceneObjectFixture::TearDown();
    }
    Zudad::Entity& FromTemplate(const char* name) {
        Zudad::Entity* entity = Zudad::EntityManager::self->CreateEntity(
            static_cast<uint32_t>(mMade.size() + 1), name, name, false);
        EXPECT_NE(entity, nullptr) << name;
        mMade.emplace_back(entity);
        entity->Load();
        return *entity;
    }
    static bool HasArea(const Zudad::ORect<float>& r) { return r.right > r.left && r.bottom > r.top; }

    std::unique_ptr<HalvornGame::Game> mGame;
    std::vector<std::unique_ptr<Zudad::Entity>> mMade;
};

TEST_F(PickupContentTest, EveryPowerUpItemHasItsFrameAndABody) {
    Zudad::Entity& item = FromTemplate("Props");
    auto* ai = item.GetComponent<HalvornGame::PropsAIComp>(Zudad::kFamilyAI);
    auto* visual = item.GetComponent<HalvornGame::PropsVisualComp>(HalvornGame::kFamilyNuboVisual);
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(visual, nullptr);
    ASSERT_NE(visual->GetEffectActor(), nullptr);
    EXPECT_NE(visual->GetEffectActor()->GetActor(), nullptr) << "get_item";
    for (int32_t type = 0; type <= 6; ++type) {
        ai->SetPropsType(type);
        EXPECT_NE(visual->GetItemFrame()->GetFrame(), nullptr) << HalvornGame::PropsVisualComp::SGetPropsFrameName(type);
        EXPECT_TRUE(HasArea(item.GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect)
                                ->GetBodyCollision()))
            << type;
    }
}

TEST_F(PickupContentTest, EveryFlyStarKindHasItsActionAndABody) {
    Zudad::Entity& star = FromTemplate("FlyStar");
    auto* ai = star.GetComponent<HalvornGame::FlyStarAIComp>(Zudad::kFamilyAI);
    auto* visual = star.GetComponent<HalvornGame::FlyStarVisualComp>(HalvornGame::kFamilyNuboVisual);
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(visual, nullptr);
    for (int32_t kind = HalvornGame::FST_SHELL; kind >= HalvornGame::FST_GOLD; --kind) {
        ai->SetStarType(kind);
        EXPECT_NE(visual->GetActor()->GetActor(), nullptr) << HalvornGame::FlyStarVisualComp::SGetActionName(kind);
        EXPECT_TRUE(HasArea(star.GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect)
                                ->GetBodyCollision()))
            << kind;
    }
}

} // namespace
