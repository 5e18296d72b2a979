// The backdrop's components: the events the backdrop visual turns into backdrop calls, the
// behaviour's pause and resume, the front cloud strip and the ambient effect.

#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdint>

#include "BackdropFixture.h"
#include "BackgroundAIComp.h"
#include "BackgroundVisualComp.h"
#include "CycleBG.h"
#include "CycleNode.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "NP2DSActor.h"
#include "NP2DSActorRef.h"
#include "PreCloudVisualComp.h"
#include "PreEffectVisualComp.h"
#include "TransformChangeData.h"

namespace BackdropVisualsTestCases {

namespace {

using HalvornGame::BackgroundAIComp;
using HalvornGame::BackgroundVisualComp;
using HalvornGame::CycleBG;
using HalvornGame::PreCloudVisualComp;
using HalvornGame::PreEffectVisualComp;

// The event sits on the stack and goes straight into OnEvent with no queue between, so a test can
// check the result on its next line. The return value is the event's mContinue as the component
// leaves it.
bool Send(Zudad::Component& to, int32_t category, int32_t id, void* data = nullptr) {
    Zudad::Event event(category, id, data);
    to.OnEvent(&event);
    return event.mContinue;
}

// The payload travels as an untyped pointer, so its type must match the id: here an int32_t for
// the lighter effects, a float for 132 and 133, and a TransformChangeData for the transform
// change.
void Entity10(Zudad::Component& to, int32_t id, void* data = nullptr) {
    Send(to, HalvornGame::EVENT_CATEGORY_ENTITY, id, data);
}

class BackdropVisualsTest : public backdroptest::BackdropFixture {
protected:
    // Every value goes in as a string, numbers too. "LayerType" is what GetLayer() gives back and
    // "Layer" is what GetSubLayer() gives back, so Settings("0", "1") means layer 0, sublayer 1.
    static Json::Value Settings(const char* layerType, const char* layer) {
        Json::Value v(Json::objectValue);
        v["Layer"] = layer;
        v["LayerType"] = layerType;
        v["SpeedProportion"] = "0.5";
        v["BackgroundPath"] = backdroptest::kPath;
        return v;
    }
};

TEST_F(BackdropVisualsTest, TheBackdropVisualDrivesItsBackdrop) {
    BackgroundVisualComp visual;
    Json::Value settings = Settings("0", "1");
    visual.OnCreate(&settings);
    EXPECT_EQ(visual.GetLayer(), 0);
    EXPECT_EQ(visual.GetSubLayer(), 1);
    EXPECT_EQ(visual.GetBackgroundPath(), backdroptest::kPath);
    EXPECT_FLOAT_EQ(visual.GetSpeedProportion(), 0.5f);
    CycleBG* bg = visual.GetCycleBG();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(visual.GetNode()->GetChild(0), bg);
    EXPECT_TRUE(bg->IsPaused());

    // A lighter frame asked for: the backdrop reports that it adapted.
    int32_t taken = 0;
    // The answer comes back through the payload: taken has to start at 0 for the 1 to prove that
    // the visual wrote it.
    Entity10(visual, HalvornGame::EVENT_FRAME_RATE_LIGHTER_EFFECTS, &taken);
    EXPECT_EQ(taken, 1);

    // 700 is deliberately not the 600 that a retry restores, so the speed check after the retry
    // further down can't pass on a leftover value.
    float speed = 700.0f;
    Entity10(visual, 132, &speed);
    EXPECT_FLOAT_EQ(bg->GetSpeed(), 700.0f);
    float coefficient = 1.5f;
    Entity10(visual, 133, &coefficient);
    EXPECT_FLOAT_EQ(bg->GetCoefficient(), 1.5f);

    struct Step {
        int32_t id;
        int32_t mode;
    };
    // The steps share one backdrop and their order matters: each special mode is entered just
    // before the event that leaves it, so kModeNormal is a real return and not the starting state.
    for (const Step& step : {Step{341, CycleBG::kModeBonus}, Step{342, CycleBG::kModeNormal},
                             Step{416, CycleBG::kModeBlackHole}, Step{417, CycleBG::kModeNormal}}) {
        Entity10(visual, step.id);
        EXPECT_EQ(bg->GetMode(), step.mode) << step.id;
    }
    Entity10(visual, HalvornGame::EVENT_SECTION_CHANGED);
    EXPECT_EQ(bg->GetSectionCounter(), 1);

    visual.StopRollBG(false);
    EXPECT_FALSE(bg->IsPaused());
    // Stopped again just before the retry, so that the running state checked next comes from the
    // retry itself and not from the StopRollBG(false) above.
    visual.StopRollBG(true);
    Entity10(visual, HalvornGame::EVENT_RUN_RETRIED);
    EXPECT_FALSE(bg->IsPaused());
    EXPECT_FLOAT_EQ(bg->GetSpeed(), 600.0f);
    EXPECT_EQ(bg->GetSectionCounter(), 0);

    // The backdrop lays itself out on the screen: the entity's scale does not reach it.
    Zudad::TransformChangeData change;
    // Scale and position both differ from the node's defaults, and the change is sent under both
    // the entity and the transform category. If either one got through, the node would show a
    // scale of 2 or an x of 50.
    change.newWorld.scale = {2.0f, 2.0f};
    change.newLocal.scale = {2.0f, 2.0f};
    change.newWorld.position = {50.0f, 50.0f};
    Entity10(visual, HalvornGame::EVENT_TRANSFORM_CHANGED, &change);
    Send(visual, HalvornGame::EVENT_CATEGORY_TRANSFORM, HalvornGame::EVENT_APPLY_TRANSFORM, &change);
    EXPECT_FLOAT_EQ(visual.GetNode()->GetWorldScale().x, 1.0f);
    EXPECT_FLOAT_EQ(visual.GetNode()->GetLocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(visual.GetNode()->GetWorldTrans().x, 0.0f);
}

TEST_F(BackdropVisualsTest, TheBehaviourPausesAndResumesTheScrolling) {
    Zudad::Entity entity(5, "Background", nullptr);
    auto* visual = new BackgroundVisualComp();
    Json::Value settings = Settings("0", "0");
    visual->OnCreate(&settings);
    // Events go to the behaviour alone, while the paused state is read from the visual's backdrop.
    // Sharing one entity is what links the two here.
    auto* ai = new BackgroundAIComp();
    ASSERT_TRUE(entity.AddComponent(visual));
    ASSERT_TRUE(entity.AddComponent(ai));
    const CycleBG* bg = visual->GetCycleBG();
    struct Step {
        int32_t category;
        int32_t id;
        bool paused;
    };
    // The state carries over from step to step. The backdrop starts paused, and each step but the
    // last expects the opposite of the one before, so an ignored event shows up at once. The last
    // one must leave the backdrop running.
    const Step steps[] = {
        {10, 348, false}, {10, HalvornGame::EVENT_RUN_IN_BEGINS, true},
        {10, HalvornGame::EVENT_RUN_MAIN_PART_STARTS, false},
        {5, HalvornGame::EVENT_AI_PAUSE, true}, {5, HalvornGame::EVENT_AI_RESUME, false},
        {5, 137, true}, {5, 138, false},
        {9, HalvornGame::EVENT_AI_PAUSE, false}, // another category's 107 means something else
    };
    for (const Step& step : steps) {
        Send(*ai, step.category, step.id);
        EXPECT_EQ(bg->IsPaused(), step.paused) << step.category << "/" << step.id;
    }
}

TEST_F(BackdropVisualsTest, OneFrontCloudStripWhateverTheBonusEventsSay) {
    PreCloudVisualComp cloud;
    Json::Value settings = Settings("2", "0");
    cloud.OnCreate(&settings);
    EXPECT_EQ(cloud.GetLayer(), 2);
    ASSERT_NE(cloud.GetCloud(), nullptr);
    // OnCreate builds the strip ahead of time but leaves it hidden and outside the node until a
    // bonus starts.
    EXPECT_FALSE(cloud.IsCloudAttached());
    EXPECT_FALSE(cloud.GetCloud()->IsVisible());

    // Sent twice on purpose: a second start must not attach the strip again, hence the single
    // child below.
    Entity10(cloud, 341);
    Entity10(cloud, 341);
    EXPECT_TRUE(cloud.IsCloudAttached());
    EXPECT_TRUE(cloud.GetCloud()->IsVisible());
    EXPECT_EQ(cloud.GetNode()->GetChildCount(), 1u);
    // It scrolls at its own speed, whatever the run does.
    EXPECT_FLOAT_EQ(cloud.GetCloud()->GetSpeed(), 2600.0f);
    // 2600 x 0.01 s = 26 pixels, so the first tile goes from 0 to -26.
    cloud.GetNode()->Update(0.01f);
    EXPECT_FLOAT_EQ(static_cast<NP2DSTransRef*>(cloud.GetCloud()->GetChild(0))->GetLocalTrans().x, -26.0f);

    // Either the bonus finish or a retry takes the strip away. Each round shows it again first,
    // otherwise the second id would find it already hidden and prove nothing.
    for (int32_t hide : {344, static_cast<int32_t>(HalvornGame::EVENT_RUN_RETRIED)}) {
        Entity10(cloud, 341);
        Entity10(cloud, hide);
        EXPECT_FALSE(cloud.IsCloudAttached()) << hide;
        EXPECT_FALSE(cloud.GetCloud()->IsVisible()) << hide;
        EXPECT_EQ(cloud.GetNode()->GetChildCount(), 0u);
        // Hidden already: a second finish changes nothing.
        Entity10(cloud, 344);
        EXPECT_EQ(cloud.GetNode()->GetChildCount(), 0u);
    }

    // Shown once more so that the removal has an attached strip to detach as well as to let go of.
    Entity10(cloud, 341);
    cloud.OnRemove(true);
    EXPECT_EQ(cloud.GetCloud(), nullptr);
    EXPECT_EQ(cloud.GetNode()->GetChildCount(), 0u);
}

TEST_F(BackdropVisualsTest, TheAmbientEffectFollowsTheStyleAndTheEffectsSwitch) {
    struct Case {
        int32_t style;
        const char* actor;
    };
    // Styles 2 and 3 share an actor, and values outside 0 to 3, such as 4 and -1, fall back to
    // "leaf".
    for (const Case& c : {Case{0, "dandelion"}, Case{1, "leaf"}, Case{2, "fireflames"}, Case{3, "fireflames"},
                          Case{4, "leaf"}, Case{-1, "leaf"}}) {
        EXPECT_STREQ(PreEffectVisualComp::ActorNameForStyle(c.style), c.actor) << c.style;
    }

    PreEffectVisualComp effect;
    Json::Value settings = Settings("2", "1");
    effect.OnCreate(&settings);
    // This pointer is used through all the events below, so the component has to stop and restart
    // the same actor reference and not replace it.
    NP2DSActorRef* actor = effect.GetActor();
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->GetActor(), nullptr);
    EXPECT_TRUE(actor->mPlaying);
    EXPECT_FLOAT_EQ(actor->GetLocalTrans().x, 960.0f);
    EXPECT_NEAR(actor->GetLocalTrans().y, 211.2f, 1e-3f);

    // A bonus level stops it until the bonus level is over.
    Entity10(effect, 126);
    EXPECT_FALSE(actor->mPlaying);
    EXPECT_FALSE(actor->IsVisible());
    Entity10(effect, 344);
    EXPECT_TRUE(actor->mPlaying);
    EXPECT_TRUE(actor->IsVisible());

    // Effects turned off: it stays stopped through the bonus level's end and a reset.
    Entity10(effect, HalvornGame::EVENT_FRAME_RATE_EFFECTS_OFF);
    // The event only stops the actor now; this switch is what keeps later events from restarting
    // it. With the switch still on, the 344 below would play it again, as it did after the bonus
    // level above.
    SetVisualEffects(false);
    for (int32_t id : {344, static_cast<int32_t>(HalvornGame::EVENT_RUN_RETRIED)}) {
        Entity10(effect, id);
        EXPECT_FALSE(actor->mPlaying) << id;
        EXPECT_FALSE(actor->IsVisible()) << id;
    }
    // Turning effects off is not final: once the switch is back on, the next retry starts the
    // actor again.
    SetVisualEffects(true);
    Entity10(effect, HalvornGame::EVENT_RUN_RETRIED);
    EXPECT_TRUE(actor->mPlaying);
}

} // namespace

} // namespace BackdropVisualsTestCases
