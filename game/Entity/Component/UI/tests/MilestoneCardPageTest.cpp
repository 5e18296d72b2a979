// The player card on its shipped layout: the panels each kind of request shows, the achievement
// list and detail with the seen-by-all switch, the notes' limit, and the rules behind them (shape
// levels, preview rectangles, ten-thousands, cutting a note's text).

#include "MenuPagesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AchieveAdvItem.h"
#include "AchievementModel.h"
#include "HallGUIComp.h"
#include "LBSModel.h"
#include "LBSNoteMananger.h"
#include "MilestoneGUIImpl.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPCSSocketService.h"
#include "NPGUIButton.h"
#include "NPGUICheckBox.h"
#include "NPGUIEditBox.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxCol.h"
#include "NPXmlHelper.h"
#include "NetworkOpManager.h"
#include "PopupGUI.h"
#include "RankData.h"

namespace MilestoneCardPageTestCases {

namespace {

using HalvornGame::AchieveAdvItem;
using HalvornGame::LBSNoteItem;
using HalvornGame::MilestoneGUIImpl;
using HalvornGame::PopupGUI;
using HalvornGame::ProfileManager;
using menupagestest::ReadShipped;

// SetUp hands this id to the ProfileManager, so a card opened for it is the player's own and any
// other id is somebody else's.
constexpr const char* kOwn = "me000001";

// An achievement description: level thresholds 0, 10, 20, 30, 40 and the three texts.
std::string CardPageDesc(int32_t id) {
    // The record starts out zeroed, so the byte at offset 4, between the id and the thresholds,
    // stays 0 and so does the rest of each text field.
    std::string r(HalvornGame::AchieveItemDesc::kRecordSize, '\0');
    gametables::PutU32(r, 0, static_cast<uint32_t>(id));
    for (uint32_t level = 0; level < 5; ++level) {
        // Five thresholds of 4 bytes from offset 5: level 2 writes 20 at offset 13, and the last
        // one ends at 25, where the first text begins.
        gametables::PutU32(r, 5 + 4 * level, 10 * level);
    }
    gametables::PutText(r, 25, "Runs", 128);
    // The number put in for %d tells the tests which text was chosen and from what: "now 45" is
    // the value itself, while "reach 10" and "next 30" are thresholds.
    gametables::PutText(r, 153, "now %d", 64);
    gametables::PutText(r, 217, "reach %d", 64);
    gametables::PutText(r, 281, "next %d", 128);
    gametables::PutText(r, 409, "Achieve_Distance", 64);
    return r;
}

// A plain function per control type, so that its address fits in a table beside the control's
// name.
template <class T> bool Is(NPGUIControl* control) {
    return NPDynamicCast<T>(control) != nullptr;
}

class MilestoneCardPageTest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        // Only ids 3, 6, 7 and 8 get a description. The ids 0, 1, 2, 4 and 5 that other tests fill
        // are read as bare figures on the card and not as entries of the list.
        tables.Write("AchieveItemDesc.bin",
                     gametables::Table({CardPageDesc(3), CardPageDesc(6), CardPageDesc(7), CardPageDesc(8)},
                                       HalvornGame::AchieveItemDesc::kRecordSize));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // The files have to be in the bundle before the meta is loaded and the card is created
        // below, as both read from there.
        for (const char* file :
             {MilestoneGUIImpl::kLayoutFile, "Sprite/UI/chengjiu.npSprite", "Sprite/2DSResource.meta",
              "Sprite/UI/UIMedal0.npModule", "Sprite/UI/UIMedal1.npModule", "Sprite/UI/UIMedal2.npModule",
              "Sprite/UI/UIMedal3.npModule", "Sprite/UI/UIMedal4.npModule"}) {
            tables.Files().Bundle().Write(file, ReadShipped(file));
        }
        // The medal icons are looked up by frame name, through the sprite files' meta.
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        if (auto meta = NPXmlHelper::LoadDocument("Sprite/2DSResource.meta", nullptr)) {
            // Images and frames are two sections of the same document, each given to its own
            // manager.
            NP2DSImageFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSImageFileMgr::kMetaSection));
            NP2DSFrameFileMgr::sInstance->LoadMeta(meta->FirstChildElement(NP2DSFrameFileMgr::kMetaSection));
        }
        PopupGUI::Create();
        HalvornGame::LBSNoteMananger::Create();
        // The account id is set before any card is opened, since the card compares the requested
        // account with it to tell its owner from other players.
        ProfileManager::self->SetAccountId(kOwn);
        card = NPDynamicCast<MilestoneGUIImpl>(MilestoneGUIImpl::CreateInstance());
        ASSERT_NE(card, nullptr);
        ASSERT_FALSE(card->IsBare());
    }
    // The notes and popups go before the base fixture takes down the profile and the GUI library
    // they were created on top of. The sprite managers go last, frames before images, the reverse
    // of SetUp.
    void TearDown() override {
        HalvornGame::LBSNoteMananger::DestroyInstance();
        PopupGUI::DestroyInstance();
        MenuPagesFixture::TearDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
    }
    // A ranked player in the friend list (rank type 0) and in the nearby list.
    void Rank(const std::string& account) {
        HalvornGame::RankData entry;
        entry.openId = account;
        entry.nickname = "Name " + account;
        entry.gender = 1;
        ProfileManager::self->GetRankModel().GetPageRank(0).entries.push_back(entry);
        // The page keeps its total apart from its entries, so the two are raised together.
        ProfileManager::self->GetRankModel().GetPageRank(0).total += 1;
        // The same player is in both lists, so in a test it is the request's kind, and not a
        // missing entry, that decides which panels appear.
        ProfileManager::self->GetLBSModel().GetLBSRankInfo(false).push_back(entry);
    }
    // Init stores the request and OnShow lays the card out from it, so the order matters. The
    // tests call this again and again on one card, which means each opening must also undo what
    // the last one showed.
    void Open(const std::string& account, int32_t kind) {
        card->Init(HalvornGame::PlayerAchievementReqData{account, kind, "", 0});
        NPGUIEventArgs args(card);
        card->OnShow(args);
    }
    bool Shown(const char* name) const {
        const NPGUIControl* control = card->RecChildByName(name);
        // A name missing from the layout fails the test here. Without this, a check that a control
        // is hidden would pass for a control that does not exist.
        EXPECT_NE(control, nullptr) << name;
        return control != nullptr && control->GetVisible();
    }
    // Gives null when the control is of another type than T. Callers use the result at once, so
    // the type asked for has to be the one in the layout.
    template <class T> T* Find(const char* name) const {
        return NPDynamicCast<T>(card->RecChildByName(name));
    }

    MilestoneGUIImpl* card = nullptr;
};

