/*
 * Picks the level for each course of a run and moves the run from section to section.
 * LoadAllSceneData has to go first in a normal run, because it fills the list that the last
 * section cycles through. GenerateCurrentLevelName then draws names, and RecordCourse stores them
 * with their end positions. CheckAndUpdateLevel compares the camera with those ends, advances
 * mCurSection and passes the new section's speed and stage to the host. The two course maps join
 * these halves: drawing reads the previous name to avoid a repeat, advancing reads the ends.
 */
#include "CourseSections.h"

#include <cstdlib>
#include <utility>

#include "ConfigAssistant.h"
#include "EntityEvent.h"
#include "GameDifficultyModel.h"
#include "NPStringUtil.h"
#include "WeightedDraw.h"
#include "r3aLog.h"

namespace HalvornGame {

CourseSections::CourseSections(CourseSectionsHost& host, bool tutorial) : mHost(host), mTutorial(tutorial) {}

// The parsed lists in mDraws and mLastList survive a reset, the latter in its shuffled order;
// mLastPos at 0 makes the next last-section draw shuffle it again.
void CourseSections::Reset() {
    mCurSection = 0;
    mLastLoadedIndex = -1;
    mCourseEnd.clear();
    mCourseName.clear();
    mBgChangeCount = 0;
    mLastPos = 0;
    mLoops = 0;
}

int32_t CourseSections::SectionCount() const {
    const GameDifficultyModel* model = mHost.GetDifficultyModel();
    return model == nullptr ? 0 : static_cast<int32_t>(model->GetCount());
}

// Null only stands for a missing or empty table as far as the range goes: with 10 sections, -1
// reads record 0 and 12 reads record 9.
const DifficultyInfo* CourseSections::Section(int32_t section) const {
    const GameDifficultyModel* model = mHost.GetDifficultyModel();
    const int32_t count = SectionCount();
    if (count == 0) {
        return nullptr;
    }
    // Every caller clamps: the table has no record past its last section.
    const int32_t clamped = section < 0 ? 0 : section >= count ? count - 1 : section;
    return model->GetSectionInfo(static_cast<int16_t>(clamped));
}

void CourseSections::LoadAllSceneData(const std::vector<std::string>& bonusLevels,
                                      const std::vector<std::string>& blackHoleLevels) {
    const int32_t count = SectionCount();
    for (int32_t section = 0; section < count; ++section) {
        const std::vector<std::string> names = NPStringUtil::Split(Section(section)->GetLevelNames(), ';');
        for (const std::string& name : names) {
            mHost.AddSceneLevel(name);
        }
        if (section == count - 1) {
            mLastList = names;
        }
        // Splitting the lists now leaves only a pointer comparison for the draws made during the
        // run.
        DrawList(section, *Section(section));
    }
    // The few courses between the one behind the camera and the last loaded are recorded at once.
    mCourseEndNodes.Reserve(mCourseEnd, 8);
    mCourseNameNodes.Reserve(mCourseName, 8);
    for (const auto* list : {&bonusLevels, &blackHoleLevels}) {
        for (const std::string& name : *list) {
            mHost.AddSceneLevel(name);
        }
    }
}

void CourseSections::LoadTutorialSceneData() {
    for (const std::string& name : mTutorialList) {
        mHost.AddSceneLevel(name);
    }
}

std::string CourseSections::GenerateCurrentLevelName(int32_t index, float runningEndX) {
    if (mTutorial) {
        return index >= 0 && static_cast<size_t>(index) < mTutorialList.size() ? mTutorialList[index]
                                                                               : std::string();
    }
    // With 10 sections, courses 0 to 8 draw by weight from their own section, and course 9 and
    // later ones cycle through the last section's list.
    if (index < SectionCount() - 1) {
        return DrawFromSection(index, runningEndX);
    }
    return GetLastRandomizedLevel();
}

std::string CourseSections::DrawFromSection(int32_t index, float runningEndX) {
    const DifficultyInfo* info = Section(index);
    if (info->GetBgChange()) {
        ++mBgChangeCount;
        // Equality, not a minimum, so the switch position is set once per run; a negative end
        // becomes 0 because converting it to unsigned would be undefined.
        if (mBgChangeCount == kThemeSwitchCourse) {
            mHost.SetThemeSwitchX(runningEndX > 0.0f ? static_cast<uint32_t>(runningEndX) : 0u);
        }
    }
    static const std::string kNone;
    const SectionDraw& draw = DrawList(index, *info);
    const auto drawName = [&draw]() -> const std::string& {
        const int picked =
            WeightedDraw::DrawIndex(draw.weights, draw.names.size(), WeightedDraw::NextRandom());
        return picked < 0 ? kNone : draw.names[static_cast<size_t>(picked)];
    };
    const std::string* name = &drawName();
    if (index > 0) {
        const auto recorded = mCourseName.find(index - 1);
        const std::string& before = recorded != mCourseName.end() ? recorded->second : kNone;
        // The limit ends the loop for a section with a single name, where a repeat then has to be
        // accepted. An unrecorded predecessor compares as an empty name.
        for (int redraws = 0; *name == before && redraws < kMaxRedraws; ++redraws) {
            name = &drawName();
        }
    }
    return *name;
}

// The returned reference holds until a call with a higher index, since growing mDraws can move its
// elements. A different record address at the same index causes a new split.
const CourseSections::SectionDraw& CourseSections::DrawList(int32_t index, const DifficultyInfo& info) {
    const size_t at = index < 0 ? 0 : static_cast<size_t>(index);
    if (mDraws.size() <= at) {
        mDraws.resize(at + 1);
    }
    SectionDraw& draw = mDraws[at];
    if (draw.info != &info) {
        draw.info = &info;
        draw.names = NPStringUtil::Split(info.GetLevelNames(), ';');
        ConfigAssistant::SplitStrToFloatVec(info.GetLevelWeights(), ';', draw.weights);
    }
    return draw;
}

std::string CourseSections::GetLastRandomizedLevel() {
    const int32_t n = static_cast<int32_t>(mLastList.size());
    if (n == 0) {
        // An empty last section has nothing to play through.
        return std::string();
    }
    // Position 0 marks the start of a pass. The position advances before the read, so a list of
    // four is served as 1, 2, 3, 0 and then shuffled again; each entry plays once per pass.
    if (mLastPos == 0) {
        ++mLoops;
        for (int32_t k = 0; k + 1 < n; ++k) {
            std::swap(mLastList[k], mLastList[std::rand() % n]);
        }
    }
    mLastPos = (mLastPos + 1) % n;
    return mLastList[mLastPos];
}

void CourseSections::UpdateCurrentLevel(int32_t section) {
    mHost.SetCurSection(section);
    const int32_t count = SectionCount();
    const DifficultyInfo* info = Section(section);
    if (info == nullptr) {
        r3aLog("CourseSections: no difficulty table; the run speed stays");
        return;
    }
    uint32_t speed = info->GetSpeed();
    // mLoops counts passes begun, so the third adds 10 to the table speed, the fourth 20, and so
    // on without an upper bound here.
    if (section >= count - 1 && mLoops >= 3) {
        speed += static_cast<uint32_t>(mLoops * 10 - 20);
    }
    mHost.SetCurSpeed(speed);
    CheckShowSpeedLine(speed);
    // The table counts stages from 1, the host from 0. The host is updated before the event, so a
    // receiver that asks it sees the new stage; section 0 never announces one.
    const int32_t stage = info->GetStage() - 1;
    if (section >= 1 && stage != mHost.GetStage()) {
        mHost.SetStage(stage);
        mHost.PostEvent(EVENT_STAGE_CHANGED, nullptr);
    }
}

void CourseSections::SetStartLevel(int32_t section, uint32_t speed) {
    mCurSection = section;
    UpdateCurrentLevel(section);
    // A given speed must come after UpdateCurrentLevel, which sets the table's speed and would
    // overwrite it; 0 keeps the table's.
    if (speed != 0) {
        CheckShowSpeedLine(speed);
        mHost.SetCurSpeed(speed);
    }
    mLastLoadedIndex = section - 1;
}

// The result does not rise with speed: below 745 gives 3, 745 to 824 gives 0, 825 to 924 gives 1,
// and 925 upwards gives 2.
uint32_t CourseSections::SpeedLineLevel(uint32_t speed) {
    if (speed >= 925) {
        return 2;
    }
    if (speed >= 825) {
        return 1;
    }
    if (speed >= 745) {
        return 0;
    }
    return 3;
}

void CourseSections::CheckShowSpeedLine(uint32_t speed) {
    // The record lives on the stack, so the pointer in the event is good only until this function
    // returns.
    SpeedLineData data{SpeedLineLevel(speed), 1};
    mHost.PostEvent(EVENT_SPEED_LINE, &data);
}

void CourseSections::CheckAndUpdateLevel(float cameraX, bool inTutorial) {
    const auto end = mCourseEnd.find(mCurSection);
    if (end == mCourseEnd.end()) {
        // A current course without a recorded end is stepped over once the next one has an end; no
        // event, speed or stage change goes with that step.
        if (mCourseEnd.count(mCurSection + 1) != 0) {
            ++mCurSection;
        }
        return;
    }
    if (cameraX > static_cast<float>(end->second)) {
        ++mCurSection;
        int32_t section = mCurSection;
        mHost.PostEvent(EVENT_SECTION_CHANGED, &section);
        // In a special level or the tutorial the section still advances and is announced, but the
        // host's speed and stage stay as they are.
        if (!mHost.IsInSpecialLevel() && !inTutorial) {
            UpdateCurrentLevel(mCurSection);
        }
    }
}

void CourseSections::RecordCourse(int32_t index, const std::string& name, uint32_t endX) {
    // Nothing reads a course before the one behind the current: its entries make room for the
    // new one, so that the records of a long run neither grow nor allocate.
    while (!mCourseEnd.empty() && mCourseEnd.begin()->first < mCurSection - 1) {
        mCourseEndNodes.Erase(mCourseEnd, mCourseEnd.begin());
    }
    while (!mCourseName.empty() && mCourseName.begin()->first < mCurSection - 1) {
        mCourseNameNodes.Erase(mCourseName, mCourseName.begin());
    }
    mCourseEndNodes.Assign(mCourseEnd, index, endX);
    mCourseNameNodes.Assign(mCourseName, index, name);
}

std::string CourseSections::GetCourseName(int32_t index) const {
    const auto it = mCourseName.find(index);
    return it != mCourseName.end() ? it->second : std::string();
}

void CourseSections::EraseCourse(int32_t index) {
    const auto end = mCourseEnd.find(index);
    if (end != mCourseEnd.end()) {
        mCourseEndNodes.Erase(mCourseEnd, end);
    }
    const auto name = mCourseName.find(index);
    if (name != mCourseName.end()) {
        mCourseNameNodes.Erase(mCourseName, name);
    }
}

// Changes an existing end only; adding one for an unrecorded course would affect
// CheckAndUpdateLevel, which takes an entry's presence as a sign to advance.
void CourseSections::SetCourseEnd(int32_t index, uint32_t endX) {
    const auto it = mCourseEnd.find(index);
    if (it != mCourseEnd.end()) {
        it->second = endX;
    }
}

// On false endX is left untouched, so the caller's earlier value remains.
bool CourseSections::GetCourseEnd(int32_t index, uint32_t& endX) const {
    const auto it = mCourseEnd.find(index);
    if (it == mCourseEnd.end()) {
        return false;
    }
    endX = it->second;
    return true;
}

} // namespace HalvornGame
