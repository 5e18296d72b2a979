// The nearby players and weekly ranking owners on pages that report what they are asked: the
// replies and notifications routed to the nearby page, the position removal's messages, and the
// weekly reward handed on once the treasure box has closed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Entity.h"
#include "EntityManager.h"
#include "GUIComponent.h"
#include "LBSModel.h"
#include "LBSRankGUIComp.h"
#include "LBSRankGUIImpl.h"
#include "MenuPagesFixture.h"
#include "NetworkOpManager.h"
#include "PageReplyProbe.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "Reward.h"
#include "StrUtils.h"
#include "WeekRankData.h"
#include "WeekRankUIComp.h"
#include "WeekRankUIImpl.h"

namespace NearbyWeekRankOwnersTestCases {

namespace {

using HalvornGame::LBSRankGUIComp;
using HalvornGame::NetEventData;
using HalvornGame::PopupGUI;
using HalvornGame::Reward;
using HalvornGame::WeekRankUIComp;

// One log is shared by both probe pages, the reward listener and each test of this fixture, so the
// order of entries shows the order in which different objects acted. It outlives a single test:
// clear it before the step being measured, or calls from earlier steps appear in the comparison.
std::vector<std::string>& PageCalls() {
    static std::vector<std::string> calls;
    return calls;
}

void Call(const std::string& call) {
    PageCalls().push_back(call);
}

// The overrides record the call and leave out the base class, so no list or label is drawn. What
// the tests see is therefore the owner's choice of page method for an event, not the work of that
// method.
class NearbyProbePage : public HalvornGame::LBSRankGUIImpl {
public:
    void UpdateLbsList() override { Call("UpdateLbsList"); }
    void RefreshNearMessage() override { Call("RefreshNearMessage"); }
    void RefreshNewMailCount() override { Call("RefreshNewMailCount"); }
    void RefreshListCount() override { Call("RefreshListCount"); }
    void OnGetStangerInfo(int32_t result) override { Call("OnGetStangerInfo " + std::to_string(result)); }
    void ReqPanelQuit() override { Call("ReqPanelQuit"); }
};

class WeekProbePage : public HalvornGame::WeekRankUIImpl {
public:
    void TryShowMedal() override { Call("TryShowMedal"); }
    void UpdateUI() override { Call("UpdateUI"); }
    // Unlike the other probes this one goes on to the base method, because the hand-over of the
    // second reward is part of what is tested. The entry is logged first, so anything sent during
    // the real handling follows "OnRewardBoxHide" in the log.
    void OnRewardBoxHide() override {
        Call("OnRewardBoxHide");
        WeekRankUIImpl::OnRewardBoxHide();
    }
};

// Hears the weekly reward the page hands to the treasure box.
class RewardListener : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        // The payload is an untyped pointer, so category and id must both match before the cast to
        // Reward; other events carry other data or none.
        if (event->mCategory == 10 && event->mId == 406 && event->mData != nullptr) {
            const auto* reward = static_cast<const Reward*>(event->mData);
            Call("reward " + std::to_string(reward->itemId) + " x" + std::to_string(reward->amount));
        }
    }
    Zudad::Component* Clone() const override { return new RewardListener(); }
};

