// The run settlement page and its owner on the shipped layout and templates: the count-up, the
// result's coins, marks and grade, the friends' heads, the share layout, the ways on and the
// owner's events.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../../Config/tests/GameTables.h"
#include "../../../Entity/Component/tests/ScreenClassScope.h"
#include "../../../Entity/Component/tests/ShippedContentFixture.h"
#include "AIManager.h"
#include "AchievementModel.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "LocalSaveHelper.h"
#include "NPConfig.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIToggle.h"
#include "PanelCenter.h"
#include "ProfileGUIComp.h"
#include "ProfileGUIImpl.h"
#include "ProfileManager.h"
#include "RatingModel.h"
#include "StrUtils.h"
#include "TimerManager.h"

namespace ProfileGUITestCases {

namespace {

using HalvornGame::ProfileGUIComp;
using HalvornGame::ProfileGUIImpl;

// ---- Numbers of the page ------------------------------------------------------------------------

TEST(ProfileGUINumbers, CountUpdatesAreTruncatedTo16BitsAndAtLeastOne) {
    // The count is amount / per cut to 16 bits and raised to 1 when that leaves 0. So 49 / 50
    // gives 0 and becomes 1, 100 / 50 gives 2, and 3276750 / 50 = 65535 is the largest count that
    // comes through whole.
    const struct {
        uint32_t amount;
        uint32_t per;
        int32_t updates;
    } cases[] = {
        {0, 50, 1},       {49, 50, 1},         {50, 50, 1},     {100, 50, 2},
        {3276850, 50, 1}, // 65537 updates keep only their low 16 bits
        {3276800, 50, 1}, // 65536: the low 16 bits are 0, so one update
        {3276750, 50, 65535}, {1000, 250, 4}, {249, 250, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileGUIImpl::CountUpdates(c.amount, c.per), c.updates) << c.amount << "/" << c.per;
    }
}

TEST(ProfileGUINumbers, CoinsAreCountedInSinglePrecision) {
    // The sum is coins + points * factor * bonus / 100. The first row gives 500 + 1000 * 0.01 *
    // 0.20 = 502, and without a bonus the coins stay as they are. The fourth gives 3 - 5 = -2 and
    // is held at 0; the last would be about twice the 32-bit range and is held at its top.
    const struct {
        uint32_t coins, bonus, points;
        float factor;
        uint32_t shown;
    } cases[] = {
        {500, 20, 1000, 0.01f, 502},
        {500, 0, 1000, 0.01f, 500},
        // 10000000.75 is 10000000 in double precision; a float rounds it to 10000001.
        {10000000, 75, 100, 0.01f, 10000001},
        // A negative factor below the coins themselves shows none rather than a wrapped number.
        {3, 50, 1000, -0.01f, 0},
        {4294967295u, 100, 4294967295u, 1.0f, 4294967295u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileGUIImpl::CoinsWithBonus(c.coins, c.bonus, c.points, c.factor), c.shown) << c.coins;
    }
}

// The last row takes the four weights apart: 2 * 50, 3 * 20, 100 * 5 and 1000 * 2. Its inputs all
// differ, so two weights changed round would alter the sum.
TEST(ProfileGUINumbers, RatingPointsWeighTheRun) {
    EXPECT_EQ(ProfileGUIImpl::RatingPoints(0, 0, 0, 0), 0u);
    EXPECT_EQ(ProfileGUIImpl::RatingPoints(1, 0, 0, 0), 50u);
    EXPECT_EQ(ProfileGUIImpl::RatingPoints(2, 3, 100, 1000), 100u + 60u + 500u + 2000u);
}

// Four sections written field by field: id (u8), then the minimum points (u32, little-endian).
std::string RatingRecord(uint8_t id, uint32_t minimum) {
    // Five bytes a record: 0x1388 (5000) follows the id as 88 13 00 00. The initializer list keeps
    // the zero bytes, where a string made from a C literal would end at the first of them.
    return std::string{static_cast<char>(id), static_cast<char>(minimum & 0xFF), static_cast<char>((minimum >> 8) & 0xFF),
                       static_cast<char>((minimum >> 16) & 0xFF), static_cast<char>(minimum >> 24)};
}

TEST(ProfileGUINumbers, AGradeIsReachedAtItsThresholdExactly) {
    gametables::TableSandbox tables;
    // This model is made before the table is written, so it has no grades. The one made after
    // Write below reads the four records, which is why the order of these steps matters.
    EXPECT_EQ(ProfileGUIImpl::GradeOf(HalvornGame::RatingModel(), 5000), -1) << "no table, no grade";
    tables.Write("RatingInfo.bin",
                 gametables::Table({RatingRecord(1, 100), RatingRecord(2, 0x1388), RatingRecord(3, 0x4E20),
                                    RatingRecord(4, 0xC350)},
                                   5));
    const HalvornGame::RatingModel ratings;
    ASSERT_EQ(ratings.GetCount(), 4u);
    // The grade is the record's index from 0, not its id: the thresholds 100, 5000, 20000 and
    // 50000 give 0 to 3. Points below the first threshold still get grade 0, as 99 shows; -1 is
    // kept for an empty table. 4000000000 does not fit a signed 32-bit number, so it also checks
    // that the comparison is unsigned.
    const struct {
        uint32_t points;
        int32_t grade;
    } cases[] = {{0, 0}, {99, 0}, {100, 0}, {4999, 0}, {5000, 1}, {19999, 1}, {20000, 2}, {50000, 3}, {4000000000u, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileGUIImpl::GradeOf(ratings, c.points), c.grade) << c.points;
    }
}

// ---- The page on the shipped layout -------------------------------------------------------------

struct Posted {
    // Category and id joined as "category/id", so that category 10 with id 64 reads "10/64".
    std::string event;
    int32_t value;
};
// One list for every probe, in the order the events arrive. SetUp empties it, and a test clears it
// again before the click it wants to look at.
std::vector<Posted> gProfilePosted;

// Records each event that reaches its entity and acts on none. An event's data is read as an
// int32_t, so the probe suits events that carry a number, such as the quit events with their menu
// state; -1 stands for an event without data.
class ProfileProbeAIComp : public Zudad::AIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        const int32_t value = event->mData != nullptr ? *static_cast<const int32_t*>(event->mData) : -1;
        gProfilePosted.push_back({std::to_string(event->mCategory) + "/" + std::to_string(event->mId), value});
    }
};

