// The run's pet: its run-in from the left, the crawling pet's jumps and support, the flying pet's
// bob, the world's shifts and the skill that a bonus level tries once per pet.

#include "PetAIComp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "../../tests/SceneObjectFixture.h"
#include "ConfigCenter.h"
#include "CrawlPetAIComp.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "FlyPetAIComp.h"
#include "GUIComponent.h"
#include "PetModel.h"
#include "PlayerManager.h"
#include "SceneObjectParts.h"

namespace PetAICompTestCases {

using HalvornGame::CrawlPetAIComp;
using HalvornGame::FlyPetAIComp;
using HalvornGame::PetAIComp;
using HalvornGame::PetSkillReq;
using HalvornGame::SceneObjectParts;

namespace {

// Hears the skill's power-up as the runner and the run display do.
struct HeardSkill {
    int32_t type = 0;
    float seconds = 0.0f;
    // An own copy of the text, so it can be compared after the request is gone.
    std::string hint;
};

// Stands on an entity in the EntityManager and writes what it hears into the fixture's list, where
// the tests read it.
class PetSkillListener : public Zudad::GUIComponent {
public:
    explicit PetSkillListener(std::vector<HeardSkill>* heard) : mHeard(heard) {}
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == HalvornGame::EVENT_CATEGORY_ENTITY &&
            event->mId == PetAIComp::kEventPetSkill) {
            // The event carries a pointer to the base request, so the void pointer has to go back
            // to that type first and only then down to PetSkillReq. A direct cast would be right
            // only if the base part lay at the very start of the object.
            const auto* effect = static_cast<const HalvornGame::PlayerAIComp::PropsEffectReq*>(event->mData);
            const auto* req = static_cast<const PetSkillReq*>(effect);
            mHeard->push_back({static_cast<int32_t>(req->type), req->seconds, req->hint});
        }
    }
    // The clone reports into the same list as the original.
    Zudad::Component* Clone() const override { return new PetSkillListener(mHeard); }

private:
    // Not owned; the fixture's vector has to outlive the listener.
    std::vector<HeardSkill>* mHeard;
};

class PetAICompTest : public sceneobjecttest::SceneObjectFixture {
protected:
    // The EntityManager must exist before the listener can be added to it, and the ConfigCenter
    // must be initialised before a test puts a pet into its catalogue.
    void SetUp() override {
        SceneObjectFixture::SetUp();
        HalvornGame::PlayerManager::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        auto* listening = new Zudad::Entity(9000, "listener", nullptr);
        listening->AddComponent(new PetSkillListener(&mHeard));
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(listening));
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->Init();
    }
    // Takes the singletons down in the reverse order of SetUp. The list of heard skills is a
    // member of the fixture, so it is still there while the listener goes.
    void TearDown() override {
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        HalvornGame::PlayerManager::DestroyInstance();
        SceneObjectFixture::TearDown();
    }

    // The run's pet: a record of the catalogue, lent for the run (lucky prop kind 6).
    static void LendPet(uint32_t type, int32_t propType, float chance, int32_t duration, const char* hint) {
        // The braces zero the record, so fields not set below are 0.
        PkgCS::PetConfig pet{};
        pet.petType = type;
        pet.actionType = HalvornGame::PET_ACTION_FLY;
        pet.skillPropType = propType;
        pet.skillChance = chance;
        pet.skillDuration = duration;
        // Cuts a hint that is too long to the size of the field and still ends it with a null
        // character.
        std::snprintf(pet.skillHint, sizeof(pet.skillHint), "%s", hint);
        // The skill test lends type 25 once per case without a new catalogue, so it relies on the
        // later record being the one that is read.
        HalvornGame::ConfigCenter::self->GetPetModel()->InsertInfo(pet);
        // The kind sits above bit 16 and the pet type below it: type 25 gives 6 x 65536 + 25 =
        // 393241. A type of 65536 or more would run into the kind.
        Run().luckyPropWord = (6u << 16) | type;
    }

    // The settings are strings and are read by OnCreate before the component joins an entity.
    // Reset is not called here, so the pet stays at the given position until a test asks for it.
    CrawlPetAIComp* MakeCrawler(float x, float y) {
        Json::Value settings;
        settings["Gravity"] = "2400";
        settings["JumpSpeed"] = "0.5";
        auto* ai = new CrawlPetAIComp();
        ai->OnCreate(&settings);
        Make({ai}, x, y);
        return ai;
    }

    // Hands the event straight to the component, past its entity.
    static void Send(PetAIComp* ai, int32_t id, void* data = nullptr) {
        Zudad::Event event(HalvornGame::EVENT_CATEGORY_ENTITY, id, data);
        ai->OnEvent(&event);
    }
    // The position belongs to the entity, so the component must have gone through Make first.
    static Zudad::Vec2D<float> At(PetAIComp* ai) { return SceneObjectParts::Position(ai->GetEntity()); }

    std::vector<HeardSkill> mHeard;
};

