// The debug start page and its owner on the shipped layout: the role and mount it picks, the level
// buttons wrapping at both ends of the tables' levels, the level's values, the choices handed to the
// profile when the run starts, the debug panel's switches and the start by itself under
// HALVORN_AUTO_RUN.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuncDebugGUIComp.h"
#include "FuncDebugGUIImpl.h"
#include "MenuPagesFixture.h"
#include "NPGUICheckBox.h"
#include "NPGUIEditBox.h"
#include "NPGUILabel.h"
#include "NPGUIToggle.h"
#include "PlayerModel.h"
#include "RoleData.h"

namespace FuncDebugGUIImplTestCases {

namespace {

using HalvornGame::FuncDebugGUIComp;
using HalvornGame::FuncDebugGUIImpl;
using HalvornGame::GameConfig;
using HalvornGame::ProfileManager;

using menupagestest::UpgradeRecord;

// Drives the debug start page by control name and checks the outcome through its getters, its
// labels, the profile and the posted menu events. The base fixture is set up first, then the owner
// is adopted and its page kept in `page`, which the helpers below search. Tests that need a clean
// page or a different load state call Rebuild and store the result back in `page`. Choices reach
// the profile only when SetStartData runs, directly or through the start button, so profile checks
// come after that.
class FuncDebugGUIImplTest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        // Role 2 reaches level 5, role 3 level 25; mount 1 level 2, mount 2 level 3.
        tables.Write("PlayerDesc.bin", gametables::Table({menupagestest::DescRecord(2, "Glider", 5),
                                                          menupagestest::DescRecord(3, "Jumper", 25)},
                                                         204));
        // The mount tops are low so that a test can go round a mount's whole range in a few
        // presses, and they differ from the role tops so that using the wrong table shows up.
        tables.Write("MountsDesc.bin", gametables::Table({menupagestest::DescRecord(1, "Pony", 2),
                                                          menupagestest::DescRecord(2, "Whale", 3)},
                                                         204));
        // magnet, ladder, fly-star rate, invincible, sprint, score bonus, coin bonus, unused.
        tables.Write("PlayerUpgradeInfo.bin",
                     gametables::Table({UpgradeRecord(1, {5.0f, 7.0f, 0.25f, 6.0f, 1.5f, 0.05f, 0.1f, 0.0f}),
                                        UpgradeRecord(2, {5.5f, 7.5f, 0.5f, 6.5f, 2.0f, 0.1f, 0.2f, 0.0f})},
                                       37));
    }
    // The base set-up has to come first, because the owner is adopted into what it prepares. The
    // fatal assert makes gtest skip the test body when there is no page, so tests can use `page`
    // without checking it.
    void SetUp() override {
        MenuPagesFixture::SetUp();
        owner = Adopt(new FuncDebugGUIComp());
        page = NPDynamicCast<FuncDebugGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
    }
    // The launch role is set through a static call and outlives the page. Without the reset to 0,
    // a role set by one test would be pushed on the pages of later tests.
    void TearDown() override {
        FuncDebugGUIImpl::SetLaunchRole(0);
        MenuPagesFixture::TearDown();
    }
    // The page built afresh, as a new menu world builds it.
    FuncDebugGUIImpl* Rebuild() {
        // Deleting first makes GetPanel build a new page that reads the launch role and the
        // adaptation mode again. The caller must assign the result to `page`, since Control,
        // Check, Type and Text all go through that member.
        HalvornGame::PanelCenter::self->DelPanel(FuncDebugGUIComp::kPanelType);
        return NPDynamicCast<FuncDebugGUIImpl>(
            HalvornGame::PanelCenter::self->GetPanel(FuncDebugGUIComp::kPanelType, true));
    }
    // A missing name records a failure but does not end the test, and null goes back to the
    // caller.
    NPGUIControl* Control(const char* name) const {
        NPGUIControl* control = page->RecChildByName(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Sets the state outright where Press would tap the control, so the result does not depend on
    // the box's earlier state. The assert inside a helper leaves only the helper, not the calling
    // test.
    void Check(const std::string& name, bool checked) {
        auto* box = NPDynamicCast<NPGUICheckBox>(Control(name.c_str()));
        ASSERT_NE(box, nullptr) << name;
        box->SetChecked(checked, false);
    }
    void Press(const char* name) { Tap(Control(name)); }
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(Control(name));
        return label != nullptr ? label->GetTextA() : std::string("<none>");
    }
    void Type(const char* name, const std::string& text) {
        auto* box = NPDynamicCast<NPGUIEditBox>(Control(name));
        ASSERT_NE(box, nullptr) << name;
        box->SetTextA(text);
    }

    FuncDebugGUIComp* owner = nullptr;
    FuncDebugGUIImpl* page = nullptr;
};

TEST_F(FuncDebugGUIImplTest, TheLayoutHoldsEveryBoundNameAndTheAdaptationModeIsPushedAtLoad) {
    std::vector<std::string> names = {
        "CB_UseMount",      "Shell_item",     "Startrush_item",    "Formation_item", "Deathrush_item",
        "Btn_StartGame",    "Btn_DebugTest",  "DebugPanel",        "CB_DebugMode",   "EditBox_ModelNum",
        "EditBox_SpeedSet", "Player_LV_Rise", "Player_LV_Decline", "LB_Player_LV",   "Mount_LV_Rise",
        "Mount_LV_Decline", "LB_Mount_LV",    "BTN_Confirm"};
    for (int i = 1; i <= 9; ++i) {
        names.push_back("Character" + std::to_string(i));
    }
    for (int i = 1; i <= 8; ++i) {
        names.push_back("Mount" + std::to_string(i));
    }
    for (const char* name : FuncDebugGUIImpl::kUpgradeLabelNames) {
        names.push_back(name);
    }
    for (const char* name : FuncDebugGUIImpl::kScaleToggleNames) {
        names.push_back(name);
    }
    // 18 fixed names, 9 characters, 8 mounts, 7 upgrade labels and 3 scale toggles make 45. A
    // change to either name array in the page class has to be matched here.
    ASSERT_EQ(names.size(), 45u);
    for (const std::string& name : names) {
        EXPECT_NE(page->RecChildByName(name), nullptr) << name;
    }
    EXPECT_FALSE(page->GetVisible());
    EXPECT_FALSE(Control("DebugPanel")->GetVisible());

    // Modes 0 to 2 each push the toggle of the same index. Mode 7 has no toggle, so none is pushed
    // and the mode is expected to stay 7 instead of falling back to a known one.
    const struct {
        int32_t mode;
        bool pushed[3];
    } cases[] = {{0, {true, false, false}},
                 {1, {false, true, false}},
                 {2, {false, false, true}},
                 {7, {false, false, false}}};
    for (const auto& c : cases) {
        // The mode is set before the rebuild because the page reads it while loading.
        GameConfig::self->SetAdaptationMode(c.mode);
        page = Rebuild();
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < 3; ++i) {
            auto* toggle = NPDynamicCast<NPGUIToggle>(Control(FuncDebugGUIImpl::kScaleToggleNames[i]));
            ASSERT_NE(toggle, nullptr);
            EXPECT_EQ(toggle->GetPushed(), c.pushed[i]) << c.mode << " " << i;
        }
        // Pushing at load changes nothing by itself.
        EXPECT_EQ(GameConfig::self->GetAdaptationMode(), c.mode);
    }
}