// Builds the GUI managers, a listening probe and the Profile entity with its page for each test. A
// test fills Data(), calls Show(), then moves the page on with Frames() or skips ahead with
// Click("MainPanel"), and reads the controls back by name.
class ProfileGUITest : public contenttest::ShippedContentFixture {
protected:
    // The order counts: the base fixture first, then the screen, the GUI paths, the library and
    // its managers, and the Profile entity last, since making it makes the page on all of these.
    void SetUp() override {
        ShippedContentFixture::SetUp();
        if (mScreen != nullptr) {
            mScreenScope.emplace(*mScreen);
        }
        // The shipped list item templates and texts, as the game reads them.
        mTemplatePath = NPConfig::mGUITemplatePath;
        mLanguagePath = NPConfig::mGUILanguagePath;
        // Set before NPGUILib::Init and put back after ShutDown, because the configuration is
        // static and would otherwise carry over into later tests.
        NPConfig::mGUITemplatePath = "GUI/";
        NPConfig::mGUILanguagePath = "GUI/";
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        Zudad::AIManager::Create();
        HalvornGame::PanelCenter::Create();
        HalvornGame::TimerManager::Create();
        HalvornGame::LocalSaveHelper::Create();
        // Loaded but not added to EntityManager. A test that wants the events sent round the
        // entities adds a second probe of its own, as the one for the ways on does.
        probe = std::make_unique<Zudad::Entity>(9000, "probe", nullptr);
        probe->AddComponent(new ProfileProbeAIComp());
        probe->Load();
        owner = Zudad::EntityManager::self->CreateEntity("Profile", "Profile", true);
        ASSERT_NE(owner, nullptr);
        comp = owner->GetComponent<ProfileGUIComp>(Zudad::kFamilyGUI);
        ASSERT_NE(comp, nullptr);
        page = NPDynamicCast<ProfileGUIImpl>(comp->GetPage());
        ASSERT_NE(page, nullptr);
        // The page finds the player's own rank entry by this id; OwnBest() writes its entry under
        // the same one.
        HalvornGame::ProfileManager::self->SetAccountId("me");
        // Drops whatever was posted while the entities were being made, so that a test sees only
        // its own events.
        gProfilePosted.clear();
    }
    void TearDown() override {
        // TearDown runs even when an assertion ended SetUp early, so the entity may be missing. It
        // is removed while the managers its page works with still stand; RemoveDeadEntities then
        // clears out what was marked as removed.
        if (owner != nullptr) {
            Zudad::EntityManager::self->RemoveEntity(owner, true);
            Zudad::EntityManager::self->RemoveDeadEntities();
        }
        probe.reset();
        // The singletons go in the reverse order of their making, after both the page's entity and
        // the probe.
        HalvornGame::LocalSaveHelper::DestroyInstance();
        HalvornGame::TimerManager::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::AIManager::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        NPConfig::mGUITemplatePath = mTemplatePath;
        NPConfig::mGUILanguagePath = mLanguagePath;
        ShippedContentFixture::TearDown();
        mScreenScope.reset();
    }

    // The run data the page reads, by reference. It is kept from one case of a loop to the next,
    // so each case sets every field it depends on before Show().
    HalvornGame::GameData& Data() { return HalvornGame::ProfileManager::self->GetGameData(); }

