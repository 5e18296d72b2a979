/*
 * Exercises the transform component through real entities and managers: attaching and refusing
 * children, depth, change events, settings and release. The recorders built by MakeEntity all
 * append to one shared trace, so a test can set up its tree, clear the trace, act and compare the
 * exact event sequence. In that trace 10/1 is a transform change and 10/2 a raised depth. Near
 * absorbs the rounding of world-to-local conversion; plain equality is used where none is
 * expected. The settings tests create no managers, since their components never go live.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <json/json.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ComponentTestKit.h"

namespace TransformComponentTestCases {

using ::testing::ElementsAre;
using testkit::Built;
using testkit::MakeTransform;
using Zudad::Transform;
using Zudad::TransformComponent;

namespace {

void PrintTo(const Transform& t, std::ostream* os) {
    *os << "(" << t.position.x << ", " << t.position.y << ", rot " << t.rotation << ", scale " << t.scale.x
        << ", " << t.scale.y << ")";
}

::testing::AssertionResult Near(const Transform& a, const Transform& b) {
    // The tolerance is absolute and per value. Rotations are compared as plain numbers, so 0 and
    // 360 count as different, and a NaN fails its comparison.
    const float eps = 1e-4f;
    if (std::fabs(a.position.x - b.position.x) < eps && std::fabs(a.position.y - b.position.y) < eps &&
        std::fabs(a.rotation - b.rotation) < eps && std::fabs(a.scale.x - b.scale.x) < eps &&
        std::fabs(a.scale.y - b.scale.y) < eps) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream os;
    PrintTo(a, &os);
    os << " vs ";
    PrintTo(b, &os);
    return ::testing::AssertionFailure() << os.str();
}

class TransformTest : public testkit::FrameworkTest {
protected:
    // Without a parent id the entity is a root, so local is its world transform too. Parts keeps
    // only a pointer, which MakeEntity reads before returning, so a temporary is fine.
    Built Root(const std::string& name, const Transform& local) {
        Parts parts;
        parts.local = &local;
        return MakeEntity(name, parts);
    }
};

// expectedLocal follows from the two world transforms: position and rotation by subtraction, scale
// by division on each axis.
struct AttachCase {
    const char* name;
    Transform parentWorld;
    Transform childWorld;
    Transform expectedLocal;
};

class AttachTest : public TransformTest, public ::testing::WithParamInterface<AttachCase> {};

// Attaching recomputes the local transform so that the world one stays put. The depth event
// precedes the change event, which is sent even though its old and new world values are equal.
TEST_P(AttachTest, ChildKeepsItsWorldTransform) {
    const AttachCase& c = GetParam();
    Built parent = Root("parent", c.parentWorld);
    Built child = Root("child", c.childWorld);
    trace.clear();

    ASSERT_TRUE(parent.transform->AddChild(child.transform));
    EXPECT_EQ(child.transform->GetParent(), parent.transform);
    EXPECT_THAT(parent.transform->GetChildren(), ElementsAre(child.transform));
    EXPECT_TRUE(Near(child.transform->GetWorldTransform(), c.childWorld));
    EXPECT_TRUE(Near(child.transform->GetLocalTransform(), c.expectedLocal));
    EXPECT_THAT(trace, ElementsAre("child 10/2", "child 10/1"));
    EXPECT_TRUE(Near(child.recorder->lastChange.oldWorld, c.childWorld));
    EXPECT_TRUE(Near(child.recorder->lastChange.newWorld, c.childWorld));
    EXPECT_TRUE(Near(child.recorder->lastChange.newLocal, c.expectedLocal));
}

// RotatedScaled: 10 - 100 = -90 and -20 - 50 = -70, rotation 5 - 30 = -25, scale 1 / 2 = 0.5 and 1
// / 4 = 0.25. NegativeScale keeps the sign: 3 / -2 = -1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttachTest,
    ::testing::Values(AttachCase{"Offset", MakeTransform(100, 50), MakeTransform(10, -20),
                                 MakeTransform(-90, -70)},
                      // The parent's rotation and scale do not turn or stretch the offset.
                      AttachCase{"RotatedScaled", MakeTransform(100, 50, 30, 2, 4), MakeTransform(10, -20, 5),
                                 MakeTransform(-90, -70, -25, 0.5f, 0.25f)},
                      AttachCase{"NegativeScale", MakeTransform(0, 0, 0, -2, 0.5f),
                                 MakeTransform(4, 4, 90, 3, 3), MakeTransform(4, 4, 90, -1.5f, 6)}),
    [](const ::testing::TestParamInfo<AttachCase>& info) { return std::string(info.param.name); });

// Each local position is derived from the unchanged world position: (30, 30) less a's (10, 10) is
// (20, 20), and less b's (50, 0) is (-20, 30).
TEST_F(TransformTest, ReparentingLeavesTheFirstParentAndKeepsTheWorldPosition) {
    Built a = Root("a", MakeTransform(10, 10));
    Built b = Root("b", MakeTransform(50, 0));
    Built c = Root("c", MakeTransform(30, 30));
    ASSERT_TRUE(a.transform->AddChild(c.transform));
    EXPECT_TRUE(Near(c.transform->GetLocalTransform(), MakeTransform(20, 20)));
    ASSERT_TRUE(b.transform->AddChild(c.transform));
    EXPECT_TRUE(a.transform->GetChildren().empty());
    EXPECT_EQ(c.transform->GetParent(), b.transform);
    EXPECT_TRUE(Near(c.transform->GetWorldTransform(), MakeTransform(30, 30)));
    EXPECT_TRUE(Near(c.transform->GetLocalTransform(), MakeTransform(-20, 30)));
}

// this = x, the last of the chain g > p > x; q is an unrelated root.
enum class Refused { ZeroScaleX, ZeroScaleY, ZeroScaleBoth, Self, OwnParent, Grandparent };

class RefusedAttachTest : public TransformTest, public ::testing::WithParamInterface<Refused> {};

// A parent scale of zero on either axis is refused because the child's local scale is found by
// dividing by it; the parent itself or its ancestors are refused as children because the tree
// would become a loop. A refusal must leave links, transform and depth alone and send nothing.
TEST_P(RefusedAttachTest, ChangesNothing) {
    Built g = MakeEntity("g");
    Built p = MakeEntity("p");
    Built x = MakeEntity("x");
    Built q = Root("q", MakeTransform(5, 5));
    Built other = MakeEntity("other");
    ASSERT_TRUE(g.transform->AddChild(p.transform));
    ASSERT_TRUE(p.transform->AddChild(x.transform));
    // With a parent of its own, q shows whether a refused call unlinks it first. Its depth is 1,
    // and an accepted attach under x at depth 2 would raise it to 3.
    ASSERT_TRUE(other.transform->AddChild(q.transform));
    TransformComponent* child = q.transform;
    switch (GetParam()) {
        case Refused::ZeroScaleX:
            x.transform->SetScale(Zudad::Vec2D<float>(0.0f, 1.0f));
            break;
        case Refused::ZeroScaleY:
            x.transform->SetScale(Zudad::Vec2D<float>(2.0f, 0.0f));
            break;
        case Refused::ZeroScaleBoth:
            x.transform->SetScale(Zudad::Vec2D<float>(0.0f, 0.0f));
            break;
        case Refused::Self:
            child = x.transform;
            break;
        case Refused::OwnParent:
            child = p.transform;
            break;
        case Refused::Grandparent:
            child = g.transform;
            break;
    }
    TransformComponent* parentBefore = child->GetParent();
    const Transform localBefore = child->GetLocalTransform();
    const float depthBefore = child->GetDepth();
    trace.clear();

    EXPECT_FALSE(x.transform->AddChild(child));
    EXPECT_EQ(child->GetParent(), parentBefore);
    EXPECT_EQ(child->GetLocalTransform(), localBefore);
    EXPECT_EQ(child->GetDepth(), depthBefore);
    EXPECT_TRUE(x.transform->GetChildren().empty());
    EXPECT_THAT(p.transform->GetChildren(), ElementsAre(x.transform));
    EXPECT_THAT(other.transform->GetChildren(), ElementsAre(q.transform));
    EXPECT_TRUE(trace.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedAttachTest,
                         ::testing::Values(Refused::ZeroScaleX, Refused::ZeroScaleY, Refused::ZeroScaleBoth,
                                           Refused::Self, Refused::OwnParent, Refused::Grandparent));

// The child ends at the larger of its own depth and the parent's plus one; raised says whether
// that is an increase, which calls for a depth event.
struct DepthCase {
    int parentDepth;
    int childDepth;
    float expected;
    bool raised;
};

void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << "parent " << c.parentDepth << " child " << c.childDepth;
}

class DepthTest : public TransformTest, public ::testing::WithParamInterface<DepthCase> {
protected:
    // The last of a chain of depth + 1 entities, so its depth is depth.
    TransformComponent* AtDepth(const std::string& name, int depth) {
        // The chain must grow from the root down: attaching does not deepen a child's descendants,
        // so joining finished pieces could leave the last entity too shallow.
        TransformComponent* last = MakeEntity(name + "0").transform;
        for (int i = 1; i <= depth; ++i) {
            TransformComponent* next = MakeEntity(name + std::to_string(i)).transform;
            EXPECT_TRUE(last->AddChild(next));
            last = next;
        }
        EXPECT_EQ(last->GetDepth(), static_cast<float>(depth));
        return last;
    }
};

// A child at depth 2 already has a parent, so the attach is then a move. Under a parent at depth 3
// it rises to 4 while its own child stays at 3, so depth need not increase down the tree.
TEST_P(DepthTest, AttachingRaisesOnlyAShallowerChild) {
    const DepthCase& c = GetParam();
    TransformComponent* parent = AtDepth("p", c.parentDepth);
    TransformComponent* child = AtDepth("c", c.childDepth);
    Built grandchild = MakeEntity("gc");
    ASSERT_TRUE(child->AddChild(grandchild.transform));
    const float grandchildDepth = grandchild.transform->GetDepth();
    testkit::Recorder* childRecorder =
        static_cast<testkit::Recorder*>(child->GetEntity()->GetComponent(testkit::Recorder::kFamily));
    trace.clear();

    ASSERT_TRUE(parent->AddChild(child));
    EXPECT_EQ(child->GetDepth(), c.expected);
    const std::string raised = child->GetEntity()->GetName() + " 10/2";
    EXPECT_EQ(std::count(trace.begin(), trace.end(), raised), c.raised ? 1 : 0);
    if (c.raised) {
        EXPECT_EQ(childRecorder->lastDepth, c.expected);
    }
    // The child's own descendants keep their depth.
    EXPECT_EQ(grandchild.transform->GetDepth(), grandchildDepth);
}

// For {2, 0} the depth is 2 + 1 = 3. {0, 1} is the boundary: 0 + 1 equals the depth already held,
// so no event is due. {0, 5} keeps 5.
INSTANTIATE_TEST_SUITE_P(Cases, DepthTest,
                         ::testing::Values(DepthCase{0, 0, 1.0f, true}, DepthCase{2, 0, 3.0f, true},
                                           DepthCase{3, 2, 4.0f, true}, DepthCase{0, 1, 1.0f, false},
                                           DepthCase{0, 5, 5.0f, false}));

// Which value of the local transform changes, by the smallest step a float can take.
enum class Nudge { None, PositionX, PositionY, Rotation, ScaleX, ScaleY };

class SetTransformTest : public TransformTest, public ::testing::WithParamInterface<Nudge> {};

// One float step is far below the tolerance of Near, so exact equality is used, and a setter that
// skipped tiny differences would fail. An identical transform must send nothing.
TEST_P(SetTransformTest, AnnouncesAnyChangeAndNothingElse) {
    const Transform start = MakeTransform(3, 4, 5, 6, 7);
    Built e = Root("e", start);
    trace.clear();
    Transform next = start;
    // The start values are positive and below 1e9, so each step goes up to the next float.
    auto nudge = [](float& v) { v = std::nextafter(v, 1e9f); };
    switch (GetParam()) {
        case Nudge::None:
            break;
        case Nudge::PositionX:
            nudge(next.position.x);
            break;
        case Nudge::PositionY:
            nudge(next.position.y);
            break;
        case Nudge::Rotation:
            nudge(next.rotation);
            break;
        case Nudge::ScaleX:
            nudge(next.scale.x);
            break;
        case Nudge::ScaleY:
            nudge(next.scale.y);
            break;
    }
    e.transform->SetTransform(next);
    if (GetParam() == Nudge::None) {
        EXPECT_TRUE(trace.empty());
        return;
    }
    EXPECT_THAT(trace, ElementsAre("e 10/1"));
    EXPECT_EQ(e.recorder->lastChange.oldLocal, start);
    EXPECT_EQ(e.recorder->lastChange.oldWorld, start);
    EXPECT_EQ(e.recorder->lastChange.newLocal, next);
    EXPECT_EQ(e.recorder->lastChange.newWorld, next);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetTransformTest,
                         ::testing::Values(Nudge::None, Nudge::PositionX, Nudge::PositionY, Nudge::Rotation,
                                           Nudge::ScaleX, Nudge::ScaleY));

// Going live announces the transform once even if it holds only defaults, and the manager can then
// find the component by entity id.
TEST_F(TransformTest, FinalisingAnnouncesOnceEvenWithoutChange) {
    Built e = MakeEntity("e");
    EXPECT_THAT(trace, ElementsAre("e 10/1"));
    EXPECT_EQ(Zudad::TransformManager::self->GetComponent(e.entity->GetId()), e.transform);
}

// With a parent id, the settings are world values that going live converts to local ones: 130 -
// 100 = 30, 90 - 100 = -10, 4 / 2 = 2. The parent goes live first so that its id can be found. The
// trace is the depth and change pair of an attach plus one change for going live.
TEST_F(TransformTest, ConfiguredParentTurnsTheSettingsIntoAWorldTransform) {
    Built parent = Root("parent", MakeTransform(100, 100, 0, 2, 2));
    trace.clear();
    const Transform configured = MakeTransform(130, 90, 10, 4, 4);
    Parts parts;
    parts.local = &configured;
    parts.parentId = parent.entity->GetId();
    Built child = MakeEntity("child", parts);

    EXPECT_EQ(child.transform->GetParent(), parent.transform);
    EXPECT_TRUE(Near(child.transform->GetWorldTransform(), configured));
    EXPECT_TRUE(Near(child.transform->GetLocalTransform(), MakeTransform(30, -10, 10, 2, 2)));
    EXPECT_EQ(child.transform->GetDepth(), 1.0f);
    EXPECT_THAT(trace, ElementsAre("child 10/2", "child 10/1", "child 10/1"));
}

enum class NoParent { UnknownId, WithoutTransform, RemovedAndKept };

class NoParentTest : public TransformTest, public ::testing::WithParamInterface<NoParent> {};

// A parent id that leads to no usable transform is no error: the child goes live at depth 0 with
// its settings as the world transform.
TEST_P(NoParentTest, ChildStaysARoot) {
    uint32_t parentId = 999;
    Zudad::Entity* kept = nullptr;
    if (GetParam() != NoParent::UnknownId) {
        Parts parts;
        parts.transform = GetParam() != NoParent::WithoutTransform;
        Built parent = MakeEntity("parent", parts);
        parentId = parent.entity->GetId();
        if (GetParam() == NoParent::RemovedAndKept) {
            // The object still exists, but a removed entity no longer counts as a parent, even
            // before the clean-up at the end of the frame.
            kept = Zudad::EntityManager::self->RemoveEntity(parent.entity, false);
        }
    }
    const Transform configured = MakeTransform(7, 8);
    Parts parts;
    parts.local = &configured;
    parts.parentId = parentId;
    Built child = MakeEntity("child", parts);
    EXPECT_EQ(child.transform->GetParent(), nullptr);
    EXPECT_EQ(child.transform->GetWorldTransform(), configured);
    EXPECT_EQ(child.transform->GetDepth(), 0.0f);
    if (kept != nullptr) {
        // After the clean-up the kept entity is ours.
        Zudad::EntityManager::self->Update(0.0f);
        mLoose.emplace_back(kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoParentTest,
                         ::testing::Values(NoParent::UnknownId, NoParent::WithoutTransform,
                                           NoParent::RemovedAndKept));

// Children of a released parent become roots with local set to world, so b's local scale goes from
// 4 / 2 = 2 back to 4. They are not passed on to top, and their depth stays 2. mid leaves no trace
// entry, since an entity being destroyed ignores events.
TEST_F(TransformTest, ReleasingAParentLeavesItsChildrenInPlaceAsRoots) {
    Built top = Root("top", MakeTransform(1, 1));
    Built mid = Root("mid", MakeTransform(100, 0, 0, 2, 2));
    Built b = Root("b", MakeTransform(110, 10, 45, 4, 4));
    Built c = Root("c", MakeTransform(-5, 0));
    ASSERT_TRUE(top.transform->AddChild(mid.transform));
    ASSERT_TRUE(mid.transform->AddChild(b.transform));
    ASSERT_TRUE(mid.transform->AddChild(c.transform));
    const Transform bWorld = b.transform->GetWorldTransform();
    trace.clear();

    Zudad::EntityManager::self->RemoveEntity(mid.entity, true);
    Zudad::EntityManager::self->Update(0.0f);

    EXPECT_TRUE(top.transform->GetChildren().empty());
    for (TransformComponent* child : {b.transform, c.transform}) {
        EXPECT_EQ(child->GetParent(), nullptr);
        EXPECT_EQ(child->GetLocalTransform(), child->GetWorldTransform());
        EXPECT_EQ(child->GetDepth(), 2.0f);
    }
    EXPECT_TRUE(Near(b.transform->GetWorldTransform(), bWorld));
    EXPECT_TRUE(Near(c.transform->GetWorldTransform(), MakeTransform(-5, 0)));
    EXPECT_THAT(trace, ElementsAre("b 10/1", "c 10/1"));
}

// Reading the world transform does not look at the parent: after a moves, b still reports (10,
// 10). The next change to b's own position picks up the parent's place, 100 + 11 = 111.
TEST_F(TransformTest, ChildFollowsAParentMoveOnlyWhenItsOwnTransformIsSet) {
    Built a = Root("a", MakeTransform(0, 0));
    Built b = Root("b", MakeTransform(10, 10));
    ASSERT_TRUE(a.transform->AddChild(b.transform));
    a.transform->SetPosition(Zudad::Vec2D<float>(100, 0));
    EXPECT_EQ(b.transform->GetWorldTransform(), MakeTransform(10, 10));
    b.transform->SetPosition(Zudad::Vec2D<float>(11, 10));
    EXPECT_EQ(b.transform->GetWorldTransform(), MakeTransform(111, 10));
}

// Only the event built with (3, 3) is applied, to both components, and each announces its change;
// (3, 4) is ignored despite the same payload. oldLocal matches neither component and does not hold
// the update back.
TEST_F(TransformTest, SetTransformEventAppliesTheNewLocalTransform) {
    Built a = MakeEntity("a");
    Built b = MakeEntity("b");
    trace.clear();
    Zudad::TransformChangeData data;
    data.newLocal = MakeTransform(5, 6, 7, 8, 9);
    data.oldLocal = MakeTransform(-1, -1);
    Zudad::Event other(3, 4, &data);
    Zudad::TransformManager::self->OnEvent(&other);
    EXPECT_TRUE(trace.empty());

    Zudad::Event set(3, 3, &data);
    Zudad::TransformManager::self->OnEvent(&set);
    EXPECT_EQ(a.transform->GetLocalTransform(), data.newLocal);
    EXPECT_EQ(b.transform->GetLocalTransform(), data.newLocal);
    EXPECT_THAT(trace, ElementsAre("a 10/1", "b 10/1"));
}

// These entities never went live, so deleting one must clear the links itself: the entity's
// destructor runs OnDestroy because components are still held. mLoose keeps creation order, so
// index 1 is child.
TEST_F(TransformTest, DeletingAnUnreleasedEntityLeavesNoLinkBehind) {
    Parts loose;
    loose.live = false;
    Built parent = MakeEntity("parent", loose);
    Built child = MakeEntity("child", loose);
    Built grandchild = MakeEntity("grandchild", loose);
    ASSERT_TRUE(parent.transform->AddChild(child.transform));
    ASSERT_TRUE(child.transform->AddChild(grandchild.transform));

    mLoose[1].reset(); // the middle one goes without OnRelease
    EXPECT_TRUE(parent.transform->GetChildren().empty());
    EXPECT_EQ(grandchild.transform->GetParent(), nullptr);
    // Both survivors can still be attached and moved without reaching freed memory.
    EXPECT_TRUE(parent.transform->AddChild(grandchild.transform));
    parent.transform->SetPosition(Zudad::Vec2D<float>(1, 2));
}

// A null string means the key is left out of both inputs.
struct SettingsCase {
    const char* name;
    const char* position;
    const char* rotation;
    const char* scale;
    const char* parent;
    Transform expected;
    uint32_t parentId;
};

class TransformSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

// Both components must end with the same values, whether read or left at their defaults.
TEST_P(TransformSettingsTest, JsonAndXmlReadTheSameValues) {
    const SettingsCase& c = GetParam();
    const char* keys[] = {"Position", "Rotation", "Scale", "Parent"};
    const char* values[] = {c.position, c.rotation, c.scale, c.parent};

    Json::Value json(Json::objectValue);
    TiXmlDocument doc;
    TiXmlElement* xml = doc.NewElement("Component");
    doc.InsertEndChild(xml);
    for (int i = 0; i < 4; ++i) {
        if (values[i] != nullptr) {
            json[keys[i]] = values[i];
            xml->InsertNewChildElement(keys[i])->SetText(values[i]);
        }
    }
    TransformComponent fromJson;
    fromJson.OnCreate(&json);
    TransformComponent fromXml;
    fromXml.OnCreate(static_cast<TiXmlNode*>(xml));
    for (const TransformComponent* t : {&fromJson, &fromXml}) {
        EXPECT_EQ(t->GetLocalTransform(), c.expected);
        EXPECT_EQ(t->GetParentId(), c.parentId);
    }
}

// A lone 1.5 is no pair and 2;3 has no comma, so position and scale keep (0, 0) and (1, 1).
// 4294967296 is one more than uint32_t can hold and gives parent id 0, while the position beside
// it is still read.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformSettingsTest,
    ::testing::Values(SettingsCase{"AllSet", "1.5,-2", "90", "2,3", "7", MakeTransform(1.5f, -2, 90, 2, 3),
                                   7},
                      SettingsCase{"Missing", nullptr, nullptr, nullptr, nullptr, MakeTransform(0, 0), 0},
                      SettingsCase{"Unparsable", "1.5", "abc", "2;3", "-1", MakeTransform(0, 0), 0},
                      SettingsCase{"ParentOutOfRange", " 4, 5", "", "0.5,0.5", "4294967296",
                                   MakeTransform(4, 5, 0, 0.5f, 0.5f), 0}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// Numbers are not converted: members that are not strings are passed over as if absent.
TEST(TransformSettingsTest, NonStringJsonMembersKeepTheDefaults) {
    Json::Value json(Json::objectValue);
    json["Position"] = 5;
    json["Parent"] = 3;
    TransformComponent t;
    t.OnCreate(&json);
    EXPECT_EQ(t.GetLocalTransform(), Transform());
    EXPECT_EQ(t.GetParentId(), 0u);
}

// Parts left out of the update keep the current values, not the defaults: only the rotation goes
// from 3 to 30, with one change event.
TEST_F(TransformTest, UpdateDataReplacesOnlyThePresentParts) {
    Built e = Root("e", MakeTransform(1, 2, 3, 4, 5));
    trace.clear();
    TiXmlDocument doc;
    ASSERT_EQ(doc.Parse("<C><Rotation>30</Rotation></C>"), tinyxml2::XML_SUCCESS);
    EXPECT_TRUE(e.transform->OnUpdateData(doc.FirstChildElement()));
    EXPECT_EQ(e.transform->GetLocalTransform(), MakeTransform(1, 2, 30, 4, 5));
    EXPECT_THAT(trace, ElementsAre("e 10/1"));
}

} // namespace

} // namespace TransformComponentTestCases
