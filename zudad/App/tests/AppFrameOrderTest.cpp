/*
 * Checks the order in which App creates its managers, runs a frame, routes touches and tears
 * everything down. A listener writes each hook into a trace and compares the managers' update
 * counters between hooks, so one list shows both the hooks and the manager work between them. Most
 * tests share a fixture that starts App with a 0.03 second physics step and destroys it
 * afterwards. App and the managers are reached through global self pointers, so each test has to
 * destroy what it created before the next one starts. The teardown tests log destruction through
 * global pointers to a local vector instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <json/json.h>
#include <string>
#include <vector>

#include "AIManager.h"
#include "App.h"
#include "AppListener.h"
#include "Component.h"
#include "Entity.h"
#include "EntityManager.h"
#include "EntityTemplate.h"
#include "GUIManager.h"
#include "IAManager.h"
#include "PhysManager.h"
#include "TestSupport.h"
#include "TransformManager.h"
#include "VisualComponent.h"
#include "VisualManager.h"

namespace AppFrameOrderTestCases {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Update passes of every framework manager, to see which ran between two hooks.
struct ManagerCounts {
    // The order must match the initialiser in Now, which fills the members by position.
    uint32_t ia, ai, phys, transform, visual, gui, entity;

    // Reads through every manager's self pointer without a test, so all seven must exist when it
    // is called.
    static ManagerCounts Now() {
        return {Zudad::IAManager::self->GetUpdateCount(),     Zudad::AIManager::self->GetUpdateCount(),
                Zudad::PhysManager::self->GetUpdateCount(),   Zudad::TransformManager::self->GetUpdateCount(),
                Zudad::VisualManager::self->GetUpdateCount(), Zudad::GUIManager::self->GetUpdateCount(),
                Zudad::EntityManager::self->GetUpdateCount()};
    }
};

// Writes every hook into a trace; a manager update that ran since the previous hook shows up as
// "=Name" just before the hook that follows it.
class RecordingListener : public Zudad::AppListener {
public:
    std::vector<std::string> trace;
    // One entry per BeforeUpdatePhys, which App calls for each fixed step, paused or not.
    std::vector<float> physSteps;
    // Returned by BeforeProcessInput; true keeps the touch from reaching IAManager.
    bool consumeInput = false;
    bool appEnd = false;

    // Opens up the protected flag of the base, which App reads anew before each manager it may
    // skip.
    void SetPaused(bool paused) { mPaused = paused; }

    void OnCreateManagers() override {
        // Samples the pointers while the hook runs, since a check made after Initialize could not
        // tell whether the managers came before or after it.
        managersAtCreate = Zudad::PhysManager::self && Zudad::TransformManager::self &&
                           Zudad::AIManager::self && Zudad::IAManager::self && Zudad::VisualManager::self &&
                           Zudad::GUIManager::self && Zudad::EntityManager::self;
        jsonAtCreate = Zudad::EntityManager::self && Zudad::EntityManager::self->IsJsonMode();
        Hook("OnCreateManagers");
    }
    void OnRegisterComponentPrototype() override { Hook("OnRegisterComponentPrototype"); }
    void OnInitialize() override { Hook("OnInitialize"); }
    void OnDestroy() override { trace.push_back("OnDestroy"); }
    // Pushes its name directly instead of through Hook. App updates EntityManager between
    // OnDestroy and this call to clean up, and Hook would add an "=Entity" that the expected
    // teardown trace does not have.
    void OnReleaseManagers() override {
        // PhysManager is created first and EntityManager last, so these two stand for both ends of
        // the order.
        managersAtRelease = Zudad::PhysManager::self && Zudad::EntityManager::self;
        trace.push_back("OnReleaseManagers");
    }

    void BeforeUpdateInput(float) override { Hook("BeforeUpdateInput"); }
    void AfterUpdateInput(float) override { Hook("AfterUpdateInput"); }
    void BeforeUpdateAI(float) override { Hook("BeforeUpdateAI"); }
    void AfterUpdateAI(float) override { Hook("AfterUpdateAI"); }
    void BeforeUpdatePhys(float step) override {
        physSteps.push_back(step);
        Hook("BeforeUpdatePhys");
    }
    void AfterUpdatePhys(float) override { Hook("AfterUpdatePhys"); }
    void BeforeUpdateTransform(float) override { Hook("BeforeUpdateTransform"); }
    void AfterUpdateTransform(float) override { Hook("AfterUpdateTransform"); }
    void BeforeUpdateDisplay(float) override { Hook("BeforeUpdateDisplay"); }
    void AfterUpdateDisplay(float) override { Hook("AfterUpdateDisplay"); }
    void BeforeUpdateHUD(float) override { Hook("BeforeUpdateHUD"); }
    void AfterUpdateHUD(float) override { Hook("AfterUpdateHUD"); }
    void BeforeDisplay() override { Hook("BeforeDisplay"); }
    void AfterDisplay() override { Hook("AfterDisplay"); }
    void BeforeHUD() override { Hook("BeforeHUD"); }
    void AfterHUD() override { Hook("AfterHUD"); }
    bool BeforeProcessInput(uint16_t type, uint32_t id, int16_t x, int16_t y, int16_t px,
                            int16_t py) override {
        trace.push_back("BeforeProcessInput " + Args(type, id, x, y, px, py));
        return consumeInput;
    }
    void AfterProcessInput(uint16_t type, uint32_t id, int16_t x, int16_t y, int16_t px,
                           int16_t py) override {
        trace.push_back("AfterProcessInput " + Args(type, id, x, y, px, py));
    }
    // The last hook of a frame. Going through Hook makes the EntityManager update, which has no
    // hooks of its own, show up as "=Entity" before it.
    bool IsAppEnd() override {
        Hook("IsAppEnd");
        return appEnd;
    }

    bool managersAtCreate = false;
    bool jsonAtCreate = false;
    bool managersAtRelease = false;

private:
    // Compares the counters with those at the previous hook, lists what ran since, then adds its
    // own name. Managers that ran between the same two hooks are listed in the fixed order of the
    // calls below, not in the order they ran.
    void Hook(const char* name) {
        // App creates EntityManager last and destroys it first, so while it exists the other
        // managers that Now reads exist too.
        if (Zudad::EntityManager::self != nullptr) {
            const ManagerCounts now = ManagerCounts::Now();
            // The first hook has nothing to compare with and just sets the baseline.
            if (mHaveLast) {
                Changed("IA", mLast.ia, now.ia);
                Changed("AI", mLast.ai, now.ai);
                Changed("Phys", mLast.phys, now.phys);
                Changed("Transform", mLast.transform, now.transform);
                Changed("Visual", mLast.visual, now.visual);
                Changed("GUI", mLast.gui, now.gui);
                Changed("Entity", mLast.entity, now.entity);
            }
            mLast = now;
            mHaveLast = true;
        }
        trace.push_back(name);
    }
    // Adds one entry per update, not one per change: a counter going from 2 to 4 gives two
    // entries, so a manager run twice in one phase fails the trace check.
    void Changed(const char* name, uint32_t before, uint32_t after) {
        for (uint32_t i = before; i < after; ++i) {
            trace.push_back(std::string("=") + name);
        }
    }
    // Keeps the id unsigned and the coordinates signed, so a wrong conversion on the way to the
    // hooks changes the text.
    static std::string Args(uint16_t type, uint32_t id, int16_t x, int16_t y, int16_t px, int16_t py) {
        return std::to_string(type) + " " + std::to_string(id) + " " + std::to_string(x) + " " +
               std::to_string(y) + " " + std::to_string(px) + " " + std::to_string(py);
    }

    ManagerCounts mLast{};
    bool mHaveLast = false;
};

// Runs each test on a fresh App in JSON mode with a 0.03 second step, and checks afterwards that
// the managers are gone.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zudad::App::Create();
        app = Zudad::App::self;
        app->Initialize(&listener, true, 0.03f);
        // Drops the three start-up hooks, so a trace begins with the call under test. The counter
        // baseline stays, so updates in the first frame are still measured.
        listener.trace.clear();
    }
    void TearDown() override {
        // Deleting App calls Destroy and with it the listener's last hooks; the listener is a
        // member of the fixture and is still alive here.
        Zudad::App::DestroyInstance();
        EXPECT_EQ(Zudad::PhysManager::self, nullptr);
        EXPECT_EQ(Zudad::EntityManager::self, nullptr);
    }

    // Runs one frame and returns how many fixed steps it took. It counts hooks, not PhysManager
    // updates, so it also works while paused.
    int PhysStepsIn(float dt) {
        const size_t before = listener.physSteps.size();
        app->Update(dt);
        return static_cast<int>(listener.physSteps.size() - before);
    }

    RecordingListener listener;
    Zudad::App* app = nullptr;
};

TEST(AppInitTest, CreatesManagersBeforeTheListenerHooks) {
    // App keeps a bare pointer to the listener and calls it again during teardown, so the listener
    // must outlive the DestroyInstance below.
    RecordingListener listener;
    Zudad::App::Create();
    Zudad::App::self->Initialize(&listener, true, 0.03f);
    // Read before teardown, as DestroyInstance adds two more hooks to the same trace.
    EXPECT_THAT(listener.trace,
                ElementsAre("OnCreateManagers", "OnRegisterComponentPrototype", "OnInitialize"));
    EXPECT_TRUE(listener.managersAtCreate);
    EXPECT_TRUE(listener.jsonAtCreate);
    EXPECT_FLOAT_EQ(Zudad::App::self->GetPhysStep(), 0.03f);
    EXPECT_EQ(Zudad::App::self->GetPhysAccumulator(), 0.0f);

    Zudad::App::DestroyInstance();
    EXPECT_THAT(listener.trace, ElementsAre("OnCreateManagers", "OnRegisterComponentPrototype",
                                            "OnInitialize", "OnDestroy", "OnReleaseManagers"));
    EXPECT_TRUE(listener.managersAtRelease);
}

// Initialize returns before it creates any manager, so each call below must stop at App's own
// listener check; going further would use null self pointers.
TEST(AppInitTest, NullListenerLeavesTheFrameworkIdle) {
    testsupport::LogCapture log;
    Zudad::App::Create();
    Zudad::App::self->Initialize(nullptr, true, 0.03f);
    // Must match the text logged by App::Initialize letter for letter, its spelling included.
    EXPECT_TRUE(log.Contains("You have to set a AppLisenter!!"));
    EXPECT_EQ(Zudad::EntityManager::self, nullptr);
    EXPECT_FALSE(Zudad::App::self->Update(0.04f));
    Zudad::App::self->Display();
    Zudad::App::self->ProcessInput(0, 1, 2, 3, 4, 5);
    Zudad::App::DestroyInstance();
}

// With a step of 0 the accumulator would stay at 0.04 however often the step was taken off, and
// the loop would not end. App skips the whole physics phase instead, hooks included, which is why
// no step is recorded.
TEST(AppInitTest, NonPositiveStepRunsNoPhysicsInsteadOfLoopingForever) {
    testsupport::LogCapture log;
    RecordingListener listener;
    Zudad::App::Create();
    Zudad::App::self->Initialize(&listener, true, 0.0f);
    Zudad::App::self->Update(0.04f);
    EXPECT_TRUE(listener.physSteps.empty());
    Zudad::App::DestroyInstance();
}

TEST_F(AppTest, UpdateRunsEveryPhaseBetweenItsHooks) {
    // Set to true because the base listener answers false; this shows that Update hands back the
    // listener's own answer.
    listener.appEnd = true;
    // 0.04 holds one step of 0.03, so the physics hooks appear exactly once in the trace.
    EXPECT_TRUE(app->Update(0.04f));
    EXPECT_THAT(listener.trace, ElementsAre("BeforeUpdateInput", "=IA", "AfterUpdateInput",                //
                                            "BeforeUpdateAI", "=AI", "AfterUpdateAI",                      //
                                            "BeforeUpdatePhys", "=Phys", "AfterUpdatePhys",                //
                                            "BeforeUpdateTransform", "=Transform", "AfterUpdateTransform", //
                                            "BeforeUpdateDisplay", "=Visual", "AfterUpdateDisplay",        //
                                            "BeforeUpdateHUD", "=GUI", "AfterUpdateHUD",                   //
                                            "=Entity", "IsAppEnd"));
}

// The trace has the same hooks as in a running frame, but "=IA", "=AI" and "=Phys" are missing.
// Transform, display, HUD and entity clean-up go on during a pause.
TEST_F(AppTest, PauseSkipsOnlyInputAIAndPhysicsManagers) {
    listener.SetPaused(true);
    app->Update(0.04f);
    EXPECT_THAT(listener.trace, ElementsAre("BeforeUpdateInput", "AfterUpdateInput",                       //
                                            "BeforeUpdateAI", "AfterUpdateAI",                             //
                                            "BeforeUpdatePhys", "AfterUpdatePhys",                         //
                                            "BeforeUpdateTransform", "=Transform", "AfterUpdateTransform", //
                                            "BeforeUpdateDisplay", "=Visual", "AfterUpdateDisplay",        //
                                            "BeforeUpdateHUD", "=GUI", "AfterUpdateHUD",                   //
                                            "=Entity", "IsAppEnd"));
    // The accumulator kept draining while paused.
    EXPECT_NEAR(app->GetPhysAccumulator(), 0.01f, 1e-6f);

    listener.SetPaused(false);
    // The 0.01 left over plus 0.04 makes 0.05, which is one step. Had the paused frame kept its
    // full 0.04, the sum would be 0.08 and two steps would run.
    EXPECT_EQ(PhysStepsIn(0.04f), 1);
    // The paused step did not reach the manager, so the count holds just the one after the pause.
    EXPECT_EQ(Zudad::PhysManager::self->GetUpdateCount(), 1u);
}

TEST_F(AppTest, DisplayRunsTheDrawingHooksInOrder) {
    app->Display();
    // No "=Visual" or "=GUI" is expected: Display calls the managers' drawing, not their Update,
    // so the counters stand still.
    EXPECT_THAT(listener.trace, ElementsAre("BeforeDisplay", "AfterDisplay", "BeforeHUD", "AfterHUD"));
}

// Frame times, the number of steps expected in each of those frames, and what the accumulator
// holds after the last one. dts and steps must be equally long.
struct PhysCase {
    std::vector<float> dts;
    std::vector<int> steps;
    float remainder;
};

class PhysAccumulatorTest : public AppTest, public ::testing::WithParamInterface<PhysCase> {};

TEST_P(PhysAccumulatorTest, RunsWholeStepsAndCarriesTheRest) {
    const PhysCase& c = GetParam();
    std::vector<int> steps;
    for (float dt : c.dts) {
        // Collected per frame rather than summed, so a step that runs one frame early or late is
        // noticed.
        steps.push_back(PhysStepsIn(dt));
    }
    EXPECT_THAT(steps, ElementsAreArray(c.steps));
    // Needs a tolerance because 0.03 has no exact float form and each subtraction can add a small
    // error.
    EXPECT_NEAR(app->GetPhysAccumulator(), c.remainder, 1e-5f);
    // The hooks must get the fixed step, whatever the frame time was.
    for (float step : listener.physSteps) {
        EXPECT_FLOAT_EQ(step, 0.03f);
    }
}

// In the first case 0.04 runs one step and leaves 0.01; the next 0.04 makes 0.05, one more step,
// and leaves 0.02. In the fourth, 0.02 and 0 stay below the step, and adding 0.01 reaches it in
// the third frame.
INSTANTIATE_TEST_SUITE_P(Steps, PhysAccumulatorTest,
                         ::testing::Values(PhysCase{{0.04f, 0.04f}, {1, 1}, 0.02f}, // remainder carried
                                           PhysCase{{0.1f}, {3}, 0.01f},            // several in one frame
                                           PhysCase{{0.03f}, {1}, 0.0f},            // >= the step, not >
                                           PhysCase{{0.02f, 0.0f, 0.01f}, {0, 0, 1}, 0.0f},
                                           PhysCase{{0.0f}, {0}, 0.0f}));

TEST_F(AppTest, PausedPhysicsStillRunsTheHooksEveryStep) {
    listener.SetPaused(true);
    // 0.1 holds three steps of 0.03 and leaves 0.01, the same as when running; the pause keeps
    // just the manager out.
    EXPECT_EQ(PhysStepsIn(0.1f), 3);
    EXPECT_EQ(Zudad::PhysManager::self->GetUpdateCount(), 0u);
    EXPECT_NEAR(app->GetPhysAccumulator(), 0.01f, 1e-5f);
}

// One touch: its type, whether the listener consumes it, and the counts IAManager should then show
// for down, move and up.
struct InputCase {
    uint16_t type;
    bool consumed;
    uint32_t down, move, up;
};

class InputRoutingTest : public AppTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputRoutingTest, HooksAlwaysRunAndTheManagerOnlyWhenNotConsumed) {
    const InputCase& c = GetParam();
    listener.consumeInput = c.consumed;
    // The id has its top bit set, so it would print as a negative number if it became signed
    // before the hooks. The coordinates cover a negative value and both ends of the 16-bit range.
    app->ProcessInput(c.type, 0xFEDCBA98u, -5, 640, 32767, -32768);

    const std::string args = std::to_string(c.type) + " 4275878552 -5 640 32767 -32768";
    // Both hooks are expected in each case: AfterProcessInput runs even when BeforeProcessInput
    // consumed the touch.
    EXPECT_THAT(listener.trace, ElementsAre("BeforeProcessInput " + args, "AfterProcessInput " + args));
    const auto& counts = Zudad::IAManager::self->GetInputCounts();
    EXPECT_EQ(counts.down, c.down);
    EXPECT_EQ(counts.move, c.move);
    EXPECT_EQ(counts.up, c.up);
}

// Types 0, 1 and 2 each raise one counter. Type 3 matches no case in App's switch and raises none,
// and a consumed touch raises none whatever its type.
INSTANTIATE_TEST_SUITE_P(Types, InputRoutingTest,
                         ::testing::Values(InputCase{0, false, 1, 0, 0}, InputCase{1, false, 0, 1, 0},
                                           InputCase{2, false, 0, 0, 1}, InputCase{3, false, 0, 0, 0},
                                           InputCase{0, true, 0, 0, 0}, InputCase{2, true, 0, 0, 0}));

// Managers installed before Initialize are kept (Create builds only when none exists); the probe
// subclasses write their deletion into one shared log.
std::vector<std::string>* gReleaseLog = nullptr;

// Adds a log entry to the destructor of any manager. The derived destructor runs before the base
// one, so the name is logged as the deletion begins.
template <class Base> struct Probe : Base {
    explicit Probe(const char* n) : name(n) {}
    ~Probe() override { gReleaseLog->push_back(name); }
    const char* name;
};

TEST(AppDestroyTest, ReleasesManagersInReverseCreationOrderAfterTheListener) {
    std::vector<std::string> log;
    // Must be set before the first probe is deleted, as the destructor writes through it
    // unchecked.
    gReleaseLog = &log;
    // Placed in self by hand, the probes are taken over by App: its Destroy deletes them through
    // DestroyInstance, so the test does not.
    Zudad::PhysManager::self = new Probe<Zudad::PhysManager>("Phys");
    Zudad::TransformManager::self = new Probe<Zudad::TransformManager>("Transform");
    Zudad::AIManager::self = new Probe<Zudad::AIManager>("AI");
    Zudad::IAManager::self = new Probe<Zudad::IAManager>("IA");
    Zudad::VisualManager::self = new Probe<Zudad::VisualManager>("Visual");
    Zudad::GUIManager::self = new Probe<Zudad::GUIManager>("GUI");
    Zudad::EntityManager::self = new Probe<Zudad::EntityManager>("Entity");
    Zudad::PhysManager* installed = Zudad::PhysManager::self;

    // Writes to the same log as the probes, which puts the two hooks and the deletions in one
    // sequence.
    struct ReleaseListener : Zudad::AppListener {
        void OnDestroy() override { gReleaseLog->push_back("OnDestroy"); }
        void OnReleaseManagers() override { gReleaseLog->push_back("OnReleaseManagers"); }
    } listener;

    Zudad::App::Create();
    Zudad::App::self->Initialize(&listener, false, 0.03f);
    // The same pointer as before shows that Initialize kept the probe; a replacement would leave
    // the log below without its name.
    EXPECT_EQ(Zudad::PhysManager::self, installed);
    EXPECT_FALSE(Zudad::EntityManager::self->IsJsonMode());

    Zudad::App::DestroyInstance();
    // OnReleaseManagers comes before the first deletion, so the listener can still use the
    // framework managers while it releases its own.
    EXPECT_THAT(log, ElementsAre("OnDestroy", "OnReleaseManagers", "Entity", "GUI", "Visual", "IA", "AI",
                                 "Transform", "Phys"));
    EXPECT_EQ(Zudad::PhysManager::self, nullptr);
    EXPECT_EQ(Zudad::TransformManager::self, nullptr);
    EXPECT_EQ(Zudad::AIManager::self, nullptr);
    EXPECT_EQ(Zudad::IAManager::self, nullptr);
    EXPECT_EQ(Zudad::VisualManager::self, nullptr);
    EXPECT_EQ(Zudad::GUIManager::self, nullptr);
    EXPECT_EQ(Zudad::EntityManager::self, nullptr);
    // The log is a local vector, so the global must not keep pointing at it after the test.
    gReleaseLog = nullptr;
}

} // namespace

namespace {

TEST(AppPrototypesTest, TheBuiltInComponentsAreRegisteredByClassName) {
    // The plain base listener registers nothing, so each name found below must come from App
    // itself.
    Zudad::AppListener listener;
    Zudad::App::Create();
    Zudad::App::self->Initialize(&listener, true, 0.03f);
    for (const char* name : {"VisualComponent", "AIComponent", "TransformComponent", "IAComponent",
                             "GUIComponent", "PhysComponent", "SimpleSpawner"}) {
        Zudad::Component* clone = Zudad::EntityManager::self->CreateComponent(name);
        // Stops the test on a missing prototype, because the next line uses the pointer.
        ASSERT_NE(clone, nullptr) << name;
        EXPECT_STREQ(clone->GetRTTI()->GetName(), name);
        // CreateComponent hands over a new object and no entity takes it, so the test deletes it.
        delete clone;
    }
    Zudad::App::DestroyInstance();
}

// Counts its own destruction into the log of the listener below.
std::vector<std::string>* gTeardownLog = nullptr;

// Sits on an entity as an ordinary component and logs when it is destroyed, which shows the moment
// its entity goes.
class TeardownProbe : public Zudad::VisualComponent {
public:
    Zudad::Component* Clone() const override { return new TeardownProbe(); }
    void OnDestroy() override { gTeardownLog->push_back("entity destroyed"); }
};

TEST(AppTeardownTest, EveryEntityIsDestroyedBeforeTheListenerReleasesItsManagers) {
    std::vector<std::string> log;
    gTeardownLog = &log;
    struct Listener : Zudad::AppListener {
        // Builds the entities in the last start-up hook, when the managers and built-in prototypes
        // are in place. One uses a constant template and the other has none, so teardown has to
        // deal with both sorts.
        void OnInitialize() override {
            Json::Value constant;
            constant["TemplateName"] = "Kept";
            constant["TemplateType"] = "Constant";
            Zudad::EntityManager* em = Zudad::EntityManager::self;
            em->AddEntityTemplate(new Zudad::EntityTemplate(constant));
            Zudad::Entity* kept = em->CreateEntity("Kept", "kept");
            kept->AddComponent(new TeardownProbe());
            auto* plain = new Zudad::Entity(em->GenerateEntityID(), "plain", nullptr);
            plain->AddComponent(new TeardownProbe());
            em->AddEntity(plain);
        }
        void OnReleaseManagers() override { gTeardownLog->push_back("OnReleaseManagers"); }
    } listener;
    Zudad::App::Create();
    Zudad::App::self->Initialize(&listener, true, 0.03f);
    Zudad::App::DestroyInstance();
    // Both entries must come before OnReleaseManagers, where a game drops the managers its
    // components still need in OnDestroy. The kept entity depends on Destroy removing constant
    // entities and running an entity update before that hook.
    EXPECT_THAT(log, ElementsAre("entity destroyed", "entity destroyed", "OnReleaseManagers"));
    gTeardownLog = nullptr;
}

} // namespace

} // namespace AppFrameOrderTestCases
