// A follower keeps its target's x exactly and trails its height by at most 210 x scale pixels per
// second; it is put on the target by its first update and forgets the target when removed.

#include "RetinueAIComp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../../tests/SceneObjectFixture.h"
#include "Event.h"
#include "SceneObjectParts.h"

namespace RetinueAICompTestCases {

using HalvornGame::RetinueAIComp;
using HalvornGame::SceneObjectParts;

namespace {

class RetinueAICompTest : public sceneobjecttest::SceneObjectFixture {};

TEST_F(RetinueAICompTest, KeepsTheTargetsXAndTrailsItsHeight) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        SetScale(scale);
        auto* follow = new RetinueAIComp();
        EXPECT_FLOAT_EQ(follow->GetFollowSpeed(), 210.0f * scale);
        Zudad::Entity& target = Make({}, 100.0f, 300.0f);
        Zudad::Entity& follower = Make({follow}, -50.0f, -50.0f);

        follow->OnUpdate(0.1f); // no target: stays
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(&follower).x, -50.0f);
        follow->SetFollowTarget(&target);
        follow->OnUpdate(0.1f);
        EXPECT_TRUE(follow->IsPlaced());
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(&follower).x, 100.0f);
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(&follower).y, 300.0f);

        // A jump: x follows at once, y at most 210 s per second, never beyond the target.
        SceneObjectParts::MoveTo(&target, {180.0f, 100.0f});
        for (int i = 0; i < 3; ++i) {
            follow->OnUpdate(0.25f);
            EXPECT_FLOAT_EQ(SceneObjectParts::Position(&follower).x, 180.0f);
        }
        const float expected = std::max(100.0f, 300.0f - 3 * 0.25f * 210.0f * scale);
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(&follower).y, expected);
        SceneObjectParts::MoveTo(&target, {181.0f, 110.0f});
        follow->OnUpdate(1.0f);
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(&follower).y, 110.0f);

        // Paused, it stays; removed, it forgets the target.
        Zudad::Event pause(5, HalvornGame::GameObjAIComponent::kEventPause);
        follow->OnEvent(&pause);
        SceneObjectParts::MoveTo(&target, {300.0f, 110.0f});
        follow->OnUpdate(0.1f);
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(&follower).x, 181.0f);
        follow->OnRemove(false);
        EXPECT_EQ(follow->GetFollowTarget(), nullptr);
        mEntities.clear();
    }
}

} // namespace

} // namespace RetinueAICompTestCases