class NearbyWeekRankOwnersTest : public menupagestest::MenuPagesFixture {
protected:
    // The order matters: the probe pages are registered before the owners are built, since each
    // owner must end up with a probe as its page. The log is cleared last to drop whatever
    // construction called.
    void SetUp() override {
        MenuPagesFixture::SetUp();
        Zudad::Singleton<PopupGUI>::Create();
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(LBSRankGUIComp::kPanelType,
                                                            &pagereplytest::BuildProbePage<NearbyProbePage>));
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(WeekRankUIComp::kPanelType,
                                                            &pagereplytest::BuildProbePage<WeekProbePage>));
        auto* listener = new Zudad::Entity(9100, "rewards", nullptr);
        listener->AddComponent(new RewardListener());
        Zudad::EntityManager::self->AddEntity(listener);
        nearby = Adopt(new LBSRankGUIComp());
        week = Adopt(new WeekRankUIComp());
        // With an ordinary page in place nothing would be logged, and the tests that expect an
        // empty log would pass without checking anything. The casts stop the test in that case.
        ASSERT_NE(dynamic_cast<NearbyProbePage*>(nearby->GetPage()), nullptr);
        ASSERT_NE(dynamic_cast<WeekProbePage*>(week->GetPage()), nullptr);
        PageCalls().clear();
    }
    // Undoes SetUp in reverse. The registrations have to go, or later tests in the same process
    // could be given probe pages.
    void TearDown() override {
        HalvornGame::PanelCenter::UnregisterPanel(LBSRankGUIComp::kPanelType);
        HalvornGame::PanelCenter::UnregisterPanel(WeekRankUIComp::kPanelType);
        Zudad::Singleton<PopupGUI>::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    // What the owner had the page do and the boxes it raised.
    std::vector<std::string> Deliver(HalvornGame::GameGUIComponent* owner, int32_t id, void* payload) {
        PageCalls().clear();
        // Taken before the event is sent, so that boxes raised by earlier deliveries are not
        // counted with the ones this event raises.
        const size_t before = PopupGUI::self->GetShownMessages().size();
        Send(owner, 10, id, payload);
        return pagereplytest::WithBoxes(PageCalls(), before);
    }
    std::vector<std::string> Reply(int32_t id, int32_t result) {
        // The reply lives on the stack and is gone when this method returns, so it serves only
        // handlers that finish with the payload during the call.
        NetEventData reply;
        reply.result = result;
        return Deliver(nearby, id, &reply);
    }
    // Looks the text up by key, so the expectation holds in whichever language the fixture has
    // loaded. The prefix and suffix have to match the form in which WithBoxes reports a box.
    static std::string Box(const char* key) {
        return "box " + HalvornGame::StrUtils::GetLocalizetionString(key) + " #0";
    }

    LBSRankGUIComp* nearby = nullptr;
    WeekRankUIComp* week = nullptr;
};

TEST_F(NearbyWeekRankOwnersTest, TheNearbyPageHearsItsRepliesShownOrNot) {
    const std::string network = "box " + PopupGUI::GetErrorDesc(7) + " #0";
    const struct {
        int32_t id;
        int32_t result;
        std::vector<std::string> seen;
    } cases[] = {
        {226, 0, {"UpdateLbsList"}},
        {234, 0, {"RefreshNearMessage", "RefreshNewMailCount"}},
        {235, 0, {"RefreshNearMessage"}},
        {235, 7, {network}},
        {256, 7, {}},
        {315, 0, {"RefreshListCount"}},
        // An error of the nearby ranking is only logged: the list is drawn from the model.
        {322, 0, {"UpdateLbsList"}},
        {322, 7, {"UpdateLbsList"}},
        {324, 0, {"OnGetStangerInfo 0"}},
        {324, -3, {"OnGetStangerInfo -3"}},
        {999, 0, {}},
    };
    // The whole table runs twice with the same expectations: a hidden page must receive the same
    // calls as a visible one.
    for (bool visible : {true, false}) {
        nearby->GetPage()->SetVisibleDirectly(visible);
        for (const auto& c : cases) {
            PopupGUI::ShowNetworkWaiting(false);
            EXPECT_EQ(Reply(c.id, c.result), c.seen) << c.id << " " << c.result << " visible " << visible;
            // For 256 with result 7 the table expects neither a page call nor a box, so this check
            // is the only sign that the reply was handled.
            if (c.id == 235 || c.id == 256) {
                EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown()) << c.id;
            }
            // Answers every open box, such as the one from 235 with result 7, so that none is
            // still current when the next row starts.
            while (PopupGUI::self->GetCurrentMessage() != nullptr) {
                PopupGUI::self->PressButton(0);
            }
        }
    }
}