TEST_F(FuncDebugGUIImplTest, TheRoleIsTheFirstPushedBoxAndTheMountNeedsItsBox) {
    // With no character pushed the role falls back to 3. A mount counts only when both its own box
    // and CB_UseMount are set: mount 4 with the use box clear gives 0, and so does the use box
    // with no mount pushed.
    const struct {
        int32_t role;  // the box pushed, 0 none
        int32_t mount; // the box pushed, 0 none
        bool useMount;
        int32_t chosenRole;
        int32_t chosenMount;
    } cases[] = {
        {0, 0, false, 3, 0}, {7, 0, false, 7, 0}, {1, 4, false, 1, 0},
        {0, 4, true, 3, 4},  {9, 8, true, 9, 8},  {0, 0, true, 3, 0},
    };
    for (const auto& c : cases) {
        // A fresh page for each row keeps boxes pushed by an earlier row from being found first.
        page = Rebuild();
        ASSERT_NE(page, nullptr);
        if (c.role != 0) {
            Press(("Character" + std::to_string(c.role)).c_str());
        }
        if (c.mount != 0) {
            Press(("Mount" + std::to_string(c.mount)).c_str());
        }
        Check("CB_UseMount", c.useMount);
        EXPECT_EQ(page->GetChosenRole(), c.chosenRole) << c.role;
        EXPECT_EQ(page->GetChosenMount(), c.chosenMount) << c.mount << " " << c.useMount;
    }
}