TEST_F(MilestoneCardPageTest, TheLayoutHoldsEveryBoundControl) {
    using Check = bool (*)(NPGUIControl*);
    // Both the name and the type are checked, because a control that kept its name but changed its
    // type could not be bound either.
    const std::vector<std::pair<const char*, Check>> controls = {
        {"Name", &Is<NPGUILabel>},
        {"lab_talkcon3", &Is<NPGUILabel>},
        {"lab_medalnow", &Is<NPGUILabel>},
        {"Cheer_Label", &Is<NPGUILabel>},
        {"CancelBtn", &Is<NPGUIButton>},
        {"ExitAchievementBtn", &Is<NPGUIButton>},
        {"AchieveList", &Is<NPGUIListBoxCol>},
        {"PetListBox", &Is<NPGUIListBoxCol>},
        {"edi_Input", &Is<NPGUIEditBox>},
        {"AllSeenBox", &Is<NPGUICheckBox>},
    };
    for (const auto& [name, check] : controls) {
        EXPECT_TRUE(check(card->RecChildByName(name))) << name;
    }
    // The edit box has to bring a length limit with it from the layout; which number it is does
    // not matter here.
    EXPECT_GT(Find<NPGUIEditBox>("edi_Input")->GetMaxLength(), 0u);
}

