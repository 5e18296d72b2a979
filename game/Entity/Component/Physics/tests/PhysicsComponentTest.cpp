/*
 * Checks PhysicsComponent together with PhysicsManager, the game transform and the sprite file
 * managers. PhysicsTest supplies the manager and builds loaded entities with a transform and a
 * body, for the tests of world rectangles, registration and collidability. PhysicsSpriteTest adds
 * a file sandbox, sprite and action files and a global scale of 2, for the tests that read a body
 * from a sprite. The manager has to exist before an entity is loaded, because a component
 * finalised without one stays unregistered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "AIComponent.h"
#include "Entity.h"
#include "GameConfig.h"
#include "GameObjAIComponent.h"
#include "GameTransComponent.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NP2DSImageFileMgr.h"
#include "PhysicsComponent.h"
#include "PhysicsManager.h"
#include "TestSupport.h"

namespace PhysicsComponentTestCases {

using HalvornGame::GameConfig;
using HalvornGame::GameObjAIComponent;
using HalvornGame::GameTransComponent;
using HalvornGame::PhysicsComponent;
using HalvornGame::PhysicsManager;
using Rect = Zudad::ORect<float>;

namespace {

// A physics rectangle class of its own physics id, as the run's object classes are.
class KeyedPhysics : public PhysicsComponent {
public:
    // The id is fixed at construction, so one class can stand for several kinds of object in the
    // registry test.
    explicit KeyedPhysics(int id) : mID(id) {}
    int GetPhyID() override { return mID; }
    // Passes the id on, since it decides which list the clone would join.
    Zudad::Component* Clone() const override { return new KeyedPhysics(mID); }

private:
    int mID;
};

// Starts at false, the opposite of the answer given without a game AI, so a false result can only
// have come from this component.
class SwitchableAI : public GameObjAIComponent {
public:
    bool IsCollidable() override { return collidable; }
    bool collidable = false;
};

// Compares edge by edge within gtest's float tolerance, so a failure shows which edge is off.
void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_FLOAT_EQ(got.left, want.left);
    EXPECT_FLOAT_EQ(got.top, want.top);
    EXPECT_FLOAT_EQ(got.right, want.right);
    EXPECT_FLOAT_EQ(got.bottom, want.bottom);
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { PhysicsManager::Create(); }
    // The entities are locals of the test bodies, so they are gone before the manager is
    // destroyed.
    void TearDown() override { PhysicsManager::DestroyInstance(); }

    // An entity with a transform at (x, y) and a body; live once Load runs.
    std::unique_ptr<Zudad::Entity> Body(uint32_t id, PhysicsComponent* physics, float x = 0, float y = 0) {
        auto entity = std::make_unique<Zudad::Entity>(id, "body", nullptr);
        auto* transform = new GameTransComponent();
        entity->AddComponent(transform);
        // The entity owns the component from here on: deleting the entity deletes it too. Tests
        // keep the plain pointer only to call it or to compare it.
        entity->AddComponent(physics);
        entity->Load();
        transform->SetPosition({x, y});
        return entity;
    }
    static GameTransComponent* Transform(Zudad::Entity& e) {
        return e.GetComponent<GameTransComponent>(Zudad::kFamilyTransform);
    }
};

TEST_F(PhysicsTest, WorldRectangleIsTheBodyAtTheCurrentPositionAndSweptCoversTheLastOne) {
    auto* physics = new PhysicsComponent();
    auto entity = Body(1, physics);
    // The body may be set after loading, because registration stores the component and not its
    // rectangle.
    physics->InitBodyCollision(Rect{-5, -10, 5, 10});
    Transform(*entity)->OnUpdate(0.016f); // the last position is now (0, 0)
    Transform(*entity)->SetPosition({100, 20});

    // 100 - 5 = 95 and 100 + 5 = 105 on x; 20 - 10 = 10 and 20 + 10 = 30 on y.
    ExpectRect(physics->GetPhyCollision(false), {95, 10, 105, 30});
    // Left and top come from the body at (0, 0), right and bottom from the body at (100, 20).
    ExpectRect(physics->GetPhyCollision(true), {-5, -10, 105, 30});

    // Moving up and left: the swept rectangle grows the other way.
    Transform(*entity)->OnUpdate(0.016f);
    // The update before this made (100, 20) the last position, so only the latest move counts and
    // the origin no longer does.
    Transform(*entity)->SetPosition({40, -30});
    // Left 40 - 5 and top -30 - 10 come from the current position, right 100 + 5 and bottom 20 +
    // 10 from the last one.
    ExpectRect(physics->GetPhyCollision(true), {35, -40, 105, 30});

    // Standing still, swept and not swept agree.
    Transform(*entity)->OnUpdate(0.016f);
    ExpectRect(physics->GetPhyCollision(true), physics->GetPhyCollision(false));
}

TEST_F(PhysicsTest, AZeroBodyIsTheSinglePointAtThePosition) {
    auto* physics = new PhysicsComponent();
    auto entity = Body(1, physics, 7, 9);
    // No body was set, so all four offsets are 0 and the edges fall on the position itself.
    ExpectRect(physics->GetPhyCollision(false), {7, 9, 7, 9});
}

TEST_F(PhysicsTest, WithoutAGameTransformTheBodyStaysAtTheOriginWithOneLogLine) {
    testsupport::LogCapture log;
    auto entity = std::make_unique<Zudad::Entity>(3, "loose", nullptr);
    entity->AddComponent(new Zudad::TransformComponent()); // not the game's: refused as none
    auto* physics = new PhysicsComponent();
    entity->AddComponent(physics);
    entity->Load();
    physics->InitBodyCollision(Rect{1, 2, 3, 4});

    // Current and last position both fall back to the origin, so even the swept rectangle equals
    // the body.
    ExpectRect(physics->GetPhyCollision(true), {1, 2, 3, 4});
    EXPECT_EQ(physics->GetLastPosition(), Zudad::Vec2D<float>(0, 0));
    size_t lines = 0;
    for (const std::string& line : log.Lines()) {
        lines += line.find("no GameTransComponent") != std::string::npos ? 1 : 0;
    }
    // The transform was looked up three times above, twice by the swept rectangle and once by
    // GetLastPosition, but mReportedNoTransform lets a single line through.
    EXPECT_EQ(lines, 1u);
}

TEST_F(PhysicsTest, RegistryKeepsEntityIdsAndPerIdListsInRegistrationOrder) {
    auto* a = new KeyedPhysics(5);
    auto* b = new KeyedPhysics(5);
    // Created between components of id 5, so that the lists show both the separation by id and the
    // order within one id.
    auto* c = new KeyedPhysics(9);
    auto* d = new KeyedPhysics(5);
    auto ea = Body(10, a);
    auto eb = Body(11, b);
    auto ec = Body(12, c);
    auto ed = Body(13, d);
    PhysicsManager& manager = *PhysicsManager::self;
    EXPECT_EQ(manager.GetComponent(11), b);
    EXPECT_EQ(manager.GetPhyComponents(5), (std::vector<PhysicsComponent*>{a, b, d}));
    EXPECT_EQ(manager.GetPhyComponents(9), (std::vector<PhysicsComponent*>{c}));
    // Asking for an id under which nothing is registered gives an empty list.
    EXPECT_TRUE(manager.GetPhyComponents(3).empty());

    // Removing one of several with the same id keeps the others, in order.
    eb->Release();
    EXPECT_EQ(manager.GetPhyComponents(5), (std::vector<PhysicsComponent*>{a, d}));
    EXPECT_EQ(manager.GetComponent(11), nullptr);
    // The lookup by entity id still finds the others after one entity has left.
    EXPECT_EQ(manager.GetComponent(10), a);
    ec->Release();
    EXPECT_TRUE(manager.GetPhyComponents(9).empty());

    // An entity deleted without being released takes its registration with it.
    ed.reset();
    // When the base destructor runs, KeyedPhysics::GetPhyID can no longer be reached. Leaving list
    // 5 therefore depends on the id saved in OnFinalize.
    EXPECT_EQ(manager.GetPhyComponents(5), (std::vector<PhysicsComponent*>{a}));
    EXPECT_EQ(manager.GetComponent(13), nullptr);
}

TEST_F(PhysicsTest, CollidableFollowsTheGameAIComponentOnly) {
    auto* plain = new PhysicsComponent();
    auto none = Body(1, plain);
    EXPECT_TRUE(plain->IsCollidable());

    auto frameworkAI = std::make_unique<Zudad::Entity>(2, "ai", nullptr);
    auto* other = new PhysicsComponent();
    // The framework's own AI component is not a GameObjAIComponent, so it must not affect the
    // answer. This entity and the next are not loaded: IsCollidable needs only the link to the
    // entity, not a registration.
    frameworkAI->AddComponent(new Zudad::AIComponent());
    frameworkAI->AddComponent(other);
    EXPECT_TRUE(other->IsCollidable());

    auto gameAI = std::make_unique<Zudad::Entity>(3, "ai", nullptr);
    auto* ai = new SwitchableAI();
    auto* decided = new PhysicsComponent();
    gameAI->AddComponent(ai);
    gameAI->AddComponent(decided);
    EXPECT_FALSE(decided->IsCollidable());
    // The AI is asked again at each call, so its change of mind shows at once, with nothing to
    // refresh on the physics side.
    ai->collidable = true;
    EXPECT_TRUE(decided->IsCollidable());
}

// Bodies read from sprite files written by the test: frame 0 of frame file Guid 40 has the
// collision rectangle (10, 20, 30, 40), frame 1 has none; actor 0 carries frame 0 on its "Body"
// layer (behind a first layer with frame 1), actor 1 has no "Body" layer.
class PhysicsSpriteTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        // The second collider is there to be passed over: if it were read in place of the first,
        // the body would be (0, 0, 2, 2) after scaling.
        mSandbox->Bundle().Write(
            "Sprite/Body.npSprite",
            R"(<FrameList><Frame ID="0"><ColliderList><Collider LT="10" TP="20" RT="30" BM="40"/>)"
            R"(<Collider LT="0" TP="0" RT="1" BM="1"/></ColliderList></Frame>)"
            R"(<Frame ID="1"/></FrameList>)");
        // The id 40 given here is the one that Resfile names in the action file below.
        mFrameFile = NP2DSFrameFileMgr::sInstance->AddFile(40, "Sprite/", "Body.npSprite");
        // The Body layer's second key shows frame 1, which has no rectangle, so taking a key other
        // than the first would give a zero body. The Skin layer in front does the same for code
        // that takes the first layer without checking its name.
        mSandbox->Bundle().Write(
            "Action/Body.npAction",
            R"(<ActorList><Actor ID="0" Name="Run"><LayerList>)"
            R"(<Layer Name="Skin"><FrameRef Resfile="40" Frameid="1"><Time>0</Time></FrameRef></Layer>)"
            R"(<Layer Name="Body"><FrameRef Resfile="40" Frameid="0"><Time>0</Time></FrameRef>)"
            R"(<FrameRef Resfile="40" Frameid="1"><Time>4</Time></FrameRef></Layer></LayerList></Actor>)"
            R"(<Actor ID="1" Name="Bare"><LayerList><Layer Name="Skin"><FrameRef Resfile="40" Frameid="0">)"
            R"(<Time>0</Time></FrameRef></Layer></LayerList></Actor></ActorList>)");
        mActorFile = NP2DSActorFileMgr::sInstance->AddFile(600, "Action/", "Body.npAction");
        GameConfig::Create();
        // Twice the base screen: a global scale factor of 2.
        GameConfig::self->InitAdaptation(2 * GameConfig::self->GetBaseWidth(),
                                         2 * GameConfig::self->GetBaseHeight());
        // The expected rectangles below are written for a factor of 2, so a different factor has
        // to fail here and not in each comparison.
        ASSERT_FLOAT_EQ(GameConfig::self->GetVisualScale(), 2.0f);
    }
    // Undoes SetUp in reverse: the actor, frame and image managers shut down before the sandbox
    // goes, and the base fixture comes last.
    void TearDown() override {
        GameConfig::DestroyInstance();
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        mSandbox.reset();
        PhysicsTest::TearDown();
    }

    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    uint32_t mActorFile = 0;
    uint32_t mFrameFile = 0;
};

TEST_F(PhysicsSpriteTest, BodyIsTheFirstRectangleOfTheBodyLayerTimesTheGlobalScale) {
    // The component has no entity: setting and reading the local body needs neither a transform
    // nor the manager.
    PhysicsComponent physics;
    NP2DSActorRef actor(mActorFile, 0, nullptr);
    ASSERT_NE(actor.GetActor(), nullptr);
    physics.InitBodyCollision(&actor);
    // The first collider (10, 20, 30, 40) times 2.
    ExpectRect(physics.GetBodyCollision(), {20, 40, 60, 80});

    NP2DSFrameRef frame;
    frame.SetFrame(mFrameFile, 0);
    // Overwrites the result of the actor, so that the next check cannot pass on a value left over
    // from it.
    physics.InitBodyCollision(Rect{1, 1, 1, 1});
    physics.InitBodyCollision(&frame);
    ExpectRect(physics.GetBodyCollision(), {20, 40, 60, 80});

    // A rectangle given as it is is not scaled.
    physics.InitBodyCollision(Rect{10, 20, 30, 40});
    // The same numbers as in the sprite file; had they been scaled, the result would be (20, 40,
    // 60, 80) again.
    ExpectRect(physics.GetBodyCollision(), {10, 20, 30, 40});
}

TEST_F(PhysicsSpriteTest, MissingSourcesLeaveAZeroBody) {
    PhysicsComponent physics;
    NP2DSActorRef bare(mActorFile, 1, nullptr);
    // The action file holds actors 0 and 1 only, so id 77 finds none.
    NP2DSActorRef missing(mActorFile, 77, nullptr);
    NP2DSFrameRef noColliders;
    noColliders.SetFrame(mFrameFile, 1);
    NP2DSFrameRef noFrame;
    // Each case runs one InitBodyCollision call that has no rectangle to find. The cast in the
    // null case is needed to choose between the two pointer overloads, which a bare nullptr would
    // leave ambiguous.
    const struct {
        const char* what;
        std::function<void()> init;
    } cases[] = {
        {"actor without a Body layer", [&] { physics.InitBodyCollision(&bare); }},
        {"actor ref without an actor", [&] { physics.InitBodyCollision(&missing); }},
        {"null actor ref", [&] { physics.InitBodyCollision(static_cast<NP2DSActorRef*>(nullptr)); }},
        {"frame without rectangles", [&] { physics.InitBodyCollision(&noColliders); }},
        {"frame ref without a frame", [&] { physics.InitBodyCollision(&noFrame); }},
    };
    for (const auto& c : cases) {
        // A body other than zero is set before each case, so that a zero result proves the call
        // overwrote it and did not just return early.
        physics.InitBodyCollision(Rect{1, 2, 3, 4});
        c.init();
        // Rect() is the zero rectangle; the streamed text names the failing case.
        EXPECT_EQ(physics.GetBodyCollision(), Rect()) << c.what;
    }
}

} // namespace

} // namespace PhysicsComponentTestCases
