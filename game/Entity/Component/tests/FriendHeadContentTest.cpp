#include <gtest/gtest.h>

#include "FriendHeadVisualComp.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "RemoteFrameRef.h"
#include "ShippedContentFixture.h"

namespace FriendHeadContentTestCases {

// The shipped friend marker: its sign has the picture and name slots the marker draws into.

namespace {

using FriendHeadContentTest = contenttest::ShippedContentFixture;

TEST_F(FriendHeadContentTest, TheSignHasAPictureSlotAndANameSlotWithRoomForAName) {
    Zudad::Entity& head = FromTemplate("FriendHead");
    auto* visual = head.GetComponent<HalvornGame::FriendHeadVisualComp>(HalvornGame::kFamilyNuboVisual);
    ASSERT_NE(visual, nullptr);
    ASSERT_NE(visual->GetSign()->GetActor(), nullptr);
    EXPECT_EQ(visual->GetSubLayer(), HalvornGame::FriendHeadVisualComp::kSubLayer);
    ASSERT_NE(visual->GetFrame()->GetPictureSlot(), nullptr);
    ASSERT_NE(visual->GetFrame()->GetNameSlot(), nullptr);
    // The slots as the sign places them.
    const NPRect slot = visual->GetFrame()->GetPictureSlot()->GetLocalBounding();
    const NPRect name = visual->GetFrame()->GetNameSlot()->GetLocalBounding();
    EXPECT_EQ(slot.right - slot.left, 72);
    EXPECT_EQ(slot.bottom - slot.top, 72);
    EXPECT_GT(name.right - name.left, static_cast<int32_t>(HalvornGame::RemoteFrameRef::kNameMargin) + 60);
    // The name is written over the plate, above the slot.
    EXPECT_LE(name.top, slot.top - static_cast<int32_t>(HalvornGame::RemoteFrameRef::kNameRise));
    EXPECT_NE(Zudad::EntityManager::self->GetEntityTemplate("FriendHeadSpawner"), nullptr);
}

} // namespace

} // namespace FriendHeadContentTestCases
