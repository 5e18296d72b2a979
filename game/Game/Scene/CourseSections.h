#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MapNodeReuse.h"

namespace HalvornGame {

class GameDifficultyModel;
struct DifficultyInfo;

/// What the section state reads and changes outside itself: the run data, the run speed and the
/// entity manager. The course spawner provides it.
class CourseSectionsHost {
public:
    virtual ~CourseSectionsHost() = default;
    /// The difficulty table of the run's game mode; null when there is none.
    virtual const GameDifficultyModel* GetDifficultyModel() const = 0;
    virtual void SetCurSection(int32_t section) = 0;
    /// The run data's stage, stored as the table's stage - 1.
    virtual int32_t GetStage() const = 0;
    virtual void SetStage(int32_t stage) = 0;
    virtual void SetThemeSwitchX(uint32_t x) = 0;
    virtual void SetCurSpeed(uint32_t speed) = 0;
    /// Posts a category 10 event to the entity manager; payload lives only during the call.
    virtual void PostEvent(int32_t id, void* payload) = 0;
    /// Loads a course into the run data once, by name.
    virtual void AddSceneLevel(const std::string& name) = 0;
    virtual bool IsInFever() const = 0;
    /// A fever or a black-hole level runs: each sets its own speed, which sections leave alone.
    virtual bool IsInSpecialLevel() const { return IsInFever(); }
};

/// The payload of the speed-line event: the level and a flag that is always 1.
struct SpeedLineData {
    uint32_t level;
    uint8_t show;
};

/// The run's chain of difficulty sections: which course comes next, which section the camera is
/// in, the speed of each section and the stage announcements. The n-th course of a run belongs to
/// section n; the last section repeats for ever, shuffled for every pass.
class CourseSections {
public:
    static constexpr int kMaxRedraws = 100;
    static constexpr int kThemeSwitchCourse = 3;

    explicit CourseSections(CourseSectionsHost& host, bool tutorial = false);

    /// Back to the state of a new run (run restart).
    void Reset();

    /// Loads every course of the table and the extra lists; the last section's names become the
    /// list its passes shuffle.
    void LoadAllSceneData(const std::vector<std::string>& bonusLevels,
                          const std::vector<std::string>& blackHoleLevels);
    void LoadTutorialSceneData();

    /// The course of index: the tutorial list's entry, a weighted draw from section index, or the
    /// next of the last section's shuffled list. runningEndX is where that course will start.
    /// Empty when there is none (past the tutorial list, an empty table or last section).
    std::string GenerateCurrentLevelName(int32_t index, float runningEndX);
    std::string GetLastRandomizedLevel();

    /// Sets the run speed of a section and announces stage changes.
    void UpdateCurrentLevel(int32_t section);
    /// Start of a run from a section, with a speed that overrides the section's unless 0.
    void SetStartLevel(int32_t section, uint32_t speed);
    /// Posts the speed-line level of a speed: 3 up to 744, 0 up to 824, 1 up to 924, else 2.
    void CheckShowSpeedLine(uint32_t speed);
    static uint32_t SpeedLineLevel(uint32_t speed);
    /// Moves to the next section once the camera has passed the current section's course.
    void CheckAndUpdateLevel(float cameraX, bool inTutorial);

    /// The spawner records each course it loads.
    void RecordCourse(int32_t index, const std::string& name, uint32_t endX);
    /// The name recorded for a course index, or "".
    std::string GetCourseName(int32_t index) const;
    /// A course cut away before it was played: its records go, so its index is drawn again.
    void EraseCourse(int32_t index);
    /// A special level spliced after a course lengthens it: its section ends at endX now. Only a
    /// recorded course changes.
    void SetCourseEnd(int32_t index, uint32_t endX);
    /// The end recorded for a course index; false when none is.
    bool GetCourseEnd(int32_t index, uint32_t& endX) const;

    int32_t GetCurSection() const { return mCurSection; }
    int32_t GetLastLoadedIndex() const { return mLastLoadedIndex; }
    void SetLastLoadedIndex(int32_t index) { mLastLoadedIndex = index; }
    int32_t GetLoops() const { return mLoops; }
    const std::vector<std::string>& GetLastSectionList() const { return mLastList; }
    void SetTutorialLevels(const std::vector<std::string>& levels) { mTutorialList = levels; }

private:
    int32_t SectionCount() const;
    const DifficultyInfo* Section(int32_t section) const;
    std::string DrawFromSection(int32_t index, float runningEndX);

    CourseSectionsHost& mHost;
    bool mTutorial;
    std::vector<std::string> mTutorialList{"T_101"};
    int32_t mCurSection = 0;
    int32_t mLastLoadedIndex = -1;
    // A section's course names and weights, read from its table texts once rather than for
    // every course drawn.
    struct SectionDraw {
        const DifficultyInfo* info = nullptr;
        std::vector<std::string> names;
        std::vector<float> weights;
    };
    const SectionDraw& DrawList(int32_t index, const DifficultyInfo& info);

    std::map<int32_t, uint32_t> mCourseEnd;
    std::map<int32_t, std::string> mCourseName;
    // Courses are recorded and erased all run long; their map nodes are kept for the next ones.
    Zudad::MapNodeReuse<std::map<int32_t, uint32_t>> mCourseEndNodes;
    Zudad::MapNodeReuse<std::map<int32_t, std::string>> mCourseNameNodes;
    std::vector<SectionDraw> mDraws;
    int32_t mBgChangeCount = 0;
    std::vector<std::string> mLastList;
    int32_t mLastPos = 0;
    int32_t mLoops = 0;
};

} // namespace HalvornGame