TEST_F(PetAICompTest, HomePositionsFollowTheScreen) {
    const float w = PetAIComp::RenderWidth();
    const float h = PetAIComp::RenderHeight();
    const float s = h / 640.0f;
    const float screenX = static_cast<float>(HalvornGame::GameConfig::self->GetRunnerScreenX());
    CrawlPetAIComp* crawler = MakeCrawler(0.0f, 0.0f);
    crawler->Reset();
    EXPECT_FLOAT_EQ(crawler->GetHomeX(), w / 960.0f * 370.0f + screenX);
    EXPECT_FLOAT_EQ(At(crawler).y, h - 250.0f * s);
    EXPECT_FLOAT_EQ(crawler->GetGravity(), 2400.0f * s);
    EXPECT_FLOAT_EQ(crawler->GetJumpFactor(), 0.5f);
    EXPECT_FLOAT_EQ(crawler->GetTopLine(), 200.0f * s);
    EXPECT_EQ(crawler->GetJumpState(), CrawlPetAIComp::JUMP_ON_GROUND);
    // Even on the ground the pet keeps a downward speed, gravity times the jump factor: 2400 x 0.5
    // = 1200 at scale 1.
    EXPECT_FLOAT_EQ(crawler->GetVerticalSpeed(), 2400.0f * s * 0.5f);

    auto* flyer = new FlyPetAIComp();
    Make({flyer});
    flyer->Reset();
    EXPECT_FLOAT_EQ(flyer->GetHomeX(), w / 960.0f * 200.0f + screenX);
    // At a height of 640 the flyer starts at y = 256 and its upper line is at 185.6.
    EXPECT_FLOAT_EQ(At(flyer).y, 0.40f * h);
    EXPECT_FLOAT_EQ(flyer->GetUpperHeight(), 0.29f * h);
    EXPECT_FLOAT_EQ(flyer->GetBobStep(), 1.5f * s);
    EXPECT_EQ(flyer->GetBobDirection(), FlyPetAIComp::BOB_UP);
}

// A standing runner: the pet runs in at 800 x scale plus at most 40 pixels per second until it
// has reached its home distance from the camera, then keeps the run's speed.
TEST_F(PetAICompTest, TheRunInClosesInFromTheLeft) {
    auto* flyer = new FlyPetAIComp();
    Make({flyer});
    flyer->Reset();
    // With the camera at 0 the home distance from the camera is the same number as the pet's x.
    SetCameraX(0.0f);
    HalvornGame::PlayerManager::self->SetCurSpeed(0.0f);
    Send(flyer, HalvornGame::EVENT_RUN_IN_BEGINS);
    EXPECT_EQ(flyer->GetRunInState(), PetAIComp::RUN_IN_WAITING);
    EXPECT_FLOAT_EQ(At(flyer).x, -0.1f * PetAIComp::RenderWidth());
    // Waiting, the pet only creeps in at the catch-up speed.
    flyer->OnUpdate(0.5f);
    // Half a second at 40 pixels per second brings it 20 pixels closer.
    EXPECT_FLOAT_EQ(At(flyer).x, -0.1f * PetAIComp::RenderWidth() + 20.0f);

    Send(flyer, HalvornGame::EVENT_RUN_IN_RUNNER_STARTS);
    EXPECT_EQ(flyer->GetRunInState(), PetAIComp::RUN_IN_RUNNING);
    const float speed = 800.0f * HalvornGame::GameConfig::self->GetSpeedScale();
    float x = At(flyer).x;
    int updates = 0;
    while (flyer->GetRunInState() == PetAIComp::RUN_IN_RUNNING && updates < 1000) {
        // The step by run-in speed alone decides the branch: while it falls short of home, the
        // catch-up of 40 x 0.016 = 0.64 pixels comes on top; once it reaches home, the pet is put
        // exactly there.
        const float expected = x + speed * 0.016f;
        flyer->OnUpdate(0.016f);
        const float moved = At(flyer).x;
        if (expected < flyer->GetHomeX()) {
            EXPECT_NEAR(moved, expected + 40.0f * 0.016f, 1e-3f);
        } else {
            // Past its place: it steps straight back to it.
            EXPECT_NEAR(moved, flyer->GetHomeX(), 1e-3f);
        }
        x = moved;
        ++updates;
    }
    EXPECT_EQ(flyer->GetRunInState(), PetAIComp::RUN_IN_NONE);
    EXPECT_LT(updates, 1000);
    // From now on it keeps the runner's speed exactly.
    HalvornGame::PlayerManager::self->SetCurSpeed(300.0f);
    // 300 pixels per second for 0.1 s is 30 pixels, with no catch-up or run-in speed left in it.
    flyer->OnUpdate(0.1f);
    EXPECT_NEAR(At(flyer).x, x + 30.0f, 1e-3f);
}

