// The screen effects: which actors exist and play with and without the visual-effects option,
// stopping both qualities, the sparkle window, the fixed pools, screen-local effects following
// the view, the running dust and the run reset.

#include <gtest/gtest.h>
#include <json/json.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "PlayerManager.h"
#include "SurroundEffectVisualComp.h"
#include "TransformComponent.h"
#include "VisualFixture.h"

namespace SurroundEffectVisualCompTestCases {

using HalvornGame::GameConfig;
using HalvornGame::StarEventData;
using HalvornGame::SurroundEffectReqData;
using HalvornGame::SurroundEffectVisualComp;

namespace {

// Five-frame actors of the fixture's "Square" (10 ms a frame); loop marks the looping ones.
std::string Actors(std::initializer_list<std::pair<const char*, bool>> names) {
    std::string text = "<ActorList>";
    // IDs follow the order of the list, starting at 0, so each call gives a self-contained file
    // whose actors the tests reach by name.
    int id = 0;
    for (const auto& [name, loop] : names) {
        // The frame is placed at time 0 and again at time 4, which sets the length. The Loop
        // element is written only for looping actors; the others play once and end.
        text +=
            std::string("<Actor ID=\"") + std::to_string(id++) + "\" Name=\"" + name + "\">" +
            (loop ? "<Loop>True</Loop>" : "") +
            "<LayerList><Layer Name=\"Fx\"><FrameRef Resfile=\"50\" Frameid=\"0\"><Time>0</Time></FrameRef>"
            "<FrameRef Resfile=\"50\" Frameid=\"0\"><Time>4</Time></FrameRef></Layer></LayerList></Actor>";
    }
    return text + "</ActorList>";
}

// Adds the two effect actor files and GameConfig to the base fixture. A test calls MakeEffects
// first, because Send, Shown, ShownIn and Effects all go through the visual it leaves in mMade.
class SurroundEffectTest : public visualtest::VisualFixture {
protected:
    void SetUp() override {
        // The base goes first: it creates the sandbox and the actor file manager used below, and
        // registers frame file 50, which the actors show.
        VisualFixture::SetUp();
        // Only the speed lines loop. Every other actor ends by itself, which the tests rely on
        // when they wait for an effect to disappear.
        mSandbox->Bundle().Write("Action/Effect/Game_Effect.npAction", Actors({{"d_jump_pistol", false},
                                                                               {"jump_dust", false},
                                                                               {"dust", false},
                                                                               {"speedline_fever", true},
                                                                               {"get_star", false},
                                                                               {"get_chick", false},
                                                                               {"aurel", false}}));
        mSandbox->Bundle().Write("Action/Effect/Game_Effect_Sub.npAction",
                                 Actors({{"d_screenclear", false}, {"d_screenclear_low", false}}));
        // Folder and name together must give the path written above, and the numbers must differ
        // from 51, which the base fixture has already used for its own actor file.
        NP2DSActorFileMgr::sInstance->AddFile(62, "Action/Effect/", "Game_Effect.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(63, "Action/Effect/", "Game_Effect_Sub.npAction");
        GameConfig::Create();
    }

    void TearDown() override {
        // The base TearDown clears this list too, but only after GameConfig is gone. Clearing it
        // here lets the entities go while both singletons below can still be reached.
        mEntities.clear();
        // Runs after every test, although only the running dust test creates a PlayerManager.
        HalvornGame::PlayerManager::DestroyInstance();
        GameConfig::DestroyInstance();
        VisualFixture::TearDown();
    }

    // A live effect entity made with the visual-effects option as given.
    SurroundEffectVisualComp* MakeEffects(bool effects) {
        // The option is set before the visual is made, because it decides which actors get
        // created. Switching it later only changes which form a request plays.
        GameConfig::self->UseVisualEffect(effects);
        Json::Value settings;
        settings["Layer"] = "3";
        // Make loads the entity by default, so the visual is live on return. The entity belongs to
        // mEntities; mMade only points to it, and a second call would redirect the helpers to the
        // newer one.
        mMade = Make<SurroundEffectVisualComp>(1, settings);
        return static_cast<SurroundEffectVisualComp*>(mMade.visual);
    }

    // Straight to the visual: the fixture's recorder would allocate as it keeps the event.
    void Send(int32_t id, void* payload) {
        // The event and the payloads of the helpers below live on the stack, so they are valid
        // only during this direct call to OnEvent.
        Zudad::Event event(10, id, payload);
        mMade.visual->OnEvent(&event);
    }
    void Request(int32_t type, float x, float y, bool play = true, bool loop = false) {
        SurroundEffectReqData req{type, x, y, play, loop};
        Send(SurroundEffectVisualComp::kEventSurroundEffect, &req);
    }
    void Star(float x, float y) {
        StarEventData star{0, x, y};
        Send(SurroundEffectVisualComp::kEventStarCollected, &star);
    }
    void Gold(float x, float y) {
        // Uses the same payload type as Request but under another event id. The type field is just
        // 0 here: the actor comes from the aurel pool, not from the effect of type 0.
        SurroundEffectReqData req{0, x, y, true, false};
        Send(SurroundEffectVisualComp::kEventStarChanged, &req);
    }
    // The default step of 0.01 s equals one animation frame, since the base fixture sets the
    // action time to 10 ms. Frames(10) therefore outlasts any five-frame actor that does not loop.
    void Frames(int count, float dt = 0.01f) {
        for (int i = 0; i < count; ++i) {
            Manager().Update(dt);
        }
    }
    // Actors under the effect root that are shown now.
    size_t Shown() const {
        // Counts every direct child of the root, so single effects of both qualities and pooled
        // actors are added together. ShownIn narrows the count to one pool.
        size_t shown = 0;
        for (NPRenderObject* child : mMade.visual->GetNode()->GetChildren()) {
            shown += child->IsVisible() ? 1 : 0;
        }
        return shown;
    }
    size_t ShownIn(HalvornGame::SurroundPoolEffectType pool) const {
        size_t shown = 0;
        for (NP2DSActorRef* actor : Effects()->GetPool(pool)) {
            shown += actor->IsVisible() ? 1 : 0;
        }
        return shown;
    }
    SurroundEffectVisualComp* Effects() const { return static_cast<SurroundEffectVisualComp*>(mMade.visual); }
    static NPVector3 At(const NP2DSActorRef* actor) { return actor->GetLocalTrans(); }

    // Holds null pointers until MakeEffects runs, and the pointers dangle once TearDown has
    // cleared mEntities.
    Made mMade{};
};

TEST_F(SurroundEffectTest, WithoutTheEffectsOptionOnlyTheScreenClearPlaysInItsLowForm) {
    SurroundEffectVisualComp* effects = MakeEffects(false);
    // With the option off the high forms are not merely hidden: they were never created, and the
    // pools checked below are empty as well.
    for (int32_t type = 0; type < HalvornGame::SURROUND_EFFECT_COUNT; ++type) {
        EXPECT_EQ(effects->GetEffectRef(type, true), nullptr) << type;
    }
    EXPECT_TRUE(effects->GetPool(HalvornGame::SURROUND_POOL_GET_STAR).empty());
    EXPECT_TRUE(effects->GetPool(HalvornGame::SURROUND_POOL_AUREL).empty());

    // These types have no low form to fall back on, so their requests must pass without showing
    // anything, even when type 4 asks for a loop.
    for (int32_t type : {0, 1, 2, 4}) {
        Request(type, 100.0f, 200.0f, true, type == 4);
    }
    Star(10.0f, 10.0f);
    Gold(10.0f, 10.0f);
    EXPECT_EQ(Shown(), 0u);

    Manager().SetCameraOffset({1000.0f, 30.0f});
    Request(HalvornGame::SURROUND_EFFECT_SCREEN_CLEAR, 300.0f, 200.0f);
    NP2DSActorRef* low = effects->GetEffectRef(HalvornGame::SURROUND_EFFECT_SCREEN_CLEAR, false);
    ASSERT_NE(low, nullptr);
    EXPECT_TRUE(low->IsVisible());
    EXPECT_TRUE(low->mPlaying);
    EXPECT_EQ(Shown(), 1u);
    // Screen-local: placed at its screen position plus the view.
    Frames(1);
    // Screen position (300, 200) plus view offset (1000, 30) gives (1300, 230).
    EXPECT_EQ(At(low), NPVector3(1300.0f, 230.0f, 0.0f));
    // Eleven frames have now passed, 110 ms in all, so the five-frame actor has ended and must
    // have been hidden without a stop request.
    Frames(10);
    EXPECT_FALSE(low->IsVisible());
}

TEST_F(SurroundEffectTest, WithTheEffectsOptionEachTypePlaysItsHighFormWhereAsked) {
    SurroundEffectVisualComp* effects = MakeEffects(true);
    for (int32_t type = 0; type < HalvornGame::SURROUND_EFFECT_COUNT; ++type) {
        SCOPED_TRACE(type);
        NP2DSActorRef* high = effects->GetEffectRef(type, true);
        ASSERT_NE(high, nullptr);
        EXPECT_FALSE(high->IsVisible());
        // Each type gets its own x, for example 80 for type 2. No frame runs before the checks, so
        // the request itself has to show, start and place the actor.
        Request(type, 40.0f * static_cast<float>(type), 50.0f);
        EXPECT_TRUE(high->IsVisible());
        EXPECT_TRUE(high->mPlaying);
        EXPECT_EQ(At(high), NPVector3(40.0f * static_cast<float>(type), 50.0f, 0.0f));
    }
    // The low form exists beside the high one when the option is on, but it must not play along
    // with it.
    EXPECT_FALSE(effects->GetEffectRef(HalvornGame::SURROUND_EFFECT_SCREEN_CLEAR, false)->IsVisible());
    // Types beyond the table do nothing.
    Request(5, 0.0f, 0.0f);
    Request(-1, 0.0f, 0.0f);
    // One actor per type is still the total, so the two requests just outside either end of the
    // table added nothing.
    EXPECT_EQ(Shown(), static_cast<size_t>(HalvornGame::SURROUND_EFFECT_COUNT));
}

TEST_F(SurroundEffectTest, APlayFalseRequestStopsTheTypeInBothQualities) {
    SurroundEffectVisualComp* effects = MakeEffects(true);
    NP2DSActorRef* high = effects->GetEffectRef(HalvornGame::SURROUND_EFFECT_SCREEN_CLEAR, true);
    NP2DSActorRef* low = effects->GetEffectRef(HalvornGame::SURROUND_EFFECT_SCREEN_CLEAR, false);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(low, nullptr);
    // The option is read per request: off in between plays the low form.
    GameConfig::self->UseVisualEffect(false);
    Request(HalvornGame::SURROUND_EFFECT_SCREEN_CLEAR, 0.0f, 0.0f);
    GameConfig::self->UseVisualEffect(true);
    // Switching the option back does not hide the low form that is already playing, so both forms
    // now show at once. That is the state the stop below has to clear.
    Request(HalvornGame::SURROUND_EFFECT_SCREEN_CLEAR, 0.0f, 0.0f);
    ASSERT_TRUE(high->IsVisible());
    ASSERT_TRUE(low->IsVisible());
    // The option is on at this point, so a stop that looked only at the current quality would
    // leave the low form running.
    Request(HalvornGame::SURROUND_EFFECT_SCREEN_CLEAR, 0.0f, 0.0f, false);
    EXPECT_FALSE(high->IsVisible());
    EXPECT_FALSE(low->IsVisible());
    EXPECT_FALSE(high->mPlaying || low->mPlaying);
    // Stopping must also take both actors out of tracking, not just hide them.
    EXPECT_FALSE(effects->IsTracked(high) || effects->IsTracked(low));

    // The looping speed lines run until stopped.
    NP2DSActorRef* lines = effects->GetEffectRef(HalvornGame::SURROUND_EFFECT_SPEED_LINE, true);
    Request(HalvornGame::SURROUND_EFFECT_SPEED_LINE, 480.0f, 320.0f, true, true);
    // 300 ms is several times the length of the actor, so only looping can keep it visible.
    Frames(30);
    EXPECT_TRUE(lines->IsVisible());
    // Position and loop flag differ from the starting request: a stop is matched by type alone.
    Request(HalvornGame::SURROUND_EFFECT_SPEED_LINE, 0.0f, 0.0f, false, false);
    EXPECT_FALSE(lines->IsVisible());
}

TEST_F(SurroundEffectTest, TheNinthSparkleOfAWindowIsDroppedAndTheNextWindowStartsFresh) {
    SurroundEffectVisualComp* effects = MakeEffects(true);
    ASSERT_EQ(effects->GetPool(HalvornGame::SURROUND_POOL_GET_STAR).size(),
              static_cast<size_t>(SurroundEffectVisualComp::kGetStarPoolSize));
    Frames(1, 0.5f); // the first star opens a window
    for (int i = 0; i < 9; ++i) {
        Star(10.0f * static_cast<float>(i), 5.0f);
    }
    EXPECT_EQ(ShownIn(HalvornGame::SURROUND_POOL_GET_STAR), 8u);
    // The dropped ninth star is not counted either, so the count stays at 8.
    EXPECT_EQ(effects->GetSparkleCount(), 8);
    const NP2DSActorRef* first = effects->GetPool(HalvornGame::SURROUND_POOL_GET_STAR)[0];
    EXPECT_EQ(At(first), NPVector3(0.0f, 5.0f, 0.0f));

    // The sparkles end and idle, but the window has not passed: still nothing.
    Frames(30, 0.01f);
    EXPECT_EQ(ShownIn(HalvornGame::SURROUND_POOL_GET_STAR), 0u);
    // 0.30 s after the window opened every actor is idle again, yet the star is refused. The limit
    // is therefore the count of the window, not a lack of free actors.
    Star(0.0f, 0.0f);
    EXPECT_EQ(ShownIn(HalvornGame::SURROUND_POOL_GET_STAR), 0u);

    Frames(7, 0.01f); // 0.37 s since the window opened
    // Refused at 0.30 s and accepted at 0.37 s: the window must end between the two, so changing
    // its length beyond that range breaks this test.
    Star(0.0f, 0.0f);
    EXPECT_EQ(ShownIn(HalvornGame::SURROUND_POOL_GET_STAR), 1u);
    EXPECT_EQ(effects->GetSparkleCount(), 1);
}

TEST_F(SurroundEffectTest, ABurstOfStarsAllocatesNothingAndAnExhaustedPoolDropsTheRequest) {
    SurroundEffectVisualComp* effects = MakeEffects(true);
    const auto& aurel = effects->GetPool(HalvornGame::SURROUND_POOL_AUREL);
    ASSERT_EQ(aurel.size(), static_cast<size_t>(SurroundEffectVisualComp::kAurelPoolSize));
    EXPECT_TRUE(effects->GetPool(HalvornGame::SURROUND_POOL_GET_CHICK).empty());
    EXPECT_EQ(effects->ReqIdleSPERef(HalvornGame::SURROUND_POOL_GET_CHICK), nullptr);
    const size_t children = mMade.visual->GetNode()->GetChildren().size();

    // Taken after all setup. Everything up to the comparison below is counted, including the
    // assertions in between, so nothing that allocates may be added there.
    const uint64_t before = testsupport::AllocationCount();
    for (int i = 0; i < SurroundEffectVisualComp::kAurelPoolSize; ++i) {
        Gold(5.0f * static_cast<float>(i), 0.0f);
        Star(5.0f * static_cast<float>(i), 9.0f);
    }
    EXPECT_EQ(ShownIn(HalvornGame::SURROUND_POOL_AUREL), aurel.size());
    // All these stars fall in one window because no frame runs in the loop, so only the first
    // eight show.
    EXPECT_EQ(ShownIn(HalvornGame::SURROUND_POOL_GET_STAR), 8u);
    EXPECT_EQ(effects->ReqIdleSPERef(HalvornGame::SURROUND_POOL_AUREL), nullptr);
    // One request more than the pool holds. It must neither grow the pool nor take over an actor
    // that is still playing.
    Gold(500.0f, 0.0f);
    EXPECT_EQ(testsupport::AllocationCount(), before);
    EXPECT_EQ(mMade.visual->GetNode()->GetChildren().size(), children);
    // The last request of the loop put this actor at 5 * 19 = 95. Had the extra request reused it,
    // x would be 500.
    EXPECT_EQ(At(aurel.back()), NPVector3(95.0f, 0.0f, 0.0f));

    // Played out, an actor is hidden and idle again.
    Frames(10);
    EXPECT_EQ(ShownIn(HalvornGame::SURROUND_POOL_AUREL), 0u);
    EXPECT_EQ(ShownIn(HalvornGame::SURROUND_POOL_GET_STAR), 0u);
    // The search for an idle actor starts at the front, so with all of them free the first one is
    // returned.
    EXPECT_EQ(effects->ReqIdleSPERef(HalvornGame::SURROUND_POOL_AUREL), aurel.front());
}

TEST_F(SurroundEffectTest, ARunResetStopsEveryEffect) {
    MakeEffects(true);
    Request(HalvornGame::SURROUND_EFFECT_SPEED_LINE, 480.0f, 320.0f, true, true);
    Request(HalvornGame::SURROUND_EFFECT_JUMP_DUST, 0.0f, 0.0f);
    Star(1.0f, 1.0f);
    Gold(2.0f, 2.0f);
    // Brings in the low screen clear, so the reset has to cover both qualities. The five shown are
    // the speed lines, the jump dust, one sparkle, one aurel and this one.
    GameConfig::self->UseVisualEffect(false);
    Request(HalvornGame::SURROUND_EFFECT_SCREEN_CLEAR, 0.0f, 0.0f);
    ASSERT_EQ(Shown(), 5u);
    Send(HalvornGame::EVENT_RUN_RETRIED, nullptr);
    EXPECT_EQ(Shown(), 0u);
}

TEST_F(SurroundEffectTest, ScreenLocalEffectsFollowTheViewAndWorldEffectsStay) {
    SurroundEffectVisualComp* effects = MakeEffects(true);
    Request(HalvornGame::SURROUND_EFFECT_SPEED_LINE, 480.0f, 320.0f, true, true);
    Request(HalvornGame::SURROUND_EFFECT_JUMP_PISTOL, 700.0f, 400.0f);
    NP2DSActorRef* lines = effects->GetEffectRef(HalvornGame::SURROUND_EFFECT_SPEED_LINE, true);
    NP2DSActorRef* burst = effects->GetEffectRef(HalvornGame::SURROUND_EFFECT_JUMP_PISTOL, true);
    for (float cx : {1000.0f, 1600.0f}) {
        Manager().SetCameraOffset({cx, -20.0f});
        // The view offset is applied during the update, so a frame must pass after the view moves.
        // For the first offset the lines go to (480 + 1000, 320 - 20) = (1480, 300).
        Frames(1);
        EXPECT_EQ(At(lines), NPVector3(480.0f + cx, 300.0f, 0.0f));
        EXPECT_EQ(At(burst), NPVector3(700.0f, 400.0f, 0.0f));
    }
    const HalvornGame::ScreenLocalEffectInfo* info =
        effects->GetScreenLocalInfo(HalvornGame::SURROUND_EFFECT_SPEED_LINE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->actor, lines);
    // A world effect has no screen-local entry, which is why the burst keeps the position it was
    // given.
    EXPECT_EQ(effects->GetScreenLocalInfo(HalvornGame::SURROUND_EFFECT_JUMP_PISTOL), nullptr);
}

TEST_F(SurroundEffectTest, RunningDustFollowsTheRunnerOnlyWhileItRunsOnTheGround) {
    SurroundEffectVisualComp* effects = MakeEffects(true);
    HalvornGame::PlayerManager::Create();
    // The runner lives on the stack of this test and not in mEntities, while PlayerManager lasts
    // until TearDown. It must be detached at the end, or the manager would keep a pointer to a
    // dead entity.
    Zudad::Entity runner(77, "runner", nullptr);
    auto* transform = new Zudad::TransformComponent();
    runner.AddComponent(transform);
    transform->SetPosition({300.0f, 400.0f});
    HalvornGame::PlayerManager::self->SwitchUseCharactor(&runner);
    NP2DSActorRef* dust = effects->GetEffectRef(HalvornGame::SURROUND_EFFECT_RUN_DUST, true);

    // No request is sent: the update itself raises the dust at the runner's position.
    Frames(1);
    EXPECT_TRUE(dust->IsVisible());
    EXPECT_EQ(At(dust), NPVector3(300.0f, 400.0f, 0.0f));
    // Not replayed while it plays; replayed where the runner is once it has played out.
    transform->SetPosition({360.0f, 400.0f});
    // Four frames in all, so the five-frame dust is still playing and keeps its old place although
    // the runner has moved on.
    Frames(3);
    EXPECT_EQ(At(dust), NPVector3(300.0f, 400.0f, 0.0f));
    Frames(10);
    EXPECT_TRUE(dust->IsVisible());
    EXPECT_EQ(At(dust), NPVector3(360.0f, 400.0f, 0.0f));

    // A sprinting runner raises none.
    HalvornGame::PlayerManager::self->SetSprintForTesting(true);
    // Long enough for dust already in the air to play out, so dust still visible afterwards would
    // have to be newly raised.
    Frames(10);
    EXPECT_FALSE(dust->IsVisible());
    HalvornGame::PlayerManager::self->SwitchUseCharactor(nullptr);
}

TEST_F(SurroundEffectTest, TheRootStaysUnscaledAndEachEffectCarriesTheGlobalScale) {
    // Twice the base size in both directions makes the global scale 2. It is set before
    // MakeEffects so that the actors are created with it.
    GameConfig::self->InitAdaptation(2 * GameConfig::self->GetBaseWidth(),
                                     2 * GameConfig::self->GetBaseHeight());
    SurroundEffectVisualComp* effects = MakeEffects(true);
    auto* transform = mMade.entity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform);
    // The scale sits on the actors alone. On the root it would multiply theirs and also stretch
    // their positions, moving world effects away from where they were asked for.
    EXPECT_FLOAT_EQ(transform->GetLocalTransform().scale.x, 1.0f);
    EXPECT_EQ(effects->GetEffectRef(HalvornGame::SURROUND_EFFECT_JUMP_DUST, true)->GetLocalScale(),
              NPVector3(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(effects->GetPool(HalvornGame::SURROUND_POOL_AUREL).front()->GetLocalScale(),
              NPVector3(2.0f, 2.0f, 1.0f));
}

} // namespace

} // namespace SurroundEffectVisualCompTestCases