TEST_F(FuncDebugGUIImplTest, TheCommandLineRolePushesItsBoxAtLoad) {
    // The page made in SetUp was loaded before this call, so the role shows only on the rebuilt
    // one.
    FuncDebugGUIImpl::SetLaunchRole(6);
    page = Rebuild();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(NPDynamicCast<NPGUICheckBox>(Control("Character6"))->GetChecked());
    EXPECT_EQ(page->GetChosenRole(), 6);
}

TEST_F(FuncDebugGUIImplTest, LevelButtonsWrapAtBothEndsOfTheChosenRolesAndMountsLevels) {
    Press("Character2"); // levels 1 to 5
    // The rows run on one page and each starts where the last ended: 1 down to 5, 5 down to 4,
    // then two rises through 5 to 1, then four rises to 5.
    const struct {
        const char* button;
        int presses;
        int level;
    } roleCases[] = {{"Player_LV_Decline", 1, 5},
                     {"Player_LV_Decline", 1, 4},
                     {"Player_LV_Rise", 2, 1},
                     {"Player_LV_Rise", 4, 5}};
    for (const auto& c : roleCases) {
        for (int i = 0; i < c.presses; ++i) {
            Press(c.button);
        }
        EXPECT_EQ(page->GetRoleLevel(), c.level) << c.button;
        EXPECT_EQ(Text("LB_Player_LV"), std::to_string(c.level));
    }

    // No mount while its box is clear: no levels to step through.
    Press("Mount2");
    // Both directions must leave the level at 1, the same result StepLevel gives for a highest
    // level of 0.
    for (const char* button : {"Mount_LV_Rise", "Mount_LV_Decline"}) {
        Press(button);
        EXPECT_EQ(page->GetMountLevel(), 1) << button;
    }
    // Mount 2 is still pushed from above, so setting this box is enough to choose it. The level
    // starts at 1, falls to 3, then rises to 1 and 2.
    Check("CB_UseMount", true); // mount 2: levels 1 to 3
    const struct {
        const char* button;
        int level;
    } mountCases[] = {{"Mount_LV_Decline", 3}, {"Mount_LV_Rise", 1}, {"Mount_LV_Rise", 2}};
    for (const auto& c : mountCases) {
        Press(c.button);
        EXPECT_EQ(page->GetMountLevel(), c.level) << c.button;
        EXPECT_EQ(Text("LB_Mount_LV"), std::to_string(c.level));
    }
}

TEST_F(FuncDebugGUIImplTest, StepLevelKeepsToOneToTheHighestLevel) {
    // At 255 of 255 a rise gives 1, not the 0 that a plain uint8_t increment would produce. A
    // highest level of 0 gives 1 both ways. A level already above the highest, 30 of 25, goes down
    // by one to 29 and is not pulled to 25.
    const struct {
        uint8_t level;
        uint32_t highest;
        bool up;
        uint8_t result;
    } cases[] = {{1, 25, true, 2},    {25, 25, true, 1}, {1, 25, false, 25}, {9, 25, false, 8},
                 {255, 255, true, 1}, {1, 0, true, 1},   {1, 0, false, 1},   {30, 25, false, 29}};
    for (const auto& c : cases) {
        EXPECT_EQ(FuncDebugGUIImpl::StepLevel(c.level, c.highest, c.up), c.result)
            << int(c.level) << " " << c.highest << " " << c.up;
    }
}

