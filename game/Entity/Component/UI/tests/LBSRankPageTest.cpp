// The nearby ranking on its shipped layout: the few-players hint, the rows' places and distances,
// the gender filter, the notes grouped by sender, and deleting many notes in bounded requests.

#include "MenuPagesFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ColumnFit.h"
#include "LBSListItem.h"
#include "LBSModel.h"
#include "LBSRankGUIComp.h"
#include "LBSRankGUIImpl.h"
#include "MailData.h"
#include "MailHeaderInfo.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIToggle.h"
#include "NetworkOpManager.h"
#include "PopupGUI.h"
#include "RankData.h"

namespace LBSRankPageTestCases {

namespace {

using HalvornGame::LBSListItem;
using HalvornGame::LBSRankGUIImpl;
using HalvornGame::PopupGUI;
using HalvornGame::ProfileManager;
using HalvornGame::RankData;
using menupagestest::ReadShipped;

// SetUp makes this the logged-in account, so an entry with this openId is the player's own row and
// the origin its distances are measured from.
constexpr const char* kOwn = "me000001";

// The page with its requests heard instead of sent.
class NearbyRequestProbe : public LBSRankGUIImpl {
public:
    // One element per request, holding the number of ids in it, so the tests compare batch sizes
    // in sending order.
    std::vector<size_t> deletes;
    std::vector<uint32_t> rankRequests;

protected:
    // Nothing answers a recorded request, so a test has to call OnDeleteMailsAnswered itself to
    // move the deletion on to its next batch.
    void SendDeleteMails(const std::vector<uint64_t>& ids) override { deletes.push_back(ids.size()); }
    void SendRankRequest(uint32_t gender) override { rankRequests.push_back(gender); }
};

std::unique_ptr<HalvornGame::MailHeaderInfo> NearbyNote(uint64_t id, const std::string& from, uint32_t time,
                                                        const std::string& text) {
    auto note = std::make_unique<HalvornGame::MessageMailInfo>();
    note->mailId = id;
    note->senderOpenId = from;
    note->mailType = HalvornGame::MAIL_TYPE_MESSAGE;
    note->time = time;
    // The time is part of the name so that a grouped row reveals which of the sender's notes its
    // name was taken from.
    note->senderNickName = "Name " + from + " " + std::to_string(time);
    note->message = text;
    note->senderValue = 2;
    return note;
}

RankData NearbyEntry(const std::string& account, int32_t x, int32_t y, uint32_t gender = 1) {
    RankData entry;
    entry.openId = account;
    entry.nickname = "Name " + account;
    entry.gender = gender;
    // The fields are unsigned, so a negative coordinate wraps: -150 is stored as 4294967146 and
    // has to be read back as signed before distances are taken.
    entry.detail3a = static_cast<uint32_t>(x);
    entry.detail3b = static_cast<uint32_t>(y);
    entry.score[0] = 100;
    return entry;
}

class LBSRankPageTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // The layout has to be in the bundle before LoadOrBarePage asks for it below.
        tables.Files().Bundle().Write(LBSRankGUIImpl::kLayoutFile, ReadShipped(LBSRankGUIImpl::kLayoutFile));
        PopupGUI::Create();
        ProfileManager::self->SetAccountId(kOwn);
        // The factory supplies the probe in place of the plain page, so the two Send overrides
        // take effect. The cast fails, and the assert after it stops the test, if some other page
        // type comes back.
        page = NPDynamicCast<NearbyRequestProbe>(LBSRankGUIImpl::LoadOrBarePage(
            LBSRankGUIImpl::kLayoutFile, [] { return static_cast<NPGUIWindow*>(new NearbyRequestProbe()); }));
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->IsBare());
    }
    void TearDown() override {
        PopupGUI::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    // This is a reference into the model, so the tests edit the live list. The page's list boxes
    // follow only after RefreshListCount.
    std::vector<RankData>& Ranks() { return ProfileManager::self->GetLBSModel().GetLBSRankInfo(false); }
    // A missing control records a failure as well as returning false, so an EXPECT_FALSE on a
    // misspelt name cannot pass unnoticed.
    bool Shown(const char* name) const {
        const NPGUIControl* control = page->RecChildByName(name);
        EXPECT_NE(control, nullptr) << name;
        return control != nullptr && control->GetVisible();
    }
    template <class T> T* Find(const char* name) const {
        return NPDynamicCast<T>(page->RecChildByName(name));
    }

    NearbyRequestProbe* page = nullptr;
};

