/*
 * Checks the weighted draw and the run's section state against a recording host and small
 * hand-built difficulty tables. A test fills the host's table, builds CourseSections on it, calls
 * the methods in the order a run would, and then compares the returned names with what the host
 * was told. Since CourseSections keeps a reference to its host, the host is declared first and
 * outlives it. Tests that depend on chance either use weights that force the result or repeat the
 * draw often enough.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CourseSections.h"
#include "EntityEvent.h"
#include "GameDifficultyModel.h"
#include "SceneTestFixtures.h"
#include "WeightedDraw.h"

namespace CourseSectionsTestCases {

using HalvornGame::CourseSections;
using HalvornGame::WeightedDraw;

namespace {

using scenetest::Section;
using scenetest::TableModel;

// Records what the section state does to the run.
class Host : public HalvornGame::CourseSectionsHost {
public:
    // The table's address is never null, so a host without entries stands for an empty table, not
    // for a missing one.
    const HalvornGame::GameDifficultyModel* GetDifficultyModel() const override { return &table; }
    void SetCurSection(int32_t section) override { curSection = section; }
    int32_t GetStage() const override { return stage; }
    void SetStage(int32_t value) override { stage = value; }
    void SetThemeSwitchX(uint32_t x) override { themeX.push_back(x); }
    void SetCurSpeed(uint32_t value) override { speed = value; }
    void PostEvent(int32_t id, void* payload) override {
        events.push_back(id);
        if (id == HalvornGame::EVENT_SPEED_LINE) {
            // The payload lives only during the call, so its values are copied out here instead of
            // keeping the pointer.
            const auto* data = static_cast<HalvornGame::SpeedLineData*>(payload);
            EXPECT_EQ(data->show, 1);
            speedLines.push_back(data->level);
        } else if (id == HalvornGame::EVENT_SECTION_CHANGED) {
            sectionEvents.push_back(*static_cast<int32_t*>(payload));
        }
    }
    void AddSceneLevel(const std::string& name) override { loaded.push_back(name); }
    bool IsInFever() const override { return fever; }

    size_t Count(int32_t id) const {
        return static_cast<size_t>(std::count(events.begin(), events.end(), id));
    }

    TableModel table;
    // Starts at a number that no test uses as a section, so a call that was left out shows up.
    int32_t curSection = -99;
    int32_t stage = 0;
    std::vector<uint32_t> themeX;
    uint32_t speed = 0;
    std::vector<int32_t> events;
    std::vector<uint32_t> speedLines;
    std::vector<int32_t> sectionEvents;
    std::vector<std::string> loaded;
    // Also switches IsInSpecialLevel, which the base class answers with IsInFever.
    bool fever = false;
};

} // namespace

// The running sums are 0.25, 0.25, 0.5 and 1. At r = 0.25 the first two do not exceed r, so index
// 2 is picked and the zero weight is passed over. These weights are exact in binary, so the edge
// cases compare exactly.
TEST(WeightedDrawTest, FirstRunningSumAboveR) {
    const std::vector<float> w = {0.25f, 0.0f, 0.25f, 0.5f};
    struct Case {
        double r;
        int index;
    };
    for (const Case& c :
         {Case{0.0, 0}, Case{0.249, 0}, Case{0.25, 2}, Case{0.499, 2}, Case{0.5, 3}, Case{0.999, 3}}) {
        EXPECT_EQ(WeightedDraw::Pick(w, c.r), c.index) << c.r;
    }
    // Weights summing below 1 leave a high r without a result; the draw falls back to the last.
    const std::vector<float> shortWeights = {0.2f, 0.3f};
    EXPECT_EQ(WeightedDraw::Pick(shortWeights, 0.9), -1);
    EXPECT_EQ(WeightedDraw::DrawIndex(shortWeights, 2, 0.9), 1);
    // More weights than names never index past the names.
    EXPECT_EQ(WeightedDraw::DrawIndex({0.0f, 0.0f, 1.0f}, 2, 0.5), 1);
    // A count of 0 comes before the weights, which would otherwise have chosen index 0.
    EXPECT_EQ(WeightedDraw::DrawIndex({1.0f}, 0, 0.5), -1);
}

TEST(WeightedDrawTest, NamePiecesAndRandomRange) {
    // An empty piece between separators is a name of its own.
    EXPECT_EQ(WeightedDraw::DrawName("A;;C", "0;1;0"), "");
    // The sums are 0, 0 and 1, so any r in [0, 1) gives the third name and the result does not
    // hang on the generator.
    EXPECT_EQ(WeightedDraw::DrawName("A;;C", "0;0;1"), "C");
    // An empty last piece is dropped, so a weight for it falls back to the last real name.
    EXPECT_EQ(WeightedDraw::DrawName("A;B;", "0;0;1"), "B");
    EXPECT_EQ(WeightedDraw::DrawName("", "1"), "");
    std::srand(3);
    for (int i = 0; i < 1000; ++i) {
        const double r = WeightedDraw::NextRandom();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(CourseSectionsTest, DrawsPerSectionAvoidingTheLastCourse) {
    Host host;
    host.table.Add({"Only", "1"});
    host.table.Add({"A;B", "0.5;0.5"});
    host.table.Add({"Last", "1"});
    CourseSections sections(host);
    sections.LoadAllSceneData({}, {});
    // A section of one name always yields it, even against the same previous course.
    sections.RecordCourse(0, "Only", 1000);
    EXPECT_EQ(sections.GenerateCurrentLevelName(0, 0.0f), "Only");
    std::srand(11);
    for (int i = 0; i < 50; ++i) {
        // The course recorded at index 0 is the one before index 1, and its name is what the draw
        // has to avoid. With equal weights, a draw that ignored it would get through all 50 rounds
        // with a chance of about 1 in 2^50.
        sections.RecordCourse(0, i % 2 == 0 ? "A" : "B", 1000);
        EXPECT_NE(sections.GenerateCurrentLevelName(1, 0.0f), i % 2 == 0 ? "A" : "B");
    }
    // Index 2 is the last section, so its name comes from the list made by LoadAllSceneData and
    // not from a weighted draw.
    sections.RecordCourse(1, "A", 2000);
    EXPECT_EQ(sections.GenerateCurrentLevelName(2, 0.0f), "Last");
}

TEST(CourseSectionsTest, TheLastSectionIsShuffledForEveryPass) {
    Host host;
    host.table.Add({"S0", "1"});
    host.table.Add({"X;Y;Z", "0.3;0.3;0.4"});
    CourseSections sections(host);
    sections.LoadAllSceneData({"Bonus_1"}, {"Hole_1", "Hole_2"});
    // Courses load in table order, followed by the bonus list and then the black-hole list.
    EXPECT_EQ(host.loaded, (std::vector<std::string>{"S0", "X", "Y", "Z", "Bonus_1", "Hole_1", "Hole_2"}));
    std::srand(5);
    for (int pass = 1; pass <= 3; ++pass) {
        std::vector<std::string> got;
        // The first draw of a pass shuffles the list and counts the loop, so the list can only be
        // read after it.
        got.push_back(sections.GetLastRandomizedLevel());
        const std::vector<std::string> shuffled = sections.GetLastSectionList();
        EXPECT_EQ(sections.GetLoops(), pass);
        // Indexes 2 to 4 lie past the two-section table. They take from the same list and position
        // as GetLastRandomizedLevel, so the two calls can be mixed within one pass.
        got.push_back(sections.GenerateCurrentLevelName(1 + pass, 0.0f));
        got.push_back(sections.GetLastRandomizedLevel());
        EXPECT_EQ(sections.GetLoops(), pass);
        // Entries 1, 2, then 0 of the list as shuffled at the pass's start.
        EXPECT_EQ(got, (std::vector<std::string>{shuffled[1], shuffled[2], shuffled[0]}));
        std::set<std::string> names(got.begin(), got.end());
        EXPECT_EQ(names, (std::set<std::string>{"X", "Y", "Z"}));
    }
    // The order is drawn again at every pass: a list kept in its table order, or shuffled only
    // once, plays the same three courses in the same order pass after pass.
    std::set<std::vector<std::string>> orders;
    // The nine draws above end on a whole pass, so each group of three here is a whole pass too.
    for (int pass = 0; pass < 30; ++pass) {
        std::vector<std::string> played;
        for (int course = 0; course < 3; ++course) {
            played.push_back(sections.GetLastRandomizedLevel());
        }
        orders.insert(played);
    }
    // Three names have 3 x 2 x 1 = 6 orders. With even shuffles, 30 passes miss a given order with
    // a chance of (5/6)^30, about 0.4 percent.
    EXPECT_EQ(orders.size(), 6u);
}

TEST(CourseSectionsTest, LastSectionSpeedRisesFromTheThirdPass) {
    Host host;
    host.table.Add({"S0", "1", 700});
    host.table.Add({"L", "1", 800});
    CourseSections sections(host);
    sections.LoadAllSceneData({}, {});
    struct Case {
        int loops;
        uint32_t speed;
    };
    // The expected speed is 800 up to two loops and 800 + 10 x (loops - 2) after that, so five
    // loops give 830.
    int loops = 0;
    for (const Case& c :
         {Case{0, 800}, Case{1, 800}, Case{2, 800}, Case{3, 810}, Case{4, 820}, Case{5, 830}}) {
        // A one-name last section starts a new pass with every course.
        while (loops < c.loops) {
            EXPECT_EQ(sections.GetLastRandomizedLevel(), "L");
            ++loops;
        }
        ASSERT_EQ(sections.GetLoops(), c.loops);
        sections.UpdateCurrentLevel(1);
        EXPECT_EQ(host.speed, c.speed) << c.loops;
        // Sections past the table play as the last one.
        sections.UpdateCurrentLevel(7);
        EXPECT_EQ(host.speed, c.speed) << c.loops;
        // Only the table lookup is held to the last section; the host is still told the real
        // number, 7.
        EXPECT_EQ(host.curSection, 7);
    }
    // After five loops section 0 still has its plain table speed, as the rise belongs to the last
    // section.
    sections.UpdateCurrentLevel(0);
    EXPECT_EQ(host.speed, 700u);
}

TEST(CourseSectionsTest, SpeedLineLevels) {
    Host host;
    CourseSections sections(host);
    // The values sit on both sides of each limit, so a limit that is off by one changes a level.
    const uint32_t speeds[] = {0, 744, 745, 824, 825, 924, 925, 5000};
    const uint32_t levels[] = {3, 3, 0, 0, 1, 1, 2, 2};
    for (size_t i = 0; i < std::size(speeds); ++i) {
        EXPECT_EQ(CourseSections::SpeedLineLevel(speeds[i]), levels[i]) << speeds[i];
        sections.CheckShowSpeedLine(speeds[i]);
        EXPECT_EQ(host.speedLines.back(), levels[i]);
    }
}

TEST(CourseSectionsTest, StageChangesAreAnnouncedOnce) {
    Host host;
    host.stage = -1; // a value section 0 must not announce
    for (int32_t stage : {1, 1, 1, 2, 2, 2}) {
        host.table.Add({"C_1", "1", 700, stage});
    }
    CourseSections sections(host);
    sections.UpdateCurrentLevel(0);
    EXPECT_EQ(host.Count(HalvornGame::EVENT_STAGE_CHANGED), 0u);
    // The stage is stored as the table's value minus 1, so 0 already matches sections 1 and 2.
    // Section 3 brings table stage 2, stored as 1, and is announced; sections 4 and 5 find 1
    // already there and stay silent.
    host.stage = 0;
    for (int32_t s = 1; s <= 5; ++s) {
        sections.UpdateCurrentLevel(s);
        EXPECT_EQ(host.Count(HalvornGame::EVENT_STAGE_CHANGED), s >= 3 ? 1u : 0u) << s;
    }
    EXPECT_EQ(host.stage, 1);
}

TEST(CourseSectionsTest, StartLevelAndSectionAdvance) {
    Host host;
    host.table.Add({"C_0", "1", 700});
    host.table.Add({"C_1", "1", 760});
    host.table.Add({"C_2", "1", 830});
    CourseSections sections(host);
    sections.SetStartLevel(1, 0);
    EXPECT_EQ(host.speed, 760u);
    // The last loaded index is set to one before the start section, so the next course to load is
    // the section's own. A start at 0 therefore gives -1.
    EXPECT_EQ(sections.GetLastLoadedIndex(), 0);
    sections.SetStartLevel(0, 950);
    EXPECT_EQ(host.speed, 950u);
    EXPECT_EQ(host.speedLines.back(), 2u);
    EXPECT_EQ(sections.GetLastLoadedIndex(), -1);

    // No end recorded yet for section 0 but one for section 1: move on without an event.
    sections.RecordCourse(1, "C_1", 2000);
    sections.CheckAndUpdateLevel(0.0f, false);
    EXPECT_EQ(sections.GetCurSection(), 1);
    EXPECT_TRUE(host.sectionEvents.empty());
    // The camera must be strictly past the end: 2000.0 stays in section 1 and 2000.5 moves on.
    sections.CheckAndUpdateLevel(2000.0f, false);
    EXPECT_EQ(sections.GetCurSection(), 1);
    sections.CheckAndUpdateLevel(2000.5f, false);
    EXPECT_EQ(sections.GetCurSection(), 2);
    EXPECT_EQ(host.sectionEvents, (std::vector<int32_t>{2}));
    EXPECT_EQ(host.speed, 830u);
    // In fever the section still advances but the speed is the special level's.
    sections.RecordCourse(2, "C_2", 3000);
    host.fever = true;
    host.speed = 1000;
    // Section 3 is past the table and would play at the last section's 830, so a speed still at
    // 1000 shows that the special level's speed was left alone.
    sections.CheckAndUpdateLevel(3001.0f, false);
    EXPECT_EQ(host.sectionEvents, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(host.speed, 1000u);
}

TEST(CourseSectionsTest, ThemeSwitchAtTheThirdBackgroundChangeCourse) {
    Host host;
    for (int i = 0; i < 6; ++i) {
        // The last field is false for course 1 only, so courses 0, 2 and 3 are the first three
        // that count. Course 3 starts at 3000.7, which reaches the host cut to 3000, and course 4
        // adds no second switch. The sixth entry keeps the five drawn indexes clear of the last
        // section.
        host.table.Add({"C_" + std::to_string(i), "1", 700, 1, i != 1});
    }
    CourseSections sections(host);
    const float starts[] = {0.0f, 1000.0f, 2000.0f, 3000.7f, 4000.0f};
    for (int i = 0; i < 5; ++i) {
        sections.GenerateCurrentLevelName(i, starts[i]);
    }
    EXPECT_EQ(host.themeX, (std::vector<uint32_t>{3000u}));
}

TEST(CourseSectionsTest, EmptyTablesAndSectionsDrawNothing) {
    Host host;
    CourseSections sections(host);
    sections.LoadAllSceneData({}, {});
    EXPECT_EQ(sections.GenerateCurrentLevelName(0, 0.0f), "");
    EXPECT_EQ(sections.GenerateCurrentLevelName(5, 0.0f), "");
    sections.UpdateCurrentLevel(3);
    sections.SetStartLevel(0, 0);
    // With no section to take a speed from, and 0 meaning no override, the host's speed is still
    // 0.
    EXPECT_EQ(host.speed, 0u);

    Host empty;
    empty.table.Add({"S0", "1"});
    empty.table.Add({"", ""});
    CourseSections lastEmpty(empty);
    lastEmpty.LoadAllSceneData({}, {});
    // The last section has no names, and the draw does not fall back on section 0 for either its
    // own index or the one past it.
    EXPECT_EQ(lastEmpty.GenerateCurrentLevelName(1, 0.0f), "");
    EXPECT_EQ(lastEmpty.GenerateCurrentLevelName(2, 0.0f), "");
}

TEST(CourseSectionsTest, TutorialRunsItsOwnList) {
    Host host;
    host.table.Add({"S0", "1"});
    CourseSections sections(host, true);
    sections.LoadTutorialSceneData();
    EXPECT_EQ(host.loaded, (std::vector<std::string>{"T_101"}));
    // Replaces the built-in list after loading, and the draws below follow the new one. Past its
    // end the result is empty: the tutorial neither repeats nor goes on to the table's "S0".
    sections.SetTutorialLevels({"T_1", "T_2"});
    EXPECT_EQ(sections.GenerateCurrentLevelName(0, 0.0f), "T_1");
    EXPECT_EQ(sections.GenerateCurrentLevelName(1, 0.0f), "T_2");
    EXPECT_EQ(sections.GenerateCurrentLevelName(2, 0.0f), "");
}

} // namespace CourseSectionsTestCases
