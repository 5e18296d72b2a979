/*
 * Exercises the scene spawner's collision rules, first as pure functions on rectangles and then
 * through a spawner that streams one small course. Y grows downwards throughout, so a smaller top
 * is a higher one and falling means a rising y. A fixture test calls Start to make the layers
 * live, uses Place to turn a streamed entity into an exact rectangle, moves the runner and runs an
 * update. Listener components on the runner and the placed objects then append what they hear to
 * one shared log, whose order the tests can check. The later tests apply the same setup to
 * sprinting, pipelines, climbing, walkers, pets and black holes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CrawlPetAIComp.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameTransComponent.h"
#include "InputData.h"
#include "MonsterPhyComp.h"
#include "PetManager.h"
#include "PhysicsComponent.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "PlayerPhyComp.h"
#include "SceneCollision.h"
#include "SceneObjectParts.h"
#include "SceneSpawnAIComp.h"
#include "SpawnTestWorld.h"

namespace SceneSpawnCollisionTestCases {

using HalvornGame::CollideType;
using HalvornGame::EntityData;
using HalvornGame::EntityType;
using HalvornGame::SceneCollisonData;
using HalvornGame::SceneSpawnAIComp;
using Rect = Zudad::ORect<float>;
using Vec = Zudad::Vec2D<float>;

namespace {

// ---- The pure rules ----

struct TypeCase {
    const char* name;
    // Only the difference between cur and prev matters to the expected results; in most rows
    // neither matches the corner of body. Subtracting that difference from body gives the body
    // before the move.
    Vec prev;
    Vec cur;
    Rect body; // at cur
    Rect object;
    CollideType expected;
};

// Worked corner case: the body (82, 86)-(102, 106) after a move of (10, 10) was (72, 76)-(92, 96)
// before. It had to travel 8 on x but 4 on y to reach the object at 100, so x began to overlap
// last and the result is CT_RIGHT.
TEST(CollideType, DecidesByTheAxisThatBeganToOverlapLast) {
    const Rect object{100, 100, 200, 200};
    // The horizontal results follow the direction of travel, so CT_RIGHT is a hit on the object's
    // left side, while CT_TOP and CT_BOTTOM name the object's own edge. The pair 0.001 and 0.002
    // brackets the tolerance: the first counts as no move on that axis, the second as a move.
    const TypeCase cases[] = {
        {"no move", {0, 0}, {0, 0}, {90, 90, 110, 110}, object, HalvornGame::CT_NONE},
        {"both moves within eps", {0, 0}, {0.001f, 0.001f}, {90, 90, 110, 110}, object, HalvornGame::CT_NONE},
        {"x within eps, falling", {0, 0}, {0.001f, 5}, {90, 90, 110, 110}, object, HalvornGame::CT_TOP},
        {"x within eps, rising", {0, 0}, {0.001f, -5}, {90, 90, 110, 110}, object, HalvornGame::CT_BOTTOM},
        {"y within eps, right", {0, 0}, {5, 0.001f}, {90, 90, 110, 110}, object, HalvornGame::CT_RIGHT},
        {"y within eps, left", {0, 0}, {-5, -0.001f}, {90, 90, 110, 110}, object, HalvornGame::CT_LEFT},
        {"x just beyond eps decides the side",
         {0, 0},
         {0.002f, 0},
         {90, 90, 110, 110},
         object,
         HalvornGame::CT_RIGHT},
        // Overlapping on both axes already at the previous position.
        {"already overlapping", {0, 0}, {2, 2}, {120, 120, 140, 140}, object, HalvornGame::CT_NONE},
        // Above the object and over it horizontally before the move: a landing.
        {"falling onto the top", {0, 0}, {10, 10}, {110, 90, 130, 105}, object, HalvornGame::CT_TOP},
        // Beside it and level with it before the move: a side.
        {"running into the left side", {0, 0}, {10, 2}, {85, 150, 105, 170}, object, HalvornGame::CT_RIGHT},
        {"running into the right side", {0, 0}, {-10, 2}, {195, 150, 215, 170}, object, HalvornGame::CT_LEFT},
        {"rising into the bottom", {0, 0}, {2, -10}, {150, 195, 170, 215}, object, HalvornGame::CT_BOTTOM},
        // Clear of it on both axes before a move of (10, 10): the axis with the larger gap began to
        // overlap later and decides.
        {"corner, x gap 8, y gap 4", {0, 0}, {10, 10}, {82, 86, 102, 106}, object, HalvornGame::CT_RIGHT},
        {"corner, x gap 4, y gap 8", {0, 0}, {10, 10}, {86, 82, 106, 102}, object, HalvornGame::CT_TOP},
        {"corner, moving up-left", {0, 0}, {-10, -10}, {198, 194, 218, 214}, object, HalvornGame::CT_LEFT},
    };
    for (const TypeCase& c : cases) {
        // The streamed name tells which row failed; EXPECT rather than ASSERT lets the remaining
        // rows still run.
        EXPECT_EQ(SceneSpawnAIComp::ComputeCollideType(c.prev, c.cur, c.body, c.object), c.expected)
            << c.name;
    }
}

// The depth on an axis is the smaller far edge minus the larger near edge. For the corner row that
// is min(40, 200) - max(0, 30) = 10 wide and min(80, 300) - max(0, 75) = 5 high. The two
// containment rows swap the arguments and expect the same answer.
TEST(CollideArea, IsTheOverlapDepthOnEachAxis) {
    struct Case {
        const char* name;
        Rect a;
        Rect b;
        float w;
        float h;
    };
    const Case cases[] = {
        {"corner overlap", {0, 0, 40, 80}, {30, 75, 200, 300}, 10, 5},
        {"b inside a", {0, 0, 100, 100}, {40, 30, 50, 90}, 10, 60},
        {"a inside b", {40, 30, 50, 90}, {0, 0, 100, 100}, 10, 60},
        {"a thin ground passed through", {0, 0, 40, 80}, {-100, 40, 300, 50}, 40, 10},
        {"touching edges", {0, 0, 40, 80}, {40, 80, 90, 100}, 0, 0},
    };
    for (const Case& c : cases) {
        const HalvornGame::CollideArea area = HalvornGame::ComputeCollideArea(c.a, c.b);
        EXPECT_FLOAT_EQ(area.w, c.w) << c.name;
        EXPECT_FLOAT_EQ(area.h, c.h) << c.name;
    }
}

// ---- The service over a stream ----

// What an entity heard of the service, in the order it was sent.
struct Heard {
    // The entity whose listener recorded the event, which tells a report to the runner from one to
    // the object it touched.
    const Zudad::Entity* who;
    int32_t id;
    // Separates a 112 that carries contact data from a bare one; the touched object gets the bare
    // kind.
    bool hasPayload;
    // Filled for a 112 with a payload and left zeroed otherwise. It is a copy, so it stays
    // readable after the event and its data are gone.
    SceneCollisonData contact;
    // Holds the bool sent with 114 or 115. It is also false when there was no payload, so check
    // hasPayload where that difference matters.
    bool flag;
};

// A probe that writes contact and support events of its entity into a log it borrows. The log
// belongs to the fixture, so probes on different entities share one sequence and the order between
// them can be checked.
class Listener : public Zudad::Component {
public:
    explicit Listener(std::vector<Heard>* log) : mLog(log) {}
    // The payload is untyped, so the id decides the cast: SceneCollisonData for 112, bool for 114
    // and 115. The filter at the top has to stay in step with these casts, because any id let
    // through that is not 112 would be read as a bool.
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory != 10 || (event->mId != 112 && event->mId != 114 && event->mId != 115)) {
            return;
        }
        Heard heard{GetEntity(), event->mId, event->mData != nullptr, {}, false};
        if (event->mId == 112 && event->mData != nullptr) {
            heard.contact = *static_cast<const SceneCollisonData*>(event->mData);
        } else if (event->mData != nullptr) {
            heard.flag = *static_cast<const bool*>(event->mData);
        }
        mLog->push_back(heard);
    }
    Zudad::Component* Clone() const override { return new Listener(mLog); }
    // Place looks up a listener by this family before adding one. An entity placed several times
    // would otherwise record each event more than once and break the counts.
    static constexpr int32_t kFamily = 7; // free in the game
    int32_t GetFamily() const override { return kFamily; }

private:
    std::vector<Heard>* mLog;
};

// The runner's AI with its reactions to contacts left out: the tests watch the reports alone.
class DeafRunnerAI : public HalvornGame::PlayerAIComp {
public:
    // State changes in these tests come from direct calls such as ReqSprint and ProcessPressDown,
    // so a contact cannot alter the runner between two checks.
    void OnEvent(Zudad::Event* event) override { (void)event; }
};

// Many expected positions derive from this size: a runner pushed back from a box whose left is 600
// ends with its own left at 600 - 40 = 560.
constexpr float kRunnerW = 40.0f;
constexpr float kRunnerH = 80.0f;

class SceneCollisionTest : public ::testing::Test {
protected:
    // The manager has to exist before a runner can be handed to it. It gets a raw pointer, while
    // the fixture's unique_ptr keeps ownership.
    void SetUp() override {
        HalvornGame::PlayerManager::Create();
        runner = std::make_unique<Zudad::Entity>(9000, "runner", nullptr);
        runner->AddComponent(new HalvornGame::GameTransComponent());
        auto* body = new HalvornGame::PhysicsComponent();
        // The rectangle starts at the origin, so the entity's position is the top left corner of
        // its body. RunnerAt relies on that.
        body->InitBodyCollision(Rect{0, 0, kRunnerW, kRunnerH});
        runner->AddComponent(body);
        runner->AddComponent(new Listener(&log));
        HalvornGame::PlayerManager::self->SwitchUseCharactor(runner.get());
    }
    void TearDown() override {
        // Runs while both the runner and the manager exist; the fixture's members are destroyed
        // after TearDown returns.
        HalvornGame::PlayerManager::self->SwitchUseCharactor(nullptr);
        HalvornGame::PlayerManager::DestroyInstance();
    }

    // Streams one course of the given layers with the camera at 0: everything in it is live.
    SceneSpawnAIComp* Start(const std::vector<spawntest::Layer>& layers) {
        // Call Start before Place, Step or any use of spawner, which is null until then. The
        // course, section and camera are set before the spawner starts, since it streams from
        // them.
        world.AddCourse("Touch_1", spawntest::MakeCourse("Touch_1", 1500, layers));
        world.AddSection("Touch_1", "1");
        world.SetCamera(0.0f);
        spawner = world.StartSpawner();
        return spawner;
    }
    static spawntest::Layer One(const char* layer, int32_t n = 1) {
        spawntest::Layer result{layer, {}};
        for (int32_t i = 0; i < n; ++i) {
            // Each node sits 200 further along than the one before, at 100, 300 and so on. The
            // exact spots hardly matter because the tests move the entities with Place afterwards.
            result.nodes.push_back({0, 100 + 200 * i, 300, 1.0f, 1.0f, {}});
        }
        return result;
    }
    // The n-th live entity of a kind, moved so that its body is rect in the world.
    Zudad::Entity* Place(EntityType type, const Rect& rect, int n = 0) {
        for (const auto& block : spawner->GetStream()) {
            for (const EntityData& data : block.live) {
                // The type is tested first, so n counts down on matching entities alone. With n =
                // 1 the first match compares 1 and leaves 0, and the second match is taken.
                if (data.type == type && n-- == 0) {
                    SceneSpawnAIComp::SetEntityPosition(data.entity, Vec(rect.left, rect.top));
                    // The body is rebuilt at the origin with the wanted size, because the position
                    // set above already supplies the offset. Rect{200, 400, 260, 460} becomes
                    // position (200, 400) and body (0, 0)-(60, 60).
                    data.entity->GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect)
                        ->InitBodyCollision(Rect{0, 0, rect.right - rect.left, rect.bottom - rect.top});
                    if (data.entity->GetComponent(Listener::kFamily) == nullptr) {
                        data.entity->AddComponent(new Listener(&log));
                    }
                    return data.entity;
                }
            }
        }
        // Marks the test as failed without stopping it, so the caller goes on with a null pointer.
        ADD_FAILURE() << "no live entity of kind " << type;
        return nullptr;
    }
    // The runner's feet at (x, bottom).
    void RunnerAt(float x, float bottom) {
        // The position is the top of the body, so feet at 400 mean a y of 400 - 80 = 320.
        SceneSpawnAIComp::SetEntityPosition(runner.get(), Vec(x, bottom - kRunnerH));
    }
    Rect RunnerBody() const { return SceneSpawnAIComp::GetEntityBody(runner.get()); }
    // One tick of the runner from where it stands to the feet at (x, bottom).
    void Step(float fromX, float fromBottom, float toX, float toBottom) {
        // The first update makes the start the previous position from which the tested move is
        // measured. The log is cleared after it, so that contacts made at the start do not count.
        // The end is set as an absolute place, so a push during the first update does not shift
        // it.
        RunnerAt(fromX, fromBottom);
        spawner->UpdatePlayerSceneCollision();
        log.clear();
        RunnerAt(toX, toBottom);
        spawner->UpdatePlayerSceneCollision();
    }
    // The runner made of the runner's own physics (dead and get-item rectangles inside and around
    // the body) and an AI that ignores the reports.
    DeafRunnerAI* UseRealRunner() {
        // Replaces the runner made in SetUp. Contacts, RunnerAt and RunnerBody read the member
        // each time and so follow the new one, but an entity pointer taken earlier would no longer
        // be valid.
        runner = std::make_unique<Zudad::Entity>(9001, "runner", nullptr);
        runner->AddComponent(new HalvornGame::GameTransComponent());
        auto* body = new HalvornGame::PlayerPhyComp();
        body->InitBodyCollision(Rect{0, 0, kRunnerW, kRunnerH});
        // Both extra rectangles are relative to the entity's position: the dead one lies 10 inside
        // the 40 by 80 body on each side, the get-item one reaches 20 beyond it.
        body->InitExtraBodyCollision(HalvornGame::PlayerPhyComp::kExtraDead, Rect{10, 10, 30, 70});
        body->InitExtraBodyCollision(HalvornGame::PlayerPhyComp::kExtraGetItem, Rect{-20, -20, 60, 100});
        runner->AddComponent(body);
        auto* ai = new DeafRunnerAI();
        runner->AddComponent(ai);
        runner->AddComponent(new Listener(&log));
        // Called by hand once the transform, the body and the AI itself are all attached.
        ai->OnFinalize();
        HalvornGame::PlayerManager::self->SwitchUseCharactor(runner.get());
        return ai;
    }
    // Keeps the runner's own 112 reports and drops the support events and the bare 112 sent to the
    // touched object.
    std::vector<Heard> Contacts() const {
        std::vector<Heard> found;
        for (const Heard& h : log) {
            if (h.who == runner.get() && h.id == 112) {
                found.push_back(h);
            }
        }
        return found;
    }

    spawntest::World world;
    SceneSpawnAIComp* spawner = nullptr;
    std::unique_ptr<Zudad::Entity> runner;
    std::vector<Heard> log;
};

TEST_F(SceneCollisionTest, AFastFallThroughAThinGroundLandsOnItsTopAndReportsInOrder) {
    Start({One("Ground")});
    Zudad::Entity* ground = Place(HalvornGame::ET_GROUND, Rect{0, 400, 600, 410});
    // From the feet 20 above its top to the head 10 below its bottom in one tick.
    Step(100, 380, 110, 500);
    // The move ended with the body at (110, 420)-(150, 500), wholly below the ground's bottom at
    // 410. A test of the final rectangles alone would find nothing, so this lift from 500 to 400
    // shows that the path between the ticks counts.
    EXPECT_FLOAT_EQ(RunnerBody().bottom, 400.0f);
    // Stops the test here if the count differs, since the checks below index the log directly.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].who, runner.get());
    EXPECT_EQ(log[0].id, 112);
    ASSERT_TRUE(log[0].hasPayload);
    EXPECT_EQ(log[0].contact.collideType, HalvornGame::CT_TOP);
    EXPECT_EQ(log[0].contact.type, HalvornGame::ET_GROUND);
    EXPECT_EQ(log[0].contact.entity, ground);
    EXPECT_EQ(log[1].who, ground);
    EXPECT_EQ(log[1].id, 112);
    EXPECT_FALSE(log[1].hasPayload);
    EXPECT_EQ(log[2].who, runner.get());
    EXPECT_EQ(log[2].id, 114);
    EXPECT_TRUE(log[2].flag);
    EXPECT_TRUE(spawner->IsPlayerOnScene());
}

TEST_F(SceneCollisionTest, AMonsterTouchedFromAboveWhileFallingIsALandingLiftedByTheOverlap) {
    Start({One("Monster")});
    Zudad::Entity* monster = Place(HalvornGame::ET_MONSTER, Rect{200, 400, 260, 460});
    // The feet go from 394 to 406 while the runner's right edge, 230 before the move, is already
    // past the monster's left at 200. So y is the axis that began to overlap last, which makes it
    // a landing. The overlap is 6 deep, and 406 - 6 gives the bottom of 400 with x untouched.
    Step(190, 394, 196, 406);
    const std::vector<Heard> contacts = Contacts();
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].contact.collideType, HalvornGame::CT_TOP);
    EXPECT_EQ(contacts[0].contact.entity, monster);
    EXPECT_FLOAT_EQ(RunnerBody().bottom, 400.0f);
    EXPECT_FLOAT_EQ(RunnerBody().left, 196.0f);
}

// All rows make the same purely horizontal move, 5 deep into the box, and differ in how far the
// feet are below its top. At 20 the contact counts as a landing and lifts the runner, at 35 it is
// pushed back without a report, and at 50 it is pushed back and reported.
TEST_F(SceneCollisionTest, ABoxLandsNearItsTopAndPushesBackSilentlyOrReportedDeeper) {
    struct Case {
        float feet; // below the box's top
        bool reported;
        // Compared only when a report is expected; in the silent row it merely names the side.
        CollideType type;
        float left; // where the runner ends
        float bottom;
    };
    // Running right into the box's left side by 5 px at constant height.
    const Case cases[] = {
        {20, true, HalvornGame::CT_TOP, 565, 300},
        {35, false, HalvornGame::CT_RIGHT, 560, 335},
        {50, true, HalvornGame::CT_RIGHT, 560, 350},
    };
    Start({One("Box")});
    Place(HalvornGame::ET_BOX, Rect{600, 300, 700, 500});
    for (const Case& c : cases) {
        // Step sets both ends of the move itself, so the place where the previous row left the
        // runner has no influence.
        Step(555, 300 + c.feet, 565, 300 + c.feet);
        const std::vector<Heard> contacts = Contacts();
        ASSERT_EQ(contacts.size(), c.reported ? 1u : 0u) << c.feet;
        if (c.reported) {
            EXPECT_EQ(contacts[0].contact.collideType, c.type) << c.feet;
            EXPECT_EQ(contacts[0].contact.type, HalvornGame::ET_BOX) << c.feet;
        }
        EXPECT_FLOAT_EQ(RunnerBody().left, c.left) << c.feet;
        EXPECT_FLOAT_EQ(RunnerBody().bottom, c.bottom) << c.feet;
    }
}

TEST_F(SceneCollisionTest, TwoGroundsUnderTheCentreGiveTheHigherTop) {
    Start({One("Ground", 2)});
    Place(HalvornGame::ET_GROUND, Rect{0, 400, 600, 1500}, 0);
    Place(HalvornGame::ET_GROUND, Rect{100, 350, 300, 1500}, 1);
    float top = 0.0f;
    // The lookup goes by the centre of the body: a left of 150 gives 170, which both grounds span,
    // and 400 gives 420, past the higher one's end at 300. The feet are at 200, well above both
    // tops, so no contact is needed.
    RunnerAt(150, 200);
    spawner->UpdatePlayerSceneCollision();
    EXPECT_TRUE(spawner->GetPlayerBottomGroundPos(top));
    EXPECT_FLOAT_EQ(top, 350.0f);
    // Beyond the higher one only the lower is left; beyond both there is none.
    RunnerAt(400, 200);
    spawner->UpdatePlayerSceneCollision();
    EXPECT_TRUE(spawner->GetPlayerBottomGroundPos(top));
    EXPECT_FLOAT_EQ(top, 400.0f);
    RunnerAt(700, 200);
    spawner->UpdatePlayerSceneCollision();
    EXPECT_FALSE(spawner->GetPlayerBottomGroundPos(top));
    // A failed lookup still overwrites the output, here with the no-ground value, so the earlier
    // 400 does not survive.
    EXPECT_FLOAT_EQ(top, SceneSpawnAIComp::kNoGroundTop);
}

TEST_F(SceneCollisionTest, TheShakeCarriesTheRunnerOnlyWhileItStandsOnTheScene) {
    Start({One("Ground")});
    Zudad::Entity* ground = Place(HalvornGame::ET_GROUND, Rect{0, 400, 600, 1500});
    Step(100, 399, 110, 402); // lands
    ASSERT_TRUE(spawner->IsPlayerOnScene());
    // Read after the landing, which has already lifted the runner from 402 to 400; otherwise that
    // lift would be mixed into the shake's movement.
    const float groundY = SceneSpawnAIComp::GetEntityPosition(ground).y;
    const float runnerY = SceneSpawnAIComp::GetEntityPosition(runner.get()).y;
    spawner->StartShake(1.0f);
    spawner->UpdateShake(0.05f);
    // Comparing the two displacements keeps the test independent of how strong the shake is; it
    // has to be non-zero for the comparison to mean anything.
    const float moved = SceneSpawnAIComp::GetEntityPosition(ground).y - groundY;
    EXPECT_GT(moved, 0.0f);
    EXPECT_FLOAT_EQ(SceneSpawnAIComp::GetEntityPosition(runner.get()).y - runnerY, moved);
    // In the air it stays where it is.
    Step(110, 300, 120, 300);
    ASSERT_FALSE(spawner->IsPlayerOnScene());
    const float airY = SceneSpawnAIComp::GetEntityPosition(runner.get()).y;
    spawner->UpdateShake(0.02f);
    EXPECT_FLOAT_EQ(SceneSpawnAIComp::GetEntityPosition(runner.get()).y, airY);
}

TEST_F(SceneCollisionTest, HazardsMeetTheDeadRectangleAndItemsTheGetItemRectangle) {
    Start({One("IceAwl"), One("Props")});
    UseRealRunner();
    RunnerAt(300, 400); // body (300, 320)-(340, 400), dead (310, 330)-(330, 390), item (280, 300)-(360, 420)
    struct Case {
        const char* name;
        EntityType type;
        Rect rect;
        bool reported;
    };
    // Sharing an edge is no contact: an awl starting at 330 meets the dead rectangle's right edge
    // and an item starting at 360 meets the get-item rectangle's, and neither is reported. The
    // item at 345 misses the body, which ends at 340, but lies 15 inside the get-item rectangle.
    const Case cases[] = {
        {"ice awl on the body's edge only", HalvornGame::ET_ICEAWL, Rect{335, 340, 360, 360}, false},
        {"ice awl on the dead rectangle", HalvornGame::ET_ICEAWL, Rect{325, 340, 360, 360}, true},
        {"ice awl touching the dead rectangle", HalvornGame::ET_ICEAWL, Rect{330, 340, 360, 360}, false},
        {"item beside the body, in reach", HalvornGame::ET_PROPS, Rect{345, 340, 370, 360}, true},
        {"item beyond the reach", HalvornGame::ET_PROPS, Rect{360, 340, 380, 360}, false},
    };
    for (const Case& c : cases) {
        // Park the other kind far away, then put this one in place.
        Place(HalvornGame::ET_ICEAWL, Rect{2000, 0, 2010, 10});
        // Parking both kinds also clears away what the previous row placed. The Place below then
        // brings this row's kind back, so its order after the parking matters.
        Place(HalvornGame::ET_PROPS, Rect{2100, 0, 2110, 10});
        Place(c.type, c.rect);
        log.clear();
        spawner->UpdatePlayerSceneCollision();
        const std::vector<Heard> contacts = Contacts();
        ASSERT_EQ(contacts.size(), c.reported ? 1u : 0u) << c.name;
        if (c.reported) {
            EXPECT_EQ(contacts[0].contact.collideType, HalvornGame::CT_OVERLAP) << c.name;
            EXPECT_EQ(contacts[0].contact.type, c.type) << c.name;
        }
    }
}

TEST_F(SceneCollisionTest, DuringASprintAnIceAwlBehindIsReportedEveryTickWhileCollidable) {
    Start({One("IceAwl")});
    DeafRunnerAI* ai = UseRealRunner();
    HalvornGame::SprintReqInfo sprint;
    sprint.type = HalvornGame::SPRINT_RUSH;
    sprint.amount = 5.0f;
    ai->ReqSprint(sprint);
    ASSERT_EQ(ai->GetState(), 3u);
    Zudad::Entity* awl = Place(HalvornGame::ET_ICEAWL, Rect{100, 300, 120, 400});
    // The runner's body spans y 170 to 250 and starts at x 500 or beyond, while the awl is at
    // (100, 300)-(120, 400), so no rectangles meet. The repeated ticks show that a report does not
    // use the awl up.
    for (int tick = 0; tick < 3; ++tick) {
        RunnerAt(500.0f + 10.0f * static_cast<float>(tick), 250);
        log.clear();
        spawner->UpdatePlayerSceneCollision();
        const std::vector<Heard> contacts = Contacts();
        ASSERT_EQ(contacts.size(), 1u) << tick;
        EXPECT_EQ(contacts[0].contact.collideType, HalvornGame::CT_OVERLAP);
        EXPECT_EQ(contacts[0].contact.entity, awl);
    }
    // A screen clear (one screen wide at the design size) breaks it: no longer collidable, no
    // longer reported.
    struct Config {
        // Creating and destroying the config in a local object ties it to this scope, so it is
        // also torn down if a check ends the test early.
        Config() { HalvornGame::GameConfig::Create(); }
        ~Config() { HalvornGame::GameConfig::DestroyInstance(); }
    } config;
    // The screen size has to be set before the event is sent, because the awl's reaction is
    // measured in screen widths.
    HalvornGame::GameConfig::self->InitAdaptation(960, 640);
    Zudad::Event clear(10, 120);
    awl->OnEvent(&clear);
    log.clear();
    spawner->UpdatePlayerSceneCollision();
    EXPECT_TRUE(Contacts().empty());
}

TEST_F(SceneCollisionTest, TheRunnerIsUnderAPipelineFrom30BeforeItsLeftToItsRight) {
    Start({One("Pipeline")});
    Place(HalvornGame::ET_PIPELINE, Rect{500, 200, 600, 300});
    struct Case {
        float left; // the runner's body is 40 wide
        bool out;
    };
    // Both limits are inclusive. The runner's right edge is its left plus 40, so 430 puts it at
    // 470, exactly 30 before the pipeline's left at 500, and 429 falls just short. At the far end
    // a left of 600 still counts and 601 does not. The body lies below the pipeline in all rows,
    // so only x decides.
    const Case cases[] = {{429, true}, {430, false}, {560, false}, {600, false}, {601, true}};
    for (const Case& c : cases) {
        RunnerAt(c.left, 400);
        EXPECT_EQ(spawner->IsOutOfPipeLine(), c.out) << c.left;
    }
}

// Both ranges are 40 at scale 1; the runner's body is 40 wide and 80 high.
TEST_F(SceneCollisionTest, ABoxOrPipelineIsTargetedWithinItsRangeAheadAndAtItsLevel) {
    Start({One("Box"), One("Pipeline")});
    struct Case {
        const char* name;
        EntityType type;
        // Negative once the object's left is behind the runner's right edge. At -100 an object 100
        // wide ends exactly at that edge and is still found; at -101 it has been passed.
        float ahead;  // the object's left minus the runner's right
        // Positive when the object's bottom is higher than the feet. A pipeline has to be higher,
        // so 1 is found and 0 is not, while a box is accepted at -29 and refused at 30.
        float bottom; // the runner's bottom minus the object's
        bool found;
    };
    const Case cases[] = {
        {"box just inside the range", HalvornGame::ET_BOX, 39.5f, 0.0f, true},
        {"box at the range", HalvornGame::ET_BOX, 40.0f, 0.0f, false},
        {"box overlapped by its whole width", HalvornGame::ET_BOX, -100.0f, 0.0f, true},
        {"box already passed", HalvornGame::ET_BOX, -101.0f, 0.0f, false},
        {"box 29 lower", HalvornGame::ET_BOX, 10.0f, -29.0f, true},
        {"box 30 higher", HalvornGame::ET_BOX, 10.0f, 30.0f, false},
        {"pipeline above the feet, just inside the range", HalvornGame::ET_PIPELINE, 39.5f, 1.0f, true},
        {"pipeline at the range", HalvornGame::ET_PIPELINE, 40.0f, 1.0f, false},
        {"pipeline level with the feet", HalvornGame::ET_PIPELINE, 10.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        // Park the other kind far away, then put this one in place, 100 wide.
        Place(HalvornGame::ET_BOX, Rect{3000, 0, 3100, 100});
        Place(HalvornGame::ET_PIPELINE, Rect{3200, 0, 3300, 100});
        RunnerAt(200, 500);
        // The runner's right edge is 240 here, so an ahead of 39.5 puts the object's left at
        // 279.5.
        const float left = RunnerBody().right + c.ahead;
        const float bottom = 500.0f - c.bottom;
        Zudad::Entity* target = Place(c.type, Rect{left, bottom - 60.0f, left + 100.0f, bottom});
        EntityData found{};
        ASSERT_EQ(spawner->GetNearbyEntity(found), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(found.entity, target) << c.name;
            EXPECT_EQ(found.type, c.type) << c.name;
        }
    }
}

TEST_F(SceneCollisionTest, AJumpTouchNextToABoxClimbsItInsteadOfJumping) {
    Start({One("Box")});
    DeafRunnerAI* ai = UseRealRunner();
    // The climb depends on the AI finding the box through this spawner; it is set back to null at
    // the end of the test.
    HalvornGame::PlayerManager::self->SetSceneSpawner(world.spawner);
    RunnerAt(200, 500);
    Zudad::Entity* box = Place(HalvornGame::ET_BOX, Rect{250, 440, 350, 500});
    auto* boxBody = box->GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect);
    // Taken before the touch so that the later loss of collidability can be put down to the climb.
    // The box starts 10 ahead of the runner with its bottom level with the feet, which is within
    // targeting range.
    ASSERT_TRUE(boxBody->IsCollidable());
    Zudad::InputData touch;
    touch.current = {800, 100}; // the jump half
    touch.id = 4;
    EXPECT_TRUE(ai->ProcessPressDown(&touch));
    EXPECT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_RUN);
    EXPECT_FALSE(boxBody->IsCollidable()) << "climbed over";
    // With the box out of reach the same touch jumps.
    ai->ProcessPressHoldEnd(&touch);
    // The box has not been moved. It is no longer collidable after the climb, so it is not a
    // target any more and the press becomes a jump. The first press is ended above so that this
    // one counts as new.
    EXPECT_TRUE(ai->ProcessPressDown(&touch));
    EXPECT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_AIR);
    HalvornGame::PlayerManager::self->SetSceneSpawner(nullptr);
}

TEST_F(SceneCollisionTest, AWalkerNearTheEndOfItsGroundRestsOnItAndAimsAtTheNextOne) {
    Start({One("Ground", 2)});
    Place(HalvornGame::ET_GROUND, Rect{0, 400, 300, 1500}, 0);
    Place(HalvornGame::ET_GROUND, Rect{400, 350, 700, 1500}, 1);
    // A plain entity that the spawner did not stream, which shows that the ground walk works for
    // whatever entity it is given.
    Zudad::Entity walker(9002, "walker", nullptr);
    walker.AddComponent(new HalvornGame::GameTransComponent());
    auto* body = new HalvornGame::PhysicsComponent();
    body->InitBodyCollision(Rect{0, 0, 30, 30});
    walker.AddComponent(body);
    // Sunk 5 into the first ground, its centre 35 before that ground's end.
    SceneSpawnAIComp::SetEntityPosition(&walker, Vec(250, 375));
    // The walker's bottom is 375 + 30 = 405, so it is lifted by 5 to the ground's top at 400. The
    // target is the top left corner of the next ground, (400, 350).
    const SceneSpawnAIComp::CrawlerGround ground = spawner->WalkCrawlerGround(&walker, false);
    EXPECT_TRUE(ground.onGround);
    EXPECT_FLOAT_EQ(ground.groundTop, 400.0f);
    EXPECT_TRUE(ground.landed);
    EXPECT_FLOAT_EQ(SceneSpawnAIComp::GetEntityBody(&walker).bottom, 400.0f);
    ASSERT_TRUE(ground.hasTarget);
    EXPECT_FLOAT_EQ(ground.target.x, 400.0f);
    EXPECT_FLOAT_EQ(ground.target.y, 350.0f);
    // Further back on its ground it walks on without a target.
    SceneSpawnAIComp::SetEntityPosition(&walker, Vec(100, 372));
    // The centre is now at 115, 185 before the ground's end, which is too far back for a jump to
    // be suggested.
    EXPECT_FALSE(spawner->WalkCrawlerGround(&walker, false).hasTarget);
}

// The run's crawling pet walks the grounds like any walker: it hears its support (10/115) and, near
// the end of its ground, where to jump (10/158); a flying pet is only tested against fly stars.
TEST_F(SceneCollisionTest, TheCrawlingPetHearsItsSupportAndWhereToJump) {
    Start({One("Ground", 2)});
    Place(HalvornGame::ET_GROUND, Rect{0, 400, 300, 1500}, 0);
    Place(HalvornGame::ET_GROUND, Rect{400, 350, 700, 1500}, 1);
    const char* pets = R"({"EntitySystem":{"EntityTemplate":{"Template":[)"
                       R"({"TemplateName":"CrawlPet","Component":[{"ClassName":"GameTransComponent"},)"
                       R"({"ClassName":"CrawlPetAIComp"},{"ClassName":"PetPhyComp"}]},)"
                       R"({"TemplateName":"FlyPet","Component":[{"ClassName":"GameTransComponent"},)"
                       R"({"ClassName":"FlyPetAIComp"},{"ClassName":"PetPhyComp"}]}]}}})";
    // The templates have to be registered before CreatePet, which builds the pet from them.
    ASSERT_TRUE(Zudad::EntityManager::self->ReadTemplates(pets, std::strlen(pets), "pets"));
    HalvornGame::PetManager::Create();
    // Destroys the manager on every way out of the test, including an ASSERT that returns early.
    struct PetGone {
        ~PetGone() { HalvornGame::PetManager::DestroyInstance(); }
    } gone;

    ASSERT_TRUE(HalvornGame::PetManager::self->CreatePet(1, HalvornGame::PET_ACTION_CRAWL));
    Zudad::Entity* pet = HalvornGame::PetManager::self->GetCurrentPet();
    ASSERT_NE(pet, nullptr);
    pet->AddComponent(new Listener(&log));
    HalvornGame::SceneObjectParts::Physics(pet)->InitBodyCollision(Rect{0, 0, 30, 30});
    auto* ai = dynamic_cast<HalvornGame::CrawlPetAIComp*>(pet->GetComponent(Zudad::kFamilyAI));
    ASSERT_NE(ai, nullptr);
    // Sunk 5 into the first ground, its centre 35 before that ground's end.
    SceneSpawnAIComp::SetEntityPosition(pet, Vec(250, 375));
    log.clear();
    spawner->UpdatePetSceneCollision();
    size_t supports = 0;
    for (const Heard& h : log) {
        if (h.who == pet && h.id == 115) {
            ++supports;
            EXPECT_TRUE(h.flag);
        }
    }
    EXPECT_EQ(supports, 1u);
    EXPECT_FLOAT_EQ(SceneSpawnAIComp::GetEntityBody(pet).bottom, 400.0f);
    // The listener does not record 10/158, so the jump is observed through the pet's own state
    // instead.
    EXPECT_EQ(ai->GetJumpState(), HalvornGame::CrawlPetAIComp::JUMP_RISING) << "the jump to the next ground";
    float ground = 0.0f;
    EXPECT_TRUE(spawner->GetPetBottomGroundPos(ground));
    EXPECT_FLOAT_EQ(ground, 400.0f);

    ASSERT_TRUE(HalvornGame::PetManager::self->CreatePet(2, HalvornGame::PET_ACTION_FLY));
    // Fetched again because the manager now has a different current pet; the earlier pointer must
    // not be used from here on.
    Zudad::Entity* flyer = HalvornGame::PetManager::self->GetCurrentPet();
    ASSERT_NE(flyer, nullptr);
    flyer->AddComponent(new Listener(&log));
    log.clear();
    spawner->UpdatePetSceneCollision();
    for (const Heard& h : log) {
        EXPECT_NE(h.id, 115) << "a flying pet has no support";
    }
    EXPECT_FALSE(spawner->GetPetBottomGroundPos(ground));
    HalvornGame::PetManager::self->DestroyPet();
}

// A black hole within reach ahead of a runner that may enter it is entered: the run data keeps
// its index and counts it, and the hole hears the contact. Out of reach, or during the black-hole
// level, nothing happens; a new run starts the count again.
TEST_F(SceneCollisionTest, AnEnteredBlackHoleIsCountedInTheRunData) {
    Start({One("Ground")});
    UseRealRunner();
    auto hole = std::make_unique<Zudad::Entity>(9100, "hole", nullptr);
    hole->AddComponent(new HalvornGame::GameTransComponent());
    auto* body = new HalvornGame::PhysicsComponent();
    body->InitBodyCollision(Rect{0, 0, 100, 100});
    hole->AddComponent(body);
    hole->AddComponent(new Listener(&log));
    HalvornGame::GameData& data = world.Data();
    data.blackHoles.assign(2, HalvornGame::BlackHoleData());
    // The hole is put at index 1 and index 0 is left without an entity, so the final check on
    // curBlackHole can tell a stored index from a default of 0.
    data.blackHoles[1].entity = hole.get();
    RunnerAt(500.0f, 400.0f);
    const auto heardByHole = [&] {
        size_t n = 0;
        for (const Heard& h : log) {
            n += h.who == hole.get() && h.id == 112 ? 1 : 0;
        }
        return n;
    };
    struct Case {
        const char* what;
        float holeX;
        bool blackHoleLevel;
        // A running total over the rows, not a count per row. The log is not cleared between rows
        // either, so the contacts heard by the hole have to match the same number.
        uint32_t entered;
    };
    // The runner's right edge is at 540, so the hole's left is 460 ahead in the first row, 100
    // ahead in the next two and 60 ahead in the last. The middle pair differs in the level flag
    // alone, which shows that the flag blocks the entry.
    const Case cases[] = {
        {"out of reach", 1000.0f, false, 0},
        {"within reach", 640.0f, false, 1},
        {"during the black-hole level", 640.0f, true, 1},
        {"within reach again", 600.0f, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneSpawnAIComp::SetEntityPosition(hole.get(), Vec(c.holeX, 320.0f));
        data.blackHoleLevel = c.blackHoleLevel;
        spawner->UpdateBlackHoleCollision(RunnerBody());
        EXPECT_EQ(data.blackHolesEntered, c.entered);
        EXPECT_EQ(heardByHole(), c.entered);
    }
    EXPECT_EQ(data.curBlackHole, 1);
    data.blackHoleLevel = false;
    data.BeginGame();
    EXPECT_EQ(data.blackHolesEntered, 0u);
}

} // namespace

} // namespace SceneSpawnCollisionTestCases
