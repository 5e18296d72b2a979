/*
 * Pins down the life of an entity in the entity manager: adding, removing with or without
 * destruction, events, reuse of ids, templates and generated ids. The entities carry probes that
 * log each hook, and the tests compare the shared log with the expected order. RemoveEntity marks
 * the entity and tells its components; the next Update releases it, destroys it or hands it back,
 * and lets an entity waiting for the same id go live. Tests therefore call Update before they
 * expect an entity to be gone, and delete those that were refused or handed back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <json/json.h>

#include "EntityManager.h"
#include "EntityTestProbes.h"
#include "TestSupport.h"

namespace EntityManagerTestCases {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using entitytest::Log;
using entitytest::LogWith;
using entitytest::MakeEntity;
using entitytest::ProbeA;
using entitytest::ProbeB;
using entitytest::ProbeC;
using Zudad::Entity;
using Zudad::EntityManager;
using Zudad::Event;

namespace {

class EntityManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        EntityManager::Create();
        em = EntityManager::self;
    }
    void TearDown() override {
        // One test destroys the instance itself, so this call must also cope with there being none
        // left.
        EntityManager::DestroyInstance();
        Log().clear();
    }

    // A live entity with a ProbeA and a ProbeB.
    Entity* AddLive(uint32_t id) {
        Entity* entity = MakeEntity<ProbeA, ProbeB>(id);
        EXPECT_TRUE(em->AddEntity(entity));
        return entity;
    }

    // Looks up family 8, which ProbeC shares, so the cast is valid only for entities built with a
    // ProbeA.
    static ProbeA* A(Entity* entity) { return static_cast<ProbeA*>(entity->GetComponent(8)); }

    // Category 10 is the one the manager passes on to entities. The default id only serves to be
    // recognised in the log, as 10/50.
    void Broadcast(int32_t id = 50) {
        Event event(10, id);
        em->OnEvent(&event);
    }

    EntityManager* em = nullptr;
};

TEST_F(EntityManagerTest, EntityHooksRunInInsertionOrderThroughTheWholeLifeCycle) {
    Entity* entity = MakeEntity<ProbeB, ProbeA>(4);
    ASSERT_TRUE(em->AddEntity(entity));
    EXPECT_EQ(entity->GetState(), Zudad::kEntityLive);
    em->RemoveEntity(entity, true);
    em->Update(0.0f);
    // Each hook runs for both components before the next hook starts, with ProbeB first because it
    // was added first. The last two lines show no id, since the probes are already detached from
    // the entity when they are destroyed.
    EXPECT_THAT(Log(), ElementsAre("4:ProbeB finalize", "4:ProbeA finalize",             //
                                   "4:ProbeB remove destroy", "4:ProbeA remove destroy", //
                                   "4:ProbeB release", "4:ProbeA release",               //
                                   "4:ProbeB detached", "4:ProbeA detached",             //
                                   "-:ProbeB destroy", "-:ProbeA destroy"));
    EXPECT_EQ(em->GetEntity(4), nullptr);
}

TEST_F(EntityManagerTest, SecondComponentOfAFamilyIsRefused) {
    testsupport::LogCapture capture;
    Entity entity(1, "E", nullptr);
    // The entity owns a component it accepts, so first comes from the heap. The refused one stays
    // with the caller and can live on the stack.
    auto* first = new ProbeA();
    ProbeC second; // family 8 too
    EXPECT_TRUE(entity.AddComponent(first));
    EXPECT_FALSE(entity.AddComponent(&second));
    EXPECT_EQ(entity.GetComponent(8), first);
    EXPECT_EQ(second.GetEntity(), nullptr);
    EXPECT_THAT(entity.GetFamilyOrder(), ElementsAre(8));
    EXPECT_TRUE(capture.Contains("You should not add 2 components with same family."));
}

TEST_F(EntityManagerTest, RemovalDuringABroadcastStopsDeliveryAndFreesAtFrameEnd) {
    AddLive(1);
    AddLive(2);
    AddLive(3);
    A(em->GetEntity(1))->onEvent = [this](auto*, Event*) { em->RemoveEntity(2, true); };
    Log().clear();

    Broadcast();
    // Entity 1 removes entity 2 before its turn has come, so 2 hears nothing, while the broadcast
    // carries on to 3.
    EXPECT_THAT(LogWith("event"), ElementsAre("1:ProbeA event 10/50", "1:ProbeB event 10/50", //
                                              "3:ProbeA event 10/50", "3:ProbeB event 10/50"));
    ASSERT_NE(em->GetEntity(2), nullptr); // still held until the clean-up
    EXPECT_EQ(em->GetEntity(2)->GetState(), Zudad::kEntityDestroying);
    EXPECT_THAT(LogWith("destroy"), ElementsAre("2:ProbeA remove destroy", "2:ProbeB remove destroy"));

    em->Update(0.0f);
    EXPECT_EQ(em->GetEntity(2), nullptr);
    EXPECT_EQ(em->GetEntityCount(), 2u);
    EXPECT_THAT(LogWith("-:"), ElementsAre("-:ProbeA destroy", "-:ProbeB destroy"));
}

TEST_F(EntityManagerTest, EntityAddedDuringABroadcastWithAHigherIdGetsTheRestOfIt) {
    AddLive(2);
    AddLive(4);
    // Both entities are added while 2 is handling the event. Id 5 still lies ahead of the
    // broadcast and id 1 behind it, so only 5 hears this one.
    A(em->GetEntity(2))->onEvent = [this](auto*, Event*) {
        if (em->GetEntity(5) == nullptr) {
            em->AddEntity(MakeEntity<ProbeA>(5));
            em->AddEntity(MakeEntity<ProbeA>(1));
        }
    };
    Log().clear();
    Broadcast();
    EXPECT_THAT(LogWith("ProbeA event"),
                ElementsAre("2:ProbeA event 10/50", "4:ProbeA event 10/50", "5:ProbeA event 10/50"));
}

TEST_F(EntityManagerTest, ClearedContinueFlagStopsLaterComponentsAndEntities) {
    AddLive(1);
    AddLive(2);
    A(em->GetEntity(1))->onEvent = [](auto*, Event* event) { event->mContinue = false; };
    Log().clear();
    Broadcast();
    // The flag already stops the ProbeB of the same entity, not just entity 2.
    EXPECT_THAT(LogWith("event"), ElementsAre("1:ProbeA event 10/50"));

    // Other categories are not for entities.
    Log().clear();
    Event other(5, 1);
    em->OnEvent(&other);
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(EntityManagerTest, RemoveKeepThenAddAgainInTheSameFrameCancelsTheRemoval) {
    Entity* entity = AddLive(3);
    Log().clear();
    // With false the pointer is returned at once, but the manager holds the entity until the next
    // Update, so it must not be deleted yet.
    EXPECT_EQ(em->RemoveEntity(entity, false), entity);
    EXPECT_EQ(entity->GetState(), Zudad::kEntityRemoved);
    Broadcast(); // state 2 still hears events
    EXPECT_EQ(em->GetPendingRemovalCount(), 1);

    // Adding the same entity again takes it straight back to live. It was not released, so it is
    // not finalised a second time, and the Update below finds nothing to do for it.
    EXPECT_TRUE(em->AddEntity(entity));
    EXPECT_EQ(em->GetPendingRemovalCount(), 0);
    EXPECT_EQ(entity->GetState(), Zudad::kEntityLive);
    em->Update(0.0f);
    EXPECT_EQ(em->GetEntity(3), entity);
    EXPECT_THAT(Log(), ElementsAre("3:ProbeA remove keep", "3:ProbeB remove keep", //
                                   "3:ProbeA event 10/50", "3:ProbeB event 10/50"));
}

TEST_F(EntityManagerTest, RemoveKeepHandsTheEntityBackAtFrameEndAndItCanBeLoadedAgain) {
    Entity* entity = AddLive(3);
    em->RemoveEntity(entity, false);
    em->Update(0.0f);
    EXPECT_EQ(em->GetEntity(3), nullptr);
    EXPECT_EQ(entity->GetState(), Zudad::kEntityUnloaded);
    EXPECT_THAT(LogWith("release"), ElementsAre("3:ProbeA release", "3:ProbeB release"));

    Log().clear();
    // This removal was completed, unlike one cancelled within the frame, so the components are
    // finalised anew. The manager owns the entity again afterwards.
    ASSERT_TRUE(em->AddEntity(entity));
    EXPECT_THAT(Log(), ElementsAre("3:ProbeA finalize", "3:ProbeB finalize"));
    EXPECT_EQ(entity->GetState(), Zudad::kEntityLive);
}

TEST_F(EntityManagerTest, AnIdWhoseHolderIsBeingDestroyedIsTakenOverAtFrameEnd) {
    Entity* old = AddLive(7);
    em->RemoveEntity(old, true);
    Entity* next = MakeEntity<ProbeA>(7, "next");
    Entity* third = MakeEntity<ProbeA>(7, "third");
    // True here means accepted, not live: the manager keeps the entity aside until the id is free.
    EXPECT_TRUE(em->AddEntity(next));   // waits
    EXPECT_FALSE(em->AddEntity(third)); // one waiting entity per id
    EXPECT_EQ(em->GetEntity(7), old);
    EXPECT_EQ(em->GetWaitingCount(), 1u);
    EXPECT_EQ(next->GetState(), Zudad::kEntityUnloaded);

    Log().clear();
    em->Update(0.0f);
    EXPECT_EQ(em->GetEntity(7), next);
    EXPECT_EQ(next->GetState(), Zudad::kEntityLive);
    // The old holder is released and destroyed completely before the new one is finalised, so the
    // two are not live under id 7 together.
    EXPECT_THAT(Log(),
                ElementsAre("7:ProbeA release", "7:ProbeB release", "7:ProbeA detached", "7:ProbeB detached",
                            "-:ProbeA destroy", "-:ProbeB destroy", "7:ProbeA finalize"));
    delete third; // refused: still the caller's
}

class WaitingRemoval : public EntityManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WaitingRemoval, AWaitingEntityRemovedBeforeItsIdIsFreeNeverGoesLive) {
    const bool destroy = GetParam();
    // Leaves id 7 with a holder that is being destroyed, which is what makes the next entity wait.
    em->RemoveEntity(AddLive(7), true);
    // A ProbeC, because the old holder carries ProbeA and ProbeB; filtering the log by ProbeC then
    // shows this entity's lines alone.
    Entity* next = MakeEntity<ProbeC>(7, "next");
    ASSERT_TRUE(em->AddEntity(next));
    // When the entity is to be destroyed the result is null, so the caller is left with no pointer
    // to use; otherwise it gets its entity back.
    EXPECT_EQ(em->RemoveEntity(next, destroy), destroy ? nullptr : next);
    Log().clear();
    em->Update(0.0f);
    EXPECT_EQ(em->GetEntity(7), nullptr);
    EXPECT_EQ(em->GetWaitingCount(), 0u);
    // Never finalised, so never released: destroyed outright, or handed back untouched.
    const std::vector<std::string> expected =
        destroy ? std::vector<std::string>{"7:ProbeC detached", "-:ProbeC destroy"}
                : std::vector<std::string>{};
    EXPECT_EQ(LogWith("ProbeC"), expected);
    if (!destroy) {
        EXPECT_EQ(next->GetState(), Zudad::kEntityUnloaded); // handed back
        delete next;
    }
}

INSTANTIATE_TEST_SUITE_P(DestroyOrKeep, WaitingRemoval, ::testing::Bool());

TEST_F(EntityManagerTest, AnIdHeldByALiveEntityIsRefused) {
    testsupport::LogCapture capture;
    Entity* holder = AddLive(7);
    Entity* other = MakeEntity<ProbeA>(7);
    // A holder that is live offers no place to wait, unlike one being destroyed, so the refusal is
    // final and the entity stays with the caller.
    EXPECT_FALSE(em->AddEntity(other));
    EXPECT_TRUE(capture.Contains("EntityManager : Can add entity with same ID."));
    EXPECT_EQ(em->GetEntity(7), holder);
    delete other;
}

TEST_F(EntityManagerTest, ResetKeepsConstantEntitiesOnly) {
    Json::Value constant;
    constant["TemplateName"] = "Keep";
    constant["TemplateType"] = "Constant";
    Json::Value normal;
    normal["TemplateName"] = "Drop";
    normal["TemplateType"] = "Normal";
    em->AddEntityTemplate(new Zudad::EntityTemplate(constant));
    em->AddEntityTemplate(new Zudad::EntityTemplate(normal));

    Entity* kept = em->CreateEntity(1, "Keep", "k");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(em->CreateEntity(2, "Drop", "d"), nullptr);
    em->AddEntity(MakeEntity<ProbeA>(3)); // no template: not constant
    Entity* removed = AddLive(4);
    em->RemoveEntity(removed, false); // already leaving with "keep": stays so

    em->Reset();
    em->Update(0.0f);
    // Of ids 1 to 4 only 1 was made from a Constant template. An entity without a template counts
    // as not constant.
    EXPECT_EQ(em->GetEntityCount(), 1u);
    EXPECT_EQ(em->GetEntity(1), kept);
    EXPECT_EQ(removed->GetState(), Zudad::kEntityUnloaded);
    // Reset did not turn the earlier removal into a destruction, so this entity came back to the
    // test.
    delete removed;

    // This call, unlike Reset, spares no constant entities.
    em->RemoveAllEntity(true);
    em->Update(0.0f);
    EXPECT_EQ(em->GetEntityCount(), 0u);
}

TEST_F(EntityManagerTest, GeneratedIdsSkipHeldIdsAndUnknownTemplatesStillConsumeOne) {
    em->AddEntity(MakeEntity<ProbeA>(2));
    em->AddEntity(MakeEntity<ProbeA>(3));
    // With 2 and 3 held, the generator gives 1 and then 4. The failed CreateEntity uses up 5, so
    // the last call gives 6.
    EXPECT_EQ(em->GenerateEntityID(), 1u);
    EXPECT_EQ(em->GenerateEntityID(), 4u);
    EXPECT_EQ(em->CreateEntity("NoSuchTemplate", "x"), nullptr);
    EXPECT_EQ(em->GenerateEntityID(), 6u);
}

TEST_F(EntityManagerTest, DestroyExternEntityOfTheHolderSkipsTheHooksUntilFrameEnd) {
    Entity* entity = AddLive(5);
    Log().clear();
    em->DestroyExternEntity(entity);
    EXPECT_EQ(entity->GetState(), Zudad::kEntityDestroying);
    // RemoveEntity would have logged a "remove destroy" line for each component by now; here only
    // the state has changed.
    EXPECT_THAT(Log(), IsEmpty()); // its components are not told now
    em->Update(0.0f);
    EXPECT_EQ(em->GetEntity(5), nullptr);
    EXPECT_THAT(LogWith("destroy"), ElementsAre("-:ProbeA destroy", "-:ProbeB destroy"));
}

TEST_F(EntityManagerTest, DestroyExternEntityOfAnotherEntityLeavesTheHolderAlone) {
    Entity* holder = AddLive(5);
    // Has the id of the holder but is a different object. The manager must compare the entity
    // itself, as going by id would destroy the wrong one.
    Entity* stranger = MakeEntity<ProbeC>(5);
    Log().clear();
    em->DestroyExternEntity(stranger); // deleted at once
    EXPECT_THAT(Log(), ElementsAre("5:ProbeC detached", "-:ProbeC destroy"));
    em->Update(0.0f);
    EXPECT_EQ(em->GetEntity(5), holder);
    EXPECT_EQ(holder->GetState(), Zudad::kEntityLive);
}

TEST_F(EntityManagerTest, CreateEntityThatCannotBeAddedIsNotLeaked) {
    Json::Value templ;
    templ["TemplateName"] = "T";
    em->AddEntityTemplate(new Zudad::EntityTemplate(templ));
    AddLive(9);
    // Id 9 is taken by a live entity, so the new one is refused. The caller gets null and could
    // not delete it, which leaves that to the manager.
    EXPECT_EQ(em->CreateEntity(9, "T", "dup"), nullptr);
    // With false as the last argument the entity is not added, so the taken id does not matter and
    // the caller owns the result.
    Entity* loose = em->CreateEntity(9, "T", "loose", false);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetTemplateName(), "T");
    EXPECT_EQ(loose->GetState(), Zudad::kEntityUnloaded);
    delete loose;
}

TEST_F(EntityManagerTest, TheManagerDestroysEveryEntityItStillHolds) {
    AddLive(1);
    Entity* waiting = MakeEntity<ProbeA>(1);
    // Entity 1 has to be on its way out before the next line; while it is live, the second entity
    // with id 1 would be refused instead of waiting.
    em->RemoveEntity(1, true);
    em->AddEntity(waiting);
    AddLive(2);
    Log().clear();
    EntityManager::DestroyInstance();
    // The waiting entity goes first, then the held ones by ascending id. Entity 1 is among them,
    // since no Update came to finish its removal.
    EXPECT_THAT(LogWith("-:"), ElementsAre("-:ProbeA destroy",                       // the waiting one
                                           "-:ProbeA destroy", "-:ProbeB destroy",   // 1
                                           "-:ProbeA destroy", "-:ProbeB destroy")); // 2
}

} // namespace

} // namespace EntityManagerTestCases
