#pragma once

#include <cstdint>

namespace HalvornGame {

// Decides from the frame-rate samples of a run whether the frame rate stays low. A sample below
// the threshold counts; enough of them in a row post 10/366 with 1 to the run's entities.
// Samples are ignored while analysis is off, while the sample pause is set (sprints) and for the
// first sample after a pause (the resumed flag), which measures the pause rather than the run.
class FpsAnalyzeModel {
public:
    // Low-rate threshold (frames per second) and how many low samples in a row make a report.
    static constexpr uint32_t kDefaultThreshold = 24;
    static constexpr uint32_t kDefaultLowSamples = 5;

    void SetCanStatistic(bool on);
    bool CanStatistic() const { return mCanStatistic; }
    void SetResumed(bool resumed) { mResumed = resumed; }
    bool IsResumed() const { return mResumed; }
    void SetSamplePause(bool pause) { mSamplePause = pause; }
    bool IsSamplePause() const { return mSamplePause; }
    // The threshold and the count of low samples in a row that report.
    void SetSampleParamters(uint32_t threshold, uint32_t lowSamples);

    // One frame-rate sample; true when it completed a report (10/366 was posted).
    bool SetFPSSample(uint32_t rate);
    uint32_t GetLowSampleCount() const { return mLowSamples; }

private:
    bool mCanStatistic = false;
    bool mResumed = false;
    bool mSamplePause = false;
    uint32_t mThreshold = kDefaultThreshold;
    uint32_t mLowSamplesToReport = kDefaultLowSamples;
    uint32_t mLowSamples = 0;
};

} // namespace HalvornGame