TEST_F(MilestoneCardPageTest, PanelsByRequestKind) {
    // All three accounts are ranked in both lists, so the rows below differ only by account and
    // kind.
    for (const char* account : {"friend01", "12", kOwn}) {
        Rank(account);
    }
    // Exactly one of the three panels is up in each row. The own account and the two-character one
    // get the cheer label whatever the list; for the others kind 0 gives the shield, kind 1 the
    // notes, and an unknown kind falls back to the cheer label.
    const struct {
        const char* name;
        const char* account;
        int32_t kind;
        bool shield, cheer, notes;
    } cases[] = {
        {"a friend from the friend ranking", "friend01", 0, true, false, false},
        {"a system account of 2 characters", "12", 0, false, true, false},
        {"the own card from the friend ranking", kOwn, 0, false, true, false},
        {"a nearby player", "friend01", 1, false, false, true},
        {"the own card from the nearby ranking", kOwn, 1, false, true, false},
        {"an unknown kind", "friend01", 2, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.account, c.kind);
        EXPECT_EQ(Shown("Shield_Panel"), c.shield);
        EXPECT_EQ(Shown("Cheer_Label"), c.cheer);
        EXPECT_EQ(Shown("pan_Throw"), c.notes);
        // These four do not depend on the kind: a card opens on the player's information, with the
        // message and achievement panels closed.
        EXPECT_TRUE(Shown("pan_RoleInfo"));
        EXPECT_FALSE(Shown("pan_Message"));
        EXPECT_TRUE(Shown("Pan_PlayerInfo"));
        EXPECT_FALSE(Shown("Pan_Achievements"));
    }
}

TEST_F(MilestoneCardPageTest, ThreeUnansweredNotesRefuseTheFourthAndAnAnswerAllowsMore) {
    Rank("friend01");
    Open("friend01", 1);
    card->ShowMessage();
    EXPECT_TRUE(Shown("pan_Message"));
    // There is a text to send, so the refusal below cannot come from an empty note.
    Find<NPGUIEditBox>("edi_Input")->SetText(L"hi");
    auto note = [](uint64_t id, const char* from, const char* to, uint32_t time) {
        LBSNoteItem item;
        item.id = id;
        item.sender = from;
        item.receiver = to;
        item.time = time;
        item.text = "n" + std::to_string(id);
        HalvornGame::LBSNoteMananger::self->AddNoteRecord(item);
    };
    for (uint64_t id = 1; id <= 3; ++id) {
        // The notes get the times 101, 102 and 103, which makes n3 the newest of the own ones.
        note(id, kOwn, "friend01", static_cast<uint32_t>(100 + id));
    }
    EXPECT_FALSE(card->CanSendMessage());
    // The button stays tappable at the limit. The tap answers with a box, and the missing network
    // wait shows that no request went out.
    Tap(Find<NPGUIButton>("btn_Send"));
    const HalvornGame::MessageInfo* box = PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "You can leave 3 notes in a row. Wait for an answer first.");
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    // At time 200 the friend's note is newer than the three own ones, so the run of unanswered
    // notes is back to 0.
    note(4, "friend01", kOwn, 200);
    EXPECT_TRUE(card->CanSendMessage());
    // The panel is filled when it is shown, so it is shown again to take in the answer. The newest
    // note goes to the first label and the one before it to the second.
    card->ShowMessage();
    EXPECT_EQ(Find<NPGUILabel>("lab_talkcon1")->GetTextA(), "Them: n4");
    EXPECT_EQ(Find<NPGUILabel>("lab_talkcon2")->GetTextA(), "Me: n3");
}

