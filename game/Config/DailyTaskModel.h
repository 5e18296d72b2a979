#pragma once

#include <cstdint>
#include <map>

namespace HalvornGame {

// One daily task: its id, its reward value and its two progress values.
struct DailyTaskItem {
    uint32_t taskId = 0;
    uint32_t reward = 0;
    uint32_t progress = 0;
    uint32_t target = 0;
};

// The daily tasks the server announces, and the three run counters (report tasks) the settlement
// reports: 0 power-ups taken, 1 aerolites passed, 2 air jumps.
class DailyTaskModel {
public:
    static constexpr int32_t kReportTaskCount = 3;

    void ResetReportTasks() {
        for (uint32_t& count : mReportTasks) {
            count = 0;
        }
    }
    // -1 (no task) and unknown ids are ignored.
    void UpdateReportTask(int32_t task, uint32_t amount) {
        if (task >= 0 && task < kReportTaskCount) {
            mReportTasks[task] += amount;
        }
    }
    uint32_t GetReportTask(int32_t task) const {
        return task >= 0 && task < kReportTaskCount ? mReportTasks[task] : 0;
    }

    // Set by the game-server login: the next attribute notification empties the task list first.
    void SetResetMark(bool mark) { mResetMark = mark; }
    bool GetResetMark() const { return mResetMark; }

    std::map<uint32_t, DailyTaskItem>& GetTasks() { return mTasks; }

private:
    std::map<uint32_t, DailyTaskItem> mTasks; // task id -> task
    bool mResetMark = false;
    uint32_t mReportTasks[kReportTaskCount] = {};
};

} // namespace HalvornGame
