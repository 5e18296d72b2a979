/*
 * Feeds hand-built events straight to the component, with no entity or manager, and checks its
 * pause flag, then checks what a clone starts with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Event.h"
#include "GameObjAIComponent.h"

namespace GameObjAIComponentTestCases {

using HalvornGame::GameObjAIComponent;

namespace {

struct PauseCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> events; // category, id
    bool paused;
};

TEST(GameObjAIComponentTest, PauseFollowsTheLastRunControlEventOnly) {
    // Only category 5 matters here: 107 pauses and 108 resumes. In the last row 5/107 pauses, and
    // 5/109 and 5/1 must leave that pause standing.
    const PauseCase cases[] = {
        {"pause then resume", {{5, 107}, {5, 108}}, false},
        {"pause twice", {{5, 107}, {5, 107}}, true},
        {"resume then pause", {{5, 108}, {5, 107}}, true},
        {"pause id in another category", {{10, 107}, {9, 107}}, false},
        {"framework enable and disable", {{5, 107}, {10, 3}, {10, 4}}, true},
        {"other run-control ids", {{5, 107}, {5, 109}, {5, 1}}, true},
    };
    for (const PauseCase& c : cases) {
        // A new component for each row keeps one sequence's pause out of the next.
        GameObjAIComponent ai;
        for (const auto& [category, id] : c.events) {
            Zudad::Event event(category, id);
            ai.OnEvent(&event);
        }
        EXPECT_EQ(ai.IsPauseUpdate(), c.paused) << c.name;
        // The framework's own enable handler is not run.
        EXPECT_FALSE(ai.IsEnabled()) << c.name;
    }
}

TEST(GameObjAIComponentTest, CloneIsFreshAndCollidableByDefault) {
    GameObjAIComponent prototype;
    Zudad::Event pause(5, 107);
    // Pausing the prototype first exposes a Clone that copies the flag instead of starting
    // unpaused.
    prototype.OnEvent(&pause);
    // The test owns the clone; the cast pointer below only borrows it.
    std::unique_ptr<Zudad::Component> copy(prototype.Clone());
    auto* ai = Zudad::Component::Cast<GameObjAIComponent>(copy.get());
    ASSERT_NE(ai, nullptr);
    EXPECT_FALSE(ai->IsPauseUpdate());
    EXPECT_TRUE(ai->IsCollidable());
    EXPECT_STREQ(ai->GetRTTI()->GetName(), "GameObjAIComponent");
    EXPECT_EQ(ai->GetFamily(), Zudad::kFamilyAI);
}

} // namespace

} // namespace GameObjAIComponentTestCases