TEST_F(MilestoneCardPageTest, TheNoteLimitCountsOnlyTheNewestRunOfOwnNotes) {
    const auto notes = [](const std::vector<const char*>& senders) {
        std::vector<LBSNoteItem> out;
        for (const char* sender : senders) {
            // Only the sender is set. Id and time are 0 in every note, so the order of the list
            // alone says which is newest.
            out.push_back(LBSNoteItem{0, sender, "", 0, 0, ""});
        }
        return out;
    };
    // Counting starts at the newest note and stops at the first one from somebody else. Own, own,
    // "b", own, own is a run of 2 and may send, though four of the notes are own; three own ones
    // before "b" are a run of 3 and may not.
    const struct {
        std::vector<const char*> newestFirst;
        bool canSend;
    } cases[] = {
        {{}, true},
        {{kOwn, kOwn}, true},
        {{kOwn, kOwn, kOwn}, false},
        {{kOwn, kOwn, kOwn, "b"}, false},
        {{"b", kOwn, kOwn, kOwn}, true},
        {{kOwn, kOwn, "b", kOwn, kOwn}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MilestoneGUIImpl::CanSendNote(notes(c.newestFirst), kOwn), c.canSend)
            << c.newestFirst.size();
    }
}

TEST_F(MilestoneCardPageTest, ShapeLevelsAndPreviewRectangles) {
    // A shape covers five levels, 1 to 5 being shape 1 and 6 to 10 shape 2, and level 0 counts as
    // shape 1. The level is capped: 70000 gives 13107, which is the shape of 65535 (65534 / 5 +
    // 1), and not 14000.
    const std::pair<uint32_t, int32_t> levels[] = {{0, 1},  {1, 1},  {5, 1},        {6, 2},
                                                   {10, 2}, {11, 3}, {70000, 13107}};
    for (const auto& [level, shape] : levels) {
        EXPECT_EQ(MilestoneGUIImpl::ShapeLevelOf(level), shape) << level;
    }
    using Rect = MilestoneGUIImpl::Rect;
    // Rectangles are left, top, right, bottom, centred on the screen. With ostrell set, the square
    // is as high as the screen: on 960 x 640 it leaves (960 - 640) / 2 = 160 on each side. Without
    // it the square is 140 wide at any size: 480 - 70 = 410 to 550 across, 320 - 70 = 250 to 390
    // down.
    const struct {
        int32_t w, h;
        bool ostrell;
        Rect end;
    } previews[] = {
        {960, 640, true, {160, 0, 800, 640}},     {960, 640, false, {410, 250, 550, 390}},
        {1024, 768, true, {128, 0, 896, 768}},    {1024, 768, false, {442, 314, 582, 454}},
        {1136, 640, false, {498, 250, 638, 390}},
    };
    for (const auto& p : previews) {
        EXPECT_TRUE(MilestoneGUIImpl::PreviewEndRect(p.w, p.h, p.ostrell) == p.end) << p.w << "x" << p.h;
    }
}

TEST_F(MilestoneCardPageTest, TenThousandsAndNoteTextsCutOnCharacters) {
    // The short form starts above 10000, so 10000 itself is still written out. The decimals are
    // cut and not rounded: 4294967295 is 429496.7295 ten-thousands and reads 429496.72.
    const std::pair<uint32_t, std::string> values[] = {
        {0, "0"},
        {9999, "9999"},
        {10000, "10000"},
        {10001, "1.00 x10k"},
        {12345, "1.23 x10k"},
        {4294967295u, "429496.72 x10k"},
    };
    for (const auto& [value, text] : values) {
        EXPECT_EQ(AchieveAdvItem::ValueProcess(value), text) << value;
    }
    const std::string han = "\xE4\xB8\xAD"; // three bytes
    // A hundred characters of three bytes, 300 bytes in all, so the limit of 255 falls exactly
    // after the 85th.
    std::string hans;
    for (int i = 0; i < 100; ++i) {
        hans += han;
    }
    // The limit is in bytes, but a character is kept whole or dropped whole. With 254 letters the
    // three-byte one would end at 257, so the cut goes back to 254; with 253 letters the two-byte
    // one ends at 255 and stays, and only the "b" goes.
    const struct {
        std::string text;
        size_t bytes;
    } cuts[] = {
        {std::string(300, 'a'), 255},
        {std::string(255, 'a'), 255},
        {hans, 255},                                     // 85 whole characters
        {std::string(254, 'a') + han, 254},              // the character that does not fit goes
        {std::string(253, 'a') + "\xC3\xA9" + "b", 255}, // a two-byte one that fits stays
    };
    for (const auto& c : cuts) {
        const std::string cut = MilestoneGUIImpl::CutUtf8(c.text, MilestoneGUIImpl::kNoteTextBytes);
        EXPECT_EQ(cut.size(), c.bytes);
        // The size alone would not show it: the cut must also be the beginning of the original
        // text.
        EXPECT_EQ(c.text.compare(0, cut.size(), cut), 0);
    }
}

