#pragma once

#include <cstdint>

namespace HalvornGame {

// The daily tasks. For now the three run counters (report tasks) the settlement reports: 0
// power-ups taken, 1 aerolites passed, 2 air jumps; the task list arrives with the daily tasks.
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

private:
    bool mResetMark = false;
    uint32_t mReportTasks[kReportTaskCount] = {};
};

} // namespace HalvornGame