TEST_F(PetAICompTest, PausedPetsStandButFlyersKeepBobbing) {
    auto* flyer = new FlyPetAIComp();
    Make({flyer});
    flyer->Reset();
    HalvornGame::PlayerManager::self->SetCurSpeed(100.0f);
    Zudad::Event pause(5, HalvornGame::GameObjAIComponent::kEventPause);
    flyer->OnEvent(&pause);
    const Zudad::Vec2D<float> before = At(flyer);
    flyer->OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(At(flyer).x, before.x);
    // A pause stops the run but not the bob. Up is towards smaller y.
    EXPECT_FLOAT_EQ(At(flyer).y, before.y - flyer->GetBobStep());

    // The bob turns at each line, a fixed step per update.
    Zudad::Event resume(5, HalvornGame::GameObjAIComponent::kEventResume);
    flyer->OnEvent(&resume);
    // Starts at 1 because the paused update above already took one step.
    int up = 1;
    while (flyer->GetBobDirection() == FlyPetAIComp::BOB_UP && up < 10000) {
        // An update of zero seconds still bobs, since the step is per update and not per second,
        // and the run adds nothing to x.
        flyer->OnUpdate(0.0f);
        ++up;
    }
    // The last step is cut so that the pet turns exactly on the line and does not overshoot it.
    EXPECT_FLOAT_EQ(At(flyer).y, flyer->GetUpperHeight());
    int down = 0;
    while (flyer->GetBobDirection() == FlyPetAIComp::BOB_DOWN && down < 10000) {
        flyer->OnUpdate(0.0f);
        ++down;
    }
    EXPECT_FLOAT_EQ(At(flyer).y, flyer->GetLowerHeight());
    const float span = flyer->GetLowerHeight() - flyer->GetUpperHeight();
    // Allows from the rounded-up number of steps to two more, so it does not depend on which
    // update counts as the turn or on float rounding.
    EXPECT_NEAR(down, std::ceil(span / flyer->GetBobStep()) + 1.0f, 1.0f);

    CrawlPetAIComp* crawler = MakeCrawler(50.0f, 60.0f);
    // The crawler has no bob, and its gravity stands still too: neither x nor y changes.
    crawler->OnEvent(&pause);
    crawler->OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(At(crawler).x, 50.0f);
    EXPECT_FLOAT_EQ(At(crawler).y, 60.0f);
}

TEST_F(PetAICompTest, TheWorldsShiftMovesThePet) {
    CrawlPetAIComp* crawler = MakeCrawler(100.0f, 300.0f);
    float dx = 250.0f;
    Send(crawler, PetAIComp::kEventWorldShift, &dx);
    // A shift without data is ignored: the pet has moved by 250 once, not twice.
    Send(crawler, PetAIComp::kEventWorldShift, nullptr);
    EXPECT_FLOAT_EQ(At(crawler).x, 350.0f);
    EXPECT_FLOAT_EQ(At(crawler).y, 300.0f);
}

