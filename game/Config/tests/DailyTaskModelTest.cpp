// The daily tasks: the 146-byte description record built by hand, the getters over today's tasks,
// the report counters, and the descriptions shown with their target.

#include "DailyTaskModel.h"

#include <gtest/gtest.h>

#include <string>

#include "GameTables.h"

namespace DailyTaskModelTestCases {

namespace {

using namespace HalvornGame;
using gametables::PutText;
using gametables::PutU32;

// 146 bytes, packed: id at 0, counted at 4, target at 5, icon at 9, a u32 at 10, the description
// at 14, the reward icon at 142.
std::string Task(uint32_t id, uint32_t target, const std::string& desc, int32_t rewardIcon = -1) {
    // The widths add up to the size: 4 + 1 + 4 + 1 + 4 + 128 + 4 = 146. The target at 5 and the
    // reward icon at 142 are not aligned to 4 bytes.
    std::string r(146, '\0');
    PutU32(r, 0, id);
    r[4] = 1;
    PutU32(r, 5, target);
    r[9] = 4;
    PutU32(r, 10, 0x0A0B0C0D);
    PutText(r, 14, desc, 128);
    // A negative icon is stored as its two's complement, so -1 becomes four FF bytes.
    PutU32(r, 142, static_cast<uint32_t>(rewardIcon));
    return r;
}

// The numbers have a different value in each byte, so a field read at a wrong offset or in the
// wrong byte order cannot match by chance.
TEST(DailyTaskDescTest, AGoldenRecordDecodesFieldByField) {
    const std::string bytes = Task(0x01020304, 0x11223344, "Jump %d times", -1);
    ASSERT_EQ(bytes.size(), 146u);
    // The unaligned fields as they lie in the file.
    EXPECT_EQ(bytes.substr(5, 4), std::string("\x44\x33\x22\x11"));
    EXPECT_EQ(bytes.substr(142, 4), std::string("\xFF\xFF\xFF\xFF"));
    const DailyTaskDesc desc = DailyTaskModel::DecodeDesc(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_EQ(desc.taskId, 0x01020304u);
    EXPECT_EQ(desc.counted, 1u);
    EXPECT_EQ(desc.target, 0x11223344u);
    EXPECT_EQ(desc.icon, 4u);
    EXPECT_EQ(desc.value4, 0x0A0B0C0Du);
    EXPECT_EQ(desc.desc, "Jump %d times");
    EXPECT_EQ(desc.rewardIcon, -1);

    // A description filling its field unterminated stops at the reward icon.
    std::string full = Task(1, 1, std::string(128, 'd'), 7);
    // All 128 bytes are text with no zero among them, so only the field width can end the string.
    // Reading on would take in the icon's 07 byte.
    const DailyTaskDesc cut = DailyTaskModel::DecodeDesc(reinterpret_cast<const uint8_t*>(full.data()));
    EXPECT_EQ(cut.desc, std::string(128, 'd'));
    EXPECT_EQ(cut.rewardIcon, 7);
}

// The table is written before a test constructs its model, because the model has its descriptions
// as soon as it exists. Task 101 is listed twice, with targets 3 and 4, for the test of
// duplicates.
class DailyTaskModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        tables.Write("DailyTaskDesc.bin",
                     gametables::Table({Task(101, 3, "Pick up %d power-ups"), Task(102, 5, "Dodge %s"),
                                        Task(101, 4, "Collect %d power-ups"), Task(103, 2, "100%% %d %d"),
                                        Task(104, 9, "Done")},
                                       146));
    }
    // Writes through the reference GetTodayTasks returns. The id is the key, so a second call for
    // the same id replaces the status and adds no task.
    static void Today(DailyTaskModel& model, uint32_t id, uint32_t status) {
        DailyTaskItem task;
        task.taskId = id;
        task.status = status;
        model.GetTodayTasks()[id] = task;
    }
    gametables::TableSandbox tables;
};

// Of the two records for 101 the second one counts, hence target 4 and not 3. An id without a
// record gives null.
TEST_F(DailyTaskModelTest, ALaterRecordOfAnIdReplacesTheEarlier) {
    DailyTaskModel model;
    ASSERT_NE(model.GetDailyTaskDesc(101), nullptr);
    EXPECT_EQ(model.GetDailyTaskDesc(101)->target, 4u);
    EXPECT_EQ(model.GetDailyTaskDesc(105), nullptr);
}

TEST_F(DailyTaskModelTest, ADescriptionShowsItsTargetOnlyWhenItTakesOneInteger) {
    DailyTaskModel model;
    const std::pair<uint32_t, const char*> cases[] = {
        {101, "Collect 4 power-ups"},
        {102, "Dodge %s"},    // another kind of argument: shown as it stands
        {103, "100%% %d %d"}, // two integers for one target
        {104, "Done"},
        {999, ""},
    };
    // Task 101 shows 4, the target of its later record. In 103 the "%%" takes no argument but two
    // "%d" remain, so the raw text comes back with both percent signs. An id without a record
    // gives an empty text.
    for (const auto& [id, text] : cases) {
        EXPECT_EQ(model.GetTaskDescText(id), text) << id;
    }
}

TEST_F(DailyTaskModelTest, TheGettersReadTodaysTasksByStatus) {
    DailyTaskModel model;
    EXPECT_EQ(model.GetTasksNum(), 0u);
    EXPECT_EQ(model.GetCompleteTaskNum(), 0u);
    // With no task to name, the getters that return an id give 0, so 0 cannot serve as a task id
    // here.
    EXPECT_EQ(model.GetFirstUnCompleteID(), 0u);
    EXPECT_FALSE(model.HasUnReceiveTask());
    EXPECT_EQ(model.GetFirstUnReveiveTask(), 0u);
    EXPECT_EQ(model.GetTodayTask(101), nullptr);
    EXPECT_EQ(model.GetTaskStaues(101), 0u);

    // Status 1 is a task not yet complete, 2 one whose reward is still to be received, and 3 one
    // that counts as complete. The ids are added out of order on purpose: 105 is found before 107
    // although 107 went in first.
    Today(model, 107, 2);
    Today(model, 103, 3);
    Today(model, 105, 2);
    Today(model, 104, 1);
    EXPECT_EQ(model.GetTasksNum(), 4u);
    // Only 103, with status 3, is counted; the two tasks with status 2 are not.
    EXPECT_EQ(model.GetCompleteTaskNum(), 1u);
    EXPECT_EQ(model.GetFirstUnCompleteID(), 104u);
    EXPECT_TRUE(model.HasUnReceiveTask());
    EXPECT_EQ(model.GetFirstUnReveiveTask(), 105u);
    EXPECT_EQ(model.GetTaskStaues(107), 2u);

    // The ids are already present, so this changes their status and the number of tasks stays 4.
    for (uint32_t id : {103u, 104u, 105u, 107u}) {
        Today(model, id, 3);
    }
    EXPECT_EQ(model.GetCompleteTaskNum(), 4u);
    EXPECT_EQ(model.GetFirstUnCompleteID(), 0u);
    EXPECT_FALSE(model.HasUnReceiveTask());
}

TEST_F(DailyTaskModelTest, OnlyTheThreeReportCountersCount) {
    DailyTaskModel model;
    struct Case {
        ReportTaskID id;
        uint32_t add;
    } cases[] = {{REPORT_TASK_PROPS, 2},
                 {REPORT_TASK_AIR_JUMP, 5},
                 {REPORT_TASK_PROPS, 1},
                 {REPORT_TASK_NONE, 9},
                 {3, 9},
                 {-2, 9}};
    // Values for one counter add up: 2 and then 1 give 3 for REPORT_TASK_PROPS. The last three ids
    // have no counter, and their 9 must not turn up anywhere.
    for (const Case& c : cases) {
        model.UpdateReportTask(c.id, c.add);
    }
    EXPECT_EQ(model.GetReportTaskValue(REPORT_TASK_PROPS), 3u);
    EXPECT_EQ(model.GetReportTaskValue(REPORT_TASK_AEROLITE), 0u);
    EXPECT_EQ(model.GetReportTaskValue(REPORT_TASK_AIR_JUMP), 5u);
    EXPECT_EQ(model.GetReportTaskValue(3), 0u);
    EXPECT_EQ(model.GetReportTaskValue(REPORT_TASK_NONE), 0u);
    model.ResetReportTasks();
    for (ReportTaskID id : {REPORT_TASK_PROPS, REPORT_TASK_AEROLITE, REPORT_TASK_AIR_JUMP}) {
        EXPECT_EQ(model.GetReportTaskValue(id), 0u) << id;
    }
    // Reset makes no counter of its own either.
    model.UpdateReportTask(3, 1);
    EXPECT_EQ(model.GetReportTaskValue(3), 0u);
}

// Without the table the model can still be constructed and asked; lookups give null or an empty
// text.
TEST(DailyTaskModelNoTableTest, AMissingTableLeavesNoDescriptions) {
    gametables::TableSandbox none;
    DailyTaskModel model;
    EXPECT_EQ(model.GetDailyTaskDesc(101), nullptr);
    EXPECT_EQ(model.GetTaskDescText(101), "");
    EXPECT_FALSE(model.GetClearFlag());
}

} // namespace

} // namespace DailyTaskModelTestCases
