/*
 * Checks the rules scene objects share: which breakables a screen clear hits, which resource key a
 * style selects, and when a position lies before the theme switch. The screen-clear tests place a
 * real breakable AI and body beside a counting visual and hand events straight to the AI, so only
 * the chosen object reacts. The rule tests call static functions and need no fixture.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <limits>

#include "BreakableAIComp.h"
#include "BreakableVisualComp.h"
#include "Event.h"
#include "PhysicsComponent.h"
#include "SceneObjectFixture.h"
#include "SceneObjectRules.h"

namespace SceneObjectRulesTestCases {

namespace {

using HalvornGame::BreakableAIComp;
using HalvornGame::SceneObjectRules;

// Counts the breaks it is asked to play.
class CountingBreakVisual : public HalvornGame::BreakableVisualComp {
public:
    Zudad::Component* Clone() const override { return new CountingBreakVisual(); }
    // Counts without calling the base, so a break needs no sprite content here.
    void OnBreak() override { ++breaks; }
    int breaks = 0;
};

class ScreenClearTest : public sceneobjecttest::SceneObjectFixture {
protected:
    // Borrowed pointers: the components go to an entity kept in mEntities, so they are used only
    // until TearDown clears that list.
    struct Breakable {
        BreakableAIComp* ai;
        CountingBreakVisual* visual;
    };
    // A breakable whose body spans [left, right) horizontally (and far away vertically).
    Breakable At(float left, float right) {
        auto* ai = new BreakableAIComp();
        auto* body = new HalvornGame::PhysicsComponent();
        auto* visual = new CountingBreakVisual();
        Make({ai, body, visual}, left, 5000.0f);
        // The rectangle is local to the entity, which stands at x = left: At(900, 1000) gives 0 to
        // 100 placed at 900.
        body->InitBodyCollision(Zudad::ORect<float>{0.0f, 0.0f, right - left, 40.0f});
        return {ai, visual};
    }
    static void Clear(Breakable& b, int32_t category, void* payload = nullptr) {
        Zudad::Event event(category, 120, payload);
        b.ai->OnEvent(&event);
    }
};

// Camera at 1000, render width 960: the strip is (1000, 1960), 1.5 screens (1000, 2440).
TEST_F(ScreenClearTest, BreaksExactlyWhatOverlapsTheStrip) {
    SetCameraX(1000.0f);
    struct Case {
        float left, right;
        // Null leaves the strip one screen wide; otherwise it points to the width in screens, so
        // 1.5 gives 1.5 * 960 = 1440 units.
        float* payload;
        bool broken;
    };
    float wide = 1.5f;
    // Neighbouring cases straddle an edge: a body that only touches the strip stays whole, while
    // half a unit of overlap breaks it. The last body has both its edges outside the strip, so
    // testing the edges alone would miss it.
    const Case cases[] = {
        {900.0f, 1000.0f, nullptr, false},                                     // right edge on the camera x
        {900.0f, 1000.5f, nullptr, true},  {1960.0f, 2000.0f, nullptr, false}, // left edge on cx + w
        {1959.5f, 2000.0f, nullptr, true}, {2100.0f, 2200.0f, nullptr, false},
        {2100.0f, 2200.0f, &wide, true},   {2440.0f, 2500.0f, &wide, false},
        {500.0f, 3000.0f, nullptr, true}, // wider than the screen
    };
    for (const Case& c : cases) {
        Breakable b = At(c.left, c.right);
        Clear(b, 10, c.payload);
        EXPECT_EQ(b.ai->IsBroken(), c.broken) << c.left << ".." << c.right;
        EXPECT_EQ(b.ai->IsCollidable(), !c.broken);
        EXPECT_EQ(b.visual->breaks, c.broken ? 1 : 0);
    }
}

TEST_F(ScreenClearTest, BreaksOnceOnAnyCategoryAndMendsWhenPooled) {
    SetCameraX(0.0f);
    Breakable b = At(100.0f, 200.0f);
    // Same category as a clear but another event id, so it must leave the object whole.
    Zudad::Event other(10, 121);
    b.ai->OnEvent(&other);
    EXPECT_FALSE(b.ai->IsBroken());
    Clear(b, 5);
    // The first clear, under category 5, already broke it; this one must not play the break again,
    // hence the count of 1.
    Clear(b, 10);
    EXPECT_TRUE(b.ai->IsBroken());
    EXPECT_EQ(b.visual->breaks, 1);

    // Pause and resume still reach the base while broken.
    Zudad::Event pause(5, 107);
    b.ai->OnEvent(&pause);
    EXPECT_TRUE(b.ai->IsPauseUpdate());

    // Removal must reset the broken state, or the next clear would be ignored and the final count
    // would stay at 1 instead of 2.
    b.ai->OnRemove(false);
    EXPECT_FALSE(b.ai->IsBroken());
    EXPECT_TRUE(b.ai->IsCollidable());
    Clear(b, 10);
    b.ai->OnFinalize();
    EXPECT_TRUE(b.ai->IsCollidable());
    EXPECT_EQ(b.visual->breaks, 2);
}

TEST(SceneObjectRulesTest, ThemedKeysByStyle) {
    using R = SceneObjectRules;
    // The second argument matters only for style 2, where it supplies the key in the template's
    // own spelling. Styles 0, 1 and 3 have fixed keys, and the out-of-range 7 falls back to the
    // sea key.
    EXPECT_STREQ(R::ThemedResKey(0, R::kWareHouseResFile), "SeaResFile");
    EXPECT_STREQ(R::ThemedResKey(1, R::kWareHouseResFile), "ChurchResFile");
    EXPECT_STREQ(R::ThemedResKey(2, R::kWareHouseResFile), "WareHouseResFile");
    EXPECT_STREQ(R::ThemedResKey(2, R::kWarehouseResFile), "WarehouseResFile");
    EXPECT_STREQ(R::ThemedResKey(3, R::kWarehouseResFile), "GulfResFile");
    EXPECT_STREQ(R::ThemedResKey(7, R::kWarehouseResFile), "SeaResFile");

    Json::Value description;
    description["SeaResFile"] = "Sea.npSprite";
    description["ChurchResFile"] = "Church.npSprite";
    description["WareHouseResFile"] = "Ware.npSprite";
    EXPECT_EQ(R::ReadThemedResFile(&description, 0, R::kWareHouseResFile), "Sea.npSprite");
    EXPECT_EQ(R::ReadThemedResFile(&description, 1, R::kWareHouseResFile), "Church.npSprite");
    EXPECT_EQ(R::ReadThemedResFile(&description, 2, R::kWareHouseResFile), "Ware.npSprite");
    // The style's key wins even when the template lacks it.
    EXPECT_EQ(R::ReadThemedResFile(&description, 2, R::kWarehouseResFile), "");
}

TEST(SceneObjectRulesTest, TheUnsetThemeSwitchLiesBeyondEveryPosition) {
    // About 4.29e9, so even a position of 1.0e9 still counts as before the switch. At an ordinary
    // switch the comparison is strict: 5000 is no longer before 5000.
    const uint32_t unset = std::numeric_limits<uint32_t>::max();
    EXPECT_TRUE(SceneObjectRules::IsBeforeThemeSwitch(1.0e9f, unset));
    EXPECT_TRUE(SceneObjectRules::IsBeforeThemeSwitch(4000.0f, 5000));
    EXPECT_FALSE(SceneObjectRules::IsBeforeThemeSwitch(5000.0f, 5000));
    HalvornGame::GameData run;
    // A leftover value is planted first, so the check proves that BeginGame resets the field and
    // does not just see its default.
    run.countedCourseDistance = 12;
    run.BeginGame();
    EXPECT_EQ(run.countedCourseDistance, unset);
}

} // namespace

} // namespace SceneObjectRulesTestCases
