/*
 * Checks that the class names used by entity templates are wired to the right components. A table
 * of names drives the first test: each name is turned into a component by the entity manager, and
 * the result is compared with what a small rule function derives from the spelling of the name.
 * The second test is the counterpart, asking the manager about shared base classes that must stay
 * unregistered. Both depend on the same order: the fixture creates the manager singleton, then a
 * local game object registers its prototypes, and only then are names looked up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "AIComponent.h"
#include "App.h"
#include "GameComponentFamily.h"
#include "EntityManager.h"
#include "GUIComponent.h"
#include "Game.h"
#include "IAComponent.h"
#include "PhysComponent.h"
#include "TransformComponent.h"

namespace GamePrototypeTestCases {

namespace {

// Every class the entity templates may name, in registration order.
const char* const kPrototypeNames[] = {"NuboVisualComponent",
                                       "GameTransComponent",
                                       "PhysicsComponent",
                                       "GameRoadComponent",
                                       "SplashUIComp",
                                       "LogoGUIComp",
                                       "GameAIComp",
                                       "CameraAIComp",
                                       "GroundVisualComp",
                                       "GroundPhyComp",
                                       "MonsterVisualComp",
                                       "MonsterPhyComp",
                                       "MonsterAIComp",
                                       "MonsterAudioComp",
                                       "SceneSpawnAIComp",
                                       "PlayerAIComp",
                                       "GliderAIComp",
                                       "FlamesAIComp",
                                       "EngineerAIComp",
                                       "AdjudicatorAIComp",
                                       "AdjudicatorVisualComp",
                                       "TrainerAIComp",
                                       "TrainerVisualComp",
                                       "PlayerAudioComp",
                                       "PlayerPhyComp",
                                       "PlayerVisualComp",
                                       "EngineerVisualComp",
                                       "FlamesVisualComp",
                                       "PlayerInterActionComp",
                                       "CloudVisualComp",
                                       "CloudPhyComp",
                                       "CloudLadderVisualComp",
                                       "CloudLadderPhyComp",
                                       "CloudLadderAIComp",
                                       "IceAwlPhyComp",
                                       "IceAwlVisualComp",
                                       "IceAwlAIComp",
                                       "IceAwlAudioComp",
                                       "StarAIComp",
                                       "StarVisualComp",
                                       "StarAudioComp",
                                       "FlyStarVisualComp",
                                       "FlyStarAIComp",
                                       "FlyStarPhyComp",
                                       "FlyStarAudioComp",
                                       "BackgroundAIComp",
                                       "BackgroundVisualComp",
                                       "MainSceneGUIMgrAIComp",
                                       "SceneMenuGUIComp",
                                       "SceneMenuAudioComp",
                                       "GameControllerGUIComp",
                                       "ProfileGUIComp",
                                       "ComboGUIComp",
                                       "SurroundEffectVisualComp",
                                       "GameDifficultyAIComp",
                                       "ShadowVisualComp",
                                       "PropsPhyComp",
                                       "PropsVisualComp",
                                       "PropsAIComp",
                                       "PropsAudioComp",
                                       "CloudAIComp",
                                       "CrawlPetAIComp",
                                       "FlyPetAIComp",
                                       "PetVisualComp",
                                       "PetPhyComp",
                                       "AeroliteAIComp",
                                       "AeroliteVisualComp",
                                       "AeroPhyComp",
                                       "AeroliteAudioComp",
                                       "MainMenuGUIComp",
                                       "MainMenuAudioComp",
                                       "HallGUIComp",
                                       "OptionUIComp",
                                       "StatisticUIComp",
                                       "PurchaseMenuGUIComp",
                                       "PurchaseUIComp",
                                       "CharacterSelectionGUIComp",
                                       "MountSelectionGUIComp",
                                       "FuncDebugGUIComp",
                                       "ShowScoreVisualComp",
                                       "StrategemAIComp",
                                       "StrategemPhyComp",
                                       "StrategemVisualComp",
                                       "InGameUseItemAIComp",
                                       "FriendHeadVisualComp",
                                       "FriendHeadSpawnAIComp",
                                       "GlueAIComp",
                                       "GluePhyComp",
                                       "GlueVisualComp",
                                       "RankChangeUIComp",
                                       "PetSelectGUIComp",
                                       "MilestoneGUIComp",
                                       "PetInfoGUIComp",
                                       "MailBoxUIComp",
                                       "PetBornGUIComp",
                                       "BroadCastUIComp",
                                       "FeedBackGUIComp",
                                       "LoginRewardUIComp",
                                       "WeekRankUIComp",
                                       "LBSRankGUIComp",
                                       "AboutGUIComp",
                                       "QAndAGUIComp",
                                       "BoxVisualComp",
                                       "PipelineVisualComp",
                                       "BillboardVisualComp",
                                       "BoxAIComp",
                                       "PipelineAIComp",
                                       "SceneMaskVisualComp",
                                       "PreCloudVisualComp",
                                       "BaseFrameGUIComp",
                                       "TutorialUIComp",
                                       "TutorialAIComp",
                                       "TutorialStartUIComp",
                                       "TutorialUserAIComp",
                                       "BothActerAIComp",
                                       "RetinueAIComp",
                                       "RetinueVisualComp",
                                       "TrainRetinueVisualComp",
                                       "ComicGUIComp",
                                       "ComicAudioComp",
                                       "StartPlayAIComp",
                                       "StartPlayVisualComp",
                                       "StartPlayComicGUIComp",
                                       "UpdateGUIComp",
                                       "ActiveDescribeGUIComp",
                                       "PreEffectVisualComp",
                                       "TutorialVisualComp",
                                       "TutorialEndVisualComp",
                                       "MainUpgradeGUIComp",
                                       "MoveMonsterAIComp",
                                       "ThiefAIComp",
                                       "ThiefPhyComp",
                                       "ThiefVisualComp",
                                       "ThiefAudioComp",
                                       "DailyReportGUIComp",
                                       "BlackHoleVisualComp",
                                       "BlackHoleAIComp",
                                       "PvpModeGUIComp",
                                       "PvpStartGUIComp",
                                       "PvpWaitingGUIComp",
                                       "PvpResultGUIComp",
                                       "PVPRankUIComp",
                                       "ShareUIComp",
                                       "WorldBattleEntranComp",
                                       "PointMallUIComp",
                                       "MarqueeGUIComp",
                                       "AnimMarkAudioComp"};

// The framework base (and with it the family) each name must derive from, by the ending of the
// name; the first four are the game's bases themselves.
struct Expectation {
    // Null means that only the family is compared for this name; the ancestry check is then
    // skipped.
    const Zudad::RTTI* base;
    // Holds either a framework family constant or one of the game's own, so it is a plain integer
    // and not an enum of one side.
    int32_t family;
};

// Whole names are tested before or beside the endings because some names carry no usable ending.
// The four endings exclude one another, so their order does not matter. A name that matches no
// rule is expected to be a GUI component, so a new class of another kind with an unusual name
// needs its own case here.
Expectation Expect(const std::string& name) {
    auto endsWith = [&name](const char* suffix) {
        const size_t n = std::strlen(suffix);
        // The length test must come first: BoxAIComp has 9 characters and VisualComp has 10, so
        // the unsigned subtraction would wrap and compare would throw std::out_of_range.
        return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
    };
    // Ends in Component, not Comp, so no ending rule would catch it and it would fall through to
    // the GUI family.
    if (name == "GameTransComponent") {
        return {&Zudad::TransformComponent::TYPE, Zudad::kFamilyTransform};
    }
    if (name == "GameRoadComponent") {
        return {&Zudad::PhysComponent::TYPE, Zudad::kFamilyPhys};
    }
    // Its last letters are ActionComp, which none of the endings below match, so it has to be
    // named in full.
    if (name == "PlayerInterActionComp") {
        return {&Zudad::IAComponent::TYPE, Zudad::kFamilyIA};
    }
    // NuboVisualComponent is spelled out because its ending is Component; a test for VisualComp
    // alone would miss it. The family is one of the game's own, and no framework base is given to
    // check against.
    if (endsWith("VisualComp") || name == "NuboVisualComponent") {
        return {nullptr, HalvornGame::kFamilyNuboVisual};
    }
    if (endsWith("PhyComp") || name == "PhysicsComponent") {
        return {nullptr, HalvornGame::kFamilyPhysicsRect};
    }
    if (endsWith("AudioComp")) {
        return {nullptr, HalvornGame::kFamilyAudio};
    }
    // Only the ending counts: MainSceneGUIMgrAIComp is an AI component in spite of the GUI inside
    // its name, while LogoGUIComp ends in UIComp, differs at the first of the six letters and goes
    // on to the GUI case.
    if (endsWith("AIComp")) {
        return {&Zudad::AIComponent::TYPE, Zudad::kFamilyAI};
    }
    // Page owners: GUIComp, UIComp and the world battle entrance.
    return {&Zudad::GUIComponent::TYPE, Zudad::kFamilyGUI};
}

// Gives each test a new entity manager, so prototypes registered by one test cannot satisfy or
// spoil the lookups of the next.
class GamePrototypeTest : public ::testing::Test {
protected:
    void SetUp() override { Zudad::Singleton<Zudad::EntityManager>::Create(); }
    // GoogleTest runs this after the test body has returned, so the local game and the components
    // held by unique_ptr are destroyed while the manager still exists.
    void TearDown() override { Zudad::Singleton<Zudad::EntityManager>::DestroyInstance(); }
};

// Walks the table and checks each name in four steps: it can be created, it reports its own name,
// it has the expected family and base, and it clones to its own class.
TEST_F(GamePrototypeTest, EveryTemplateClassNameGivesAComponentOfItsOwnClassAndFamily) {
    HalvornGame::Game game;
    game.RegisterComponentPrototype();
    // Counts the table and not the registry, so adding or removing a class means changing both its
    // row and this number.
    ASSERT_EQ(std::size(kPrototypeNames), 147u);
    for (const char* name : kPrototypeNames) {
        SCOPED_TRACE(name);
        // The test takes ownership of the created component, so it is freed at the end of each
        // pass, even when an assertion returns early.
        std::unique_ptr<Zudad::Component> made(Zudad::EntityManager::self->CreateComponent(name));
        // Stops the whole test at the first name without a prototype, since the following lines
        // dereference the pointer; the trace above tells which name it was.
        ASSERT_NE(made, nullptr);
        // Compares the text, not the pointers. It catches a class registered under another's name,
        // and one that still reports the type information of its parent.
        EXPECT_STREQ(made->GetRTTI()->GetName(), name);
        const Expectation expected = Expect(name);
        EXPECT_EQ(made->GetFamily(), expected.family);
        if (expected.base != nullptr) {
            // The name check above has already shown the object to be of the derived class, so
            // this passes only if the type information links that class back to the framework
            // base.
            EXPECT_TRUE(made->GetRTTI()->IsKindOf(expected.base));
        }
        // A clone is a fresh instance of the same class, not the prototype itself.
        std::unique_ptr<Zudad::Component> again(made->Clone());
        // The first component is still alive here, so a differing address really means a second
        // object and not reused memory.
        EXPECT_NE(again.get(), made.get());
        // Type information is compared by address: a class that inherited its parent's Clone would
        // return an object with the parent's type and fail here.
        EXPECT_EQ(again->GetRTTI(), made->GetRTTI());
    }
}

// These names stand for shared bases, which an entity template must not be able to name.
TEST_F(GamePrototypeTest, TheIntermediateBasesAreNeverRegistered) {
    HalvornGame::Game game;
    // Registration has to run first; against an empty registry the checks below would pass without
    // proving anything.
    game.RegisterComponentPrototype();
    for (const char* name : {"GameObjAIComponent", "GameGUIComponent", "AudioComponent", "HalvornAudioComp",
                             "BreakableAIComp", "PetAIComp"}) {
        // The name is streamed into the message because this loop sets no trace, and a failure
        // does not stop the remaining names from being checked.
        EXPECT_FALSE(Zudad::EntityManager::self->HasComponentPrototype(name)) << name;
    }
}

} // namespace

} // namespace GamePrototypeTestCases
