/*
 * Decodes the daily task table into descriptions keyed by task id, and answers questions about
 * today's tasks and the report counters. The constructor loads the table and creates the counters,
 * while today's tasks are filled from outside through GetTodayTasks; until then the queries on
 * them give null, 0 or false. The maps are ordered by id, so a scan that stops at its first match
 * has found the smallest one.
 */
#include "DailyTaskModel.h"

#include "GameStrDef.h"
#include "SormBinLoader.h"
#include "SormTableFormat.h"
#include "StrUtils.h"
#include "TextFormat.h"

namespace HalvornGame {

namespace {

// A shown description is one line of a list; longer texts are cut.
constexpr size_t kDailyTaskTextLimit = 255;

uint32_t DailyTaskU32At(const uint8_t* bytes) {
    return static_cast<uint32_t>(SormTable::GetLE32(bytes));
}

} // namespace

DailyTaskModel::DailyTaskModel() {
    Init(GameStrDef::DAILYTASK_INFO);
    // Creating the entries here decides which ids can be counted, since UpdateReportTask changes
    // existing entries only.
    for (ReportTaskID id : {REPORT_TASK_PROPS, REPORT_TASK_AEROLITE, REPORT_TASK_AIR_JUMP}) {
        mReportTasks[id] = 0;
    }
}

void DailyTaskModel::Init(const std::string& file) {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    if (loader == nullptr) {
        return;
    }
    const int32_t count = loader->LoadFile(file, true, DailyTaskDesc::kRecordSize);
    for (int32_t i = 0; i < count; ++i) {
        DailyTaskDesc desc = DecodeDesc(static_cast<const uint8_t*>(loader->GetUnitByIndex(i)));
        const uint32_t id = desc.taskId;
        mDescs[id] = std::move(desc);
    }
}

// Fields are read by byte offset because the record has no padding: 4 + 1 + 4 + 1 + 4 bytes put
// the text at 14, its 128 bytes end at 142, and the last 4 bytes complete the 146. The caller must
// supply a full record.
DailyTaskDesc DailyTaskModel::DecodeDesc(const uint8_t* bytes) {
    DailyTaskDesc desc;
    desc.taskId = DailyTaskU32At(bytes);
    desc.counted = bytes[4];
    desc.target = DailyTaskU32At(bytes + 5);
    desc.icon = bytes[9];
    desc.value4 = DailyTaskU32At(bytes + 10);
    // The table names the description by key where the player's language has one.
    desc.desc = StrUtils::TableText(
        SormBinLoader::FieldText(reinterpret_cast<const char*>(bytes + 14), DailyTaskDesc::kDescWidth));
    desc.rewardIcon = SormTable::GetLE32(bytes + 142);
    return desc;
}

const DailyTaskDesc* DailyTaskModel::GetDailyTaskDesc(uint32_t id) const {
    auto it = mDescs.find(id);
    return it != mDescs.end() ? &it->second : nullptr;
}

std::string DailyTaskModel::GetTaskDescText(uint32_t id) const {
    const DailyTaskDesc* desc = GetDailyTaskDesc(id);
    if (desc == nullptr) {
        return std::string();
    }
    return TextFormat::Format(desc->desc, kDailyTaskTextLimit, desc->target);
}

const DailyTaskItem* DailyTaskModel::GetTodayTask(uint32_t id) const {
    auto it = mTodayTasks.find(id);
    return it != mTodayTasks.end() ? &it->second : nullptr;
}

uint32_t DailyTaskModel::GetTaskStaues(uint32_t id) const {
    // An item's status also defaults to 0, so a result of 0 does not tell whether the task is
    // listed; GetTodayTask does.
    const DailyTaskItem* task = GetTodayTask(id);
    return task != nullptr ? task->status : 0;
}

uint32_t DailyTaskModel::GetCompleteTaskNum() const {
    uint32_t count = 0;
    for (const auto& [id, task] : mTodayTasks) {
        if (task.status == DailyTaskItem::kStatusReceived) {
            ++count;
        }
    }
    return count;
}

uint32_t DailyTaskModel::GetFirstUnCompleteID() const {
    for (const auto& [id, task] : mTodayTasks) {
        // A finished task whose reward is still waiting counts as incomplete here. With statuses
        // 3, 1 and 2 for ids 4, 7 and 9, this gives 7 while GetFirstUnReveiveTask gives 9.
        if (task.status != DailyTaskItem::kStatusReceived) {
            return id;
        }
    }
    // An empty list ends here too, so 0 alone does not prove that any task was completed.
    return 0;
}

bool DailyTaskModel::HasUnReceiveTask() const {
    for (const auto& [id, task] : mTodayTasks) {
        if (task.status == DailyTaskItem::kStatusFinished) {
            return true;
        }
    }
    return false;
}

uint32_t DailyTaskModel::GetFirstUnReveiveTask() const {
    for (const auto& [id, task] : mTodayTasks) {
        if (task.status == DailyTaskItem::kStatusFinished) {
            return id;
        }
    }
    return 0;
}

void DailyTaskModel::UpdateReportTask(ReportTaskID id, uint32_t add) {
    if (id == REPORT_TASK_NONE) {
        return;
    }
    auto it = mReportTasks.find(id);
    // Looking up with find rather than operator[] keeps an unknown id from creating a counter.
    if (it != mReportTasks.end()) {
        it->second += add;
    }
}

void DailyTaskModel::ResetReportTasks() {
    // The values are zeroed but the entries stay; clearing the map would make UpdateReportTask
    // ignore every later id.
    for (auto& [id, count] : mReportTasks) {
        count = 0;
    }
}

uint32_t DailyTaskModel::GetReportTaskValue(ReportTaskID id) const {
    auto it = mReportTasks.find(id);
    return it != mReportTasks.end() ? it->second : 0;
}

} // namespace HalvornGame