    // The player's own entry of the classic list, with that best score.
    void OwnBest(uint32_t best) {
        // Adds an entry without looking for an older one; a test that calls this for several cases
        // empties the list between them.
        HalvornGame::RankData own;
        own.openId = "me";
        own.SetMaxScoreRecord(HalvornGame::RANK_TYPE_CLASSIC, best);
        HalvornGame::ProfileManager::self->GetRankData(HalvornGame::RANK_TYPE_CLASSIC)->entries.push_back(own);
    }
    void Show() {
        // The event goes straight to the owner, not through a manager, so the probes do not record
        // it. The assertion below leaves only this helper on failure, and the calling test goes
        // on.
        Zudad::Event show(10, HalvornGame::EVENT_SHOW_PAGE, nullptr);
        owner->OnEvent(&show);
        ASSERT_TRUE(page->GetVisible());
    }
    // Moves the page only. Timers of TimerManager stand still meanwhile and need their own Update,
    // which is how the tests of the friends' heads keep the two clocks apart.
    void Frames(int count, float seconds = 1.0f / 30.0f) {
        for (int i = 0; i < count; ++i) {
            page->Update(seconds);
        }
    }
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : "<none>";
    }
    bool Visible(const char* name) const {
        // A missing control counts as hidden, so a misspelt name would satisfy an EXPECT_FALSE.
        // The layout test below checks the names used here, so a new name belongs in its list as
        // well.
        NPGUIControl* control = page->RecChildByName(name);
        return control != nullptr && control->GetVisible();
    }
    void Click(const char* name) {
        // Calls the page's handler with the control as sender, with no pointer position or hit
        // test. The click therefore arrives even if the control is covered or hidden at that
        // moment.
        NPGUIEventArgs args(page->RecChildByName(name));
        ASSERT_NE(args.sender, nullptr) << name;
        page->OnEventMouseClick(args);
    }
    NPGUIListBoxRow* Friends() const {
        return NPDynamicCast<NPGUIListBoxRow>(page->RecChildByName("ListBox_BeyondFriend"));
    }
    std::vector<std::string> PostedIds() const {
        std::vector<std::string> ids;
        for (const Posted& posted : gProfilePosted) {
            ids.push_back(posted.event);
        }
        return ids;
    }

    std::string mTemplatePath;
    std::string mLanguagePath;
    // The screen the page is made on; the test's default screen when none is named.
    const screenclasstest::ScreenClass* mScreen = nullptr;
    std::optional<screenclasstest::ScreenClassScope> mScreenScope;
    std::unique_ptr<Zudad::Entity> probe;
    // The entity belongs to EntityManager, which TearDown asks to remove it; comp and page are
    // reached through it and must not be used after that.
    Zudad::Entity* owner = nullptr;
    ProfileGUIComp* comp = nullptr;
    ProfileGUIImpl* page = nullptr;
};

TEST_F(ProfileGUITest, TheLayoutHoldsEveryControlThePageBinds) {
    for (const char* name :
         {"BeamAnimationLabel", "ScoreLab", "FractionLabel", "DistanceLab", "RecordLab", "BestRecordLab",
          "FriendCoinLab", "RoleAnimCtrl", "PetAnimCtrl", "MountPic", "ReturnBtn", "QuickStartBtn",
          "ListBox_BeyondFriend", "Seal_Picture", "History_Best_Picture", "Level_Picture", "ConfrimPanel",
          "MainPanel", "Pan_Share", "Pan_Shareto", "btn_confirm", "btn_share", "picc_share", "ReturnButton",
          "fire1", "fire2", "fire3", "pan_Achigotit", "pic_Achieve", "lab_AchieTitle", "lab_AchieText",
          "pan_Ostrell", "btn_OstrellFriend", "btn_OstrellZone", "pan_OstrellZone", "pan_OstrellZoneUn",
          "pan_Zimo", "pan_Vistra", "pan_VistraUn", "btn_ZimoFriend", "btn_Vistra", "cameraTakeLabel",
          "pan_Logo", "pic_Clip", "lab_username", "pan_BeyondFriends", "Coin_Panel", "Friends_Panel",
          "FriendNumberLab", "SettlementAccounts", "lbl_percent", "pic_Moneylogo", "labelc_percentVIP",
          "picc_viplogo", "Share_box", "Entire_box", "Choose_Toggle", "Dummy_FriendHeadsPosition",
          "FriendsN_Label", "Mode_PictureCondition", "pic_sharegamemode"}) {
        EXPECT_NE(page->RecChildByName(name), nullptr) << name;
    }
    // These two labels exist once in each score box. A look-up by name from the page gives only
    // one of them, so each box is searched by itself.
    NPGUIControl* shareBox = page->RecChildByName("Share_box");
    NPGUIControl* entireBox = page->RecChildByName("Entire_box");
    for (const char* name : {"RecordLab", "DistanceLab"}) {
        EXPECT_NE(shareBox->RecChildByName(name), nullptr) << name;
        EXPECT_NE(entireBox->RecChildByName(name), nullptr) << name;
    }
    // The heads are drawn by copies of the list's item template, so the face control must be found
    // there and not on the page.
    ASSERT_NE(Friends()->GetItemTemplate(), nullptr);
    EXPECT_NE(Friends()->GetItemTemplate()->RecChildByName("Pic_FriendHead"), nullptr);
}

TEST_F(ProfileGUITest, TheCountUpTakesAboutOneFramePerStepLength) {
    // A distance step is 50 and a point step 250, one step a frame, at least one frame each. For
    // 500 and 2500 that makes 10 + 10 + 12 = 32 frames. 3276850 / 50 = 65537 wraps to a single
    // update, so a huge distance takes as few frames as 49 does.
    const struct {
        uint32_t distance;
        uint32_t points;
        int framesToResult; // distance updates + point updates + 12 of pause
    } cases[] = {
        {49, 0, 1 + 1 + 12},
        {3276850, 0, 1 + 1 + 12},
        {500, 2500, 10 + 10 + 12},
    };
    for (const auto& c : cases) {
        Data().distance = c.distance;
        Data().curScore = c.points;
        Data().finalScore = c.points;
        Show();
        EXPECT_EQ(page->GetStep(), ProfileGUIImpl::SETTLE_STEP_DISTANCE);
        // Stops one frame short, so that the two checks pin the exact frame on which the result
        // step begins.
        Frames(c.framesToResult - 1);
        EXPECT_NE(page->GetStep(), ProfileGUIImpl::SETTLE_STEP_RESULT) << c.distance;
        Frames(1);
        EXPECT_EQ(page->GetStep(), ProfileGUIImpl::SETTLE_STEP_RESULT) << c.distance;
        EXPECT_EQ(Text("DistanceLab"), std::to_string(c.distance));
        EXPECT_EQ(Text("FractionLabel"), std::to_string(c.points));
        // Hiding puts the step back to idle, and the next case's Show() starts a new count.
        page->Hide(false);
        EXPECT_EQ(page->GetStep(), ProfileGUIImpl::SETTLE_STEP_IDLE);
    }
}

