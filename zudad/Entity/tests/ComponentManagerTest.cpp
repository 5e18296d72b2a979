/*
 * Exercises the per-family component managers together with the entity manager: which components
 * an update or event reaches, how a registration is replaced or given back, and how components
 * cast, clone and read settings. The spawner tests then drive spawning through repeated updates of
 * the AI manager. Entities are mostly built from recording components, which append a line to one
 * shared log for each hook, and the tests compare that log with the expected order. Adding or
 * removing an entity writes lines too, so a test clears the log just before the step it measures.
 * RemoveEntity only starts a removal; the entity manager's Update completes it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AIManager.h"
#include "AllocationCounter.h"
#include "EntityManager.h"
#include "EntityTestProbes.h"
#include "GUIComponent.h"
#include "NPXmlHelper.h"
#include "PhysComponent.h"
#include "SimpleSpawner.h"
#include "TransformComponent.h"
#include "TransformManager.h"
#include "VisualComponent.h"
#include "VisualManager.h"

namespace ComponentManagerTestCases {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using entitytest::Log;
using entitytest::LogWith;
using entitytest::MakeEntity;
using entitytest::ProbeA;
using entitytest::Recording;
using Zudad::Component;
using Zudad::Entity;
using Zudad::EntityManager;
using Zudad::Event;

namespace {

using RecVisual = Recording<Zudad::VisualComponent>;
using RecAI = Recording<Zudad::AIComponent>;

// An AI class of its own, for the per-class groups.
class Sparkle : public Recording<Zudad::AIComponent> {
public:
    // Recording components without a record of their own, such as RecAI, count as the class they
    // wrap. This record, returned by the override below, is what puts Sparkle in a separate class
    // group and gives its log lines their own name.
    static const Zudad::RTTI TYPE;
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
};
const Zudad::RTTI Sparkle::TYPE("Sparkle", &Zudad::AIComponent::TYPE);

class ComponentManagerTest : public ::testing::Test {
protected:
    // The managers have to exist before a test adds an entity, because an entity going live
    // registers its components with the manager of their family.
    void SetUp() override {
        Log().clear();
        EntityManager::Create();
        Zudad::VisualManager::Create();
        Zudad::AIManager::Create();
        Zudad::TransformManager::Create();
        em = EntityManager::self;
    }
    void TearDown() override {
        // The entity manager goes first, since it destroys the entities it still holds. The
        // component managers are then still there while those entities' components go away.
        EntityManager::DestroyInstance();
        Zudad::TransformManager::DestroyInstance();
        Zudad::AIManager::DestroyInstance();
        Zudad::VisualManager::DestroyInstance();
        // Destroying the held entities logs lines as well, so the log is emptied after that and
        // not before.
        Log().clear();
    }

    // Builds an entity with one component of each listed type and hands it to the entity manager,
    // which owns it from then on. A refusal is recorded as a failure but does not stop the test,
    // and the pointer is returned either way.
    template <class... Cs> Entity* AddLive(uint32_t id) {
        Entity* entity = MakeEntity<Cs...>(id);
        EXPECT_TRUE(em->AddEntity(entity));
        return entity;
    }

    EntityManager* em = nullptr;
};

TEST_F(ComponentManagerTest, UpdateVisitsLiveEntitiesInAscendingIdIncludingOnesAddedAhead) {
    for (uint32_t id : {3u, 1u, 6u, 4u, 2u}) {
        AddLive<RecVisual>(id);
    }
    Entity* kept = em->RemoveEntity(2, false); // state 2: not updated
    em->RemoveEntity(4, true);                 // state 3: not updated
    auto* first = static_cast<RecVisual*>(em->GetEntity(1)->GetComponent(Zudad::kFamilyVisual));
    // Runs inside the manager's pass, while entity 1 is being updated, so it changes the set of
    // components during the iteration. The test for entity 5 keeps a further update of entity 1
    // from adding the same ids again.
    first->onUpdate = [this](auto*, float) {
        if (em->GetEntity(5) == nullptr) {
            em->AddEntity(MakeEntity<RecVisual>(5)); // after the current one: same pass
            em->AddEntity(MakeEntity<RecVisual>(0)); // before it: next pass
        }
    };
    Log().clear();
    Zudad::VisualManager::self->Update(0.016f);
    // Entities 2 and 4 are left out by their state. Entity 5 is ahead of entity 1 and gets its
    // turn, while the place of entity 0 has already been passed.
    EXPECT_THAT(LogWith("update"), ElementsAre("1:VisualComponent update", "3:VisualComponent update",
                                               "5:VisualComponent update", "6:VisualComponent update"));

    // Released entities leave the manager.
    em->Update(0.0f);
    // Removed with false, entity 2 is handed back by the Update above and belongs to the test.
    // Before that call the manager still held it, so deleting it earlier would leave a dangling
    // pointer there.
    delete kept;
    EXPECT_EQ(Zudad::VisualManager::self->GetComponent(2), nullptr);
    EXPECT_EQ(Zudad::VisualManager::self->GetComponent(4), nullptr);
    // The five are 0, 1, 3, 5 and 6. Entity 0 is registered although it has not been updated yet.
    EXPECT_EQ(Zudad::VisualManager::self->GetComponents().size(), 5u);
}

// One event sent through the AI manager. Category 10 is passed on to whole entities, so their
// ProbeA hears it too; any other category, here 5, goes to the AI components alone. With
// stopAtFirst, the first receiver clears mContinue and delivery must end there.
struct DeliveryCase {
    const char* name;
    int32_t category;
    bool stopAtFirst;
    std::vector<std::string> expected;
};

class ManagerDelivery : public ComponentManagerTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(ManagerDelivery, ReachesTheRightComponentsOfHeldEntities) {
    const DeliveryCase& c = GetParam();
    AddLive<RecAI, ProbeA>(1);
    AddLive<RecAI, ProbeA>(2);
    AddLive<RecAI, ProbeA>(3);
    em->RemoveEntity(2, false); // removed and kept: still reached
    em->RemoveEntity(3, true);  // being destroyed: reached by nothing
    if (c.stopAtFirst) {
        // Entity 1 has the lowest id and its AI component was added before its ProbeA, so this
        // component is the first to hear either kind of event. Clearing the flag here leaves
        // exactly one line in the log.
        static_cast<RecAI*>(em->GetEntity(1)->GetComponent(Zudad::kFamilyAI))->onEvent =
            [](auto*, Event* event) { event->mContinue = false; };
    }
    Log().clear();
    Event event(c.category, 1);
    Zudad::AIManager::self->OnEvent(&event);
    EXPECT_THAT(Log(), ElementsAreArray(c.expected));
}

// Entity 3 is in none of the lists, as it is being destroyed. The entity event gives two lines for
// each of entities 1 and 2, four in all; category 5 gives one line each. The names become test
// name suffixes, so they must be unique and keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerDelivery,
    ::testing::Values(DeliveryCase{"EntityEventReachesEveryComponentOfTheEntity",
                                   10,
                                   false,
                                   {"1:AIComponent event 10/1", "1:ProbeA event 10/1",
                                    "2:AIComponent event 10/1", "2:ProbeA event 10/1"}},
                      DeliveryCase{"OtherCategoriesReachOnlyTheManagersComponents",
                                   5,
                                   false,
                                   {"1:AIComponent event 5/1", "2:AIComponent event 5/1"}},
                      DeliveryCase{"ClearedFlagStopsTheEntityEvent", 10, true, {"1:AIComponent event 10/1"}},
                      DeliveryCase{"ClearedFlagStopsTheManagerEvent", 5, true, {"1:AIComponent event 5/1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComponentManagerTest, GroupEventsReachExactlyOneClass) {
    AddLive<RecAI>(1);
    AddLive<Sparkle>(3);
    AddLive<Sparkle>(2);
    AddLive<Zudad::SimpleSpawner>(4);
    Zudad::AIManager* ai = Zudad::AIManager::self;
    // The three groups are AIComponent, Sparkle and SimpleSpawner; the two Sparkles share one.
    EXPECT_EQ(ai->GetGroupCount(), 3u);
    Log().clear();

    Event event(5, 7);
    ai->OnGroupEvent<Sparkle>(&event);
    // Entity 3 was added before entity 2, yet delivery within a group follows ascending id.
    EXPECT_THAT(Log(), ElementsAre("2:Sparkle event 5/7", "3:Sparkle event 5/7"));
    Log().clear();
    ai->OnGroupEvent<Zudad::AIComponent>(&event); // not its subclasses
    EXPECT_THAT(Log(), ElementsAre("1:AIComponent event 5/7"));

    em->RemoveEntity(2, true);
    em->RemoveEntity(3, true);
    em->Update(0.0f);
    EXPECT_EQ(ai->GetGroup<Sparkle>(), nullptr); // emptied groups go
    EXPECT_EQ(ai->GetGroupCount(), 2u);
    Log().clear();
    // Sending to a class whose group is gone is allowed and reaches nobody.
    ai->OnGroupEvent<Sparkle>(&event);
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(ComponentManagerTest, ALaterComponentUnderTheSameIdReplacesTheEarlierOne) {
    // Two entities with one id, outside the entity manager, registered by hand.
    Entity first(8, "first", nullptr);
    Entity second(8, "second", nullptr);
    // Adding a component to an entity passes ownership to that entity, so these go when the local
    // entities leave scope. The manager's AddComponent only registers, under the id of the owning
    // entity, which is why the component must be attached first and why both land under 8.
    auto* visualA = new Zudad::VisualComponent();
    auto* visualB = new Zudad::VisualComponent();
    first.AddComponent(visualA);
    second.AddComponent(visualB);
    Zudad::VisualManager* visuals = Zudad::VisualManager::self;
    visuals->AddComponent(visualA);
    visuals->AddComponent(visualB);
    EXPECT_EQ(visuals->GetComponent(8), visualB);
    visuals->RemoveComponent(visualA); // not the registered one: no effect
    EXPECT_EQ(visuals->GetComponent(8), visualB);
    visuals->RemoveComponent(visualB);
    EXPECT_EQ(visuals->GetComponent(8), nullptr);

    // The AI manager also drops the replaced one from its class group.
    auto* sparkle = new Sparkle();
    auto* plain = new RecAI();
    Entity third(9, "third", nullptr);
    Entity fourth(9, "fourth", nullptr);
    third.AddComponent(sparkle);
    fourth.AddComponent(plain);
    Zudad::AIManager::self->AddComponent(sparkle);
    Zudad::AIManager::self->AddComponent(plain);
    EXPECT_EQ(Zudad::AIManager::self->GetComponent(9), plain);
    // Registering plain under id 9 pushed sparkle out. That left its group without members, so the
    // group is gone as well.
    EXPECT_EQ(Zudad::AIManager::self->GetGroup<Sparkle>(), nullptr);
    Zudad::AIManager::self->RemoveComponent(plain);
    // Removing plain empties the AIComponent group, which was the last one.
    EXPECT_EQ(Zudad::AIManager::self->GetGroupCount(), 0u);
}

// Course objects leave and rejoin the transform manager all run long; a component forgotten
// after its entity went gives its map node back, as one removed while live does, so that the next
// registrations reuse the room made before the run.
TEST_F(ComponentManagerTest, ForgottenTransformsLeaveTheirRoomForTheNextRegistrations) {
    Zudad::TransformManager* transforms = Zudad::TransformManager::self;
    std::vector<std::unique_ptr<Entity>> entities;
    std::vector<Zudad::TransformComponent*> components;
    for (uint32_t id = 20; id < 24; ++id) {
        entities.push_back(std::make_unique<Entity>(id, "course object", nullptr));
        components.push_back(new Zudad::TransformComponent());
        entities.back()->AddComponent(components.back());
    }
    // Makes room for four registrations before the counter is read. The vectors are filled by now
    // too, so an allocation counted below can only come from registering or forgetting.
    transforms->ReserveRoom(components.size());
    const uint64_t before = testsupport::AllocationCount();
    // Twelve registrations run on room for four. The first pass could manage with the reserve
    // alone; the second and third stay free of allocations only if forgetting gives the nodes
    // back.
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t i = 0; i < components.size(); ++i) {
            transforms->AddComponent(components[i]);
        }
        for (size_t i = 0; i < components.size(); ++i) {
            // The id is passed along with the pointer, so that the call does not depend on the
            // entity still being there to supply it. The ids run from 20 to 23, in step with the
            // index.
            transforms->ForgetComponent(20 + static_cast<uint32_t>(i), components[i]);
        }
    }
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    EXPECT_EQ(transforms->GetComponent(20), nullptr);
}

// A class group made ahead counts for nothing until a member joins, and its first member then
// registers without allocating.
TEST_F(ComponentManagerTest, AGroupMadeAheadTakesItsFirstMemberWithoutAllocating) {
    Zudad::AIManager* ais = Zudad::AIManager::self;
    // Registering an AI component takes a place in the map by id and one in its class group, so
    // room is made for both before allocations are counted.
    ais->ReserveRoom(1);
    ais->ReserveGroup(&Sparkle::TYPE);
    EXPECT_EQ(ais->GetGroupCount(), 0u);
    EXPECT_EQ(ais->GetGroup<Sparkle>(), nullptr);
    Entity holder(31, "holder", nullptr);
    auto* sparkle = new Sparkle();
    holder.AddComponent(sparkle);
    const uint64_t before = testsupport::AllocationCount();
    ais->AddComponent(sparkle);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    // Has to be an ASSERT, because the next line dereferences the group.
    ASSERT_NE(ais->GetGroup<Sparkle>(), nullptr);
    EXPECT_EQ(ais->GetGroup<Sparkle>()->size(), 1u);
    ais->RemoveComponent(sparkle);
    EXPECT_EQ(ais->GetGroupCount(), 0u);
}

TEST_F(ComponentManagerTest, EntityEventsSwitchAIComponentsOnAndOff) {
    Entity* entity = AddLive<Zudad::AIComponent>(1);
    auto* ai = static_cast<Zudad::AIComponent*>(entity->GetComponent(Zudad::kFamilyAI));
    EXPECT_FALSE(ai->IsEnabled());
    // The state carries over from one row to the next: 3 turns the component on, 9 leaves it on
    // and 4 turns it off.
    for (auto [id, enabled] : std::vector<std::pair<int32_t, bool>>{{3, true}, {9, true}, {4, false}}) {
        Event event(10, id);
        entity->OnEvent(&event);
        EXPECT_EQ(ai->IsEnabled(), enabled) << "event 10/" << id;
    }
    // The component is off at this point, so if id 3 counted in category 5 as well, it would show
    // as enabled below.
    Event other(5, 3); // wrong category
    entity->OnEvent(&other);
    EXPECT_FALSE(ai->IsEnabled());
}

// A class to ask for, a maker of the component to ask, and whether the cast should succeed. The
// maker returns a new object that the test deletes; being a plain function pointer, it accepts
// only lambdas without captures.
struct CastCase {
    const Zudad::RTTI* type;
    Component* (*make)();
    bool matches;
};

class DynamicCast : public ::testing::TestWithParam<CastCase> {};

TEST_P(DynamicCast, FollowsTheParentChain) {
    const CastCase& c = GetParam();
    Component* component = c.make();
    EXPECT_EQ(Component::DynamicCast(c.type, component), c.matches ? component : nullptr);
    delete component;
}

// A SimpleSpawner matches its own class, AIComponent and Component, each one step further up the
// chain. The reverse fails: a plain AIComponent is no SimpleSpawner. A GUIComponent is not a
// VisualComponent either.
INSTANTIATE_TEST_SUITE_P(
    Cases, DynamicCast,
    ::testing::Values(
        CastCase{&Zudad::SimpleSpawner::TYPE, []() -> Component* { return new Zudad::SimpleSpawner(); },
                 true},
        CastCase{&Zudad::AIComponent::TYPE, []() -> Component* { return new Zudad::SimpleSpawner(); }, true},
        CastCase{&Component::TYPE, []() -> Component* { return new Zudad::SimpleSpawner(); }, true},
        CastCase{&Zudad::SimpleSpawner::TYPE, []() -> Component* { return new Zudad::AIComponent(); }, false},
        CastCase{&Zudad::VisualComponent::TYPE, []() -> Component* { return new Zudad::GUIComponent(); },
                 false},
        CastCase{&Zudad::PhysComponent::TYPE, []() -> Component* { return new Zudad::PhysComponent(); },
                 true}));

TEST(DynamicCastNull, NullInGivesNullOut) {
    EXPECT_EQ(Component::DynamicCast(&Component::TYPE, nullptr), nullptr);
}

// Built-in families and prototypes: every clone is a fresh default of the same class.
TEST(BuiltInComponents, CloneAndFamily) {
    struct Case {
        Component* prototype;
        int32_t family;
    };
    // Enabled before it is cloned, to show that Clone starts from defaults and does not copy the
    // state of the prototype.
    auto* enabledAI = new Zudad::AIComponent();
    enabledAI->SetEnabled(true);
    for (const Case& c :
         {Case{new Zudad::VisualComponent(), 1}, Case{new Zudad::PhysComponent(), 4},
          Case{new Zudad::GUIComponent(), 6}, Case{new Zudad::SimpleSpawner(), 3}, Case{enabledAI, 3}}) {
        Component* clone = c.prototype->Clone();
        EXPECT_EQ(clone->GetRTTI(), c.prototype->GetRTTI());
        EXPECT_EQ(clone->GetFamily(), c.family) << c.prototype->GetRTTI()->GetName();
        // Cast gives null for the visual, physical and GUI clones, so this check runs for the two
        // cases of family 3 only.
        if (auto* ai = Component::Cast<Zudad::AIComponent>(clone)) {
            EXPECT_FALSE(ai->IsEnabled());
        }
        delete clone;
        delete c.prototype;
    }
}

struct SpawnerSettingsCase {
    const char* xml;
    std::string templateName;
    float interval;
    bool enabled;
};

class SpawnerSettings : public ::testing::TestWithParam<SpawnerSettingsCase> {};

TEST_P(SpawnerSettings, ReadFromTheComponentElement) {
    const SpawnerSettingsCase& c = GetParam();
    auto doc = NPXmlHelper::ParseDocument(c.xml, strlen(c.xml));
    ASSERT_NE(doc, nullptr);
    Zudad::SimpleSpawner spawner;
    spawner.OnCreate(static_cast<TiXmlNode*>(doc->FirstChildElement()));
    EXPECT_EQ(spawner.GetTemplateName(), c.templateName);
    EXPECT_FLOAT_EQ(spawner.GetTimeInterval(), c.interval);
    EXPECT_EQ(spawner.IsEnabled(), c.enabled);
}

// Only the exact text Yes enables a spawner; yes in lower case leaves it off. The interval is
// taken from the number at the start of the text, after blanks, so " 2 seconds" gives 2 and "soon"
// gives 0. A missing element leaves the empty name, 0 and disabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnerSettings,
    ::testing::Values(
        SpawnerSettingsCase{"<Component><EntityTemplate>Coin</EntityTemplate><TimeInterval>1.5</TimeInterval>"
                            "<DefaultEnable>Yes</DefaultEnable></Component>",
                            "Coin", 1.5f, true},
        SpawnerSettingsCase{"<Component><DefaultEnable>yes</DefaultEnable></Component>", "", 0.0f, false},
        SpawnerSettingsCase{"<Component><TimeInterval>soon</TimeInterval></Component>", "", 0.0f, false},
        SpawnerSettingsCase{"<Component><TimeInterval> 2 seconds</TimeInterval></Component>", "", 2.0f,
                            false},
        SpawnerSettingsCase{"<Component/>", "", 0.0f, false}));

class SpawnerTest : public ComponentManagerTest {
protected:
    void SetUp() override {
        // Must run first: it creates the managers and sets em, which the lines below use.
        ComponentManagerTest::SetUp();
        // Templates name their components by class, and the entity manager builds them from the
        // prototype of that class. The templates of these tests therefore need these three to be
        // registered.
        em->AddComponentPrototype(new Zudad::SimpleSpawner());
        em->AddComponentPrototype(new Zudad::TransformComponent());
        em->AddComponentPrototype(new ProbeA());
        // The spawned template: a transform and a probe.
        auto doc = NPXmlHelper::ParseDocument(kCoin, strlen(kCoin));
        em->AddEntityTemplate(new Zudad::EntityTemplate(doc->FirstChildElement()));
    }

    // A live spawner entity; with a place, it also has a transform there.
    Zudad::SimpleSpawner* AddSpawner(uint32_t id, const char* settings,
                                     const Zudad::Transform* place = nullptr) {
        auto* spawner = new Zudad::SimpleSpawner();
        auto* entity = new Entity(id, "spawner", nullptr);
        if (place != nullptr) {
            auto* transform = new Zudad::TransformComponent();
            entity->AddComponent(transform);
            transform->SetTransform(*place);
        }
        entity->AddComponent(spawner);
        auto doc = NPXmlHelper::ParseDocument(settings, strlen(settings));
        // No template builds this entity, so the settings are handed over by hand, and before the
        // entity goes live.
        spawner->OnCreate(static_cast<TiXmlNode*>(doc->FirstChildElement()));
        em->AddEntity(entity);
        return spawner;
    }

    // Each Coin carries one ProbeA, which logs a single finalize line when its entity goes live,
    // while the spawners have no probe. The count is cumulative, as these tests do not clear the
    // log between updates.
    size_t Spawned() const { return LogWith("ProbeA finalize").size(); }

    static constexpr const char* kCoin =
        "<Template><TemplateName>Coin</TemplateName><Component><ClassName>TransformComponent</ClassName>"
        "</Component><Component><ClassName>ProbeA</ClassName></Component></Template>";
};

TEST_F(SpawnerTest, ZeroIntervalSpawnsOnEveryUpdateWhileEnabled) {
    // The high id leaves 1 free for the first spawned entity, which is looked up under that id
    // below. Without a TimeInterval element the interval is 0.
    AddSpawner(100, "<C><EntityTemplate>Coin</EntityTemplate><DefaultEnable>Yes</DefaultEnable></C>");
    Zudad::AIManager::self->Update(0.016f);
    Zudad::AIManager::self->Update(0.016f);
    EXPECT_EQ(Spawned(), 2u);
    Entity* spawned = em->GetEntity(1);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->GetName(), "DefEntity");

    // Event 10/4 reaches the spawner through its entity and switches it off, so the third update
    // leaves the count at 2.
    Event disable(10, 4);
    em->OnEvent(&disable);
    Zudad::AIManager::self->Update(0.016f);
    EXPECT_EQ(Spawned(), 2u);
}

TEST_F(SpawnerTest, IntervalRestartsAfterEachSpawnAndTheSpawnTakesTheSpawnersPlace) {
    Zudad::Transform at;
    at.position = {40.0f, -12.0f};
    at.rotation = 30.0f;
    Zudad::SimpleSpawner* spawner =
        AddSpawner(100,
                   "<C><EntityTemplate>Coin</EntityTemplate><TimeInterval>0.5</TimeInterval>"
                   "<DefaultEnable>Yes</DefaultEnable></C>",
                   &at);

    std::vector<size_t> counts;
    for (float dt : {0.3f, 0.3f, 0.1f, 2.0f}) {
        Zudad::AIManager::self->Update(dt);
        counts.push_back(Spawned());
    }
    // 0.6 s spawns; the remainder is not kept, so 0.1 s later nothing; 2.0 s spawns once only.
    EXPECT_THAT(counts, ElementsAre(0u, 1u, 1u, 2u));
    EXPECT_FLOAT_EQ(spawner->GetElapsed(), 0.0f);
    // The Coin template gives its transform no place, so finding the value of at there shows that
    // it came from the spawner.
    auto* spawnedPlace = em->GetEntity(1)->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform);
    ASSERT_NE(spawnedPlace, nullptr);
    EXPECT_EQ(spawnedPlace->GetLocalTransform(), at);
}

TEST_F(SpawnerTest, ASpawnedSpawnerStartsWithTheNextPass) {
    const char* kSelf =
        "<Template><TemplateName>Self</TemplateName><Component><ClassName>SimpleSpawner</ClassName>"
        "<EntityTemplate>Self</EntityTemplate><DefaultEnable>Yes</DefaultEnable></Component>"
        "</Template>";
    auto doc = NPXmlHelper::ParseDocument(kSelf, strlen(kSelf));
    em->AddEntityTemplate(new Zudad::EntityTemplate(doc->FirstChildElement()));
    ASSERT_NE(em->CreateEntity("Self", "first"), nullptr);
    std::vector<size_t> counts;
    // Every spawner adds one more per pass, so the count doubles from 1 to 2, 4 and 8. Spawned
    // entities get higher ids, which the running pass still reaches; if they spawned at once with
    // their interval of 0, the pass would not end.
    for (int pass = 0; pass < 3; ++pass) {
        Zudad::AIManager::self->Update(0.016f);
        counts.push_back(em->GetEntityCount());
    }
    EXPECT_THAT(counts, ElementsAre(2u, 4u, 8u));
}

TEST_F(SpawnerTest, UnknownTemplateStillRestartsTheInterval) {
    Zudad::SimpleSpawner* spawner =
        AddSpawner(100, "<C><EntityTemplate>Nothing</EntityTemplate><TimeInterval>0.1</TimeInterval>"
                        "<DefaultEnable>Yes</DefaultEnable></C>");
    // 0.2 s is past the interval of 0.1 s, so a spawn is due. It yields no entity, but the elapsed
    // time still goes back to 0, so the next attempt waits a full interval.
    Zudad::AIManager::self->Update(0.2f);
    EXPECT_EQ(Spawned(), 0u);
    EXPECT_FLOAT_EQ(spawner->GetElapsed(), 0.0f);
}

TEST_F(SpawnerTest, ASpawnerFromAJsonTemplateNeverSpawns) {
    Json::Value templ;
    templ["TemplateName"] = "Spawner";
    templ["Component"]["ClassName"] = "SimpleSpawner";
    templ["Component"]["EntityTemplate"] = "Coin";
    templ["Component"]["DefaultEnable"] = "Yes";
    em->AddEntityTemplate(new Zudad::EntityTemplate(templ));
    ASSERT_NE(em->CreateEntity("Spawner", "s"), nullptr);
    // Event 10/3 switches AI components on, so being disabled is not what keeps the count at 0.
    Event enable(10, 3);
    em->OnEvent(&enable);
    Zudad::AIManager::self->Update(1.0f);
    EXPECT_EQ(Spawned(), 0u);
}

} // namespace

} // namespace ComponentManagerTestCases
