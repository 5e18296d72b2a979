#pragma once

// A run world for the thief's tests, on the visual tests' bundle and sprite registries: the game's
// component prototypes with the "Thief" template of the content and a runner whose body the tests
// place, small actor files with every actor the thief plays, the profile's run data with the thief's
// settings, and the event trace. The tests move the camera and the runner together at the run speed, as a run
// does.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "../../../../Utils/tests/TracedEvents.h"
#include "../../Visual/tests/VisualFixture.h"
#include "AIManager.h"
#include "Entity.h"
#include "EntityManager.h"
#include "EventTrace.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameData.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NuboVisualManager.h"
#include "PhysicsComponent.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "SceneObjectParts.h"
#include "TestSupport.h"
#include "ThiefAIComp.h"
#include "ThiefManager.h"
#include "ThiefVisualComp.h"

namespace thieftest {

// The thief's frames (Guid 70): frame 0 the carrier with the body (48 x 130, feet at the origin),
// frame 1 an effect.
inline constexpr const char* kThiefFrames = R"(<FrameList>
<Frame ID="0" Name="Carrier"><ColliderList><Collider Name="Body" LT="-24" TP="-130" RT="24" BM="0"/></ColliderList></Frame>
<Frame ID="1" Name="Fx"/>
</FrameList>)";

// An actor file of the named actors, each showing a frame of Guid 70 for length animation frames.
inline std::string ThiefActors(std::initializer_list<std::pair<const char*, bool>> names, int length = 4) {
    std::string text = "<ActorList>";
    int id = 0;
    for (const auto& [name, loop] : names) {
        const std::string frame = id == 0 ? "0" : "1";
        const std::string ref = "<FrameRef Resfile=\"70\" Frameid=\"" + frame + "\">";
        text += "<Actor ID=\"" + std::to_string(id++) + "\" Name=\"" + name + "\">";
        text += loop ? "<Loop>True</Loop>" : "";
        text += "<LayerList><Layer Name=\"Body\">" + ref + "<Time>0</Time></FrameRef>" + ref + "<Time>" +
                std::to_string(length) + "</Time></FrameRef></Layer></LayerList></Actor>";
    }
    return text + "</ActorList>";
}

// The content's "Thief" template, and a runner of a transform and a body.
inline constexpr const char* kThiefTemplates = R"({"EntitySystem":{"EntityTemplate":{"Template":[
{"TemplateName":"Thief","TemplateType":"Normal","Component":[
 {"ClassName":"GameTransComponent","Position":"0,0"},
 {"ClassName":"ThiefAIComp","Gravity":"2400","JumpSpeed":"0.6"},
 {"ClassName":"ThiefPhyComp"},
 {"ClassName":"ThiefVisualComp","Layer":"3","ResPath":"Action/Pet/"},
 {"ClassName":"ThiefAudioComp"}]},
{"TemplateName":"TestRunner","TemplateType":"Normal","Component":[
 {"ClassName":"GameTransComponent","Position":"0,0"},
 {"ClassName":"PhysicsComponent"}]}
]}}})";

// Settings in the run data's order: kind, distance, slowdown, bonus, attempts, chance, amount, spit.
struct Settings {
    uint32_t values[HalvornGame::ThiefAIComp::PARAM_COUNT] = {0, 60, 100, 200, 1, 100, 1000, 1};
};

class ThiefWorld : public visualtest::VisualFixture {
protected:
    static constexpr float kRunSpeed = 400.0f;
    static constexpr float kRunnerScreenX = 100.0f;
    static constexpr float kGroundY = 500.0f;