// The final score is counted with the server's coefficients applied: the distance step ends on the
// distance's share and the score step on the final score itself, never on the raw record parts.
TEST_F(ProfileGUITest, TheFinalScoreCountEndsOnTheFinalScore) {
    // With both factors at 1 the score is unscaled; the other rows raise one and lower the other,
    // and the last takes the final factor to 0, where the count has to end properly as well.
    const struct {
        float finalCoef;
        float scoreCoef;
    } cases[] = {{1.0f, 1.0f}, {1.25f, 0.8f}, {0.5f, 2.0f}, {0.0f, 1.0f}};
    for (const auto& c : cases) {
        // The data outlives a case, so without this the life records of earlier cases would add up
        // in the score.
        Data().lifeRecords.clear();
        Data().distance = 1200;
        Data().curScore = 2500;
        HalvornGame::PlayerScoreStatistic life;
        life.scoreBonus = 3100;
        Data().lifeRecords.push_back(life);
        Data().finalScoreCoef = c.finalCoef;
        Data().scoreBonusCoef = c.scoreCoef;
        // Worked out only after the distance, score, life record and both factors are set, since
        // the result is stored and does not follow later changes.
        Data().finalScore = Data().CalFinalScore();
        const uint32_t byDistance = Data().GetFinalScoreByDist();
        ASSERT_LE(byDistance, Data().finalScore);
        Show();
        uint32_t shown = 0;
        // The body also runs the frame that leaves the distance step, so shown ends as the figure
        // on display at the change of step, which must be the distance's share.
        while (page->GetStep() == ProfileGUIImpl::SETTLE_STEP_DISTANCE) {
            Frames(1);
            const uint32_t now = static_cast<uint32_t>(std::stoul(Text("RecordLab")));
            EXPECT_GE(now, shown) << "the count only rises";
            shown = now;
        }
        EXPECT_EQ(shown, byDistance) << c.finalCoef;
        // The score step starts from that share and may not overshoot: counting in whole steps
        // must still end on the final score and not on a step beyond it.
        while (page->GetStep() != ProfileGUIImpl::SETTLE_STEP_RESULT) {
            Frames(1);
            const uint32_t now = static_cast<uint32_t>(std::stoul(Text("RecordLab")));
            EXPECT_LE(now, Data().finalScore) << "never beyond the final score";
        }
        EXPECT_EQ(Text("RecordLab"), std::to_string(Data().finalScore)) << c.finalCoef << " " << c.scoreCoef;
        page->Hide(false);
    }
}

TEST_F(ProfileGUITest, AClickOnTheResultsSkipsTheCountUp) {
    Data().distance = 5000;
    Data().curScore = 90000;
    Data().finalScore = 123456;
    Data().coinBonusTotal = 40;
    Show();
    // Three frames are well inside the count: 5000 / 50 = 100 updates for the distance alone, then
    // 90000 / 250 = 360 for the points. The figures checked below can therefore only come from the
    // click.
    Frames(3);
    Click("MainPanel");
    EXPECT_EQ(page->GetStep(), ProfileGUIImpl::SETTLE_STEP_RESULT);
    EXPECT_EQ(Text("DistanceLab"), "5000");
    EXPECT_EQ(Text("FractionLabel"), "90000");
    EXPECT_EQ(Text("RecordLab"), "123456");
    EXPECT_TRUE(Visible("ScoreLab"));
    EXPECT_EQ(Text("ScoreLab"), "40");
    // The share photo's box carries the final figures from the start.
    EXPECT_EQ(NPDynamicCast<NPGUILabel>(page->RecChildByName("Share_box")->RecChildByName("RecordLab"))->GetTextA(),
              "123456");
}

