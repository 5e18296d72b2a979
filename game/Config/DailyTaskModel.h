#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace HalvornGame {

// One task description of "DailyTaskDesc.bin" (146-byte packed records, so most fields are
// unaligned).
struct DailyTaskDesc {
    static constexpr size_t kRecordSize = 146;
    static constexpr size_t kDescWidth = 128;
    uint32_t taskId = 0;
    // 1: the progress counts towards the target; 0: the task is simply done or not.
    uint8_t counted = 0;
    // Also the one argument of the description.
    uint32_t target = 0;
    // 1-based.
    uint8_t icon = 0;
    uint32_t value4 = 0; // carried, not read
    // A printf format taking the target count.
    std::string desc;
    // -1: none.
    int32_t rewardIcon = -1;
};

// One of today's tasks as the server reports it.
struct DailyTaskItem {
    static constexpr uint32_t kStatusFinished = 2; // reward not yet taken
    static constexpr uint32_t kStatusReceived = 3;
    uint32_t taskId = 0;
    uint32_t reward = 0;
    uint32_t progress = 0;
    uint32_t status = 0;
};

// The run counters the settlement reports for the daily tasks.
using ReportTaskID = int32_t;
constexpr ReportTaskID REPORT_TASK_NONE = -1;
constexpr ReportTaskID REPORT_TASK_PROPS = 0;
constexpr ReportTaskID REPORT_TASK_AEROLITE = 1;
constexpr ReportTaskID REPORT_TASK_AIR_JUMP = 2;

// The daily tasks: the descriptions of the shipped table, today's tasks as the server reports
// them, and the three run counters (report tasks) the settlement sends.
class DailyTaskModel {
public:
    // Loads the shipped table; the three counters start at 0.
    DailyTaskModel();

    DailyTaskModel(const DailyTaskModel&) = delete;
    DailyTaskModel& operator=(const DailyTaskModel&) = delete;

    // Loads a table of descriptions; a later record of an id replaces an earlier one.
    void Init(const std::string& file);

    const DailyTaskDesc* GetDailyTaskDesc(uint32_t id) const;
    // The description of a task with its target count in it; a description that does not take
    // exactly one integer is shown as it stands. Empty for an unknown task.
    std::string GetTaskDescText(uint32_t id) const;

    const DailyTaskItem* GetTodayTask(uint32_t id) const;
    // 0 for a task that is not today's.
    uint32_t GetTaskStaues(uint32_t id) const;
    uint32_t GetTasksNum() const { return static_cast<uint32_t>(mTodayTasks.size()); }
    // Tasks whose reward was taken.
    uint32_t GetCompleteTaskNum() const;
    // The smallest id whose reward is not taken; 0 when every reward is.
    uint32_t GetFirstUnCompleteID() const;
    // Whether a finished task waits for its reward to be taken.
    bool HasUnReceiveTask() const;
    // The smallest id of such a task; 0 when none.
    uint32_t GetFirstUnReveiveTask() const;

    // Today's tasks, for the server's profile updates.
    std::map<uint32_t, DailyTaskItem>& GetTodayTasks() { return mTodayTasks; }

    // Adds to a counter; -1 and ids without a counter change nothing.
    void UpdateReportTask(ReportTaskID id, uint32_t add);
    void ResetReportTasks();
    // 0 for an id without a counter.
    uint32_t GetReportTaskValue(ReportTaskID id) const;

    // Set when the game-server connection has logged in: the next update of today's tasks empties
    // the list first.
    void SetClearFlag(bool clear) { mClearFlag = clear; }
    bool GetClearFlag() const { return mClearFlag; }

    static DailyTaskDesc DecodeDesc(const uint8_t* bytes);

private:
    std::map<uint32_t, DailyTaskDesc> mDescs;
    std::map<uint32_t, DailyTaskItem> mTodayTasks;
    std::map<ReportTaskID, uint32_t> mReportTasks;
    bool mClearFlag = false;
};

} // namespace HalvornGame
