#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// Decides from the frame-rate samples of a run whether the frame rate stays low. Samples come in
// batches of wholeSample; a batch is low when at least exSample of its samples are below the
// threshold. Once testTime / 2 batches of one kind are counted, 10/366 is posted to the entities
// with a u32 flag (1: the frame rate is low, 0: it is good) and the analysis ends. An analysis
// starts only at a low sample while sampling is allowed (during a run).
class FpsAnalyzeModel {
public:
    // The threshold sets: 0 normal, 1 with visual effects on, 2 low.
    enum FA_MODE : int32_t { FA_MODE_NORMAL = 0, FA_MODE_HIGH = 1, FA_MODE_LOW = 2 };

    virtual ~FpsAnalyzeModel() = default;

    // Reads the first child element of "FpsAnalyze"; false when the file cannot be loaded. A
    // missing attribute leaves its value. Then mode 0.
    bool LoadInitInfo(const std::string& path);
    void SetMode(FA_MODE mode);
    FA_MODE GetMode() const { return m_Mode; }
    uint32_t GetThreshold() const { return m_Threshold; }

    // Sampling allowed; switching it off ends an analysis under way.
    void SetCanStatistic(bool on);
    bool CanStatistic() const { return m_CanStatistic; }
    // The next sample is skipped: the run controller sets it on resuming, since that sample spans
    // the pause rather than the run.
    void SetResumed(bool resumed) { m_SkipNext = resumed; }
    bool IsResumed() const { return m_SkipNext; }
    // Every sample is ignored while set (the runner's sprints).
    void SetSamplePause(bool pause) { m_Disabled = pause; }
    bool IsSamplePause() const { return m_Disabled; }
    // The server's batch parameters.
    void SetSampleParamters(uint32_t exSample, uint32_t wholeSample);
    uint32_t GetExSample() const { return m_ExSample; }
    uint32_t GetWholeSample() const { return m_WholeSample; }

    // One frame-rate sample; true when it ended an analysis (10/366 was posted).
    bool SetFPSSample(uint32_t fps);
    bool IsAnalysing() const { return m_Analysing; }

private:
    void EndAnalysis();

    uint32_t m_WholeSample = 20;
    uint32_t m_ExSample = 6;
    uint32_t m_Thresholds[3] = {};
    uint32_t m_Threshold = 0;
    uint32_t m_TestTime = 0;
    uint32_t m_SampleCount = 0;
    uint32_t m_LowCount = 0;
    uint32_t m_GoodBatches = 0;
    uint32_t m_LowBatches = 0;
    bool m_Analysing = false;
    bool m_SkipNext = false;
    bool m_CanStatistic = false;
    bool m_Disabled = false;
    FA_MODE m_Mode = FA_MODE_NORMAL;
};

} // namespace HalvornGame