TEST_F(ProfileGUITest, MarksAndTheShareOffer) {
    // The seal follows the newRecord flag, even with a best of 20000 above the score; the history
    // mark needs a score equal to the best. The share offer comes with a mark and either a score
    // above 10000 or the fifth run: 10001 after one run is offered, 10000 after four is not.
    // Without an own entry there is neither mark nor offer. Kind 3 appears only for the offered
    // equal best.
    const struct {
        const char* what;
        bool ownEntry;
        uint32_t best;
        uint32_t finalScore;
        bool newRecord;
        uint32_t settledRuns;
        const char* mark; // nullptr: none
        bool offer;
        int32_t kind;
    } cases[] = {
        {"best equal, few runs", true, 800, 800, false, 1, "History_Best_Picture", false, 2},
        {"best equal, fifth run", true, 800, 800, false, 5, "History_Best_Picture", true, 3},
        {"new record above 10000", true, 20000, 10001, true, 1, "Seal_Picture", true, 2},
        {"10000 with 4 runs", true, 20000, 10000, true, 4, "Seal_Picture", false, 2},
        {"below the best, no record", true, 20000, 500, false, 9, nullptr, false, 2},
        {"no own entry", false, 0, 50000, true, 9, nullptr, false, 2},
    };
    for (const auto& c : cases) {
        HalvornGame::ProfileManager::self->GetRankData(HalvornGame::RANK_TYPE_CLASSIC)->entries.clear();
        if (c.ownEntry) {
            OwnBest(c.best);
        }
        Data().finalScore = c.finalScore;
        Data().newRecord = c.newRecord;
        // A new instance per case, so that the runs are counted from the start. Left to add up,
        // the fourth case would stand at 1 + 5 + 1 + 4 = 11 runs instead of 4 and get an offer.
        HalvornGame::LocalSaveHelper::DestroyInstance();
        HalvornGame::LocalSaveHelper::Create();
        for (uint32_t i = 0; i < c.settledRuns; ++i) {
            HalvornGame::LocalSaveHelper::self->AddPlayCount();
        }
        Show();
        // Marks and offer belong to the result step, so the count is skipped first.
        Click("MainPanel");
        EXPECT_EQ(Visible("History_Best_Picture"), c.mark != nullptr && std::string(c.mark) == "History_Best_Picture")
            << c.what;
        EXPECT_EQ(Visible("Seal_Picture"), c.mark != nullptr && std::string(c.mark) == "Seal_Picture") << c.what;
        EXPECT_EQ(Visible("Pan_Share"), c.offer) << c.what;
        // Exactly one of the two panels shows: the share offer takes the place of the plain
        // confirm panel.
        EXPECT_EQ(Visible("ConfrimPanel"), !c.offer) << c.what;
        EXPECT_EQ(page->GetShareKind(), c.kind) << c.what;
        page->Hide(false);
        EXPECT_FALSE(Visible("Pan_Share"));
        EXPECT_FALSE(Visible("ConfrimPanel"));
    }
}

TEST_F(ProfileGUITest, TheWayOnFollowsTheLoginKind) {
    // Kinds 1 and 2 go on with 5/89, which carries no data, hence the -1. The others post the quit
    // event 10/64 with the menu to return to: the login for kind 0, the main menu for 3 and 4.
    const struct {
        int32_t version;
        std::vector<std::string> posted;
        int32_t state;
    } cases[] = {
        {0, {"10/64"}, HalvornGame::QUIT_MENU_LOGIN},
        {1, {"5/89"}, -1},
        {2, {"5/89"}, -1}, // login kind 2 is an offline one
        {3, {"10/64"}, HalvornGame::QUIT_MENU_MAIN_MENU},
        {4, {"10/64"}, HalvornGame::QUIT_MENU_MAIN_MENU},
    };
    // Added to EntityManager, unlike the fixture's probe, so that it hears what is sent to the
    // entities. Both write to the same list.
    auto* probeEntity = new Zudad::Entity(9001, "quitprobe", nullptr);
    probeEntity->AddComponent(new ProfileProbeAIComp());
    probeEntity->Load();
    ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(probeEntity));
    Show();
    for (const char* button : {"QuickStartBtn", "btn_confirm"}) {
        for (const auto& c : cases) {
            HalvornGame::GameConfig::self->SwitchGameVersion(static_cast<HalvornGame::GameVersion>(c.version));
            // Cleared for each click, so that element 0 below is the first event of this button
            // and this login kind.
            gProfilePosted.clear();
            Click(button);
            // Each event reaches the probe once: 10/64 through the entities, 5/89 through the AI.
            std::vector<std::string> ids = PostedIds();
            // Folds neighbouring repeats only: one event recorded twice in a row counts once,
            // while a different event in between would still show as an extra entry.
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            EXPECT_EQ(ids, c.posted) << button << " " << c.version;
            if (!gProfilePosted.empty()) {
                EXPECT_EQ(gProfilePosted[0].value, c.state) << button << " " << c.version;
            }
        }
    }
    gProfilePosted.clear();
    // Leaves for the hall although the loop ended on login kind 4, for which the two buttons above
    // go to the main menu. This button also hides the page.
    Click("ReturnBtn");
    ASSERT_FALSE(gProfilePosted.empty());
    EXPECT_EQ(gProfilePosted[0].event, "10/64");
    EXPECT_EQ(gProfilePosted[0].value, HalvornGame::QUIT_MENU_HALL);
    EXPECT_FALSE(page->GetVisible());
    Zudad::EntityManager::self->RemoveEntity(probeEntity, true);
    Zudad::EntityManager::self->RemoveDeadEntities();
}

TEST_F(ProfileGUITest, NewAchievementsWithoutADescriptionArePassedOverAndTheListIsEmptied) {
    // A reference to the model's own list, so the check below sees the page emptying it; a copy
    // would still hold both items.
    std::vector<HalvornGame::AchievementItem>& fresh =
        HalvornGame::ProfileManager::self->GetAchievementModel().GetNewAchieveVec();
    HalvornGame::AchievementItem medal;
    medal.id = 60001; // no description holds it
    medal.kind = HalvornGame::AchievementModel::kKindAnnounced;
    medal.level = 2;
    // The same unknown id under another kind: neither the announced item nor this one may open the
    // box, and both must leave the list.
    HalvornGame::AchievementItem cumulative = medal;
    cumulative.kind = 0;
    fresh = {cumulative, medal};
    Show();
    Click("MainPanel");
    EXPECT_FALSE(Visible("pan_Achigotit"));
    EXPECT_TRUE(fresh.empty());
    // The share layout leaves a box that never showed hidden.
    page->ShowSharePanel();
    EXPECT_FALSE(Visible("pan_Achigotit"));
}

