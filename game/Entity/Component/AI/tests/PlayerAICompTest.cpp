/*
 * Drives one player AI component through events, touches and hand-made ticks, then checks its
 * state, speed, effects, and what it sends out. The fixture builds a runner entity from physics,
 * AI and touch components, plus a separate listener entity that records broadcasts. Tests steer
 * the AI either through the runner's category-10 events or by calling its update methods directly,
 * which isolates a single timer. State carries over within a test, so table-driven cases either
 * rebuild the fixture by hand or undo what the previous case left. Tests that need the character
 * manager create it and destroy it themselves.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../../tests/SceneObjectFixture.h"
#include "EntityManager.h"
#include "Event.h"
#include "InputData.h"
#include "MonsterAIComp.h"
#include "PlayerAIComp.h"
#include "PlayerInterActionComp.h"
#include "PlayerManager.h"
#include "PlayerPhyComp.h"
#include "ProfileManager.h"
#include "PropsAIComp.h"
#include "SceneObjectParts.h"

namespace PlayerAICompTestCases {

using HalvornGame::PlayerAIComp;
using HalvornGame::PlayerManager;

namespace {

// What an entity heard: the id, whether a payload came and, for 10/120, its width factor.
struct Heard {
    int32_t category;
    int32_t id;
    // Holds whether data came rather than the pointer itself, because the payloads sent here are
    // locals of the sender and may be gone when the test looks.
    bool payload;
    // Stays 0 unless the event was a break with a payload, so 0 also stands for a break sent
    // without one.
    float factor;
};

// Keeps the events an entity receives (a free family, so it never meets a manager's registry).
class Listener : public Zudad::Component {
public:
    // Records events of every category in order of arrival. The payload is read here, during
    // delivery, while the sender's data still exists.
    void OnEvent(Zudad::Event* event) override {
        Heard heard{event->mCategory, event->mId, event->mData != nullptr, 0.0f};
        // The float is read on the strength of the id alone; the category is not compared. An
        // event of another category that shared this id with a different payload type would be
        // misread.
        if (event->mId == PlayerAIComp::kEventBreak && event->mData != nullptr) {
            heard.factor = *static_cast<const float*>(event->mData);
        }
        heard_.push_back(heard);
    }
    // The clone starts with an empty record; what this listener has heard is not carried over.
    Zudad::Component* Clone() const override { return new Listener(); }
    int32_t GetFamily() const override { return 7; }
    // Matches on the id alone and returns copies in order of arrival, so a result stays valid when
    // heard_ is cleared or grows afterwards.
    std::vector<Heard> Of(int32_t id) const {
        std::vector<Heard> out;
        for (const Heard& h : heard_) {
            if (h.id == id) {
                out.push_back(h);
            }
        }
        return out;
    }
    std::vector<Heard> heard_;
};

// One tick is 10 ms, so 100 ticks make a second. The tick counts in the tests are worked out from
// this.
constexpr float kDt = 0.01f;

// Holds a fresh runner for each test. Several tests also call TearDown and SetUp themselves
// between cases; the framework's closing TearDown then pairs with the last SetUp.
class PlayerAICompTest : public sceneobjecttest::SceneObjectFixture {
protected:
    // The base fixture is set up first and the entity manager next, since the listener entity is
    // added to that manager. Every pointer member is assigned again here, so nothing taken from
    // them before a rebuild may be used after it.
    void SetUp() override {
        SceneObjectFixture::SetUp();
        Zudad::EntityManager::Create();
        mBroadcast = new Listener();
        auto* listening = new Zudad::Entity(9000, "listener", nullptr);
        listening->AddComponent(mBroadcast);
        Zudad::EntityManager::self->AddEntity(listening);
        SetCameraX(0.0f);
        mPhy = new HalvornGame::PlayerPhyComp();
        mAI = new PlayerAIComp();
        mTouches = new HalvornGame::PlayerInterActionComp();
        mRunner = &Make({mPhy, mAI, mTouches});
        // A body 60 wide and 100 high standing on the entity's position.
        mPhy->InitBodyCollision(Zudad::ORect<float>{-30.0f, -100.0f, 30.0f, 0.0f});
        // Finalised by hand once the body box is in place. The tests start from what this leaves:
        // a collidable runner in the run state.
        mAI->OnFinalize();
    }
    // Undoes SetUp in reverse: the entity manager goes before the base fixture it was created on
    // top of.
    void TearDown() override {
        Zudad::EntityManager::DestroyInstance();
        SceneObjectFixture::TearDown();
    }

    // Delivers through the runner entity, not straight to the AI, so its other components get the
    // event too. The event lives on the stack, and callers pass pointers to their own locals as
    // data.
    void Send(int32_t id, void* data = nullptr) {
        Zudad::Event event(10, id, data);
        mRunner->OnEvent(&event);
    }
    // The payload is a bool: true reports ground under the runner, false reports none. A runner
    // that is still rising ignores the report, so tests set a downward speed before landing it.
    void Land() {
        bool stands = true;
        Send(PlayerAIComp::kEventSceneSupported, &stands);
    }
    // Runs the AI tick n times, moving the camera with the runner so that it stays on screen.
    void Tick(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            mAI->OnUpdate(dt);
        }
    }
    // Sprints until the sprint is over (or the bound is reached).
    void RunOutSprint() {
        // The bound is 2000 steps of 0.05 s, or 100 s of play, so that a sprint that fails to end
        // cannot hang the test. A sprint measured in metres needs the run's distance moved as
        // well, which this does not do.
        for (int i = 0; i < 2000 && mAI->GetState() == HalvornGame::PLAYER_STATE_SPRINT; ++i) {
            mAI->OnUpdate(0.05f);
        }
    }
    // The render height: the stock gravity is twice of it.
    float Height() const { return 0.5f * mAI->GetGravity(); }
    Zudad::Vec2D<float> Pos() const { return HalvornGame::SceneObjectParts::Position(mRunner); }
    // Moves the entity directly, past the AI's own movement, so the AI notices the new place at
    // its next update.
    void Place(float x, float y) { HalvornGame::SceneObjectParts::MoveTo(mRunner, {x, y}); }
    // For a press, returns whether the AI took it; for a release the result is a fixed true and
    // says nothing. The id tells fingers apart, and a release must use the id of its press.
    bool Touch(float x, int32_t id, bool down) {
        Zudad::InputData input;
        input.current = {static_cast<int32_t>(x), 100};
        input.id = id;
        if (down) {
            return mAI->ProcessPressDown(&input);
        }
        mAI->ProcessPressHoldEnd(&input);
        return true;
    }
    // The jump area is the right half by default.
    static constexpr float kJumpX = 800.0f;
    // Lies left of the jump area, so a press here is taken as a slide.
    static constexpr float kSlideX = 100.0f;

    // Sits on its own entity and so hears what the AI broadcasts. Events aimed at one hazard or
    // monster are caught by a listener attached to that entity instead.
    Listener* mBroadcast = nullptr;
    HalvornGame::PlayerPhyComp* mPhy = nullptr;
    PlayerAIComp* mAI = nullptr;
    HalvornGame::PlayerInterActionComp* mTouches = nullptr;
    Zudad::Entity* mRunner = nullptr;
};

TEST_F(PlayerAICompTest, FinalisationStandsTheRunnerAtItsPlace) {
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_RUN);
    EXPECT_TRUE(mAI->IsCollidable());
    // Height() is half the gravity, so the runner stands at 0.375 of the gravity value.
    EXPECT_FLOAT_EQ(Pos().y, 0.75f * Height());
    EXPECT_FLOAT_EQ(mAI->GetScreenPosX(), static_cast<float>(HalvornGame::GameConfig::self->GetRunnerScreenX()));
}

TEST_F(PlayerAICompTest, GroundJumpReachesItsApexAfterJumpSpeedValSeconds) {
    ASSERT_TRUE(Touch(kJumpX, 1, true));
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_AIR);
    EXPECT_FLOAT_EQ(mAI->GetSpeedY(), -mAI->GetJumpSpeedVal() * mAI->GetGravity());
    ASSERT_EQ(mBroadcast->Of(PlayerAIComp::kEventSurroundEffect).size(), 1u);
    // Rounded rather than cut, because the float quotient can fall just under the whole number and
    // lose a tick.
    const int ticks = static_cast<int>(std::lround(mAI->GetJumpSpeedVal() / kDt));
    Zudad::Vec2D<float> p = Pos();
    for (int i = 0; i < ticks - 1; ++i) {
        // Works on a local position, so the entity stays where it is and the screen-edge checks of
        // a full update play no part.
        mAI->MovementUpdate(p, kDt);
    }
    EXPECT_LT(mAI->GetSpeedY(), 0.0f);
    mAI->MovementUpdate(p, kDt);
    EXPECT_NEAR(mAI->GetSpeedY(), 0.0f, 1e-2f);
}

// The first jump is the one off the ground and does not count against the maximum. With a maximum
// of 2, the ground jump and two air jumps work and the next request is refused.
TEST_F(PlayerAICompTest, AirJumpsAreLimitedByTheMaximum) {
    for (uint32_t max : {1u, 2u}) {
        SCOPED_TRACE(max);
        mAI->SetContinuousJumpMax(max);
        mAI->ReqJump();
        for (uint32_t i = 0; i < max; ++i) {
            // Makes the runner fall at 100, so a jump that is granted shows as a negative speed
            // and one that is refused leaves exactly 100.
            mAI->SetSpeedY(100.0f);
            mAI->ReqJump();
            EXPECT_LT(mAI->GetSpeedY(), 0.0f) << "air jump " << i;
        }
        mAI->SetSpeedY(100.0f);
        mAI->ReqJump();
        EXPECT_FLOAT_EQ(mAI->GetSpeedY(), 100.0f);
        // The refused jump left a downward speed of 100, which is what lets this landing count. It
        // also refills the air jumps for the next maximum.
        Land();
        EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_RUN);
        EXPECT_EQ(mAI->GetJumpsLeft(), max);
    }
}

// The Jumper (role 3) and the Goldfinger (role 6) jump twice in the air, every other role once:
// their runners as the run's character manager makes them from the templates.
TEST_F(PlayerAICompTest, TheJumperAndTheGoldfingerJumpTwiceInTheAir) {
    // An action with an empty layer list is enough here, as the test looks at jumps and not at
    // drawing.
    const char* normal = R"(<ActorList><Actor ID="0" Name="Normal"><LayerList/></Actor></ActorList>)";
    AddActorFile(80, "Action/Character/", "Character1.npAction", normal);
    AddActorFile(81, "Action/Character/", "Character6.npAction", normal);
    AddActorFile(82, "Action/Character/", "Character3.npAction", normal);
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    // The templates below are JSON text, and the prototypes are registered before they are read
    // because each template names its components by class.
    entities->SetJsonMode(true);
    entities->AddComponentPrototype(new HalvornGame::GameTransComponent());
    entities->AddComponentPrototype(new HalvornGame::PlayerPhyComp());
    entities->AddComponentPrototype(new PlayerAIComp());
    const char* templates =
        R"({"EntitySystem":{"EntityTemplate":{"Template":[)"
        R"({"TemplateName":"DefaultPlayer","Component":[{"ClassName":"GameTransComponent"},)"
        R"({"ClassName":"PlayerAIComp"},{"ClassName":"PlayerPhyComp"}]},)"
        R"({"TemplateName":"GliderPlayer","Component":[{"ClassName":"GameTransComponent"},)"
        R"({"ClassName":"PlayerAIComp"},{"ClassName":"PlayerPhyComp"}]}]}}})";
    ASSERT_TRUE(entities->ReadTemplates(templates, std::strlen(templates), "runners"));
    // A scope object rather than plain calls: a failed ASSERT returns from the test at once, and
    // the destructor still removes the manager.
    struct Characters {
        Characters() { PlayerManager::Create(); }
        ~Characters() { PlayerManager::DestroyInstance(); }
    } characters;
    const struct {
        int32_t role;
        int airJumps;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {6, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        Zudad::Entity* runner = PlayerManager::self->CreateCharactor(c.role, 0, 1, 1);
        ASSERT_NE(runner, nullptr);
        auto* ai = runner->GetComponent<PlayerAIComp>(Zudad::kFamilyAI);
        ASSERT_NE(ai, nullptr);
        ASSERT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_RUN);
        ai->ReqJump();
        int airJumps = 0;
        // Four tries are more than any role is granted. For role 3 the first two turn the speed
        // negative and the last two leave it at 100, so the count is 2.
        for (int i = 0; i < 4; ++i) {
            ai->SetSpeedY(100.0f);
            ai->ReqJump();
            airJumps += ai->GetSpeedY() < 0.0f ? 1 : 0;
        }
        EXPECT_EQ(airJumps, c.airJumps);
    }
}

// Follows one runner through a chain of states, each step starting from what the last one left, so
// the order of the steps matters.
TEST_F(PlayerAICompTest, LandingsAndSlides) {
    // A slide touch in the air is kept but starts nothing; the landing becomes the slide.
    mAI->ReqJump();
    ASSERT_TRUE(Touch(kSlideX, 7, true));
    // The touch id is remembered although the runner stays in the air; that is what turns the
    // later landing into a slide.
    EXPECT_EQ(mAI->GetSlideTouchId(), 7);
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_AIR);
    EXPECT_FALSE(Touch(kSlideX, 8, true)) << "a second finger in a held area";
    // A landing report while rising is no support.
    Land();
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_AIR);
    mAI->SetSpeedY(10.0f);
    Land();
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SLIDE);
    // Releasing the slide (no pipeline around) ends it; a jump from a slide clears the touch.
    Touch(kSlideX, 7, false);
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_RUN);
    EXPECT_EQ(mAI->GetSlideTouchId(), PlayerAIComp::INVALID_TOUCH_ID);
    Touch(kSlideX, 9, true);
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SLIDE);
    Touch(kJumpX, 10, true);
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_AIR);
    EXPECT_EQ(mAI->GetSlideTouchId(), PlayerAIComp::INVALID_TOUCH_ID);
    // No support under a runner on the ground: it falls.
    mAI->SetSpeedY(10.0f);
    Land();
    bool none = false;
    Send(PlayerAIComp::kEventSceneSupported, &none);
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_AIR);
}

// The body is 60 wide and 100 high on its position. At Height() + 120 its top is 20 below the
// lower edge, and at x -40 it spans -70 to -10, wholly left of a camera at 0.
TEST_F(PlayerAICompTest, LeavingTheScreenKillsWithItsCause) {
    struct Case {
        float x, y;
        HalvornGame::DeadType cause;
    };
    // Read once before the rebuilds; it is a plain number and outlives the runner it came from.
    const float sx = mAI->GetScreenPosX();
    for (const Case& c : {Case{sx, Height() + 100.0f + 20.0f, HalvornGame::DEAD_FALL},
                          Case{-40.0f, 300.0f, HalvornGame::DEAD_PUSHED_OUT}}) {
        SCOPED_TRACE(c.cause);
        // The case before left the runner hurt, so each case gets a new one.
        TearDown();
        SetUp();
        Place(c.x, c.y);
        mAI->OnUpdate(kDt);
        EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_HURT);
        EXPECT_EQ(mAI->GetDeadType(), c.cause);
    }
    // Half the body behind the left edge is still on screen.
    TearDown();
    SetUp();
    // Here the body spans -50 to 10, so a strip 10 wide is still in view and the runner lives.
    Place(-20.0f, 300.0f);
    mAI->OnUpdate(kDt);
    EXPECT_NE(mAI->GetState(), HalvornGame::PLAYER_STATE_HURT);
}

// A request during a sprint can change the time left but not the sprint's type. Bonus start, 344
// and black-hole leave keep the longer time, so 3 s replaces 1 s but 0.5 s does not. Black-hole
// enter sets its own time even when shorter, and the other listed types change nothing.
TEST_F(PlayerAICompTest, ASecondSprintOnlyLengthensForItsListedTypes) {
    struct Case {
        HalvornGame::SprintType type;
        float amount;
        float expected; // seconds left of the running 1 s sprint
    };
    const std::vector<Case> cases = {
        {HalvornGame::SPRINT_FINALFLIGHT, 4.0f, 1.0f},     {HalvornGame::SPRINT_FLY, 3.0f, 1.0f},
        {HalvornGame::SPRINT_REVIVE, 3.0f, 1.0f},          {HalvornGame::SPRINT_BONUS_START, 3.0f, 3.0f},
        {HalvornGame::SPRINT_344, 3.0f, 3.0f},             {HalvornGame::SPRINT_BLACKHOLE_LEAVE, 3.0f, 3.0f},
        {HalvornGame::SPRINT_BLACKHOLE_LEAVE, 0.5f, 1.0f}, {HalvornGame::SPRINT_BLACKHOLE_ENTER, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " amount " << c.amount);
        TearDown();
        SetUp();
        // The fields are mode, type, amount and speed factor. Mode 0 counts the amount in seconds
        // and mode 1 in metres.
        mAI->ReqSprint({0, HalvornGame::SPRINT_FLY, 1.0f, 2.0f});
        // Up to the hover line: the cruise has just begun with its full second.
        for (int i = 0; i < 100 && mAI->GetSprintStep() != HalvornGame::SPRINT_STEP_CRUISING; ++i) {
            mAI->OnUpdate(kDt);
        }
        ASSERT_EQ(mAI->GetSprintStep(), HalvornGame::SPRINT_STEP_CRUISING);
        mAI->ReqSprint({0, c.type, c.amount, 1.0f});
        // Still the first request: the second one is not stored, even where it changed the time.
        EXPECT_EQ(mAI->GetSprintReq().type, HalvornGame::SPRINT_FLY);
        EXPECT_NEAR(mAI->GetSprintSecondsLeft(), c.expected, 1e-3f);
    }
}

// The final flight ends in the run state but with collisions off, so nothing holds the runner up.
// A revive turns them on again, and the sprint it starts leaves them on when it ends.
TEST_F(PlayerAICompTest, FinalFlightLeavesTheRunnerFallingThroughUntilARevive) {
    Send(PlayerAIComp::kEventItemFinalFlightFree);
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
    EXPECT_TRUE(mAI->IsInvincible());
    EXPECT_TRUE(mAI->IsMagnet());
    RunOutSprint();
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_RUN);
    EXPECT_FALSE(mAI->IsCollidable());
    EXPECT_EQ(mBroadcast->Of(PlayerAIComp::kEventSprintEnd).size(), 1u);

    // Any other sprint ends with a screen clear and leaves the runner collidable.
    Send(PlayerAIComp::kEventRevive);
    EXPECT_TRUE(mAI->IsCollidable());
    RunOutSprint();
    EXPECT_TRUE(mAI->IsCollidable());
    // With no sprint running the stored type is -1, which is not one of the named types.
    EXPECT_EQ(mAI->GetSprintReq().type, static_cast<HalvornGame::SprintType>(-1));
}

// A sprint's frame rate is not the run's: the analyser counts no sample while one lasts, and a
// runner that goes in the middle of one leaves the analyser listening again.
TEST_F(PlayerAICompTest, FrameRateSamplesPauseDuringASprint) {
    HalvornGame::FpsAnalyzeModel& analyser = HalvornGame::ProfileManager::self->GetFpsAnalyzeModel();
    // The threshold is 30, so a sample of 5 is low enough to start the analysis whenever samples
    // are counted.
    mSandbox->Bundle().Write("Config/FpsAnalyzeInfo.xml",
                             "<FpsAnalyze><Info Threshold=\"30\"/></FpsAnalyze>");
    ASSERT_TRUE(analyser.LoadInitInfo("Config/FpsAnalyzeInfo.xml"));
    analyser.SetCanStatistic(true);
    mAI->ReqSprint({0, HalvornGame::SPRINT_FLY, 1.0f, 2.0f});
    ASSERT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
    EXPECT_TRUE(analyser.IsSamplePause());
    analyser.SetFPSSample(5);
    EXPECT_FALSE(analyser.IsAnalysing()) << "a sprint's sample was counted";
    RunOutSprint();
    ASSERT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_RUN);
    EXPECT_FALSE(analyser.IsSamplePause());
    // The same sample as during the sprint, now counted: this shows that the pause, and not the
    // value, held it back before.
    analyser.SetFPSSample(5);
    EXPECT_TRUE(analyser.IsAnalysing());

    // This component belongs to no entity and is deleted in mid-sprint, so only its destructor is
    // left to lift the pause. The fixture's own sprint is over by now, so the pause seen here
    // comes from this one.
    auto* leaving = new PlayerAIComp();
    leaving->ReqSprint({1, HalvornGame::SPRINT_RUSH, 400.0f, 8.0f});
    EXPECT_TRUE(analyser.IsSamplePause());
    delete leaving;
    EXPECT_FALSE(analyser.IsSamplePause());
}

TEST_F(PlayerAICompTest, DriftsForwardAtCatchUpSpeedAndSnapsBack) {
    const float sx = mAI->GetScreenPosX();
    Zudad::Vec2D<float> p{sx - 100.0f, 300.0f};
    mAI->MovementUpdate(p, 0.1f);
    // 100 units behind, the runner gains one full step: the catch-up speed times 0.1 s.
    EXPECT_FLOAT_EQ(p.x, sx - 100.0f + mAI->GetSpeedUp() * 0.1f);
    p.x = sx - 1.0f;
    mAI->MovementUpdate(p, 0.1f);
    EXPECT_FLOAT_EQ(p.x, sx) << "never beyond the screen x";
    // Ahead of the screen x there is no gradual return: the whole 50 units go in one tick.
    p.x = sx + 50.0f;
    mAI->MovementUpdate(p, 0.1f);
    EXPECT_FLOAT_EQ(p.x, sx);
    // Holding switches the drift off, so a runner 100 units behind stays there.
    mAI->SetHoldScreenPos(true);
    p.x = sx - 100.0f;
    mAI->MovementUpdate(p, 0.1f);
    EXPECT_FLOAT_EQ(p.x, sx - 100.0f);
}

TEST_F(PlayerAICompTest, PowerUpDurationsAndTheirCap) {
    // The grant for a picked-up item takes its length from this manager, so it must exist before
    // ProcessGetProps is called.
    PlayerManager::Create();
    const float invincible = PlayerManager::self->GetInvincibleTime();
    mAI->ProcessGetProps(HalvornGame::PROPS_INVINCIBLE);
    EXPECT_FLOAT_EQ(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_INVINCIBLE), invincible);
    EXPECT_TRUE(mAI->IsInvincibleBody());
    // A shorter grant never shortens, a longer one lengthens, nothing beyond 20 s.
    mAI->AddPropsEffect(HalvornGame::PROPS_INVINCIBLE, 1.0f);
    EXPECT_FLOAT_EQ(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_INVINCIBLE), invincible);
    // Of 45 s asked for, 20 are kept.
    mAI->AddPropsEffect(HalvornGame::PROPS_INVINCIBLE, 45.0f);
    EXPECT_FLOAT_EQ(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_INVINCIBLE), 20.0f);
    mAI->AddPropsEffect(HalvornGame::PROPS_CHANGEGOLD, 30.0f);
    EXPECT_FLOAT_EQ(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_CHANGEGOLD), 20.0f);
    // The changing-gold role keeps its whole change-gold time, and only that.
    mAI->SetPlayerInfo(HalvornGame::ROLE_GOLD, 1, HalvornGame::MOUNTS_NONE, 1);
    // Clears the 20 s left over from the steps above, so that the new times come from the new
    // grants alone.
    mAI->ClearAllPropsEffect();
    mAI->AddPropsEffect(HalvornGame::PROPS_CHANGEGOLD, 30.0f);
    mAI->AddPropsEffect(HalvornGame::PROPS_MAGNET, 30.0f);
    EXPECT_FLOAT_EQ(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_CHANGEGOLD), 30.0f);
    EXPECT_FLOAT_EQ(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_MAGNET), 20.0f);
    PlayerManager::DestroyInstance();
}

// The two ways a power-up arrives. A collision names just the entity, and the kind has to come
// from the item component on it; the get-props event carries the kind itself and needs no item.
TEST_F(PlayerAICompTest, APowerUpItemTouchedGivesItsEffect) {
    auto* item = new HalvornGame::PropsAIComp();
    Zudad::Entity& entity = Make({item}, 300.0f, 300.0f);
    item->SetPropsType(HalvornGame::PROPS_MAGNET);
    HalvornGame::SceneCollisonData data{HalvornGame::CT_OVERLAP, HalvornGame::ET_PROPS, &entity};
    Send(PlayerAIComp::kEventSceneCollision, &data);
    EXPECT_TRUE(mAI->IsMagnet());
    PlayerAIComp::PropsGetReq shell{HalvornGame::PROPS_SHELL};
    Send(PlayerAIComp::kEventGetProps, &shell);
    EXPECT_TRUE(mAI->IsInShell());
}

// Magnet and change-gold get 1 s and double-gold 0.5 s. While the magnet lasts, change-gold does
// not count down.
TEST_F(PlayerAICompTest, EffectsRunDownAndChangeGoldWaitsForTheMagnet) {
    mAI->AddPropsEffect(HalvornGame::PROPS_MAGNET, 1.0f);
    mAI->AddPropsEffect(HalvornGame::PROPS_CHANGEGOLD, 1.0f);
    mAI->AddPropsEffect(HalvornGame::PROPS_DOUBLEGOLD, 0.5f);
    EXPECT_TRUE(Run().goldChange);
    for (int i = 0; i < 60; ++i) {
        mAI->UpdatePropsEffect(kDt);
    }
    EXPECT_FALSE(mAI->IsPropsAffecting(HalvornGame::PROPS_DOUBLEGOLD));
    // The flag has gone with double-gold, although change-gold still has its whole second left.
    EXPECT_FALSE(Run().goldChange);
    // 60 ticks take 0.6 s from the magnet's 1 s.
    EXPECT_NEAR(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_MAGNET), 0.4f, 1e-3f);
    EXPECT_FLOAT_EQ(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_CHANGEGOLD), 1.0f);
    // These bring the total to 1.1 s. The magnet runs out at about 1 s, and the ticks after that
    // begin to use up change-gold.
    for (int i = 0; i < 50; ++i) {
        mAI->UpdatePropsEffect(kDt);
    }
    EXPECT_FALSE(mAI->IsMagnet());
    EXPECT_LT(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_CHANGEGOLD), 1.0f);
}

// A hit in the shell costs the shell, breaks the cloud and starts a spell of passing through
// hazards. The same hit is sent three times, and the third, after that spell, hurts.
TEST_F(PlayerAICompTest, ShellAbsorbsOneHitThenTheBlinkIgnoresHazards) {
    Listener* cloudHeard = new Listener();
    Zudad::Entity& cloud = Make({cloudHeard}, 300.0f, 300.0f);
    HalvornGame::SceneCollisonData hit{HalvornGame::CT_OVERLAP, HalvornGame::ET_CLOUD, &cloud};

    Send(PlayerAIComp::kEventItemShellFree);
    ASSERT_TRUE(mAI->IsInShell());
    Send(PlayerAIComp::kEventSceneCollision, &hit);
    EXPECT_NE(mAI->GetState(), HalvornGame::PLAYER_STATE_HURT);
    EXPECT_FALSE(mAI->IsInShell());
    EXPECT_TRUE(mAI->IsPassingThrough());
    ASSERT_EQ(cloudHeard->Of(PlayerAIComp::kEventBreak).size(), 1u);
    // A break caused by contact has no payload, unlike a screen clear, which carries a width
    // factor.
    EXPECT_FALSE(cloudHeard->Of(PlayerAIComp::kEventBreak)[0].payload);
    // While the blink lasts hazards neither hurt nor break.
    Send(PlayerAIComp::kEventSceneCollision, &hit);
    EXPECT_NE(mAI->GetState(), HalvornGame::PLAYER_STATE_HURT);
    EXPECT_EQ(cloudHeard->Of(PlayerAIComp::kEventBreak).size(), 1u);
    // Ends the blink by hand so the test need not know how long it lasts.
    mAI->SetPassingThrough(false);
    Send(PlayerAIComp::kEventSceneCollision, &hit);
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_HURT);
    EXPECT_EQ(mAI->GetDeadType(), HalvornGame::DEAD_CLOUD);
}

// The profile as a launch leaves it hurts on every hazard; the debug no-death switch makes each
// harmless without breaking it, and falling out of the world still kills.
TEST_F(PlayerAICompTest, TheNoDeathSwitchMakesHazardsHarmlessAndIsOffByDefault) {
    struct Case {
        HalvornGame::EntityType type;
        HalvornGame::CollideType contact;
    };
    const Case hazards[] = {
        {HalvornGame::ET_CLOUD, HalvornGame::CT_OVERLAP},
        {HalvornGame::ET_ICEAWL, HalvornGame::CT_OVERLAP},
        {HalvornGame::ET_AEROLITE, HalvornGame::CT_OVERLAP},
        {HalvornGame::ET_MONSTER, HalvornGame::CT_RIGHT},
    };
    for (const bool noDeath : {false, true}) {
        for (const Case& c : hazards) {
            SCOPED_TRACE(testing::Message() << "no-death " << noDeath << " type " << c.type);
            TearDown();
            SetUp();
            if (noDeath) {
                // Set after the rebuild and before the hit, on the profile and not on the runner.
                HalvornGame::ProfileManager::self->SetInvincible(true);
            }
            auto* heard = new Listener();
            std::vector<Zudad::Component*> parts = {heard};
            if (c.type == HalvornGame::ET_MONSTER) {
                parts.push_back(new HalvornGame::MonsterAIComp());
            }
            Zudad::Entity& hazard = Make(parts, 300.0f, 300.0f);
            HalvornGame::SceneCollisonData hit{c.contact, c.type, &hazard};
            Send(PlayerAIComp::kEventSceneCollision, &hit);
            EXPECT_EQ(mAI->GetState() == HalvornGame::PLAYER_STATE_HURT, !noDeath);
            EXPECT_TRUE(heard->Of(PlayerAIComp::kEventBreak).empty());
        }
    }
    // The last case ran with the switch on and nothing has rebuilt the fixture since, so this fall
    // is tested with no-death in force.
    Place(mAI->GetScreenPosX(), Height() + 200.0f);
    mAI->OnUpdate(kDt);
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_HURT);
}

// Contact from above or below spares the runner and sends the monster one event, whose id and
// payload depend on its type. A side contact hurts with a normal monster but not with a floating
// one; neither sends a break.
TEST_F(PlayerAICompTest, MonsterContactsSendOnlyTheKnockAMark) {
    struct Case {
        int32_t monsterType;
        HalvornGame::CollideType contact;
        int32_t expectedEvent;
        bool payload;
        bool hurt;
    };
    const std::vector<Case> cases = {
        {HalvornGame::MONSTER_NORMAL, HalvornGame::CT_TOP, PlayerAIComp::kEventBreak, false, false},
        {HalvornGame::MONSTER_NORMAL, HalvornGame::CT_BOTTOM, PlayerAIComp::kEventBreak, false, false},
        {HalvornGame::MONSTER_FLOAT, HalvornGame::CT_BOTTOM, PlayerAIComp::kEventBreakFloat, true, false},
        {HalvornGame::MONSTER_MOVE, HalvornGame::CT_TOP, PlayerAIComp::kEventBreakFloat, false, false},
        {HalvornGame::MONSTER_NORMAL, HalvornGame::CT_RIGHT, 0, false, true},
        {HalvornGame::MONSTER_FLOAT, HalvornGame::CT_RIGHT, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "monster " << c.monsterType << " contact " << c.contact);
        TearDown();
        SetUp();
        auto* monster = new HalvornGame::MonsterAIComp();
        auto* heard = new Listener();
        Zudad::Entity& entity = Make({monster, heard}, 300.0f, 300.0f);
        monster->SetMonsterType(c.monsterType);
        mAI->ReqJump();
        // The runner is put in the air and rising at 200, so a bump from below has an upward speed
        // to reverse.
        mAI->SetSpeedY(-200.0f);
        HalvornGame::SceneCollisonData data{c.contact, HalvornGame::ET_MONSTER, &entity};
        Send(PlayerAIComp::kEventSceneCollision, &data);
        EXPECT_EQ(mAI->GetState() == HalvornGame::PLAYER_STATE_HURT, c.hurt);
        const size_t sent =
            heard->Of(PlayerAIComp::kEventBreak).size() + heard->Of(PlayerAIComp::kEventBreakFloat).size();
        if (c.expectedEvent == 0) {
            EXPECT_EQ(sent, 0u);
            continue;
        }
        ASSERT_EQ(heard->Of(c.expectedEvent).size(), 1u);
        EXPECT_EQ(heard->Of(c.expectedEvent)[0].payload, c.payload);
        if (c.contact == HalvornGame::CT_BOTTOM) {
            // Hitting a monster from below turns -200 into 100 downward and takes away the
            // remaining air jumps.
            EXPECT_FLOAT_EQ(mAI->GetSpeedY(), 100.0f);
            EXPECT_EQ(mAI->GetJumpsLeft(), 0u);
        } else {
            EXPECT_LT(mAI->GetSpeedY(), 0.0f) << "sprung off the monster";
        }
    }
}

// The big clear is sent first, so the record must read 1.5 and then 1.0.
TEST_F(PlayerAICompTest, ScreenClearsBroadcastTheirWidthFactor) {
    Send(PlayerAIComp::kEventScreenClearBig);
    Send(PlayerAIComp::kEventScreenClear);
    const std::vector<Heard> clears = mBroadcast->Of(PlayerAIComp::kEventBreak);
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_FLOAT_EQ(clears[0].factor, 1.5f);
    EXPECT_FLOAT_EQ(clears[1].factor, 1.0f);
}

// A fall that would hurt elsewhere becomes a black-hole-leave sprint here, and the same update
// already lifts the runner back above the lower edge.
TEST_F(PlayerAICompTest, AHurtInTheBlackHoleLevelSprintsOut) {
    Run().blackHoleLevel = true;
    Place(mAI->GetScreenPosX(), Height() + 200.0f);
    mAI->OnUpdate(kDt);
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
    EXPECT_EQ(mAI->GetSprintReq().type, HalvornGame::SPRINT_BLACKHOLE_LEAVE);
    EXPECT_LT(Pos().y, Height());
}

TEST_F(PlayerAICompTest, ReviveProtectsAndLaysTheLadders) {
    Place(mAI->GetScreenPosX(), Height() + 200.0f);
    mAI->OnUpdate(kDt);
    ASSERT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_HURT);
    // Being hurt disables the touch component as well, and the revive below has to enable it
    // again.
    EXPECT_FALSE(mTouches->IsEnabled());
    // Hurt: touches and scene reports are not taken, run items and revives are.
    EXPECT_FALSE(Touch(kJumpX, 1, true));
    Send(PlayerAIComp::kEventScreenClear);
    EXPECT_TRUE(mBroadcast->Of(PlayerAIComp::kEventBreak).empty());
    Send(PlayerAIComp::kEventRevive);
    EXPECT_TRUE(mTouches->IsEnabled());
    EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
    EXPECT_EQ(mAI->GetSprintReq().type, HalvornGame::SPRINT_REVIVE);
    EXPECT_TRUE(mAI->IsCollidable());
    EXPECT_TRUE(mAI->IsPassingThrough());
    // The cloud ladders and the clear countdown both start at 15 s.
    EXPECT_FLOAT_EQ(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_CLOUDLADDER), 15.0f);
    EXPECT_FLOAT_EQ(mAI->GetClearCountdown(), 15.0f);
}

// Items come in pairs such as 181 and 182 or 187 and 188: both have the same effect, but just the
// first is counted as consumed. Each case starts on a new fixture, so the counts start from zero.
TEST_F(PlayerAICompTest, RunItems) {
    struct Case {
        int32_t id;
        uint32_t metres;         // payload of 184 and 191
        int32_t consumed;        // item consumed, -1 none
        bool shell;
        HalvornGame::SprintType sprint; // -1 none
        uint32_t mode;
        float amount;
    };
    const auto none = static_cast<HalvornGame::SprintType>(-1);
    const std::vector<Case> cases = {
        {181, 0, 1, true, none, 0, 0.0f},
        {182, 0, -1, true, none, 0, 0.0f},
        {183, 0, 0, false, HalvornGame::SPRINT_RUSH, 1, 400.0f},
        {184, 250, -1, false, HalvornGame::SPRINT_RUSH, 1, 250.0f},
        {187, 0, 3, false, HalvornGame::SPRINT_FINALFLIGHT, 0, 4.0f},
        {188, 0, -1, false, HalvornGame::SPRINT_FINALFLIGHT, 0, 4.0f},
        {191, 600, 6, false, HalvornGame::SPRINT_BLACKHOLE_RUSH, 1, 600.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        uint32_t metres = c.metres;
        // A metres value of 0 in the table means no payload. Event 183 then falls back to 400
        // metres.
        Send(c.id, c.metres != 0 ? &metres : nullptr);
        EXPECT_EQ(mAI->IsInShell(), c.shell);
        // Goes through item numbers 0 to 6, so a use booked under the wrong one is caught as well
        // as a missing one.
        for (int32_t item = 0; item <= 6; ++item) {
            EXPECT_EQ(Run().GetConsumedProp(item), item == c.consumed ? 1u : 0u) << "item " << item;
        }
        if (c.sprint == none) {
            EXPECT_NE(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
            continue;
        }
        EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
        EXPECT_EQ(mAI->GetSprintReq().type, c.sprint);
        EXPECT_EQ(mAI->GetSprintReq().mode, c.mode);
        EXPECT_FLOAT_EQ(mAI->GetSprintReq().amount, c.amount);
        // Sprints measured in metres run at factor 8, those measured in seconds at 2.
        EXPECT_FLOAT_EQ(mAI->GetSprintReq().speedCoeff, c.mode == 1 ? 8.0f : 2.0f);
    }
}

TEST_F(PlayerAICompTest, RunItemsThatNeedTheRunsCharacters) {
    // With the manager present, the fixture's runner is not one that it made, so it does not pass
    // as the base character. The tests that get a shell from these items run without the manager.
    PlayerManager::Create();
    // Not the base character: the shell items are refused.
    Send(PlayerAIComp::kEventItemShellFree);
    EXPECT_FALSE(mAI->IsInShell());
    // Without a relay character the relay items do nothing and consume nothing.
    Send(PlayerAIComp::kEventItemRelay);
    EXPECT_EQ(Run().GetConsumedProp(2), 0u);
    PlayerManager::DestroyInstance();
}

// Presses are refused until the runner reaches its screen x; it is placed 10 units short so that a
// single 0.1 s update gets it there and broadcasts the arrival once.
TEST_F(PlayerAICompTest, TouchesDuringTheRunInAreNotTaken) {
    Send(PlayerAIComp::kEventRunIn);
    EXPECT_EQ(mAI->GetGameState(), HalvornGame::PLAYER_GAME_RUNNING_IN);
    EXPECT_FALSE(Touch(kJumpX, 1, true));
    // The run-in ends on reaching the screen x.
    Place(mAI->GetScreenPosX() - 10.0f, 300.0f);
    mAI->OnUpdate(0.1f);
    EXPECT_EQ(mAI->GetGameState(), HalvornGame::PLAYER_GAME_PLAYING);
    EXPECT_EQ(mBroadcast->Of(PlayerAIComp::kEventArrived).size(), 1u);
}

TEST_F(PlayerAICompTest, AnAirJumpRisesAtItsOwnFractionOfGravity) {
    struct Case {
        const char* rollKey; // "GJumpRollSpeedVal", or null for the stock value
        float fraction;
    };
    for (const Case& c : {Case{nullptr, 0.4f}, Case{"0.25", 0.25f}}) {
        SCOPED_TRACE(c.fraction);
        TearDown();
        SetUp();
        if (c.rollKey != nullptr) {
            Json::Value description;
            // The setting is given as text, "0.25", and is read as the fraction 0.25.
            description["GJumpRollSpeedVal"] = c.rollKey;
            mAI->OnCreate(&description);
        }
        mAI->ReqJump();
        ASSERT_FLOAT_EQ(mAI->GetSpeedY(), -0.5f * mAI->GetGravity())
            << "the ground jump keeps its own strength";
        // Falling at 50 shows that an air jump replaces the speed and does not add to it: the
        // result is exactly -0.4 times gravity, with nothing of the 50 left.
        mAI->SetSpeedY(50.0f);
        mAI->ReqJump();
        EXPECT_FLOAT_EQ(mAI->GetSpeedY(), -c.fraction * mAI->GetGravity());
    }
}

// A launch needs a contact from above and a speed that is not upward; zero still counts. It sets
// the speed to -0.45 times gravity and doubles the manager's leap coefficient until the boost
// ends.
TEST_F(PlayerAICompTest, ASpringboardLaunchesOnlyALandingAndItsBoostEndsAfterTwiceLeapSpeed) {
    PlayerManager::Create();
    Zudad::Entity& board = Make({}, 300.0f, 400.0f);
    struct Case {
        HalvornGame::CollideType contact;
        float speedY;
        bool leaps;
    };
    const Case cases[] = {
        {HalvornGame::CT_TOP, 10.0f, true},     {HalvornGame::CT_TOP, 0.0f, true},
        {HalvornGame::CT_TOP, -10.0f, false},   {HalvornGame::CT_RIGHT, 10.0f, false},
        {HalvornGame::CT_BOTTOM, 10.0f, false}, {HalvornGame::CT_OVERLAP, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "contact " << c.contact << " speed " << c.speedY);
        mAI->SetSpeedY(c.speedY);
        HalvornGame::SceneCollisonData data{c.contact, HalvornGame::ET_STRATAGEM, &board};
        Send(PlayerAIComp::kEventSceneCollision, &data);
        EXPECT_EQ(mAI->IsLeaping(), c.leaps);
        EXPECT_EQ(mBroadcast->Of(PlayerAIComp::kEventLeap).size(), c.leaps ? 1u : 0u);
        if (!c.leaps) {
            continue;
        }
        EXPECT_FLOAT_EQ(mAI->GetSpeedY(), -0.45f * mAI->GetGravity());
        EXPECT_FLOAT_EQ(PlayerManager::self->GetLeapCoeff(), 2.0f);
        // The boost lasts 2 x 0.45 s, whatever the runner does meanwhile.
        for (int i = 0; i < 89; ++i) {
            mAI->UpdateLeap(kDt);
        }
        EXPECT_TRUE(mAI->IsLeaping());
        EXPECT_FLOAT_EQ(PlayerManager::self->GetLeapCoeff(), 2.0f);
        mAI->UpdateLeap(2 * kDt);
        EXPECT_FALSE(mAI->IsLeaping());
        EXPECT_FLOAT_EQ(PlayerManager::self->GetLeapCoeff(), 1.0f);
        // Forgets this launch, so the next case counts its own leap events and the refused cases
        // find none.
        mBroadcast->heard_.clear();
    }
    // A landing cuts the boost short on the next tick.
    mAI->SetSpeedY(10.0f);
    HalvornGame::SceneCollisonData top{HalvornGame::CT_TOP, HalvornGame::ET_STRATAGEM, &board};
    Send(PlayerAIComp::kEventSceneCollision, &top);
    // The launch left the runner rising, and a landing counts only once it no longer is.
    mAI->SetSpeedY(10.0f);
    Land();
    // The landing alone is not checked for an effect; this update is what ends the boost and puts
    // the coefficient back to 1.
    mAI->UpdateLeap(kDt);
    EXPECT_FALSE(mAI->IsLeaping());
    EXPECT_FLOAT_EQ(PlayerManager::self->GetLeapCoeff(), 1.0f);
    PlayerManager::DestroyInstance();
}

// A rush is measured against the distance at which it started. From 1000 with 400 metres it still
// runs at 1400 and ends at 1401.
TEST_F(PlayerAICompTest, ARushEndsOnceTheRunHasGoneItsMetresPastItsStart) {
    struct Case {
        int32_t id;
        uint32_t metres;
    };
    for (const Case& c :
         {Case{PlayerAIComp::kEventItemRush, 400}, Case{PlayerAIComp::kEventItemRushMetres, 250}}) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        // Set before the item is sent, because the rush takes its start from the distance at that
        // moment.
        Run().distance = 1000;
        uint32_t metres = c.metres;
        Send(c.id, &metres);
        for (int i = 0; i < 100 && mAI->GetSprintStep() != HalvornGame::SPRINT_STEP_CRUISING; ++i) {
            mAI->OnUpdate(kDt);
        }
        ASSERT_EQ(mAI->GetSprintStep(), HalvornGame::SPRINT_STEP_CRUISING);
        // Time alone never ends it.
        for (int i = 0; i < 200; ++i) {
            mAI->OnUpdate(0.05f);
        }
        ASSERT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
        // Exactly its metres is not yet past them.
        Run().distance = 1000 + c.metres;
        mAI->OnUpdate(kDt);
        mAI->OnUpdate(kDt);
        ASSERT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
        EXPECT_TRUE(mBroadcast->Of(PlayerAIComp::kEventSprintEnd).empty());
        // One metre further than before and the same two ticks, so the extra metre is what ends
        // the rush.
        Run().distance = 1001 + c.metres;
        mAI->OnUpdate(kDt);
        mAI->OnUpdate(kDt);
        EXPECT_NE(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
        EXPECT_EQ(mBroadcast->Of(PlayerAIComp::kEventSprintEnd).size(), 1u);
        EXPECT_FALSE(Run().luckRushing);
    }
}

// Running out of invincibility sends one break of factor 1 and one surround effect; the magnet and
// double-gold end without either.
TEST_F(PlayerAICompTest, OnlyTheEndOfInvincibilityClearsTheScreen) {
    struct Case {
        HalvornGame::PropsType type;
        bool clears;
    };
    for (const Case& c : {Case{HalvornGame::PROPS_INVINCIBLE, true}, Case{HalvornGame::PROPS_MAGNET, false},
                          Case{HalvornGame::PROPS_DOUBLEGOLD, false}}) {
        SCOPED_TRACE(c.type);
        mBroadcast->heard_.clear();
        mAI->AddPropsEffect(c.type, 1.0f);
        // After these 100 ticks, 1.00 s in total, the effect is still on. The two ticks further
        // down carry the time past its end without depending on float rounding.
        for (int i = 0; i < 100; ++i) {
            mAI->UpdatePropsEffect(kDt);
        }
        ASSERT_TRUE(mAI->IsPropsAffecting(c.type));
        EXPECT_TRUE(mBroadcast->Of(PlayerAIComp::kEventBreak).empty());
        mAI->UpdatePropsEffect(kDt);
        mAI->UpdatePropsEffect(kDt);
        ASSERT_FALSE(mAI->IsPropsAffecting(c.type));
        const std::vector<Heard> clears = mBroadcast->Of(PlayerAIComp::kEventBreak);
        ASSERT_EQ(clears.size(), c.clears ? 1u : 0u);
        EXPECT_EQ(mBroadcast->Of(PlayerAIComp::kEventSurroundEffect).size(), c.clears ? 1u : 0u);
        if (c.clears) {
            EXPECT_FLOAT_EQ(clears[0].factor, 1.0f);
        }
    }
}

// The fly item's sprint lasts the manager's fly time and the big one's 1.5 times that. Both are
// timed sprints at speed factor 2.
TEST_F(PlayerAICompTest, TheBigFlyLastsOneAndAHalfFlyTimes) {
    PlayerManager::Create();
    const float fly = PlayerManager::self->GetFlyTime();
    struct Case {
        HalvornGame::PropsType item;
        HalvornGame::SprintType sprint;
        float seconds;
    };
    for (const Case& c : {Case{HalvornGame::PROPS_FLY, HalvornGame::SPRINT_FLY, fly},
                          Case{HalvornGame::PROPS_BIGFLY, HalvornGame::SPRINT_BIGFLY, 1.5f * fly}}) {
        SCOPED_TRACE(c.item);
        mAI->ProcessGetProps(c.item);
        ASSERT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
        EXPECT_EQ(mAI->GetSprintReq().type, c.sprint);
        EXPECT_EQ(mAI->GetSprintReq().mode, 0u);
        EXPECT_FLOAT_EQ(mAI->GetSprintReq().speedCoeff, 2.0f);
        // The climb to the hover line does not use up the sprint's time, so the seconds are
        // checked when the cruise begins.
        for (int i = 0; i < 100 && mAI->GetSprintStep() != HalvornGame::SPRINT_STEP_CRUISING; ++i) {
            mAI->OnUpdate(kDt);
        }
        EXPECT_NEAR(mAI->GetSprintSecondsLeft(), c.seconds, 1e-3f);
        // The cruise then runs its seconds, to the tick.
        const int ticks = static_cast<int>(std::lround(c.seconds / kDt));
        // Stops one tick short of the full time, where the sprint must still be running.
        for (int i = 0; i < ticks - 1; ++i) {
            mAI->OnUpdate(kDt);
        }
        EXPECT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
        // Finishes the sprint before the next item, because a fly request during a running sprint
        // would start nothing new.
        RunOutSprint();
    }
    PlayerManager::DestroyInstance();
}

} // namespace

} // namespace PlayerAICompTestCases