TEST_F(LBSRankPageTest, FewerThanFivePlayersShowTheHint) {
    const struct {
        size_t players;
        bool hint;
    } cases[] = {{0, true}, {4, true}, {5, false}, {12, false}};
    // All cases run on one page, so the hint has to be switched off again once the fifth player
    // arrives, not merely start out right.
    for (const auto& c : cases) {
        Ranks().clear();
        for (size_t i = 0; i < c.players; ++i) {
            Ranks().push_back(NearbyEntry("player" + std::to_string(i), 0, 0));
        }
        page->RefreshListCount();
        EXPECT_EQ(Shown("PanLittlePlayer"), c.hint) << c.players;
        // One refresh sizes both list boxes, and the count includes every player even while the
        // hint is up.
        EXPECT_EQ(Find<NPGUIListBoxCol>("normalRankListBox")->GetItemCount(), c.players);
        EXPECT_EQ(Find<NPGUIListBoxCol>("advanceRankListBox")->GetItemCount(), c.players);
    }
}

TEST_F(LBSRankPageTest, DistancesRoundUpToTheNextHundredMetres) {
    // Zero is the exception to plain rounding up: it shows 100, never 0. Exact hundreds stay as
    // they are, while 101 already shows 200.
    const std::pair<uint32_t, uint32_t> shown[] = {{0, 100},   {1, 100},   {100, 100},
                                                   {101, 200}, {250, 300}, {1000, 1000}};
    for (const auto& [metres, text] : shown) {
        EXPECT_EQ(LBSListItem::ShownDistance(metres), text) << metres;
    }
    // Positions are signed: the straight line between them, truncated.
    const struct {
        int32_t x, y;
        uint32_t metres;
    } between[] = {{0, 0, 0}, {100, 0, 100}, {0, -101, 101}, {-150, 200, 250}, {3, 4, 5}, {1, 1, 1}};
    const RankData origin = NearbyEntry(kOwn, 0, 0);
    // For (-150, 200) the squares 22500 and 40000 add up to 62500, whose root is 250. For (1, 1)
    // the root 1.41 is cut to 1.
    for (const auto& b : between) {
        EXPECT_EQ(LBSListItem::DistanceBetween(origin, NearbyEntry("x", b.x, b.y)), b.metres)
            << b.x << "," << b.y;
    }
}