TEST_F(FuncDebugGUIImplTest, TheLabelsShowTheRoleLevelsValues) {
    // The labels do not follow the table's order: magnet, invincible, fly-star rate, sprint,
    // ladder, coin bonus, score bonus. The rate 0.25 is shown times 100 without a sign, as "25",
    // while the bonuses 0.1 and 0.05 become "10%" and "5%".
    const std::vector<std::string> levelOne = {"5", "6", "25", "1.5", "7", "10%", "5%"};
    const std::vector<std::string> levelTwo = {"5.5", "6.5", "50", "2", "7.5", "20%", "10%"};
    // A level without a table row must clear the labels, not leave the previous level's texts
    // standing.
    const std::vector<std::string> none(7, "");
    Press("Character3"); // levels 1 to 25; the table has values for 1 and 2 only
    const struct {
        const char* button; // null: as loaded
        int level;
        const std::vector<std::string>& texts;
    } steps[] = {{nullptr, 1, levelOne},
                 {"Player_LV_Rise", 2, levelTwo},
                 {"Player_LV_Rise", 3, none},
                 {"Player_LV_Decline", 2, levelTwo},
                 {"Player_LV_Decline", 1, levelOne}};
    for (const auto& step : steps) {
        if (step.button != nullptr) {
            Press(step.button);
        }
        // Stops at a wrong level, since the text comparisons below would then be made against
        // another level's values.
        ASSERT_EQ(page->GetRoleLevel(), step.level);
        for (int i = 0; i < FuncDebugGUIImpl::kUpgradeLabelCount; ++i) {
            EXPECT_EQ(Text(FuncDebugGUIImpl::kUpgradeLabelNames[i]), step.texts[i])
                << FuncDebugGUIImpl::kUpgradeLabelNames[i] << " at level " << step.level;
        }
    }
}

TEST_F(FuncDebugGUIImplTest, StartingHandsTheChoicesToTheProfile) {
    ProfileManager* profile = ProfileManager::self;
    const struct {
        // The previous level is one less than the level but never below 1: four rises give level 5
        // and previous 4, while level 1 keeps 1.
        int rises;
        uint32_t level;
        uint32_t previous;
    } levels[] = {{0, 1, 1}, {4, 5, 4}};
    for (const auto& c : levels) {
        page = Rebuild();
        ASSERT_NE(page, nullptr);
        Press("Character2");
        for (int i = 0; i < c.rises; ++i) {
            Press("Player_LV_Rise");
        }
        page->SetStartData();
        const HalvornGame::RoleData role = profile->GetPlayerData().GetCurrentRoleData();
        EXPECT_EQ(role.type, 2);
        EXPECT_EQ(role.state, 1u);
        EXPECT_EQ(role.reserved0, 0u);
        EXPECT_EQ(role.level, c.level);
        EXPECT_EQ(role.reserved1, 0u);
        EXPECT_EQ(role.previousLevel, c.previous) << "the sixth value at level " << c.level;
        EXPECT_EQ(role.expiry, 0u);
    }

    // This continues on the last page built in the loop. The use box has to be set before the
    // rise, because without a chosen mount the level stays at 1 and the profile would not receive
    // 2.
    Press("Mount1");
    Check("CB_UseMount", true);
    Press("Mount_LV_Rise");
    page->SetStartData();
    EXPECT_EQ(profile->GetPlayerData().GetCurrentMountsType(), 1);
    EXPECT_EQ(profile->GetPlayerData().GetMountsData(1).level, 2u);
    EXPECT_EQ(profile->GetPlayerData().GetMountsData(1).state, 1u);
}

TEST_F(FuncDebugGUIImplTest, EachPropBoxEnablesItsSpecialProp) {
    // The boxes do not map to props in page order: Startrush_item is prop 0 and Shell_item is prop
    // 1.
    const struct {
        const char* box;
        int32_t prop;
    } cases[] = {{"Shell_item", 1}, {"Startrush_item", 0}, {"Formation_item", 2}, {"Deathrush_item", 3}};
    for (const auto& c : cases) {
        // Clears the props enabled by the previous row, so that a count of 1 can come only from
        // the box set in this one.
        ProfileManager::self->GetPlayerData().ResetSetting();
        page = Rebuild();
        ASSERT_NE(page, nullptr);
        Check(c.box, true);
        page->SetStartData();
        // Covers props that have no box here as well, so a box that enables more than its own prop
        // fails.
        for (int32_t prop = 0; prop < 7; ++prop) {
            EXPECT_EQ(ProfileManager::self->GetPlayerData().GetLeftNumProp(prop), prop == c.prop ? 1u : 0u)
                << c.box << " " << prop;
        }
    }
}

