// The match waiting page's way out of the run: after a friend challenge the player issued, the
// PVP-send box first (confirm sends command 682 once with the friend's account, cancel sends
// nothing), then 10/425 with 6; after a world match 10/425 with 7 at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChanllengeData.h"
#include "PopupGUI.h"
#include "PvpWaitingGUIComp.h"
#include "PvpWaitingGUIImpl.h"
#include "WorldMatchFixture.h"

namespace PvpWaitingGUIImplTestCases {

namespace {

using HalvornGame::PvpWaitingGUIImpl;
using worldmatchtest::Seen;

class PvpWaitingGUIImplTest : public worldmatchtest::WorldMatchSession {
protected:
    void SetUp() override {
        WorldMatchSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        auto* owner = Adopt(new HalvornGame::PvpWaitingGUIComp());
        page = dynamic_cast<PvpWaitingGUIImpl*>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        HalvornGame::ChanllengeData& match = Me().GetGameData().match;
        match.sideA.accountId = Me().GetAccountId();
        match.sideB.accountId = "friend_7";
        match.sideB.name = "Friend Seven";
    }

    PvpWaitingGUIImpl* page = nullptr;
};

TEST_F(PvpWaitingGUIImplTest, AFriendChallengeOffersTheSendBoxThenLeavesForTheFriendPage) {
    const struct {
        int32_t button;
        size_t sent;
    } cases[] = {{0, 1u}, {1, 0u}};
    size_t sentBefore = Requests(682);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Seen().clear();
        Me().GetGameData().match.matchKind = 1;
        const size_t shownBefore = HalvornGame::PopupGUI::self->GetShownMessages().size();
        page->TrySharePvpMsg();
        const HalvornGame::MessageInfo* box = HalvornGame::PopupGUI::self->GetCurrentMessage();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->type, HalvornGame::kMessagePvpSend);
        EXPECT_EQ(box->firstButton, 6);
        EXPECT_EQ(box->secondButton, 7);
        ASSERT_EQ(box->params.count("PlatType"), 1u);
        EXPECT_TRUE(Seen().empty()) << "the run is left only once the box is answered";
        ASSERT_TRUE(Press(c.button));
        // A sent message is followed by a box that tells the player so.
        EXPECT_EQ(HalvornGame::PopupGUI::self->GetShownMessages().size(), shownBefore + 1 + c.sent);
        EXPECT_EQ(Requests(682), sentBefore + c.sent);
        sentBefore += c.sent;
        if (c.sent != 0) {
            // A box tells of the sent message, a plain one; the run is left once it is read.
            const HalvornGame::MessageInfo* told = HalvornGame::PopupGUI::self->GetCurrentMessage();
            ASSERT_NE(told, nullptr);
            EXPECT_EQ(told->type, HalvornGame::kMessageNormal);
            EXPECT_EQ(told->secondButton, HalvornGame::kButtonNone);
            EXPECT_TRUE(Seen().empty()) << "the run is left only once the message is read";
            ASSERT_TRUE(Press(0));
        }
        EXPECT_EQ(Seen(), std::vector<std::string>{"10/425 6"});
    }
}

TEST_F(PvpWaitingGUIImplTest, OtherMatchesLeaveForTheWorldArena) {
    for (uint32_t kind : {2u, 0u}) {
        Seen().clear();
        Me().GetGameData().match.matchKind = kind;
        page->OnPvpResultFinished();
        EXPECT_EQ(Seen(), std::vector<std::string>{"10/425 7"}) << kind;
    }
    EXPECT_EQ(Requests(682), 0u);
}

} // namespace

} // namespace PvpWaitingGUIImplTestCases
