// The rank change page and its owner on the shipped layout: each overtaken friend in turn below the
// player, the stars one by one, the share request and the share face, and the close after the last.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../Entity/Component/UI/tests/MenuPagesFixture.h"
#include "EntityEvent.h"
#include "GUIComponent.h"
#include "GameData.h"
#include "NPGUILabel.h"
#include "NPGUIPictureCondition.h"
#include "RankChangeGUIImpl.h"
#include "RankChangeUIComp.h"
#include "RankData.h"
#include "ShareUtils.h"
#include "TPlatformUtil.h"

namespace RankChangeGUITestCases {

namespace {

using HalvornGame::RankChangeGUIImpl;
using HalvornGame::RankChangeUIComp;
using HalvornGame::RankData;
using HalvornGame::StartShareData;
using HalvornGame::TPlatformUtil;

// The category-10 events the page and its owner post: ids, and a copy of the last share request.
struct RankChangeHeard {
    // Ids in the order the events arrived, repeats included, so a test can count how often one was
    // posted.
    std::vector<int32_t> ids;
    StartShareData share;
    bool sharePosted = false;
};

// One record shared by the probe and the tests for the whole process. SetUp assigns a fresh value
// to it, otherwise counts from one test would leak into the next.
RankChangeHeard& Heard() {
    static RankChangeHeard heard;
    return heard;
}

class RankChangeProbe : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory != 10) {
            return;
        }
        Heard().ids.push_back(event->mId);
        if (event->mId == HalvornGame::EVENT_SHARE_REQUEST && event->mData != nullptr) {
            // The request is copied while the event is being handled, so a test can read it later
            // without depending on the event's data still existing.
            Heard().share = *static_cast<const StartShareData*>(event->mData);
            Heard().sharePosted = true;
        }
    }
    Zudad::Component* Clone() const override { return new RankChangeProbe(); }
};

// The two scores go in by game mode: index 0 is the classic score, index 1 the advanced one.
RankData RankEntry(const std::string& account, const std::string& name, int32_t rank, uint32_t classic,
                   uint32_t advanced) {
    RankData entry;
    entry.openId = account;
    entry.nickname = name;
    entry.rank = rank;
    entry.score[0] = classic;
    entry.score[1] = advanced;
    return entry;
}

class RankChangeGUITest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        // The shipped layout goes into the test bundle, so the control names looked up below have
        // to match the real page.
        tables.Files().Bundle().Write(RankChangeGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(RankChangeGUIImpl::kLayoutFile));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // The platform lives in a singleton that outlasts the test, and the share face test
        // overwrites it, so the value found here is put back in TearDown.
        mPlatform = TPlatformUtil::GetIns()->mLoginPlatform;
        Heard() = RankChangeHeard();
        auto* listener = new Zudad::Entity(9001, "probe", nullptr);
        listener->AddComponent(new RankChangeProbe());
        Zudad::EntityManager::self->AddEntity(listener);

        HalvornGame::ProfileManager& profile = *HalvornGame::ProfileManager::self;
        profile.SetAccountId("me");
        // Ranks are 0-based: the player stands fifth in the classic list, first in the advanced one.
        profile.GetRankModel().GetPageRank(0).entries.push_back(RankEntry("me", "Me", 4, 900, 50));
        // Both lists hold the same scores and differ in rank, so the rank shown tells which list
        // was read and the score shown tells which index was used.
        profile.GetRankModel().GetPageRank(1).entries.push_back(RankEntry("me", "Me", 0, 900, 50));
        HalvornGame::GameData& run = profile.GetGameData();
        run.gameMode = 0;
        run.exceededFriends = {RankEntry("a", "Ann", 4, 800, 40), RankEntry("b", "Bo", 5, 700, 30),
                               RankEntry("c", "Cy", 6, 600, 20)};
        owner = Adopt(new RankChangeUIComp());
        page = NPDynamicCast<RankChangeGUIImpl>(owner->GetPage());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use page
        // without checking it.
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        TPlatformUtil::GetIns()->mLoginPlatform = mPlatform;
        MenuPagesFixture::TearDown();
    }
    // A failed cast gives a marker text, so a renamed label shows up as a readable mismatch
    // instead of a null dereference.
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : "<no label>";
    }
    // Rank, name and score of the friend's box.
    std::vector<std::string> FriendBox() const {
        return {Text("PlayerDownRank_Label"), Text("PlayerDownName_Label"), Text("PlayerDownScore_Label")};
    }
    std::vector<std::string> PlayerBox() const {
        return {Text("PlayerUpRank_Label"), Text("PlayerUpName_Label"), Text("PlayerUpScore_Label")};
    }
    // Counts from SetUp on, so expectations are running totals for the whole test, not per step.
    int Count(int32_t id) const {
        int n = 0;
        for (int32_t heard : Heard().ids) {
            n += heard == id ? 1 : 0;
        }
        return n;
    }

    RankChangeUIComp* owner = nullptr;
    RankChangeGUIImpl* page = nullptr;

private:
    int32_t mPlatform = 0;
};