TEST_F(FuncDebugGUIImplTest, TheDebugPanelsValuesReachTheProfile) {
    // The texts are read as leading decimal digits: "12a" gives 12, "abc" and an empty text give
    // 0, a leading space is skipped and "0012" is 12, not octal. A negative gives 0. Too large a
    // value stops at the type's top instead of wrapping: 70000 becomes 65535, not 4464, and
    // 4294967299 becomes 4294967295, not 3.
    const struct {
        bool invincible;
        const char* level;
        const char* stage;
        uint16_t startLevel;
        uint32_t startStage;
    } cases[] = {{true, "12a", "", 12, 0},
                 {false, "", "7", 0, 7},
                 {true, "abc", " 3", 0, 3},
                 {false, "-4", "4294967299", 0, 4294967295u},
                 {true, "70000", "0012", 65535, 12}};
    for (const auto& c : cases) {
        Check("CB_DebugMode", c.invincible);
        Type("EditBox_ModelNum", c.level);
        Type("EditBox_SpeedSet", c.stage);
        page->SetStartData();
        EXPECT_EQ(ProfileManager::self->IsInvincible(), c.invincible) << c.level;
        EXPECT_EQ(ProfileManager::self->GetDebugStartLevel(), c.startLevel) << '"' << c.level << '"';
        EXPECT_EQ(ProfileManager::self->GetDebugStartStage(), c.startStage) << '"' << c.stage << '"';
    }
}

TEST_F(FuncDebugGUIImplTest, TheDebugPanelOpensClosesAndSetsTheAdaptationMode) {
    Press("Btn_DebugTest");
    EXPECT_TRUE(Control("DebugPanel")->GetVisible());
    // A toggle's index in the name array is the mode it sets, so reordering that array changes
    // what the toggles do. Mode 0 is pressed between the others to show it is really set.
    for (int mode : {2, 0, 1}) {
        Press(FuncDebugGUIImpl::kScaleToggleNames[mode]);
        EXPECT_EQ(GameConfig::self->GetAdaptationMode(), mode);
    }
    Press("BTN_Confirm");
    EXPECT_FALSE(Control("DebugPanel")->GetVisible());
}

TEST_F(FuncDebugGUIImplTest, TheStartButtonSetsTheChoicesThenAsksForTheRun) {
    // Role 8 differs from the fallback 3, so the profile check proves that the pushed box was
    // read.
    Press("Character8");
    Press("Btn_StartGame");
    EXPECT_EQ(ProfileManager::self->GetPlayerData().GetCurrentRoleType(), 8);
    EXPECT_EQ(menupagestest::MenuPosts(), std::vector<int32_t>{51});
}

TEST_F(FuncDebugGUIImplTest, UnderAutoRunAFullShowPressesStartOnce) {
    int32_t reShow = -1;
    // Only the setting "1" with a null payload starts a run. A non-null payload prevents it even
    // under "1", and "0" counts as off although the variable is set. The unset row comes last,
    // which also leaves the environment without the variable for later tests.
    const struct {
        const char* setting;
        void* payload;
        size_t runs;
    } cases[] = {{"1", nullptr, 1}, {"1", &reShow, 0}, {"0", nullptr, 0}, {nullptr, nullptr, 0}};
    for (const auto& c : cases) {
        if (c.setting != nullptr) {
            setenv("HALVORN_AUTO_RUN", c.setting, 1);
        } else {
            unsetenv("HALVORN_AUTO_RUN");
        }
        Send(owner, 10, 41);
        Advance(0.5f, page);
        // Drops whatever the first message and its half second posted, so the counts below belong
        // to the second message alone.
        menupagestest::MenuPosts().clear();
        Send(owner, 10, 40, c.payload);
        Advance(1.4f, page);
        EXPECT_TRUE(menupagestest::MenuPosts().empty()) << "not before its delay";
        // Brings the total to 4.4 seconds, past the delay and with room for a repeated start to
        // show up as a second post.
        Advance(3.0f, page);
        EXPECT_EQ(menupagestest::MenuPosts().size(), c.runs) << (c.setting ? c.setting : "unset");
    }
}

} // namespace

} // namespace FuncDebugGUIImplTestCases