TEST_F(ProfileGUITest, NoFriendsPassed) {
    Show();
    EXPECT_EQ(Friends()->GetItemCount(), 4u) << "four places always show";
    Click("MainPanel");
    // An empty place shows no face.
    EXPECT_FALSE(Friends()->GetItemTemplate()->RecChildByName("Pic_FriendHead")->GetVisible());
    // The list may have no item made for a place, which is fine here; only an item that exists is
    // checked for a face.
    for (uint32_t place = 0; place < 4; ++place) {
        if (NPGUIControl* item = Friends()->GetItem(place)) {
            EXPECT_FALSE(item->RecChildByName("Pic_FriendHead")->GetVisible()) << place;
        }
    }
    EXPECT_EQ(page->GetFriendHeadTimer(), 0u);
    // Counts every timer and not just the page's own, so a head timer started and then forgotten
    // would be noticed too.
    EXPECT_EQ(HalvornGame::TimerManager::self->GetTimerCount(), 0u);
    EXPECT_EQ(Text("FriendsN_Label"), HalvornGame::StrUtils::GetLocalizetionString("TEXT_You_Suprass_Nothing"));
    EXPECT_EQ(Text("FriendNumberLab"), "0");
    page->ShowSharePanel();
    auto* toggle = NPDynamicCast<NPGUIToggle>(page->RecChildByName("Choose_Toggle"));
    // With no friends passed there is nothing for the toggle to bring up, so it is off and cannot
    // be pressed, and the friends block stays out of the photo.
    EXPECT_FALSE(toggle->GetPushed());
    EXPECT_FALSE(toggle->GetEnable());
    EXPECT_FALSE(Visible("pan_BeyondFriends"));
    EXPECT_TRUE(Visible("Pan_Shareto"));
    EXPECT_TRUE(Visible("pan_Logo"));
    EXPECT_FALSE(page->IsStarEffectOn());
    // Closing brings back the full score box and turns the star effects on again, which the share
    // layout had switched off.
    page->HideSharePanel();
    EXPECT_FALSE(Visible("Pan_Shareto"));
    EXPECT_TRUE(Visible("Entire_box"));
    EXPECT_FALSE(Visible("Share_box"));
    EXPECT_TRUE(page->IsStarEffectOn());
}

TEST_F(ProfileGUITest, FiveFriendsAppearOneByOneThenTheListScrolls) {
    for (const char* friendId : {"f1", "f2", "f3", "f4", "f5"}) {
        Data().runUpAccounts.push_back(friendId);
    }
    Show();
    EXPECT_EQ(Friends()->GetItemCount(), 5u);
    Click("MainPanel");
    EXPECT_EQ(Text("FriendsN_Label"),
              HalvornGame::StrUtils::GetLocalizetionStringWithArgs("TEXT_You_Suprass_Friends", 5));
    EXPECT_EQ(Text("FriendNumberLab"), "5");
    // One head at once, then one per 0.08 s tick.
    EXPECT_EQ(page->GetFriendHeadCount(), 1u);
    EXPECT_NE(page->GetFriendHeadTimer(), 0u);
    EXPECT_TRUE(page->IsHeadShown(0));
    EXPECT_FALSE(page->IsHeadShown(1));
    // A face in the first place only (the friend's picture replaces it when it comes).
    const auto face = [this](uint32_t place) {
        NPGUIControl* item = Friends()->GetItem(place);
        NPGUIControl* head = item != nullptr ? item->RecChildByName("Pic_FriendHead") : nullptr;
        return head != nullptr && head->GetVisible();
    };
    EXPECT_TRUE(face(0));
    EXPECT_FALSE(face(1));
    // 0.05 s is short of the 0.08 s tick and 0.05 + 0.04 = 0.09 s is past it, so each round adds
    // one head. It works whether or not a timer carries the spare 0.01 s over: three rounds then
    // reach 0.07 s at most before their second update.
    for (uint32_t shown = 2; shown <= 4; ++shown) {
        HalvornGame::TimerManager::self->Update(0.05f);
        EXPECT_EQ(page->GetFriendHeadCount(), shown - 1) << "not yet";
        HalvornGame::TimerManager::self->Update(0.04f);
        EXPECT_EQ(page->GetFriendHeadCount(), shown);
    }
    EXPECT_EQ(page->GetFriendHeadTimer(), 0u) << "four heads end the animation";
    EXPECT_TRUE(page->IsAutoScrolling());
    // The list takes no hits while it scrolls by itself; the touch that stops it is given to the
    // page.
    EXPECT_EQ(Friends()->GetAcceptHits(), false);
    ASSERT_NE(Friends()->GetItem(0u), nullptr);
    EXPECT_EQ(Friends()->GetItem(0u)->GetUserText(), "f1");
    // The list scrolls by itself; a touch stops it where it is.
    Frames(2, 0.1f);
    const int32_t scrolled = Friends()->GetHScrollValue();
    EXPECT_GT(scrolled, 0);
    NPGUIEventArgs down(page);
    page->OnEventMouseDown(down);
    EXPECT_FALSE(page->IsAutoScrolling());
    // The same two frames that moved the list before the touch must now leave it where it was.
    Frames(2, 0.1f);
    EXPECT_EQ(Friends()->GetHScrollValue(), scrolled);
}