// Jumps from (500, 400) with the runner at 600 pixels per second.
TEST_F(PetAICompTest, JumpTargets) {
    HalvornGame::PlayerManager::self->SetCurSpeed(600.0f);
    struct Case {
        const char* what;
        float runner;
        Zudad::Vec2D<float> from;
        Zudad::Vec2D<float> target;
        bool jumps;
    };
    // y grows downwards, so a target at 430 is lower than a pet at 400 and one at 350 is higher.
    const Case cases[] = {
        {"100 ahead and lower: it drops onto it", 600.0f, {500.0f, 400.0f}, {600.0f, 430.0f}, false},
        {"130 ahead and lower: a short hop", 600.0f, {500.0f, 400.0f}, {630.0f, 430.0f}, true},
        {"near but higher: a jump up", 600.0f, {500.0f, 400.0f}, {560.0f, 350.0f}, true},
        {"far above: cut at the top line", 600.0f, {500.0f, 400.0f}, {800.0f, 0.0f}, true},
        {"a standing runner: the height decides", 0.0f, {500.0f, 400.0f}, {560.0f, 350.0f}, true},
        {"already above the top line: no rise", 600.0f, {500.0f, 100.0f}, {900.0f, 50.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HalvornGame::PlayerManager::self->SetCurSpeed(c.runner);
        // A new crawler for each case, because the one before may still be in its jump.
        CrawlPetAIComp* crawler = MakeCrawler(c.from.x, c.from.y);
        float target[2] = {c.target.x, c.target.y};
        Send(crawler, CrawlPetAIComp::kEventJumpTarget, target);
        if (!c.jumps) {
            EXPECT_EQ(crawler->GetJumpState(), CrawlPetAIComp::JUMP_ON_GROUND);
            continue;
        }
        EXPECT_EQ(crawler->GetJumpState(), CrawlPetAIComp::JUMP_RISING);
        const float g = crawler->GetGravity();
        const float dx = c.target.x - c.from.x;
        const float dy = c.target.y - c.from.y;
        // Half the time the runner needs for the distance plus 20 pixels: 130 ahead at 600 per
        // second gives 0.5 x 150 / 600 = 0.125 s. A standing runner gives 0, which also avoids
        // dividing by zero.
        const float t1 = c.runner > 0.0f ? 0.5f * (dx + 20.0f) / c.runner : 0.0f;
        // The time asked for by height: 50 pixels up gives 0.5 x 125 / 288 = 0.217 s at scale 1. A
        // lower target makes it negative, so the distance decides.
        const float t2 = 0.5f * (-2.5f * dy) / (288.0f * PetAIComp::HeightScale());
        const float headroom = c.from.y - crawler->GetTopLine();
        // The time to rise to the top line. With gravity 2400 and the line at 200, a start at 400
        // gives sqrt(400 / 2400) = 0.408 s; a start above the line gives 0.
        const float t3 = headroom > 0.0f ? std::sqrt(2.0f * headroom / g) : 0.0f;
        // The limit is applied last and so beats both wishes: the target far above asks for 0.5 x
        // 1000 / 288 = 1.74 s and gets 0.408.
        const float t = std::min(std::max(t1, t2), t3);
        EXPECT_NEAR(crawler->GetVerticalSpeed(), -g * t, 1e-3f);
        // No jump rises past the top line; the cut one reaches it exactly.
        const float rise = crawler->GetVerticalSpeed() * crawler->GetVerticalSpeed() / (2.0f * g);
        EXPECT_LE(rise, std::max(0.0f, headroom) + 1e-2f);
        if (headroom > 0.0f && std::max(t1, t2) > t3) {
            EXPECT_NEAR(rise, headroom, 1e-2f);
        }
        // Holds even for the jump that starts with speed 0: it counts as going down only after an
        // update.
        EXPECT_FALSE(crawler->IsJumpDown());
    }
}

TEST_F(PetAICompTest, TheJumpRisesFallsAndLandsOnItsSupport) {
    CrawlPetAIComp* crawler = MakeCrawler(500.0f, 400.0f);
    const float g = crawler->GetGravity();
    // On the ground the pet only sinks onto its support.
    crawler->OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(crawler->GetVerticalSpeed(), g * 0.1f);
    // The speed is raised before the pet is moved: 240 x 0.1 = 24 pixels at gravity 2400. Moving
    // with the old speed would give 0.
    EXPECT_FLOAT_EQ(At(crawler).y, 400.0f + g * 0.01f);

    float target[2] = {800.0f, 0.0f};
    Send(crawler, CrawlPetAIComp::kEventJumpTarget, target);
    bool standing = true;
    Send(crawler, CrawlPetAIComp::kEventSupport, &standing); // moving up: no landing
    EXPECT_EQ(crawler->GetJumpState(), CrawlPetAIComp::JUMP_RISING);
    int updates = 0;
    // Runs the jump past its highest point; the cap stops a pet that never comes down.
    while (!crawler->IsJumpDown() && updates < 1000) {
        crawler->OnUpdate(0.016f);
        ++updates;
    }
    EXPECT_EQ(crawler->GetJumpState(), CrawlPetAIComp::JUMP_FALLING);
    EXPECT_GT(crawler->GetVerticalSpeed(), 0.0f);
    crawler->OnUpdate(0.016f);
    Send(crawler, CrawlPetAIComp::kEventSupport, &standing);
    EXPECT_EQ(crawler->GetJumpState(), CrawlPetAIComp::JUMP_ON_GROUND);
    // Landing puts back the standing speed and drops whatever the fall had built up.
    EXPECT_FLOAT_EQ(crawler->GetVerticalSpeed(), g * 0.5f);

    // Ground lost: it starts to fall.
    standing = false;
    Send(crawler, CrawlPetAIComp::kEventSupport, &standing);
    // Lost ground uses the same state as the start of a jump, though the pet does not rise; one
    // update later it counts as going down.
    EXPECT_EQ(crawler->GetJumpState(), CrawlPetAIComp::JUMP_RISING);
    crawler->OnUpdate(0.016f);
    EXPECT_TRUE(crawler->IsJumpDown());
}

TEST_F(PetAICompTest, TheSkillIsTriedOnTheFirstBonusLevelOnly) {
    struct Case {
        const char* what;
        int32_t propType;
        float chance;
        int32_t duration;
        size_t fired;
        // The expected length, read only when the skill fires; otherwise it is just a filler.
        float seconds;
    };
    const Case cases[] = {
        {"sure chance, own duration", HalvornGame::PROPS_MAGNET, 1.0f, 8, 1, 8.0f},
        {"duration 0 gives 12 s", HalvornGame::PROPS_INVINCIBLE, 1.0f, 0, 1, 12.0f},
        {"negative duration gives 12 s", HalvornGame::PROPS_FLY, 1.0f, -3, 1, 12.0f},
        {"chance 0 never fires", HalvornGame::PROPS_MAGNET, 0.0f, 8, 0, 0.0f},
        {"no skill", -1, 1.0f, 8, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list outlives the case, so the skills heard in the one before are dropped.
        mHeard.clear();
        LendPet(25, c.propType, c.chance, c.duration, "Glimmer shields you!");
        // The tried mark belongs to the pet, so each case needs a new one.
        auto* flyer = new FlyPetAIComp();
        Make({flyer});
        for (int bonusLevel = 0; bonusLevel < 3; ++bonusLevel) {
            // Three bonus levels at a sure chance would give three entries if the skill were tried
            // more than once.
            Send(flyer, PetAIComp::kEventBonusLevelBegins);
        }
        // Set by the try itself, whether or not anything fired: it holds for chance 0 and for a
        // pet without a skill too.
        EXPECT_TRUE(flyer->IsSkillTried());
        // A retried run keeps the skill used.
        flyer->Reset();
        Send(flyer, PetAIComp::kEventBonusLevelBegins);
        // Must stop the test when it fails, because the first entry is read below.
        ASSERT_EQ(mHeard.size(), c.fired);
        if (c.fired != 0) {
            EXPECT_EQ(mHeard[0].type, c.propType);
            EXPECT_FLOAT_EQ(mHeard[0].seconds, c.seconds);
            EXPECT_EQ(mHeard[0].hint, "Glimmer shields you!");
        }
    }
}

TEST_F(PetAICompTest, NoRunPetMeansNoSkill) {
    auto* flyer = new FlyPetAIComp();
    Make({flyer});
    Send(flyer, PetAIComp::kEventBonusLevelBegins);
    // With no pet lent for the run the one try is still used up, but nothing is sent.
    EXPECT_TRUE(flyer->IsSkillTried());
    EXPECT_TRUE(mHeard.empty());
}

} // namespace

} // namespace PetAICompTestCases
