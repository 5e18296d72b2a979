/*
 * Drives GameRoadComponent by hand and checks where its entity ends up and which events each
 * update sends. The fixture puts a transform, the road and a recording probe on one loaded entity;
 * Step runs a single update and returns the events of that update alone. Expected positions follow
 * from the speed times dt, measured from where the entity stood when SetRoad was called.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Entity.h"
#include "Event.h"
#include "GameRoadComponent.h"
#include "GameTransComponent.h"

namespace GameRoadComponentTestCases {

using HalvornGame::GameRoadComponent;
using HalvornGame::GameTransComponent;
using Vec = Zudad::Vec2D<float>;

namespace {

// Records the entity events the road sends (and the transform's 10/1 it causes).
class EventProbe : public Zudad::Component {
public:
    static const Zudad::RTTI TYPE;
    void OnEvent(Zudad::Event* event) override {
        // Events with id 1 are dropped whatever their category, which keeps the transform's move
        // announcements out of the expected lists.
        if (event->mId != 1) {
            received.push_back(std::to_string(event->mCategory) + "/" + std::to_string(event->mId));
        }
    }
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new EventProbe(); }
    int32_t GetFamily() const override { return 7; }
    std::vector<std::string> received;
};
const Zudad::RTTI EventProbe::TYPE("EventProbe", &Zudad::Component::TYPE);

using Events = std::vector<std::string>;

class GameRoadTest : public ::testing::Test {
protected:
    // The test keeps plain pointers to the components for direct access and deletes none of them
    // itself.
    GameRoadTest() : entity(1, "runner", nullptr) {
        transform = new GameTransComponent();
        road = new GameRoadComponent();
        probe = new EventProbe();
        entity.AddComponent(transform);
        entity.AddComponent(road);
        entity.AddComponent(probe);
        entity.Load();
    }
    // dt seconds at the default 200 units per second.
    Events Step(float dt) {
        // Cleared first, so that events of SetRoad or of earlier steps do not show up in the
        // result.
        probe->received.clear();
        road->OnUpdate(dt);
        return probe->received;
    }
    Vec Pos() const { return transform->GetPosition(); }

    Zudad::Entity entity;
    GameTransComponent* transform;
    GameRoadComponent* road;
    EventProbe* probe;
};

TEST_F(GameRoadTest, MovesAlongTheSegmentAndFinishesOnTheLastPoint) {
    // The position is set before the road because the first segment starts where the entity
    // stands: from x 10 to 110 it is 100 long.
    transform->SetPosition({10, 0});
    road->SetRoad({{110, 0}});
    EXPECT_EQ(Step(0.25f), Events{}); // 50 of 100
    EXPECT_EQ(Pos(), Vec(60, 0));
    EXPECT_TRUE(road->IsMoving());
    // Reaching the last point exactly finishes: placed on it, 10/22, no 10/21.
    EXPECT_EQ(Step(0.25f), Events{"10/22"});
    EXPECT_EQ(Pos(), Vec(110, 0));
    EXPECT_FALSE(road->IsMoving());
    // Idle: updates do nothing.
    EXPECT_EQ(Step(1.0f), Events{});
    EXPECT_EQ(Pos(), Vec(110, 0));
}

TEST_F(GameRoadTest, WaypointsReachedInOneUpdateGiveOneReachedEvent) {
    // From the origin the segments are 10, 10 and 80 long.
    road->SetRoad({{0, 10}, {0, 20}, {0, 100}});
    // 30 units: both short segments consumed, 10 into the third.
    EXPECT_EQ(Step(0.15f), Events{"10/21"});
    EXPECT_FLOAT_EQ(Pos().y, 30.0f);
    EXPECT_EQ(road->GetWaypoints().size(), 1u);
    // A segment whose length equals the distance travelled is reached in that update.
    road->SetRoad({{0, 80}, {0, 100}});
    // The entity stood at about y 30 when this road was set, so the first segment is 50 long, and
    // 0.25 s at 200 units per second covers 50.
    EXPECT_EQ(Step(0.25f), Events{"10/21"});
    EXPECT_EQ(Pos(), Vec(0, 80));
    EXPECT_EQ(road->GetWaypoints().size(), 1u);
}

TEST_F(GameRoadTest, ZeroLengthSegmentsAndEmptyRoadsFinishCleanly) {
    transform->SetPosition({5, 5});
    road->SetRoad({{5, 5}, {5, 5}});
    // Both segments have length 0, so even a step of no time reaches the last point. The finish is
    // announced alone, without 10/21 for the point before it.
    EXPECT_EQ(Step(0.0f), Events{"10/22"});
    EXPECT_EQ(Pos(), Vec(5, 5));

    road->SetRoad({});
    // Step clears the probe before it updates, so this 10/22 shows that an empty road finishes in
    // the next update and not inside SetRoad.
    EXPECT_EQ(Step(0.1f), Events{"10/22"});
    EXPECT_EQ(Pos(), Vec(5, 5));
}

TEST_F(GameRoadTest, SpeedScalesTheStep) {
    road->SetSpeed(50.0f);
    road->SetRoad({{100, 0}});
    // One second at 50 units per second covers half of the 100 units; the default speed would have
    // finished the road.
    Step(1.0f);
    EXPECT_EQ(Pos(), Vec(50, 0));
}

// Uses no fixture, since GameRoadTest would add a transform.
TEST(GameRoadNoTransformTest, WithoutATransformTheOwnerStandsAtTheOrigin) {
    Zudad::Entity entity(2, "bare", nullptr);
    auto* road = new GameRoadComponent();
    entity.AddComponent(road);
    entity.Load();
    road->SetRoad({{10, 0}});
    EXPECT_EQ(road->GetOwnerPos(), Vec(0, 0));
    // This step covers 5 of the 10 units and the next one goes past the end, so both the moving
    // and the finishing path run without a transform.
    road->OnUpdate(0.025f);
    road->OnUpdate(1.0f);
    EXPECT_FALSE(road->IsMoving());
}

} // namespace

} // namespace GameRoadComponentTestCases