// The card's figures are what the entry and the achievements hold: counters the server sent no
// achievement for stay blank, the best distance shows unless its owner hides it from others, and
// a distance of 0 beside a score is one nobody told, left out with its "m".
TEST_F(MilestoneCardPageTest, TheFiguresAreTheDataOrNothing) {
    for (const char* account : {"friend01", "friend02", "friend03", kOwn}) {
        HalvornGame::RankData entry;
        entry.openId = account;
        entry.nickname = "Name";
        entry.gender = 1;
        // Only friend03 has no distance, while its score is the same 35000 as everybody's. That
        // pair is what the card has to take for an untold distance.
        entry.distance[0] = std::string(account) == "friend03" ? 0 : 4500;
        entry.SetMaxScoreRecord(0, 35000);
        ProfileManager::self->GetRankModel().GetPageRank(0).entries.push_back(entry);
        ProfileManager::self->GetRankModel().GetPageRank(0).total += 1;
    }
    // Both accounts get the same data, with the distance and the coins hidden, so any difference
    // between their cards comes from who is looking. The friends 01 and 03 get no achievement data
    // at all.
    for (const char* account : {"friend02", kOwn}) {
        HalvornGame::AchievementData& data =
            ProfileManager::self->GetAchievementModel().AddAchievementData(account);
        // An item is its id, 1 for a medal with levels or 0 for a plain count, the value, the
        // level reached and the hidden flag. Ids 0 to 2 feed the three counters, 4 stands for the
        // distance and 5 for the coins.
        data[0] = {0, 0, 3, 0, false};
        data[1] = {1, 0, 2, 0, false};
        data[2] = {2, 0, 4, 0, false};
        data[4] = {4, 1, 4500, 1, true};
        data[5] = {5, 0, 777, 0, true};
    }
    const std::string hidden = "Hidden";
    // The 4500 of friend02 is in its rank entry too, but the hidden flag on item 4 wins over it.
    // On the own card the flag changes nothing.
    const struct {
        const char* name;
        const char* account;
        std::vector<std::string> counters;
        std::string distance;
        bool mi;
        std::string coins;
    } cases[] = {
        {"no achievements", "friend01", {"", "", ""}, "4500", true, ""},
        {"another's hidden distance and coins", "friend02", {"x3", "x2", "x4"}, hidden, false, hidden},
        {"own hidden distance and coins", kOwn, {"x3", "x2", "x4"}, "4500", true, "777"},
        {"no distance beside a score", "friend03", {"", "", ""}, "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.account, 0);
        EXPECT_EQ(Find<NPGUILabel>("RecordScoresLabel")->GetTextA(), "35000");
        const char* counters[] = {"QuantityLabel1", "QuantityLabel2", "QuantityLabel3"};
        for (size_t i = 0; i < 3; ++i) {
            // A value of 3 reads "x3". Without data the label is blank and not "x0", which would
            // claim a count.
            EXPECT_EQ(Find<NPGUILabel>(counters[i])->GetTextA(), c.counters[i]) << counters[i];
        }
        EXPECT_EQ(Find<NPGUILabel>("DistanceScoresLabel")->GetTextA(), c.distance);
        // The unit goes with a number only: it is hidden both beside the word "Hidden" and beside
        // an empty distance.
        EXPECT_EQ(Shown("mi"), c.mi);
        EXPECT_EQ(Find<NPGUILabel>("QuantityOfCoinLabel")->GetTextA(), c.coins);
    }
}

TEST_F(MilestoneCardPageTest, AchievementsListedAndTheirDetail) {
    Rank("friend01");
    Rank(kOwn);
    // The own and the other player's achievements are equal, so the rows below can set the two
    // views of one item side by side.
    for (const char* account : {"friend01", kOwn}) {
        HalvornGame::AchievementData& data =
            ProfileManager::self->GetAchievementModel().AddAchievementData(account);
        data[3] = {3, 0, 7, 0, false};  // cumulative
        data[6] = {6, 1, 5, 0, false};  // locked medal
        data[7] = {7, 1, 25, 2, true};  // silver, hidden
        data[8] = {8, 1, 45, 4, false}; // diamond
    }
    // The levels follow from the thresholds 0, 10, 20, 30, 40. A value of 5 is under 10 and still
    // locked, so the text names 10; 25 is level 2 and the next step is 30; 45 is past the last
    // threshold, so there is no next level to show. The cumulative item has no levels and puts its
    // value in the label for the next one.
    const struct {
        const char* name;
        const char* account;
        int32_t id;
        std::vector<const char*> shown, hidden;
        const char* label;
        std::string text;
    } cases[] = {
        {"another's hidden medal",
         "friend01",
         7,
         {"pan_other", "lab_nosee"},
         {"lab_medalnow", "pan_unlock"},
         "lab_AchieName",
         "Hidden"},
        {"another's diamond",
         "friend01",
         8,
         {"pan_other", "lab_medalnow"},
         {"lab_nosee"},
         "lab_medalnow",
         "now 45"},
        {"own cumulative",
         kOwn,
         3,
         {"pan_unlock", "lab_NextLevelDesc"},
         {"lab_CurLevelDesc", "pan_lock"},
         "lab_NextLevelDesc",
         "now 7"},
        {"own locked medal", kOwn, 6, {"pan_lock"}, {"pan_unlock", "title"}, "lab_lockDesc", "reach 10"},
        {"own silver",
         kOwn,
         7,
         {"pan_unlock", "lab_CurLevelDesc", "lab_NextLevelDesc"},
         {"pan_lock"},
         "lab_NextLevelDesc",
         "next 30"},
        {"own diamond: no next level",
         kOwn,
         8,
         {"pan_unlock", "lab_CurLevelDesc"},
         {"lab_NextLevelDesc"},
         "lab_CurLevelDesc",
         "now 45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The card is opened afresh for each row, so no panel left from the last detail can
        // satisfy the checks.
        Open(c.account, 0);
        card->ShowAchievement(c.id);
        EXPECT_TRUE(Shown("pan_medalmore"));
        for (const char* name : c.shown) {
            EXPECT_TRUE(Shown(name)) << name;
        }
        for (const char* name : c.hidden) {
            EXPECT_FALSE(Shown(name)) << name;
        }
        EXPECT_EQ(Find<NPGUILabel>(c.label)->GetTextA(), c.text);
    }
    Open("friend01", 0);
    // The locked medal 6 is left out, but 7 is listed although it is hidden: hiding conceals its
    // name and figures in the detail, not its place in the list.
    EXPECT_EQ(card->GetListedIds(), (std::vector<HalvornGame::AchievementID>{3, 7, 8}))
        << "no locked medal of others";
}

// The panel says so when it lists nothing: no data for the account, only the counters' ids 0 to 2,
// or only another player's locked medals.
TEST_F(MilestoneCardPageTest, AnEmptyAchievementListSaysSo) {
    using Items = std::vector<HalvornGame::AchievementItem>;
    const struct {
        const char* name;
        const char* account;
        bool data;
        Items items;
        bool emptyShown;
    } cases[] = {
        {"no data", "friend02", false, {}, true},
        {"only the counters", "friend03", true, {{0, 0, 4, 0, false}, {2, 0, 1, 0, false}}, true},
        {"another's locked medal", "friend04", true, {{6, 1, 5, 0, false}}, true},
        {"own locked medal", kOwn, true, {{6, 1, 5, 0, false}}, false},
        {"another's cumulative", "friend05", true, {{3, 0, 7, 0, false}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rank(c.account);
        // An account without data and one whose data holds nothing to list are different states,
        // so the entry is only added where the row asks for it.
        if (c.data) {
            HalvornGame::AchievementData& data =
                ProfileManager::self->GetAchievementModel().AddAchievementData(c.account);
            for (const HalvornGame::AchievementItem& item : c.items) {
                // Items are stored under their own id, the key by which the card finds them.
                data[item.id] = item;
            }
        }
        Open(c.account, 0);
        // The label and the list have to agree. A locked medal counts as nothing to list on
        // another's card, but on the own card it is an entry, so the label stays away.
        EXPECT_EQ(Shown("lab_noAchieve"), c.emptyShown);
        EXPECT_EQ(card->GetListedIds().empty(), c.emptyShown);
    }
    // The last row leaves the label hidden; its text is there all the same and can be read.
    EXPECT_EQ(Find<NPGUILabel>("lab_noAchieve")->GetTextA(), "No achievements yet");
}

TEST_F(MilestoneCardPageTest, TheSeenByAllSwitchGoesOutOnlyWhenChanged) {
    Rank(kOwn);
    // The reference is kept through the loop, so the box is compared with what the data holds at
    // that moment and not with a copy from before an earlier row.
    HalvornGame::AchievementData& data = ProfileManager::self->GetAchievementModel().AddAchievementData(kOwn);
    data[7] = {7, 1, 25, 2, true};
    data[8] = {8, 1, 45, 4, false};
    const struct {
        const char* name;
        int32_t id;
        bool touch;
        bool request;
    } cases[] = {
        {"a hidden one closed untouched", 7, false, false},
        {"a seen one closed untouched", 8, false, false},
        {"a hidden one switched on", 7, true, true},
        {"a seen one switched off", 8, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kOwn, 0);
        card->ShowAchievement(c.id);
        NPGUICheckBox* box = Find<NPGUICheckBox>("AllSeenBox");
        // The box means "seen by all" and the data says "hidden", so one is the opposite of the
        // other.
        EXPECT_EQ(box->GetChecked(), !data[c.id].hidden);
        if (c.touch) {
            box->SetChecked(!box->GetChecked(), true);
        }
        // Closing the detail is the moment of decision: the box is compared with the stored flag,
        // and a request goes out only if they no longer match. Turning the box alone sends
        // nothing.
        Raise(Find<NPGUIButton>("Btn_Close"), NPGUIEventType::ButtonClick);
        EXPECT_EQ(PopupGUI::IsNetworkWaitingShown(), c.request);
        EXPECT_FALSE(Shown("pan_medalmore"));
        // The wait of a row that sent something must be gone before the next one, or an untouched
        // box would seem to have sent a request.
        PopupGUI::HideNetworkLoad();
    }
}

// The flag the switch sends (702) is the hidden flag: a box switched on shows the achievement to
// everybody (hidden 0), a box switched off hides it (1). The request's entry: the count 1, the
// achievement id, the flag.
TEST_F(MilestoneCardPageTest, TheSeenByAllSwitchSendsTheHiddenFlag) {
    Rank(kOwn);
    HalvornGame::AchievementData& data = ProfileManager::self->GetAchievementModel().AddAchievementData(kOwn);
    data[7] = {7, 1, 25, 2, true};
    data[8] = {8, 1, 45, 4, false};
    // The test above gets by with the wait window; this one reads the request's bytes, which needs
    // the network manager.
    HalvornGame::NetworkOpManager::Create();
    // The flag is the opposite of the box after the change: 7 starts hidden, is switched on and
    // sends 0; 8 starts seen, is switched off and sends 1.
    const struct {
        int32_t id;
        uint8_t hidden;
    } cases[] = {{7, 0}, {8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Open(kOwn, 0);
        card->ShowAchievement(c.id);
        NPGUICheckBox* box = Find<NPGUICheckBox>("AllSeenBox");
        box->SetChecked(!box->GetChecked(), true);
        Raise(Find<NPGUIButton>("Btn_Close"), NPGUIEventType::ButtonClick);
        HalvornGame::NPCSSocketService* service = HalvornGame::NPCSSocketService::GetInstance();
        // The service's current request id is that of the last request made, which is the one this
        // closing sent.
        const HalvornGame::RequestCallBack* request = service->FindRequest(service->GetRequestId());
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->cmdId, 702u);
        // The frame contains zero bytes, so the string is built with its length and not up to the
        // first zero.
        const std::string frame(reinterpret_cast<const char*>(request->frame.get()),
                                static_cast<size_t>(request->frameLength));
        // The count and the id are four bytes each, highest byte first: for id 7 the entry is 0 0
        // 0 1 0 0 0 7. The length 7 is given because the literal would otherwise end at its first
        // zero.
        const std::string entry = std::string("\0\0\0\x01\0\0\0", 7) + static_cast<char>(c.id);
        const size_t at = frame.find(entry);
        ASSERT_NE(at, std::string::npos);
        // There must be four more bytes after the entry, or the flag compared below would be cut
        // short.
        ASSERT_GE(frame.size(), at + entry.size() + 4);
        EXPECT_EQ(frame.substr(at + entry.size(), 4), std::string("\0\0\0", 3) + static_cast<char>(c.hidden));
        PopupGUI::HideNetworkLoad();
    }
    // These two exist for this test only, so they are taken down here and not in TearDown, the
    // manager before the service.
    HalvornGame::NetworkOpManager::DestroyInstance();
    HalvornGame::NPCSSocketService::DestroyInstance();
}

TEST_F(MilestoneCardPageTest, TheAvatarZoomsOnceAndShrinksBack) {
    Rank("friend01");
    Open("friend01", 0);
    Tap(card->RecChildByName("RemPic_Avatar"));
    EXPECT_EQ(card->GetPreviewState(), MilestoneGUIImpl::kPreviewGrowing);
    EXPECT_TRUE(Shown("pan_HeadPreview"));
    // A second tap must not start the growth again or turn it round.
    Tap(card->RecChildByName("RemPic_Avatar"));
    EXPECT_EQ(card->GetPreviewState(), MilestoneGUIImpl::kPreviewGrowing) << "a second tap while growing";
    // Advance moves the timers and the card in steps of 0.05 s, so 0.3 s is about six frames,
    // enough for the zoom to reach its end.
    Advance(0.3f, card);
    EXPECT_EQ(card->GetPreviewState(), MilestoneGUIImpl::kPreviewShown);
    // The sandbox screen is 960 x 640, and the avatar ends in the small square of 140, 410 to 550
    // across and 250 to 390 down.
    EXPECT_TRUE(card->GetPreviewEnd() == MilestoneGUIImpl::PreviewEndRect(960, 640, false));
    Tap(card->RecChildByName("pan_HeadPreview"));
    EXPECT_EQ(card->GetPreviewState(), MilestoneGUIImpl::kPreviewShrinking);
    card->OnGetPreviewPicture("friend01", 0); // late: changes nothing
    Advance(0.3f, card);
    // Back at idle the panel is hidden, and the late picture during the shrinking has not brought
    // it up again.
    EXPECT_EQ(card->GetPreviewState(), MilestoneGUIImpl::kPreviewIdle);
    EXPECT_FALSE(Shown("pan_HeadPreview"));
}

} // namespace

} // namespace MilestoneCardPageTestCases
