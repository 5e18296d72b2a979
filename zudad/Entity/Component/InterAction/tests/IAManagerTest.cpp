/*
 * Checks the touch path from the manager's three touch functions through the components to the
 * events their entities receive. The tests build touchable entities, clear the trace that setup
 * has filled, feed touches and compare the trace, whose lines read like "e 10/5" for entity,
 * category and event id. Parameterised tests cover the click's distance and time limits, pausing,
 * delivery order and the rectangle setting. Single tests cover unknown and doubled touch ids, late
 * registration, the relayed payload and removal from the order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <json/json.h>

#include <ostream>
#include <string>
#include <vector>

#include "../../Transform/tests/ComponentTestKit.h"
#include "TestSupport.h"

namespace IAManagerTestCases {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testkit::Built;
using Zudad::IAComponent;
using Zudad::IAManager;
using Zudad::Vec2D;

namespace {

using Point = Vec2D<int32_t>;

// The shortcuts Down, Move and Up pass one point as both current and previous, so a test that must
// tell the two apart calls the manager directly.
class IATest : public testkit::FrameworkTest {
protected:
    // A touchable entity; depth set as the hierarchy would (event 10/2 to the entity).
    Built Touchable(const std::string& name, float depth = 0.0f) {
        Parts parts;
        parts.ia = true;
        Built b = MakeEntity(name, parts);
        // A new component already has depth 0, so that value needs no event.
        if (depth != 0.0f) {
            // The event points at the parameter, which is enough because the component copies the
            // depth during the call.
            Zudad::Event raised(10, 2, &depth);
            b.entity->OnEvent(&raised);
        }
        return b;
    }

    static IAManager& Manager() { return *IAManager::self; }
    void Down(int32_t id, Point at, bool paused = false) { Manager().OnMouseDown(id, at, at, paused); }
    void Move(int32_t id, Point at, bool paused = false) { Manager().OnMouseMove(id, at, at, paused); }
    void Up(int32_t id, Point at, bool paused = false) { Manager().OnMouseUp(id, at, at, paused); }

    // The events of one entity, without the transform's.
    std::vector<std::string> Touches() const {
        std::vector<std::string> out;
        for (const std::string& line : trace) {
            // Matches by substring, so ids 10/10 to 10/29 would be dropped too; the touch events
            // 10/5 to 10/8 stay.
            if (line.find(" 10/1") == std::string::npos && line.find(" 10/2") == std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
};

// How far the up lies from the down, and whether that still makes a click.
struct DistanceCase {
    int32_t dx;
    int32_t dy;
    bool click;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// type it prints.
void PrintTo(const DistanceCase& c, std::ostream* os) {
    *os << "(" << c.dx << ", " << c.dy << ")";
}

class ClickDistanceTest : public IATest, public ::testing::WithParamInterface<DistanceCase> {};

// Each case puts the down at 100,100 and lets 0.1 s of update time pass, which is under the limit,
// so only the distance decides. The click has to come after the up.
TEST_P(ClickDistanceTest, ClickOnlyWhenTheUpIsUnderThirtyPixelsAway) {
    Touchable("e");
    Manager().Update(0.0f);
    trace.clear();
    Down(7, Point(100, 100));
    Manager().Update(0.1f);
    Up(7, Point(100 + GetParam().dx, 100 + GetParam().dy));
    if (GetParam().click) {
        EXPECT_THAT(Touches(), ElementsAre("e 10/5", "e 10/6", "e 10/8"));
    } else {
        EXPECT_THAT(Touches(), ElementsAre("e 10/5", "e 10/6"));
    }
    // The up drops the click record in both outcomes, so a later up cannot use it.
    EXPECT_FALSE(Manager().HasClickRecord(7));
}

// The limit itself is excluded: 29 squared is 841, below 900, while 30 squared is 900 and no
// longer a click. The negative offsets show that the direction does not matter, and the diagonal
// pairs that the distance is not measured per axis.
INSTANTIATE_TEST_SUITE_P(Cases, ClickDistanceTest,
                         ::testing::Values(DistanceCase{0, 0, true}, DistanceCase{29, 0, true},
                                           DistanceCase{30, 0, false}, DistanceCase{0, -29, true},
                                           DistanceCase{0, -30, false}, DistanceCase{21, 21, true}, // 882
                                           DistanceCase{-22, 21, false},                            // 925
                                           DistanceCase{40000, 0, false}));

struct TimeCase {
    const char* name;
    std::vector<float> updates; // dt of each update between the down and the up
    int64_t wallMs;             // real time passing meanwhile, which must not count
    bool click;
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.name;
}

class ClickTimeTest : public IATest, public ::testing::WithParamInterface<TimeCase> {};

// The up lands on the down's point, so only the age of the click record decides. That age grows by
// the dt handed to Update, and the virtual clock moves on without touching it.
TEST_P(ClickTimeTest, OnlyUpdateTimeCounts) {
    testsupport::VirtualClock clock;
    Touchable("e");
    trace.clear();
    Down(1, Point(5, 5));
    for (float dt : GetParam().updates) {
        Manager().Update(dt);
    }
    clock.Advance(GetParam().wallMs);
    Up(1, Point(5, 5));
    // The down and the up are sent in every case; a third event can only be the click.
    EXPECT_EQ(Touches().size(), GetParam().click ? 3u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickTimeTest,
                         ::testing::Values(TimeCase{"NoUpdateLongWait", {}, 10000, true},
                                           TimeCase{"ExactlyTheLimit", {0.1f, 0.1f}, 0, true},
                                           TimeCase{"JustOver", {0.1f, 0.1f, 0.001f}, 0, false},
                                           TimeCase{"UpdatesOutrunWallTime", {0.15f, 0.15f}, 100, false}),
                         [](const ::testing::TestParamInfo<TimeCase>& info) {
                             return std::string(info.param.name);
                         });

// Each step is "d", "u" (not paused) or "D", "U" (paused) of touch 1 at the same point.
struct PauseCase {
    const char* steps;
    // The touch events the entity should receive over all the steps, in order.
    std::vector<std::string> expected;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.steps;
}

class PauseTest : public IATest, public ::testing::WithParamInterface<PauseCase> {};

// No update runs and the point stays the same, so neither time nor distance can prevent a click
// here; only the pause flags can.
TEST_P(PauseTest, PausedTouchesAreTrackedButNeverClick) {
    Touchable("e");
    trace.clear();
    for (const char* s = GetParam().steps; *s != '\0'; ++s) {
        const bool paused = *s == 'D' || *s == 'U';
        if (*s == 'd' || *s == 'D') {
            Down(1, Point(0, 0), paused);
        } else {
            Up(1, Point(0, 0), paused);
        }
    }
    EXPECT_THAT(Touches(), ElementsAreArray(GetParam().expected));
    // Paused or not, a down adds a pending record and an up takes it away, and each case has as
    // many ups as downs.
    EXPECT_TRUE(Manager().GetPendingTouches().empty());
}

// In "Du" the paused down leaves a pending record but no click record, so the up is sent without a
// click. In "dUdu" the paused up sends nothing, and the second down starts a new click record,
// which its own up turns into a click.
INSTANTIATE_TEST_SUITE_P(
    Cases, PauseTest,
    ::testing::Values(PauseCase{"Du", {"e 10/6"}}, PauseCase{"DU", {}}, PauseCase{"dU", {"e 10/5"}},
                      // The click record of the first down must not make the paused down click.
                      PauseCase{"dUDu", {"e 10/5", "e 10/6"}},
                      PauseCase{"dUdu", {"e 10/5", "e 10/5", "e 10/6", "e 10/8"}}));

// Without a pending record for the id, a move or an up is counted and then dropped.
TEST_F(IATest, MoveAndUpOfAnUnknownTouchSendNothing) {
    Touchable("e");
    trace.clear();
    Move(9, Point(1, 1));
    Up(9, Point(1, 1));
    EXPECT_TRUE(Touches().empty());
    EXPECT_FALSE(Manager().HasClickRecord(9));
}

TEST_F(IATest, TwoDownsWithOneIdKeepTwoRecordsAndTheOlderIsServedFirst) {
    Touchable("e");
    Down(4, Point(10, 10));
    Down(4, Point(20, 20));
    ASSERT_EQ(Manager().GetPendingTouches().size(), 2u);
    // Changes the record of the first down only, because the search stops at the first match.
    Move(4, Point(11, 12));
    EXPECT_EQ(Manager().GetPendingTouches()[0].current, Point(11, 12));
    EXPECT_EQ(Manager().GetPendingTouches()[1].current, Point(20, 20));
    // Takes out the older record; the touch at 20,20 is still waiting for its own up.
    Up(4, Point(11, 12));
    ASSERT_EQ(Manager().GetPendingTouches().size(), 1u);
    EXPECT_EQ(Manager().GetPendingTouches()[0].current, Point(20, 20));
}

// Two depths, given in registration order, and the events expected from one down.
struct OrderCase {
    const char* name;
    float firstDepth;  // registered first
    float secondDepth; // registered second
    bool firstStops;   // the first-delivered entity clears the continue flag
    std::vector<std::string> expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class DeliveryOrderTest : public IATest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DeliveryOrderTest, FrontToBackUntilTheContinueFlagIsCleared) {
    const OrderCase& c = GetParam();
    Built first = Touchable("first", c.firstDepth);
    Built second = Touchable("second", c.secondDepth);
    // Registering and changing depth only ask for a sort; without this update the entities would
    // still be in registration order.
    Manager().Update(0.0f);
    if (c.firstStops) {
        // With equal depths the first one registered is in front, as in the manager's stable sort.
        Built& front = c.secondDepth > c.firstDepth ? second : first;
        front.recorder->stopOn = IAComponent::kEventEntityTouchDown;
    }
    trace.clear();
    Down(1, Point(0, 0));
    EXPECT_THAT(Touches(), ElementsAreArray(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryOrderTest,
    ::testing::Values(OrderCase{"DeeperFirst", 1, 2, false, {"second 10/5", "first 10/5"}},
                      OrderCase{"EqualKeepRegistration", 3, 3, false, {"first 10/5", "second 10/5"}},
                      OrderCase{"ClearedFlagStops", 1, 2, true, {"second 10/5"}},
                      OrderCase{"ClearedFlagStopsFront", 2, 1, true, {"first 10/5"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A new component is appended whatever its depth. "front" with depth 5 is therefore served after
// "back" with depth 1 until the next Update sorts the list.
TEST_F(IATest, ComponentAddedAfterTheSortWaitsForTheNextUpdate) {
    Touchable("back", 1);
    Manager().Update(0.0f);
    Touchable("front", 5);
    trace.clear();
    Down(1, Point(0, 0));
    EXPECT_THAT(Touches(), ElementsAre("back 10/5", "front 10/5"));
    Manager().Update(0.0f);
    trace.clear();
    Down(2, Point(0, 0));
    EXPECT_THAT(Touches(), ElementsAre("front 10/5", "back 10/5"));
}

// Depth comes from the transform hierarchy here, not from a hand-made event as in Touchable.
TEST_F(IATest, HierarchyDepthDecidesTheOrder) {
    Built back = Touchable("back");
    Built front = Touchable("front");
    // "back" now hangs below "front", one level deeper: it is delivered first.
    ASSERT_TRUE(front.transform->AddChild(back.transform));
    Manager().Update(0.0f);
    trace.clear();
    Down(1, Point(0, 0));
    EXPECT_THAT(Touches(), ElementsAre("back 10/5", "front 10/5"));
}

TEST_F(IATest, RelayCarriesTheRectanglesAndTheTouch) {
    const Zudad::Transform at = testkit::MakeTransform(10.7f, -3.2f);
    Parts parts;
    parts.local = &at;
    // Held back from going live, because the component is added by hand below.
    parts.live = false;
    Built b = MakeEntity("e", parts);
    // The rectangle is set before the entity goes live, so the first 10/1 places it.
    b.ia = new IAComponent();
    b.ia->SetLocalRect(Zudad::IARect{-5, -5, 5, 5});
    b.entity->AddComponent(b.ia);
    // Gives up the test's ownership of the entity made last, so no other entity may be made
    // between MakeEntity and this line.
    ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(mLoose.back().release()));

    // The position 10.7, -3.2 moves the edges to 5.7, 15.7, -8.2 and 1.8. Cutting off the fraction
    // gives 5, 15, -8 and 1; rounding down would make the top -9.
    const Zudad::IARect& world = b.ia->GetWorldRect();
    EXPECT_EQ(world.left, 5);
    EXPECT_EQ(world.right, 15);
    EXPECT_EQ(world.top, -8);
    EXPECT_EQ(world.bottom, 1);

    // Current and previous differ, so swapping them on the way would show.
    Manager().OnMouseDown(3, Point(7, 8), Point(1, 2), false);
    const Zudad::IAEventData& got = b.recorder->lastTouch;
    EXPECT_EQ(got.localRect.left, -5);
    EXPECT_EQ(got.worldRect.right, 15);
    EXPECT_EQ(got.current, Point(7, 8));
    EXPECT_EQ(got.previous, Point(1, 2));
    EXPECT_EQ(got.id, 3);
}

TEST_F(IATest, ReleasedOrDeletedComponentsLeaveTheOrder) {
    Built kept = Touchable("kept");
    Built gone = Touchable("gone");
    Zudad::EntityManager::self->RemoveEntity(gone.entity, true);
    Zudad::EntityManager::self->Update(0.0f);
    EXPECT_THAT(Manager().GetDeliveryOrder(), ElementsAre(kept.ia));

    // A second component for an entity already in the order is refused.
    IAComponent extra;
    extra.Attach(kept.entity);
    Manager().AddComponent(&extra);
    EXPECT_THAT(Manager().GetDeliveryOrder(), ElementsAre(kept.ia));
    // Detach ignores its argument. The destructor of extra then searches the order by pointer and
    // finds nothing to remove.
    extra.Detach(nullptr);

    Parts loose;
    loose.ia = true;
    loose.live = false;
    Built orphan = MakeEntity("orphan", loose);
    // Registered by hand, since this entity has not gone live; only the component's destructor can
    // take it out again.
    Manager().AddComponent(orphan.ia);
    mLoose.back().reset(); // deleted without OnRelease
    EXPECT_THAT(Manager().GetDeliveryOrder(), ElementsAre(kept.ia));
}

// One setting text and the rectangle expected from each of the two formats.
struct RectCase {
    const char* name;
    const char* text; // null: no setting
    Zudad::IARect json;
    Zudad::IARect xml;
};

// Needs no framework fixture: reading the setting does not involve the manager, and the
// component's destructor checks whether there is one.
class RectSettingTest : public ::testing::TestWithParam<RectCase> {};

// Every component starts from the same non-zero rectangle so that "left alone" shows.
TEST_P(RectSettingTest, JsonZeroesWhatXmlLeavesAlone) {
    const RectCase& c = GetParam();
    const Zudad::IARect start{9, 9, 9, 9};
    Json::Value json(Json::objectValue);
    TiXmlDocument doc;
    TiXmlElement* xml = doc.NewElement("Component");
    doc.InsertEndChild(xml);
    // With a null text neither format gets the key, which is the "Missing" case.
    if (c.text != nullptr) {
        json["LocalRect"] = c.text;
        xml->InsertNewChildElement("LocalRect")->SetText(c.text);
    }
    IAComponent fromJson;
    fromJson.SetLocalRect(start);
    fromJson.OnCreate(&json);
    IAComponent fromXml;
    fromXml.SetLocalRect(start);
    fromXml.OnCreate(static_cast<TiXmlNode*>(xml));
    auto same = [](const Zudad::IARect& a, const Zudad::IARect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    EXPECT_TRUE(same(fromJson.GetLocalRect(), c.json));
    EXPECT_TRUE(same(fromXml.GetLocalRect(), c.xml));
}

// A text counts as a whole or not at all: with "1,2,3" the three good numbers are not used either.
// 2147483648 is one more than a 32-bit integer holds, so that text fails in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectSettingTest,
    ::testing::Values(RectCase{"Set", "-10,-20,30,40", {-10, -20, 30, 40}, {-10, -20, 30, 40}},
                      RectCase{"Missing", nullptr, {0, 0, 0, 0}, {9, 9, 9, 9}},
                      RectCase{"TooFew", "1,2,3", {0, 0, 0, 0}, {9, 9, 9, 9}},
                      RectCase{"OutOfRange", "1,2,3,2147483648", {0, 0, 0, 0}, {9, 9, 9, 9}}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace IAManagerTestCases
