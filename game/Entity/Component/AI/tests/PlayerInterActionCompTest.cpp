#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Entity.h"
#include "Event.h"
#include "InputData.h"
#include "PlayerAIComp.h"
#include "PlayerInterActionComp.h"

namespace PlayerInterActionCompTestCases {

using HalvornGame::PlayerInterActionComp;

namespace {

// The runner's touch operations, recorded: 1 a press, 2 a release, with the touch id.
class TouchRecorder : public HalvornGame::PlayerAIComp {
public:
    bool ProcessPressDown(Zudad::InputData* input) override {
        calls.push_back({1, input->id, input->current.x});
        return true;
    }
    void ProcessPressHoldEnd(Zudad::InputData* input) override { calls.push_back({2, input->id, input->current.x}); }
    struct Call {
        int kind;
        int32_t id;
        int32_t x;
    };
    std::vector<Call> calls;
};

TEST(PlayerInterActionCompTest, TouchesReachTheRunnerWhileEnabled) {
    Zudad::Entity entity(1, "runner", nullptr);
    auto* ai = new TouchRecorder();
    entity.AddComponent(ai);
    auto* touches = new PlayerInterActionComp();
    entity.AddComponent(touches);
    EXPECT_TRUE(touches->IsEnabled());

    Zudad::InputData input;
    input.id = 7;
    input.current = {760, 300};
    const auto send = [&](int32_t category, int32_t id) {
        Zudad::Event event(category, id, &input);
        touches->OnEvent(&event);
    };
    send(2, 1);
    send(2, 3); // a move: nothing
    send(2, 4); // a click: nothing
    send(2, 2);
    ASSERT_EQ(ai->calls.size(), 2u);
    EXPECT_EQ(ai->calls[0].kind, 1);
    EXPECT_EQ(ai->calls[0].id, 7);
    EXPECT_EQ(ai->calls[0].x, 760);
    EXPECT_EQ(ai->calls[1].kind, 2);

    // Switched off (a hurt runner) nothing is handed on; switched on again it is.
    touches->SetEnable(false);
    send(2, 1);
    send(2, 2);
    EXPECT_EQ(ai->calls.size(), 2u);
    touches->SetEnable(true);
    send(2, 1);
    EXPECT_EQ(ai->calls.size(), 3u);
    // Other categories never reach the runner.
    send(10, 99);
    EXPECT_EQ(ai->calls.size(), 3u);
}

} // namespace

} // namespace PlayerInterActionCompTestCases