TEST_F(ProfileGUITest, AutoScrollStopsAtTheListsEnd) {
    for (int i = 0; i < 6; ++i) {
        Data().runUpAccounts.push_back("f" + std::to_string(i));
    }
    Show();
    Click("MainPanel");
    // One head is there at once and each 0.09 s passes one tick, so three updates already bring
    // the four heads that start the scrolling; the other three must do no harm.
    for (int i = 0; i < 6; ++i) {
        HalvornGame::TimerManager::self->Update(0.09f);
    }
    ASSERT_TRUE(page->IsAutoScrolling());
    // Twenty seconds of frames, ample for the way to the end; the scrolling has to stop by itself.
    Frames(200, 0.1f);
    EXPECT_FALSE(page->IsAutoScrolling());
    NPGUIListBoxRow* list = Friends();
    // Each item takes its width plus one gap, the last one too. With a width of 50, a gap of 10
    // and a list 200 wide, for example, the content is 6 * 60 = 360 and the scrolling ends at 160.
    const float item = list->GetItemTemplate()->GetRenderRealSZ().x + static_cast<float>(list->GetHorzGap());
    EXPECT_EQ(list->GetHScrollValue(), static_cast<int32_t>(std::round(std::round(item * 6) - list->GetRenderRealSZ().x)));
}

TEST_F(ProfileGUITest, TheShareLayoutSwapsTheScoreBoxesAndBack) {
    Data().runUpAccounts.push_back("f1");
    Show();
    Click("MainPanel");
    NPGUIControl* beyond = page->RecChildByName("pan_BeyondFriends");
    // Noted before the share layout moves the block, to compare once the layout is closed.
    const NPVector2 before = beyond->GetRenderRealPT();
    Click("btn_share");
    // The share layout opens when the camera flash fires, early in the flash.
    EXPECT_FALSE(Visible("Pan_Shareto"));
    // Thirty frames of 1/30 s make one second, enough for the flash to fire and open the layout.
    Frames(30);
    EXPECT_TRUE(Visible("Pan_Shareto"));
    EXPECT_TRUE(Visible("Share_box"));
    EXPECT_FALSE(Visible("Entire_box"));
    // One mode plate in the photo: the share box's own.
    EXPECT_FALSE(Visible("Mode_PictureCondition"));
    EXPECT_TRUE(Visible("pan_BeyondFriends"));
    EXPECT_TRUE(NPDynamicCast<NPGUIToggle>(page->RecChildByName("Choose_Toggle"))->GetPushed());
    // The toggle switches between the friends block and the friend count.
    auto* toggle = NPDynamicCast<NPGUIToggle>(page->RecChildByName("Choose_Toggle"));
    // The handler is called by hand, so the toggle is given its new state first, as the page
    // decides by it which block to show.
    toggle->SetPushed(false, false);
    NPGUIEventArgs toggled(toggle);
    page->OnEventToggleClick(toggled);
    EXPECT_FALSE(Visible("pan_BeyondFriends"));
    // Not the ReturnBtn of the results, which leaves for the hall: this one closes the share
    // layout and stays on the page.
    Click("ReturnButton");
    EXPECT_FALSE(Visible("Pan_Shareto"));
    EXPECT_TRUE(Visible("Mode_PictureCondition"));
    EXPECT_TRUE(Visible("Entire_box"));
    EXPECT_TRUE(Visible("pan_BeyondFriends"));
    EXPECT_EQ(beyond->GetRenderRealPT().x, before.x);
    EXPECT_EQ(beyond->GetRenderRealPT().y, before.y);
}

TEST_F(ProfileGUITest, ShareResultsReachOnlyAVisiblePage) {
    // Both events have to behave alike: on a hidden page they change nothing, and on a visible one
    // they close the share layout.
    for (int32_t id : {HalvornGame::EVENT_SHARE_SUCCEEDED, HalvornGame::EVENT_SERVER_SHARE_CONFIRMED}) {
        Show();
        Click("MainPanel");
        page->ShowSharePanel();
        ASSERT_TRUE(Visible("Pan_Shareto"));
        page->Hide(false);
        // Sent after Hide(), which has already closed the layout. The event must neither bring the
        // page back nor mark the sharing as done.
        Zudad::Event hidden(10, id, nullptr);
        owner->OnEvent(&hidden);
        EXPECT_FALSE(page->GetVisible()) << id;
        EXPECT_FALSE(Visible("Pan_Shareto")) << "hidden by the page's own hiding";
        EXPECT_FALSE(page->IsSocialSpaceDone());
        // Visible with the share layout open: the result closes it.
        Show();
        // Opened straight after Show(), without skipping the count, so the result also closes a
        // layout opened before the result step.
        page->ShowSharePanel();
        Zudad::Event shown(10, id, nullptr);
        owner->OnEvent(&shown);
        EXPECT_FALSE(Visible("Pan_Shareto")) << id;
        page->Hide(false);
    }
}

TEST_F(ProfileGUITest, TheProfileReplyShowsThePageOnlyOnceTheRunIsSettled) {
    HalvornGame::ProfileManager::self->StartNewGame();
    // The same event object is sent twice, so only the state of the run can make the difference
    // between the two outcomes.
    Zudad::Event reply(10, HalvornGame::EVENT_REPLY_UPDATE_PROFILE, nullptr);
    owner->OnEvent(&reply);
    EXPECT_FALSE(page->GetVisible()) << "a reply during the run never covers it";
    HalvornGame::ProfileManager::self->SettleGame();
    owner->OnEvent(&reply);
    EXPECT_TRUE(page->GetVisible());
}

// ---- The page on screens of each shape --------------------------------------------------------