    void SetUp() override {
        VisualFixture::SetUp();
        const auto& bundle = mSandbox->Bundle();
        bundle.Write("Sprite/Thief.npSprite", kThiefFrames);
        const std::string carrier = ThiefActors({{"Normal", true}, {"Spit", false}, {"Catch", false}});
        bundle.Write("Action/Pet/box_1_1.npAction", carrier);
        bundle.Write("Action/Pet/Diamond_01_1.npAction", carrier);
        bundle.Write("Action/Effect/Game_Effect.npAction", ThiefActors({{"Unused", false},
                                                                        {"Thief_Diamand_2", false},
                                                                        {"Thief_Diamand_4", false},
                                                                        {"Thief_Diamand_6", false}}));
        bundle.Write("Action/Effect/Game_Effect_Sub.npAction",
                     ThiefActors({{"Unused", false}, {"box_rush", true}}));
        NP2DSFrameFileMgr::sInstance->AddFile(70, "Sprite/", "Thief.npSprite");
        NP2DSActorFileMgr::sInstance->AddFile(71, "Action/Pet/", "box_1_1.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(72, "Action/Pet/", "Diamond_01_1.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(73, "Action/Effect/", "Game_Effect.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(74, "Action/Effect/", "Game_Effect_Sub.npAction");

        HalvornGame::GameConfig::Create();
        HalvornGame::GameConfig::self->InitAdaptation(960, 640);
        HalvornGame::ProfileManager::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        Zudad::Singleton<Zudad::AIManager>::Create();
        HalvornGame::PlayerManager::Create();
        HalvornGame::ThiefManager::Create();
        HalvornGame::Game game;
        game.RegisterComponentPrototype();
        Zudad::EntityManager::self->SetJsonMode(true);
        const std::string templates = kThiefTemplates;
        ASSERT_TRUE(
            Zudad::EntityManager::self->ReadTemplates(templates.data(), templates.size(), "thief test"));
        Data().BeginGame();

        runner = Zudad::EntityManager::self->CreateEntity("TestRunner", "TestRunner", true);
        ASSERT_NE(runner, nullptr);
        HalvornGame::SceneObjectParts::Physics(runner)->InitBodyCollision(
            Zudad::ORect<float>{-22.0f, -104.0f, 22.0f, 0.0f});
        HalvornGame::SceneObjectParts::MoveTo(runner, Zudad::Vec2D<float>(kRunnerScreenX, kGroundY));
        HalvornGame::PlayerManager::self->SwitchUseCharactor(runner);
        HalvornGame::PlayerManager::self->SetCurSpeed(kRunSpeed);
        HalvornGame::EventTrace::StartCapture();
    }

    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        HalvornGame::ThiefManager::DestroyInstance();
        HalvornGame::PlayerManager::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<Zudad::AIManager>::DestroyInstance();
        HalvornGame::ProfileManager::DestroyInstance();
        HalvornGame::GameConfig::DestroyInstance();
        VisualFixture::TearDown();
    }

    static HalvornGame::GameData& Data() { return HalvornGame::ProfileManager::self->GetGameData(); }

    // The server's thief for this run.
    static void EnableThief(const Settings& settings = Settings()) {
        Data().thiefRun = true;
        std::copy(std::begin(settings.values), std::end(settings.values), Data().thiefParams);
    }

    // A thief created, kept over the end of the frame and let into the run.
    static HalvornGame::ThiefAIComp* ReleasedThief(const Settings& settings = Settings()) {
        EnableThief(settings);
        HalvornGame::ThiefManager::self->CreateThief();
        Zudad::EntityManager::self->Update(0.0f);
        HalvornGame::ThiefManager::self->EmancipateThief();
        return AI();
    }

    static Zudad::Entity* Thief() { return HalvornGame::ThiefManager::self->GetCurThief(); }
    static HalvornGame::ThiefAIComp* AI() {
        return Thief() != nullptr ? Thief()->GetComponent<HalvornGame::ThiefAIComp>(Zudad::kFamilyAI)
                                  : nullptr;
    }
    static HalvornGame::ThiefVisualComp* Visual() {
        return HalvornGame::SceneObjectParts::VisualOf<HalvornGame::ThiefVisualComp>(Thief());
    }

    static float CameraX() { return HalvornGame::NuboVisualManager::self->GetCameraOffset().x; }
    static float ThiefScreenX() { return HalvornGame::SceneObjectParts::Position(Thief()).x - CameraX(); }

    // One AI tick of dt: the camera and the runner move on at the run speed, then the thief.
    void Tick(float dt) {
        const float step = HalvornGame::PlayerManager::self->GetCurSpeed() * dt;
        HalvornGame::NuboVisualManager::self->SetCameraOffset(Zudad::Vec2D<float>(CameraX() + step, 0.0f));
        Zudad::Vec2D<float> at = HalvornGame::SceneObjectParts::Position(runner);
        at.x += step;
        HalvornGame::SceneObjectParts::MoveTo(runner, at);
        AI()->OnUpdate(dt);
    }

    // Lets the animations run for dt: the visual manager's whole update (the visual reports their
    // ends to its entity).
    static void Animate(float dt) { Manager().Update(dt); }

    // The runner's body moved to screen x (its centre) and height y (its feet).
    void PlaceRunner(float screenX, float y) {
        HalvornGame::SceneObjectParts::MoveTo(runner, Zudad::Vec2D<float>(CameraX() + screenX, y));
    }

    static size_t Heard(const std::string& event) { return tracetest::TracedCount(event, "TestRunner"); }

    Zudad::Entity* runner = nullptr; // the entity manager's
};

} // namespace thieftest
