/*
 * Registers visuals with the manager and checks where their nodes land in the render tree and in
 * which order events and updates reach them. The tree is a root with three layers, each holding
 * sub-layers that hold the nodes in order of registration. Drawing follows that order, and event
 * delivery runs against it so that the topmost visual hears first. Listening records the entity
 * ids in lists shared by all its instances, which is why SetUp empties them before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NP2DSTransRef.h"
#include "NPNode.h"
#include "TouchNode.h"
#include "VisualFixture.h"

namespace NuboVisualManagerTestCases {

// The visual manager's render tree, its bounds, its update and its top-most-first delivery.

namespace {

using HalvornGame::NuboVisualComponent;
using visualtest::Settings;

// A visual that notes, in a shared list, which entity an event reached.
class Listening : public NuboVisualComponent {
public:
    // One list for all instances, since the order across several visuals is the thing being
    // tested.
    static std::vector<uint32_t>& Heard() {
        static std::vector<uint32_t> heard;
        return heard;
    }
    static std::vector<uint32_t>& Updated() {
        static std::vector<uint32_t> updated;
        return updated;
    }
    void OnEvent(Zudad::Event* event) override {
        // The probe is noted and goes no further, so the base class never has to deal with an id
        // made up for these tests.
        if (event->mId == kProbe) {
            Heard().push_back(GetEntity()->GetId());
            if (GetEntity()->GetId() == stopAtId) {
                event->mContinue = false;
            }
            return;
        }
        NuboVisualComponent::OnEvent(event);
    }
    void OnUpdate(float dt) override {
        Updated().push_back(GetEntity()->GetId());
        NuboVisualComponent::OnUpdate(dt);
    }
    static constexpr int32_t kProbe = 900;
    // 0 means that nobody stops the probe, as no entity in these tests has that id.
    static inline uint32_t stopAtId = 0;
};

class NuboVisualManagerTest : public visualtest::VisualFixture {
protected:
    void SetUp() override {
        VisualFixture::SetUp();
        Listening::Heard().clear();
        Listening::Updated().clear();
        Listening::stopAtId = 0;
    }
    // The probe event to the manager; returns the entity ids in the order it reached them.
    std::vector<uint32_t> Broadcast() {
        // Emptied on each call, so a test may broadcast twice and compare each answer by itself.
        Listening::Heard().clear();
        Zudad::Event probe(10, Listening::kProbe);
        Manager().OnEvent(&probe);
        return Listening::Heard();
    }
    NPNode* SubLayer(int32_t layer, uint32_t subLayer) {
        // The sub-layer must exist already; only the registration of a visual creates it.
        return static_cast<NPNode*>(Manager().GetLayerNode(layer)->GetChild(subLayer));
    }
};

TEST_F(NuboVisualManagerTest, ARootWithThreeLayersInOrder) {
    HalvornGame::TouchNode* root = Manager().GetRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 3u);
    for (int32_t layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(root->GetChild(static_cast<uint32_t>(layer)), Manager().GetLayerNode(layer));
        EXPECT_EQ(Manager().GetLayerNode(layer)->GetChildCount(), 0u);
    }
    // An index on either side of 0 to 2 gives null, so callers can test the result instead of
    // checking the range first.
    EXPECT_EQ(Manager().GetLayerNode(3), nullptr);
    EXPECT_EQ(Manager().GetLayerNode(-1), nullptr);
}

TEST_F(NuboVisualManagerTest, SameSubLayerDrawsInFinaliseOrderAndHearsInReverse) {
    // Finalised 7, then 3: ids do not decide the draw order, registration does.
    auto a = Make<Listening>(7, Settings(2, false, "Square"));
    auto b = Make<Listening>(3, Settings(2, false, "Square"));
    // Make puts a visual in layer 1 unless told otherwise, hence the 1 here.
    NPNode* sub = SubLayer(1, 2);
    ASSERT_EQ(sub->GetChildCount(), 2u);
    EXPECT_EQ(sub->GetChild(0), a.visual->GetNode());
    EXPECT_EQ(sub->GetChild(1), b.visual->GetNode());
    EXPECT_EQ(Manager().GetList(1, 2), (std::vector<NuboVisualComponent*>{a.visual, b.visual}));
    EXPECT_EQ(Broadcast(), (std::vector<uint32_t>{3, 7}));
}

TEST_F(NuboVisualManagerTest, DeliveryGoesFromTheTopLayerDownAndStopsOnACleared) {
    Make<Listening>(1, Settings(0, false), 0);
    Make<Listening>(2, Settings(4, false), 0);
    Make<Listening>(3, Settings(0, false), 2);
    Make<Listening>(4, Settings(1, false), 1);
    Make<Listening>(5, Settings(1, false), 1);
    // Layer 2 comes first with 3, then layer 1 with 5 before 4, as 5 registered later in the same
    // sub-layer, then layer 0 with sub-layer 4 (entity 2) before sub-layer 0 (entity 1). Stopping
    // at 4 cuts off the last two.
    EXPECT_EQ(Broadcast(), (std::vector<uint32_t>{3, 5, 4, 2, 1}));
    Listening::stopAtId = 4;
    EXPECT_EQ(Broadcast(), (std::vector<uint32_t>{3, 5, 4}));
}

TEST_F(NuboVisualManagerTest, DeadEntitiesAreSkippedByDeliveryAndRemovedOnesByUpdate) {
    auto a = Make<Listening>(1, Settings(0, false));
    auto b = Make<Listening>(2, Settings(0, false));
    Make<Listening>(3, Settings(0, false));
    // A destroying entity is already deaf to delivery although its visual is still in the tree;
    // entities 3 and 2 answer, latest first.
    a.entity->SetState(Zudad::kEntityDestroying);
    EXPECT_EQ(Broadcast(), (std::vector<uint32_t>{3, 2}));
    b.entity->SetState(Zudad::kEntityRemoved);
    Manager().Update(0.01f);
    // Ascending entity id, live entities only.
    EXPECT_EQ(Listening::Updated(), (std::vector<uint32_t>{3}));
    // Both are made live again before the fixture takes them down.
    a.entity->SetState(Zudad::kEntityLive);
    b.entity->SetState(Zudad::kEntityLive);
}

TEST_F(NuboVisualManagerTest, SubLayersAreMadeOnDemandAndALowerOneDrawsBelow) {
    auto high = Make(1, Settings(3, false), 0);
    NPNode* layer = Manager().GetLayerNode(0);
    // Asking for sub-layer 3 creates 0 to 3, four in all, so a sub-layer's index is also its child
    // position. The later request for sub-layer 1 finds its node there and adds none.
    ASSERT_EQ(layer->GetChildCount(), 4u);
    EXPECT_EQ(SubLayer(0, 3)->GetChild(0), high.visual->GetNode());
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(SubLayer(0, i)->GetChildCount(), 0u);
    }
    auto low = Make(2, Settings(1, false), 0);
    EXPECT_EQ(layer->GetChildCount(), 4u);
    EXPECT_EQ(SubLayer(0, 1)->GetChild(0), low.visual->GetNode());
    // Other layers are untouched.
    EXPECT_EQ(Manager().GetLayerNode(1)->GetChildCount(), 0u);
}

struct OutOfBounds {
    int32_t layer;
    int32_t subLayer;
};

class NuboVisualBoundsTest : public NuboVisualManagerTest,
                             public ::testing::WithParamInterface<OutOfBounds> {};

TEST_P(NuboVisualBoundsTest, IsRefusedWithALogLineAndNothingInTheTree) {
    // The capture has to exist before Make, because the refusal is logged while the visual
    // registers.
    testsupport::LogCapture log;
    auto made = Make(9, Settings(GetParam().subLayer, false), GetParam().layer);
    EXPECT_TRUE(log.Contains("NuboVisualManager: entity 9 asks for layer")) << made.entity->GetId();
    EXPECT_FALSE(made.visual->IsRegistered());
    EXPECT_EQ(Manager().GetComponent(9), nullptr);
    // The component still has its node, which simply hangs nowhere; it stays responsible for it
    // through the release below.
    EXPECT_EQ(made.visual->GetNode()->GetParent(), nullptr);
    for (int32_t layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(Manager().GetLayerNode(layer)->GetChildCount(), 0u);
    }
    // Update, drawing, delivery and release go on without it.
    Manager().Update(0.01f);
    Manager().Display();
    Zudad::Event probe(10, 900);
    Manager().OnEvent(&probe);
    made.entity->Release();
    EXPECT_TRUE(made.visual->IsDetached());
}

// The layers run from 0 to 2 and the sub-layers from 0 to 4, so the first four cases each lie just
// outside one end of a range. The last is far out in both, where creating sub-layers up to the
// index would be costly.
INSTANTIATE_TEST_SUITE_P(Cases, NuboVisualBoundsTest,
                         ::testing::Values(OutOfBounds{3, 0}, OutOfBounds{-1, 0}, OutOfBounds{0, 5},
                                           OutOfBounds{2, -1}, OutOfBounds{1000000, 1000000}));

TEST_F(NuboVisualManagerTest, ReleaseTakesTheNodeOutAndKeepsTheOtherVisuals) {
    auto a = Make(1, Settings(0, false));
    auto b = Make(2, Settings(0, false));
    a.entity->Release();
    EXPECT_TRUE(a.visual->IsDetached());
    EXPECT_EQ(a.visual->GetNode()->GetParent(), nullptr);
    EXPECT_EQ(Manager().GetComponent(1), nullptr);
    EXPECT_EQ(Manager().GetComponent(2), b.visual);
    ASSERT_EQ(SubLayer(1, 0)->GetChildCount(), 1u);
    EXPECT_EQ(SubLayer(1, 0)->GetChild(0), b.visual->GetNode());
    // Live again: appended last.
    a.entity->Load();
    // Position 1 is behind entity 2, which kept its place: a visual that comes back is drawn on
    // top of those that stayed.
    EXPECT_EQ(SubLayer(1, 0)->GetChild(1), a.visual->GetNode());
}

TEST_F(NuboVisualManagerTest, TheManagerGoingFirstLeavesTheNodesToTheirComponents) {
    auto a = Make(1, Settings(2, false, "Square"));
    // The manager's tree goes, but the nodes belong to the components, so the visual keeps a valid
    // node without a parent and counts as unregistered.
    Zudad::Singleton<HalvornGame::NuboVisualManager>::DestroyInstance();
    EXPECT_FALSE(a.visual->IsRegistered());
    EXPECT_NE(a.visual->GetNode(), nullptr);
    EXPECT_EQ(a.visual->GetNode()->GetParent(), nullptr);
    // The entities are destroyed while there is no manager, which shows that a visual can go
    // without one. A new manager is created afterwards for the fixture's teardown.
    mEntities.clear();
    Zudad::Singleton<HalvornGame::NuboVisualManager>::Create();
}

TEST_F(NuboVisualManagerTest, OnlyTheCameraLayerMovesWithTheOffset) {
    Manager().SetCameraOffset({120.0f, -30.0f});
    Manager().Update(0.01f);
    // The layer moves against the camera: an offset of (120, -30) puts it at (-120, 30). The other
    // two layers stay at zero, so what they hold keeps its place on the screen.
    const NPVector3& t = Manager().GetLayerNode(1)->GetLocalTransform().GetTranslation();
    EXPECT_EQ(t.x, -120.0f);
    EXPECT_EQ(t.y, 30.0f);
    for (int32_t layer : {0, 2}) {
        const NPVector3& still = Manager().GetLayerNode(layer)->GetLocalTransform().GetTranslation();
        EXPECT_EQ(still.x, 0.0f);
        EXPECT_EQ(still.y, 0.0f);
    }
}

} // namespace

} // namespace NuboVisualManagerTestCases