TEST_F(LBSRankPageTest, RowsShowPlacesAndTheDistanceFromThePlayer) {
    // The entry "far" lies 250 metres from the player, which is shown as 300. The entries "c" and
    // "d" are there to make the list four rows long, so that index 3 exists.
    Ranks() = {NearbyEntry(kOwn, 0, 0), NearbyEntry("far", 150, 200), NearbyEntry("c", 0, 1),
               NearbyEntry("d", 0, 1)};
    page->RefreshListCount();
    auto* list = Find<NPGUIListBoxCol>("normalRankListBox");
    const struct {
        int32_t index;
        const char* account;
        bool medal;
        std::string place;
        bool distance;
    } cases[] = {
        {0, "far", true, "1", true},
        {2, "far", true, "3", true},
        {3, "far", false, "4", true},
        {1, kOwn, true, "2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto* row = NPDynamicCast<LBSListItem>(list->GetItem(static_cast<uint32_t>(c.index)));
        ASSERT_NE(row, nullptr);
        // The place comes from the index passed here and not from the entry: the same "far" is
        // drawn as 1, 3 and 4. Indexes 0 to 2 use the medal label, later ones the plain label. The
        // account has to be in the ranks, because the result is dereferenced.
        row->UpdateDisplay(c.index, *ProfileManager::self->GetLBSModel().GetLBSRankInfoData(c.account), 0);
        const auto* top = NPDynamicCast<NPGUILabel>(row->RecChildByName("LB_RankingTop"));
        const auto* rank = NPDynamicCast<NPGUILabel>(row->RecChildByName("LB_Rank"));
        EXPECT_EQ(top->GetVisible(), c.medal);
        EXPECT_EQ(rank->GetVisible(), !c.medal);
        EXPECT_EQ((c.medal ? top : rank)->GetTextA(), c.place);
        const auto* distance = NPDynamicCast<NPGUILabel>(row->RecChildByName("LB_Distance"));
        // The player's own row hides its distance, which would be measured from the player to
        // himself.
        EXPECT_EQ(distance->GetVisible(), c.distance);
        if (c.distance) {
            EXPECT_EQ(distance->GetTextA(), "300 m away");
        }
    }
}

TEST_F(LBSRankPageTest, LongNamesAndScoresStayInsideTheirColumns) {
    // A named local lives until the test ends, so it is in place for all the drawing and measuring
    // below.
    const columnfittest::FullWidthGlyphs glyphs;
    Ranks() = {NearbyEntry(kOwn, 0, 0), NearbyEntry("far", 150, 200)};
    for (RankData& entry : Ranks()) {
        entry.nickname = columnfittest::kLongName;
        entry.score[0] = columnfittest::kTenDigits;
    }
    page->RefreshListCount();
    auto* list = Find<NPGUIListBoxCol>("normalRankListBox");
    for (const char* account : {kOwn, "far"}) {
        SCOPED_TRACE(account);
        // Both accounts are drawn into the same row 0, so the second pass also checks that the row
        // swaps its score label instead of keeping the first one's.
        auto* row = NPDynamicCast<LBSListItem>(list->GetItem(0u));
        ASSERT_NE(row, nullptr);
        row->UpdateDisplay(0, *ProfileManager::self->GetLBSModel().GetLBSRankInfoData(account), 0);
        auto* name = NPDynamicCast<NPGUILabelCondition>(row->RecChildByName("lab_Name"));
        ASSERT_NE(name, nullptr);
        // This has to be an assert: the next line uses the index on the text list, and an index
        // past the end would be undefined behaviour.
        ASSERT_LT(name->GetIndex(), name->GetRenderTextList().size());
        columnfittest::ExpectNameCut(name->GetRenderTextList()[name->GetIndex()].mText, name);
        // The own row shows its score in the "other" label.
        const auto* score = NPDynamicCast<NPGUILabel>(
            row->RecChildByName(std::string(account) == kOwn ? "lab_ScoreOther" : "lab_ScoreSelf"));
        ASSERT_TRUE(score != nullptr && score->GetVisible());
        columnfittest::ExpectWholeWithin(score, std::to_string(columnfittest::kTenDigits));
    }
}

TEST_F(LBSRankPageTest, NotesGroupBySenderShowingTheNewest) {
    // The note of time 300 stands before the one of time 200, so a grouping that simply kept the
    // sender's last note would show "middle" and fail.
    HalvornGame::MailData::MailList mails;
    mails.push_back(NearbyNote(1, "ann", 100, "first"));
    mails.push_back(NearbyNote(2, "bob", 150, "hello"));
    mails.push_back(NearbyNote(3, "ann", 300, "newest"));
    mails.push_back(NearbyNote(4, "ann", 200, "middle"));
    const std::vector<HalvornGame::LbsMessageData> rows = LBSRankGUIImpl::GroupNotes(mails);
    ASSERT_EQ(rows.size(), 2u);
    // Ann has both the first note in the list and the newest one, 300 against 150 for bob, and her
    // row is expected first.
    EXPECT_EQ(rows[0].accountId, "ann");
    EXPECT_EQ(rows[0].count, 3);
    EXPECT_EQ(rows[0].time, 300u);
    EXPECT_EQ(rows[0].text, "newest");
    EXPECT_EQ(rows[0].name, "Name ann 300");
    // The row's gender is the note's senderValue, which NearbyNote sets to 2.
    EXPECT_EQ(rows[0].gender, 2);
    EXPECT_EQ(rows[1].accountId, "bob");
    EXPECT_EQ(rows[1].count, 1);
    EXPECT_TRUE(LBSRankGUIImpl::GroupNotes({}).empty());
}

TEST_F(LBSRankPageTest, TheNotesPanelListsSendersAndReadsTheirNotes) {
    HalvornGame::MailData& mail = ProfileManager::self->GetMailData();
    for (uint64_t id = 1; id <= 3; ++id) {
        mail.AddMail(NearbyNote(id, "ann", static_cast<uint32_t>(100 + id), "n"));
    }
    mail.AddMail(NearbyNote(4, "bob", 50, "b"));
    // With the ranking panel up this refresh must leave the rows empty. The same call fills them
    // once the state is switched to the notes.
    page->RefreshNearMessage();
    EXPECT_TRUE(page->GetNoteRows().empty()) << "the ranking panel is up";
    page->SwitchState(LBSRankGUIImpl::kStateNotes);
    page->RefreshNearMessage();
    ASSERT_EQ(page->GetNoteRows().size(), 2u);
    EXPECT_EQ(page->GetNoteRows()[0].count, 3);
    EXPECT_EQ(page->GetNoteRows()[1].count, 1);
    EXPECT_FALSE(Shown("lab_nomail"));
    EXPECT_EQ(Find<NPGUIListBoxCol>("msgListBox")->GetItemCount(), 2u);
    // Listing the senders also marks their notes as read, including the older ones of a sender
    // that the row itself does not show. A status other than 0 counts as read.
    for (const auto& note : mail.GetMails(HalvornGame::MAIL_TYPE_MESSAGE)) {
        EXPECT_NE(note->status, 0u) << "read: " << note->mailId;
    }
}

TEST_F(LBSRankPageTest, ChoosingTheGenderInForceSendsNoRequest) {
    Ranks() = {NearbyEntry("m1", 0, 0, 1), NearbyEntry("f1", 0, 0, 2), NearbyEntry("f2", 0, 0, 2)};
    // The cases build on each other: each starts with the filter the previous one left, and the
    // first relies on the filter starting at 0. The filtered count follows a choice of female (2)
    // or male (1), but going back to all leaves the male list's count of 1 in place.
    const struct {
        const char* toggle;
        uint32_t filter;
        std::vector<uint32_t> requests;
        size_t filtered;
    } cases[] = {
        {"TG_All", 0, {}, 0},   {"TG_Female", 2, {2}, 2}, {"TG_Female", 2, {}, 2},
        {"TG_Male", 1, {1}, 1}, {"TG_All", 0, {0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toggle);
        // Cleared for each case, so that an empty expectation means this very click sent nothing.
        page->rankRequests.clear();
        Raise(Find<NPGUIToggle>(c.toggle), NPGUIEventType::ToggleClick);
        EXPECT_EQ(page->rankRequests, c.requests);
        EXPECT_EQ(HalvornGame::NetworkOpManager::NearbyGenderFilter(), c.filter);
        EXPECT_EQ(ProfileManager::self->GetLBSModel().GetLBSRankInfoCount(true), c.filtered);
    }
}

TEST_F(LBSRankPageTest, ManyNotesAreDeletedInRequestsOfAHundredAndTheOverlayWaitsForTheLast) {
    // The test only needs the component to be there and never calls it. The cast below keeps the
    // compiler from warning about an unused variable.
    auto* owner = Adopt(new HalvornGame::LBSRankGUIComp());
    (void)owner;
    HalvornGame::MailData& mail = ProfileManager::self->GetMailData();
    // The 250 notes come from seven senders, since id % 7 runs from 0 to 6. Batches are cut by
    // note and not by sender, giving 100, 100 and 50.
    for (uint64_t id = 1; id <= 250; ++id) {
        mail.AddMail(NearbyNote(id, "s" + std::to_string(id % 7), static_cast<uint32_t>(id), "n"));
    }
    EXPECT_EQ(LBSRankGUIImpl::DeleteBatches(std::vector<uint64_t>(250, 1)).size(), 3u);
    // Exactly a hundred ids must not produce a second, empty batch.
    EXPECT_EQ(LBSRankGUIImpl::DeleteBatches(std::vector<uint64_t>(100, 1)).size(), 1u);
    EXPECT_TRUE(LBSRankGUIImpl::DeleteBatches({}).empty());

    // Only the first batch goes out here. Each good answer sends the next one, so no two requests
    // are under way together.
    page->DeleteAllMessage();
    EXPECT_EQ(page->deletes, (std::vector<size_t>{100}));
    EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
    // The result tells whether the run is over: false while another batch was sent, true after the
    // last answer or after a refusal.
    EXPECT_FALSE(page->OnDeleteMailsAnswered(0));
    EXPECT_EQ(page->deletes, (std::vector<size_t>{100, 100}));
    EXPECT_FALSE(page->OnDeleteMailsAnswered(0));
    EXPECT_EQ(page->deletes, (std::vector<size_t>{100, 100, 50}));
    EXPECT_TRUE(page->OnDeleteMailsAnswered(0)) << "the last answer";
    EXPECT_EQ(page->PendingDeleteRequests(), 0u);

    // A refused request ends the run: the rest are not sent.
    page->deletes.clear();
    // A full batch of 100 is expected again, so the notes must still be in the mail model after
    // the first run's answers.
    page->DeleteAllMessage();
    // Any result other than 0 would do as a refusal here. The two batches still waiting are
    // dropped, which is why the pending count below is 0.
    EXPECT_TRUE(page->OnDeleteMailsAnswered(7));
    EXPECT_EQ(page->deletes, (std::vector<size_t>{100}));
    EXPECT_EQ(page->PendingDeleteRequests(), 0u);
    PopupGUI::HideNetworkLoad();
}

} // namespace

} // namespace LBSRankPageTestCases