TEST_F(RankChangeGUITest, EachFriendInTurnStandsBelowThePlayerAndTheLastCloseReportsTheEnd) {
    EXPECT_EQ(owner->GetPanelType(), 14);
    // Event 40 of category 10 makes the page visible. The tests send 41 before they show it again.
    Send(owner, 10, 40);
    EXPECT_TRUE(page->GetVisible());
    // The 0-based rank 4 is shown as 5, and mode 0 takes the classic score, 900.
    EXPECT_EQ(PlayerBox(), (std::vector<std::string>{"5", "Me", "900"}));
    const std::vector<std::vector<std::string>> friends = {
        {"6", "Ann", "800"}, {"7", "Bo", "700"}, {"8", "Cy", "600"}};
    // Each pass checks the friend on show and only then clicks. The showing itself makes the first
    // filling and the first two clicks make the second and third, so pass i expects i + 1 prepare
    // events and still no close.
    for (size_t i = 0; i < friends.size(); ++i) {
        EXPECT_EQ(FriendBox(), friends[i]) << i;
        EXPECT_EQ(Count(HalvornGame::EVENT_SHARE_PANEL_PREPARE), static_cast<int>(i + 1)) << "each filling";
        EXPECT_EQ(Count(HalvornGame::EVENT_RANK_CHANGE_CLOSED), 0);
        Tap(page->RecChildByName("btn_close"));
    }
    EXPECT_EQ(Count(HalvornGame::EVENT_RANK_CHANGE_CLOSED), 1) << "the third click closes";
    // The last click leaves the index on the third friend instead of moving past the list, which
    // the second showing below relies on.
    EXPECT_EQ(page->GetFriendIndex(), 2);

    // A later showing fills the page from where it stopped.
    Send(owner, 10, 41);
    Send(owner, 10, 40);
    EXPECT_EQ(FriendBox(), friends[2]);
}

TEST_F(RankChangeGUITest, TheRunsGameModePicksTheRankList) {
    // The mode changes after the page was built but before it is shown, so the list has to be
    // picked at filling time.
    HalvornGame::ProfileManager::self->GetGameData().gameMode = 1;
    Send(owner, 10, 40);
    EXPECT_EQ(PlayerBox(), (std::vector<std::string>{"1", "Me", "50"}));
    // Ann's own entry says rank 4 in both modes, yet she is shown as 6 in the classic test and 2
    // here. The number follows the player's rank, one place below the 5 or the 1 in the player's
    // box.
    EXPECT_EQ(FriendBox(), (std::vector<std::string>{"2", "Ann", "40"}));
}

TEST_F(RankChangeGUITest, WithoutTheOwnEntryTheBoxesKeepTheirTextsButThePageStillPrepares) {
    // The lists still hold only the entry for "me", so looking up the new account finds nothing.
    HalvornGame::ProfileManager::self->SetAccountId("someone-else");
    const std::vector<std::string> before = FriendBox();
    Send(owner, 10, 40);
    EXPECT_EQ(FriendBox(), before);
    EXPECT_EQ(Count(HalvornGame::EVENT_SHARE_PANEL_PREPARE), 1);
}

TEST_F(RankChangeGUITest, StarsLightUpOneByOneAndStay) {
    Send(owner, 10, 40);
    EXPECT_EQ(page->GetShownStars(), 0);
    // The seconds are steps that add up to 0.2, 0.25, 0.45, 1.45 and 6.45 in all. The first star
    // is lit by 0.25, the single one-second step lights the five remaining ones, and the long last
    // step shows that the count stops at six.
    const std::pair<float, int> steps[] = {{0.2f, 0}, {0.05f, 1}, {0.2f, 1}, {1.0f, 6}, {5.0f, 6}};
    for (const auto& [seconds, stars] : steps) {
        page->Update(seconds);
        EXPECT_EQ(page->GetShownStars(), stars) << seconds;
    }
    Send(owner, 10, 41);
    Send(owner, 10, 40);
    EXPECT_EQ(page->GetShownStars(), 6) << "never hidden again";
}

TEST_F(RankChangeGUITest, TheShareFaceFollowsTheLoginPlatformEachFilling) {
    auto* face = NPDynamicCast<NPGUIPictureCondition>(page->RecChildByName("picc_share"));
    ASSERT_NE(face, nullptr);
    const std::pair<int32_t, uint32_t> cases[] = {{TPlatformUtil::kPlatformZimo, 1},
                                                  {TPlatformUtil::kPlatformOstrell, 0},
                                                  {TPlatformUtil::kPlatformNone, 0}};
    for (const auto& [platform, frame] : cases) {
        // The page already exists when the platform changes, so a face chosen once at construction
        // would fail from one case to the next. Sending 41 at the end of each pass lets the next
        // 40 fill the page again.
        TPlatformUtil::GetIns()->mLoginPlatform = platform;
        Send(owner, 10, 40);
        EXPECT_EQ(face->GetIndex(), frame) << platform;
        Send(owner, 10, 41);
    }
}

TEST_F(RankChangeGUITest, ShareAsksForThePanelWithThePassingAndTheButtonsFollowThePanel) {
    Send(owner, 10, 40);
    Tap(page->RecChildByName("btn_close")); // the second friend
    Tap(page->RecChildByName("btn_share"));
    // Fatal on purpose: the lines below call through the caller pointer, which is only filled in
    // once a request was heard.
    ASSERT_TRUE(Heard().sharePosted);
    const StartShareData& share = Heard().share;
    EXPECT_EQ(share.rankType, 0);
    EXPECT_EQ(share.shareKind, 4);
    // The request holds the page as its ShareCallBack base, so the page is converted to that type
    // before the pointers are compared.
    EXPECT_EQ(share.caller, static_cast<ShareCallBack*>(page));
    // The score is the player's own 900, while the name and account below are those of the friend
    // on show, Bo.
    EXPECT_EQ(share.score, 900);
    EXPECT_EQ(share.playerName, "Bo");
    EXPECT_EQ(share.targetAccount, "b");

    NPGUIControl* buttons = page->RecChildByName("pnl_button");
    ASSERT_NE(buttons, nullptr);
    // The test plays the share panel's part and calls back through the request: opening the panel
    // hides the buttons, finishing the share brings them back.
    share.caller->OnShowSharePanel();
    EXPECT_FALSE(buttons->GetVisible());
    share.caller->OnShareDone();
    EXPECT_TRUE(buttons->GetVisible());
}

} // namespace

} // namespace RankChangeGUITestCases
