/*
 * Builds course objects from the shipped templates and checks that their sprite pieces, effect
 * actors and collision bodies resolve. Run state such as the game style and the seasonal switch is
 * set before a ground is built, and the ground is then compared with what that state calls for.
 * Objects with several looks are switched first and measured afterwards, since the body is read
 * for the look then in force.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActorAssistant.h"
#include "AeroliteVisualComp.h"
#include "CloudLadderVisualComp.h"
#include "CloudVisualComp.h"
#include "GroundVisualComp.h"
#include "MonsterAIComp.h"
#include "MultiFrameRef.h"
#include "NP2DSActorRef.h"
#include "PhysicsComponent.h"
#include "PipelineVisualComp.h"
#include "ShippedContentFixture.h"
#include "r3aFile.h"

namespace RunObjectContentTestCases {

// The shipped templates and sprite files of grounds, clouds, cloud ladders and the shared effects.

namespace {

using HalvornGame::GroundVisualComp;

class RunObjectContentTest : public contenttest::ShippedContentFixture {
protected:
    // The visuals read here share one component family, so the caller has to name the class that
    // the template's visual really has.
    template <class C> static C* Visual(Zudad::Entity& e) {
        return e.GetComponent<C>(HalvornGame::kFamilyNuboVisual);
    }
    static size_t PieceCount(const HalvornGame::MultiFrameRef* m) { return m->GetRenderNodes().size(); }
};

TEST_F(RunObjectContentTest, EveryStyleHasItsGroundPiecesAndTheCommonFileItsCloud) {
    // Indexed by the style number, so style 2 expects GroundWarehouse.npSprite; the order of the
    // names has to follow the values of GameStyle.
    const char* const files[] = {"GroundSea.npSprite", "GroundChurch.npSprite", "GroundWarehouse.npSprite",
                                 "GroundGulf.npSprite"};
    for (int32_t style = 0; style < 4; ++style) {
        SCOPED_TRACE(style);
        // Set ahead of FromTemplate so that the ground is built under this style; the themed file
        // is checked before any kind or width is applied.
        Run().gameStyle = static_cast<HalvornGame::GameStyle>(style);
        GroundVisualComp* ground = Visual<GroundVisualComp>(FromTemplate("Ground"));
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->GetThemedFile(),
                  NP2DSFrameFileMgr::sInstance->GetFileID("Sprite/Run/", files[style], false));
        for (int32_t kind : {0, 2}) {
            ground->SetKind(kind);
            ground->SetWidth(500.0f);
            EXPECT_NE(ground->GetLeftCorner()->GetFrame(), nullptr);
            EXPECT_NE(ground->GetRightCorner()->GetFrame(), nullptr);
            EXPECT_NE(ground->GetMiddle(1)->GetFrame(), nullptr);
            // The two middle parts are counted together because either may carry the repeats: 2 +
            // 0 and 1 + 1 pass, while 1 + 0 means the width of 500 was not filled by repeated
            // pieces.
            EXPECT_GT(PieceCount(ground->GetMiddle(0)) + PieceCount(ground->GetMiddle(1)), 1u);
        }
        // For this kind the first middle part must hold at least two pieces by itself; the second
        // is not counted.
        ground->SetKind(GroundVisualComp::kKindCloudFloor);
        ground->SetWidth(500.0f);
        EXPECT_GT(PieceCount(ground->GetMiddle(0)), 1u);
    }
    // The church file also has the snow look.
    Run().gameStyle = HalvornGame::GAME_STYLE_CHURCH;
    // Switched on after the loop, so the grounds above were built without it, and before the next
    // FromTemplate, so that this ground is built with it.
    HalvornGame::ProfileManager::self->SetSeasonalSwitch(1);
    GroundVisualComp* snow = Visual<GroundVisualComp>(FromTemplate("Ground"));
    snow->SetWidth(500.0f);
    ASSERT_NE(snow->GetLeftCorner()->GetFrame(), nullptr);
    // The frame number is what tells the snow corner from another corner of the same file; a frame
    // that merely exists would not show which look was chosen.
    EXPECT_EQ(snow->GetLeftCorner()->GetFrameID(), 4u);
}

TEST_F(RunObjectContentTest, CloudsHaveABodyAndTheirEffectsAndLaddersTheirStep) {
    for (int i = 0; i < 4; ++i) {
        Zudad::Entity& cloud = FromTemplate("Cloud");
        auto* body = cloud.GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect);
        ASSERT_NE(body, nullptr);
        // The physics ids pinned in this test differ by object: 6 for a cloud, 8 for a ladder and
        // 4 for a ground.
        EXPECT_EQ(body->GetPhyID(), 6);
        const Zudad::ORect<float> r = body->GetBodyCollision();
        EXPECT_LT(r.left, r.right);
        EXPECT_LT(r.top, r.bottom);
        auto* visual = Visual<HalvornGame::CloudVisualComp>(cloud);
        EXPECT_NE(visual->GetCloudActor()->GetActor(), nullptr);
        EXPECT_NE(visual->GetBreakActor()->GetActor(), nullptr);
        EXPECT_NE(visual->GetLightningActor()->GetActor(), nullptr);
    }
    Zudad::Entity& ladder = FromTemplate("CloudLadder");
    auto* steps = Visual<HalvornGame::CloudLadderVisualComp>(ladder);
    steps->SetWidth(400);
    EXPECT_GT(PieceCount(steps->GetPieces()), 1u);
    EXPECT_EQ(ladder.GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect)->GetPhyID(),
              8);
    EXPECT_EQ(FromTemplate("Ground")
                  .GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect)
                  ->GetPhyID(),
              4);
}

TEST_F(RunObjectContentTest, TheSharedEffectFilesHoldEveryActor) {
    for (const char* name : {"s_enemy_break", "lightning", "pow", "metor", "metor_low", "metor_break",
                             "meteo_Warning", "hole"}) {
        // The test owns the created reference, and the unique_ptr frees it at the end of each
        // round.
        std::unique_ptr<NP2DSActorRef> actor(
            HalvornGame::ActorAssistant::CreateActorRef("Action/Effect/", "Game_Effect.npAction", name));
        EXPECT_NE(actor->GetActor(), nullptr) << name;
    }
    for (const char* name : {"metor", "metor_low"}) {
        std::unique_ptr<NP2DSActorRef> actor(
            HalvornGame::ActorAssistant::CreateActorRef("Action/Effect/", "Game_Effect_Sub.npAction", name));
        // Fatal, unlike the check in the loop above, because the next statement reads a collision
        // rectangle from this actor.
        ASSERT_NE(actor->GetActor(), nullptr) << name;
        const NPRect body = HalvornGame::ActorAssistant::GetActorCollisionNPRect(actor.get(), "Body", 0);
        EXPECT_LT(body.left, body.right) << name;
    }
}

// Every course object's template builds, and each body the course objects take from their sprite
// files (for every monster type, every pipeline obstacle and the falling meteor) has an area.
TEST_F(RunObjectContentTest, EveryCourseObjectHasABodyInEachOfItsLooks) {
    auto body = [](Zudad::Entity& e) {
        return e.GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect)
            ->GetBodyCollision();
    };
    // A failure is reported at these lines whichever caller caused it, so the label is what
    // identifies the object and its look.
    auto expectArea = [](const Zudad::ORect<float>& r, const std::string& what) {
        EXPECT_LT(r.left, r.right) << what;
        EXPECT_LT(r.top, r.bottom) << what;
    };
    for (const char* name : {"Monster", "MoveMonster"}) {
        Zudad::Entity& monster = FromTemplate(name);
        for (int32_t type = 0; type < 4; ++type) {
            // The same monster takes each type in turn, and its body is read only after the
            // switch, so the rectangle belongs to the type named in the label.
            monster.GetComponent<HalvornGame::MonsterAIComp>(Zudad::kFamilyAI)->SetMonsterType(type);
            expectArea(body(monster), std::string(name) + " type " + std::to_string(type));
        }
    }
    for (const char* name : {"IceAwl", "Stratagem", "Glue", "Box", "Billboard", "BlackHole"}) {
        expectArea(body(FromTemplate(name)), name);
    }
    Zudad::Entity& pipeline = FromTemplate("Pipeline");
    auto* look = Visual<HalvornGame::PipelineVisualComp>(pipeline);
    for (int32_t n = 0; n <= 4; ++n) {
        // The test puts each obstacle, obstacle_0 to obstacle_4, on the actor itself and measures
        // the actor's "Body" area directly, not the pipeline's physics component.
        HalvornGame::ActorAssistant::SetActorRef(look->GetObstacleActor(), look->GetSpriteFileID(),
                                                 "obstacle_" + std::to_string(n));
        expectArea(HalvornGame::ActorAssistant::GetActorCollisionRect(look->GetObstacleActor(), "Body", 0),
                   "obstacle_" + std::to_string(n));
    }
    Zudad::Entity& aerolite = FromTemplate("Aerolite");
    // The body is measured in state 2, the falling look, so the switch has to come before the
    // read.
    Visual<HalvornGame::AeroliteVisualComp>(aerolite)->SwitchState(2);
    expectArea(body(aerolite), "Aerolite falling");
}

} // namespace

} // namespace RunObjectContentTestCases