// The page made on a screen of each class: the design's shape, and the others on which the page
// stands centred.
class ProfileGUIScreenTest : public ProfileGUITest,
                             public ::testing::WithParamInterface<screenclasstest::ScreenClass> {
protected:
    // The test object is built before SetUp runs, so the screen is already named when SetUp puts
    // it in place and makes the page on it.
    ProfileGUIScreenTest() { mScreen = &GetParam(); }

    // The control's rectangle in pixels of the screen, which on a screen of another shape differs
    // from its place on the page.
    NPRect OnScreen(const char* name) const { return screenclasstest::OnScreen(page, name); }
};

// Each sparkle of the results starts on one of its three markers, where the screen shows them (the
// effects are drawn in screen pixels, the markers placed on the page), and the mark's glow on the
// screen too.
TEST_P(ProfileGUIScreenTest, TheSparklesStartOnTheirMarkers) {
    const screenclasstest::ScreenClass& screen = GetParam();
    Show();
    const char* const markers[] = {"fire1", "fire2", "fire3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(markers[i]);
        const NPRect at = OnScreen(markers[i]);
        // The middle of the marker, in the same pixels as the effect's point. The first check
        // makes sure the marker itself is in view; without it a marker and a sparkle that are both
        // off the screen would still agree.
        const NPVector2 centre(0.5f * static_cast<float>(at.left + at.right),
                               0.5f * static_cast<float>(at.top + at.bottom));
        EXPECT_TRUE(centre.x > 0.0f && centre.x < static_cast<float>(screen.width) && centre.y > 0.0f &&
                    centre.y < static_cast<float>(screen.height))
            << "the marker is off the screen";
        const NPVector2 sparkle = page->GetStarEffectPoint(i);
        // One pixel of play, since the marker's edges are whole pixels and its middle may fall on
        // a half.
        EXPECT_NEAR(sparkle.x, centre.x, 1.0f);
        EXPECT_NEAR(sparkle.y, centre.y, 1.0f);
    }
    // The mark's glow starts at its anchor's corner, which the screen shows too.
    const NPRect mark = OnScreen("BeamAnimationLabel");
    EXPECT_TRUE(mark.left >= 0 && mark.left < static_cast<int32_t>(screen.width) && mark.top >= 0 &&
                mark.top < static_cast<int32_t>(screen.height))
        << "the mark's glow is off the screen at " << mark.left << ", " << mark.top;
}

// The share layout's photo is the whole screen: the logo strip lies along its whole bottom edge,
// the results block stands in the middle of the screen above the strip and the friends block on its
// place, and the bottom row's buttons go; closing the layout puts the blocks and the buttons back.
TEST_P(ProfileGUIScreenTest, TheShareLayoutFillsThePhotoOfTheWholeScreen) {
    const screenclasstest::ScreenClass& screen = GetParam();
    Data().runUpAccounts.push_back("f1");
    Show();
    Click("MainPanel");
    // Both blocks are measured on the results page first; these are the places they must return
    // to.
    const NPRect results = OnScreen("SettlementAccounts");
    const NPRect friends = OnScreen("pan_BeyondFriends");
    page->ShowSharePanel();
    ASSERT_TRUE(Visible("pan_Logo"));
    const NPRect logo = OnScreen("pan_Logo");
    EXPECT_EQ(logo.left, 0);
    EXPECT_EQ(logo.right, static_cast<int32_t>(screen.width));
    EXPECT_EQ(logo.bottom, static_cast<int32_t>(screen.height));
    // The bottom row, under the strip on the design's shape, does not peek out above it elsewhere.
    EXPECT_FALSE(Visible("ReturnBtn"));
    EXPECT_FALSE(Visible("QuickStartBtn"));
    const NPRect shared = OnScreen("SettlementAccounts");
    // The height left over the logo strip, in which the block is centred. On a screen 640 high
    // with a strip of 100 and a block of 300, for example, 540 are left and the block's top lies
    // at (540 - 300) / 2 = 120. The tolerance of 1 takes up the rounding of odd heights.
    const int32_t above = static_cast<int32_t>(screen.height) - (logo.bottom - logo.top);
    EXPECT_NEAR(shared.top, (above - (shared.bottom - shared.top)) / 2, 1)
        << "the results block above the strip";
    EXPECT_EQ(shared.left, results.left) << "the block moves up or down only";
    // The friends block is not centred like the results: it takes the left top corner of a
    // placeholder control in the layout.
    const NPRect place = OnScreen("Dummy_FriendHeadsPosition");
    const NPRect moved = OnScreen("pan_BeyondFriends");
    EXPECT_EQ(moved.left, place.left);
    EXPECT_EQ(moved.top, place.top);
    page->HideSharePanel();
    EXPECT_TRUE(Visible("ReturnBtn"));
    EXPECT_TRUE(Visible("QuickStartBtn"));
    // Measured afresh after closing; both blocks must be back to the pixel, or each sharing would
    // shift the page a little further.
    const NPRect back = OnScreen("SettlementAccounts");
    EXPECT_EQ(back.top, results.top);
    EXPECT_EQ(OnScreen("pan_BeyondFriends").top, friends.top);
    EXPECT_EQ(OnScreen("pan_BeyondFriends").left, friends.left);
}

// Runs the two TEST_P cases once for each screen class. The TEST_F cases of the base fixture are
// not repeated here and stay on the default screen.
INSTANTIATE_TEST_SUITE_P(ScreenClasses, ProfileGUIScreenTest,
                         ::testing::ValuesIn(screenclasstest::kScreenClasses),
                         screenclasstest::ScreenClassName);

} // namespace

} // namespace ProfileGUITestCases
