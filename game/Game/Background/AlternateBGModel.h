#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AllocObject.h"
#include "NPXmlNode.h"

namespace HalvornGame {

/// One picture of one background level.
struct SpriteInfo {
    std::string Name; // a frame or actor name; empty shows nothing at this picture
    int32_t Move = 0;
    int32_t Visible = 0;
};

/// How a background strip scrolls and where its sprite comes from.
class SpeedInfoEx {
public:
    virtual ~SpeedInfoEx() = default;
    float Speed = 0.0f;
    float SpeedProportion = 1.0f;
    int32_t Loop = 1;
    std::string FilePath;
    std::string FileName;
    int32_t IsSprite = 1;
};

/// One sprite strip of a level, with one picture per background change of the run.
struct CycleSpriteInfo {
    int32_t StopActor = 0;
    int32_t CanHide = 0;
    int32_t Level = 0; // the depth node that draws it
    SpeedInfoEx SpeedInfo;
    std::vector<SpriteInfo> Sprites;
};

/// One background alternation: its sprite file, game style, seven levels of strips and the
/// orderings its pictures can be shown in.
struct AlternateInfo {
    enum LevelIndex {
        LowLevel,
        MiddleLevel,
        FlashLevel,
        TopLevel,
        ToperLevel,
        HighterLevel,
        HightestLevel,
        LevelCount
    };

    std::string BGFileName;
    int32_t ChangeCount = 0;
    int32_t GameType = 0;
    std::array<std::vector<CycleSpriteInfo>, LevelCount> Levels;
    uint32_t StartIndex = 0; // the first picture of the next run with this alternation
    std::vector<std::vector<uint32_t>> Permutations;
};

/// The background alternations of "Config/AlternateBG_Config.xml": every run takes the next one,
/// its first picture advancing by one each time it comes round, the other pictures in a random
/// order.
class AlternateBGModel : public Zudad::AllocObject<Zudad::StdAlloc> {
public:
    // The permutation table holds ChangeCount! orderings, so change counts stay small.
    static constexpr int32_t kMaxChangeCount = 8;

    AlternateBGModel() = default;
    virtual ~AlternateBGModel();

    /// Reads path + fileName; true when at least one alternation was accepted.
    bool LoadConfig(const std::string& path, const std::string& fileName);
    /// Moves to the background of the next run and returns its sprite file. A tutorial run takes
    /// the tutorial alternation as it is and advances nothing.
    const std::string& PollBGInfo(bool tutorialRun);
    int32_t GetGameType() const { return mHasCurrent ? mCurrent.GameType : 0; }
    /// The alternation of the current run, reordered; null before the first load.
    const AlternateInfo* GetCurrentAlternation() const { return mHasCurrent ? &mCurrent : nullptr; }
    size_t GetAlternationCount() const { return mAlternations.size(); }
    uint32_t GetCurrentIndex() const { return mCurrentIndex; }

    static uint32_t RandomIndex(const AlternateInfo& info);
    static uint32_t ComputerPermuCount(uint32_t n);
    /// Every ordering of 0 .. count - 1, grouped by first entry.
    static std::vector<std::vector<uint32_t>> GenerateSortList(uint32_t count);
    static void SortAlternateInfo(AlternateInfo& info, uint32_t r);
    static void SortCycleSpriteInfo(const std::vector<uint32_t>& order, std::vector<CycleSpriteInfo>& level);
    void ClearAllAlternateInfo();

private:
    // Null, with a log line, for an alternation that cannot be played.
    static std::unique_ptr<AlternateInfo> ReadAlternation(TiXmlElement* element, const std::string& file);

    std::vector<std::unique_ptr<AlternateInfo>> mAlternations;
    AlternateInfo mTutorial;
    AlternateInfo mCurrent;
    bool mHasCurrent = false;
    uint32_t mCurrentIndex = 0;
};

} // namespace HalvornGame