TEST_F(NearbyWeekRankOwnersTest, ShowingTheNearbyPageRedrawsItsBadgeAndClearingEmptiesTheLists) {
    EXPECT_EQ(Deliver(nearby, 40, nullptr), std::vector<std::string>{"RefreshNewMailCount"});
    HalvornGame::LBSModel& model = HalvornGame::ProfileManager::self->GetLBSModel();
    // Each list gets an entry first; otherwise the checks for empty lists below would hold even if
    // 321 cleared nothing.
    model.GetLBSRankInfo(false).emplace_back();
    model.GetLBSRankInfo(true).emplace_back();
    EXPECT_EQ(Deliver(nearby, 321, nullptr), std::vector<std::string>{"RefreshListCount"});
    EXPECT_TRUE(model.GetLBSRankInfo(false).empty());
    EXPECT_TRUE(model.GetLBSRankInfo(true).empty());
}

TEST_F(NearbyWeekRankOwnersTest, OnlyTheConfirmedRemovalOfThePositionClosesThePage) {
    PopupGUI::ShowNetworkWaiting(false);
    EXPECT_EQ(Reply(323, 7), std::vector<std::string>{Box("TEXT_LBS_PosClearFail")});
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    // Drops the calls made by the reply itself, so that what follows shows only the effect of
    // pressing the button.
    PageCalls().clear();
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    EXPECT_TRUE(PageCalls().empty()) << "the failure keeps the page open";

    EXPECT_EQ(Reply(323, 0), std::vector<std::string>{Box("TEXT_LBS_PosClearSuccess")});
    EXPECT_TRUE(PageCalls().empty()) << "the page stays until the message is answered";
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    EXPECT_EQ(PageCalls(), std::vector<std::string>{"ReqPanelQuit"});
}

TEST_F(NearbyWeekRankOwnersTest, ASuccessAnsweredAfterThePageIsGoneQuitsNothing) {
    Reply(323, 0);
    // The page goes while its success box is still open. The button's action must cope with that
    // and not call the deleted page.
    HalvornGame::PanelCenter::self->DelPanel(LBSRankGUIComp::kPanelType);
    PageCalls().clear();
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    EXPECT_TRUE(PageCalls().empty());
}

TEST_F(NearbyWeekRankOwnersTest, TheWeeklyPageShowsTheMedalAndHandsOnBothRewardsInTurn) {
    EXPECT_EQ(Deliver(week, 40, nullptr), (std::vector<std::string>{"TryShowMedal", "UpdateUI"}));
    // Nothing pending: the closed box changes nothing.
    EXPECT_EQ(Deliver(week, 407, nullptr), std::vector<std::string>{"OnRewardBoxHide"});
    auto* page = dynamic_cast<WeekProbePage*>(week->GetPage());
    for (int32_t rankType : {0, 1}) {
        HalvornGame::WeekRankData& data =
            HalvornGame::ProfileManager::self->GetPlayerData().GetWeekRank(rankType);
        data.received = true;
        data.flag = false;
        // The item id travels in rank and the amount in count. Type 0 thus comes out as "reward
        // 9999 x500" and type 1 as "reward 10000 x3", different enough to show which was handed on
        // first.
        data.rank = rankType == 0 ? Reward::kItemGold : Reward::kItemWings;
        data.count = rankType == 0 ? 500 : 3;
    }
    // Close is called directly and not through Deliver, so the log has to be cleared by hand.
    PageCalls().clear();
    // Closing hands on only the type 0 reward. The type 1 reward waits for the first 407, and the
    // second 407 finds nothing left, which leaves the pending type at -1.
    page->Close();
    EXPECT_EQ(PageCalls(), std::vector<std::string>{"reward 9999 x500"});
    EXPECT_EQ(Deliver(week, 407, nullptr), (std::vector<std::string>{"OnRewardBoxHide", "reward 10000 x3"}));
    // The advance reward's own box closing ends the sequence.
    EXPECT_EQ(Deliver(week, 407, nullptr), std::vector<std::string>{"OnRewardBoxHide"});
    EXPECT_EQ(page->GetPendingRewardType(), -1);
    // 226 makes the nearby page update its list; the weekly owner must ignore it.
    EXPECT_EQ(Deliver(week, 226, nullptr), std::vector<std::string>{});
}

} // namespace

} // namespace NearbyWeekRankOwnersTestCases
