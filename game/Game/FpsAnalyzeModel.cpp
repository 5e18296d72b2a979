/*
 * Loads the sampling settings, then judges the frame rate as a small state machine: idle until a
 * low sample arrives, then counting samples into batches and batches into a verdict. SetFPSSample
 * drives it, SetMode swaps the threshold it compares with, and SetCanStatistic can cut an analysis
 * short. EndAnalysis clears the counters both before a start and at a finish.
 */
#include "FpsAnalyzeModel.h"

#include <memory>

#include "EntityEvent.h"
#include "NPXmlHelper.h"
#include "RunEventPost.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

bool FpsAnalyzeModel::LoadInitInfo(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
    if (doc == nullptr) {
        r3aLog("FpsAnalyzeModel: %s cannot be loaded", path.c_str());
        return false;
    }
    TiXmlElement* root = doc->FirstChildElement("FpsAnalyze");
    if (TiXmlElement* info = root != nullptr ? root->FirstChildElement() : nullptr) {
        NPXmlHelper::ImportAttri(info, "WholeSample", m_WholeSample);
        NPXmlHelper::ImportAttri(info, "ExSample", m_ExSample);
        NPXmlHelper::ImportAttri(info, "Threshold", m_Thresholds[FA_MODE_NORMAL]);
        NPXmlHelper::ImportAttri(info, "Threshold_High", m_Thresholds[FA_MODE_HIGH]);
        NPXmlHelper::ImportAttri(info, "Threshold_Low", m_Thresholds[FA_MODE_LOW]);
        NPXmlHelper::ImportAttri(info, "TestTime", m_TestTime);
    }
    // m_Threshold is a copy of one table entry, so it is picked again once the table has been
    // read.
    SetMode(FA_MODE_NORMAL);
    return true;
}

void FpsAnalyzeModel::SetMode(FA_MODE mode) {
    if (mode < FA_MODE_NORMAL || mode > FA_MODE_LOW) {
        return;
    }
    m_Mode = mode;
    m_Threshold = m_Thresholds[mode];
}

void FpsAnalyzeModel::SetCanStatistic(bool on) {
    m_CanStatistic = on;
    if (!on && m_Analysing) {
        EndAnalysis();
    }
}

void FpsAnalyzeModel::SetSampleParamters(uint32_t exSample, uint32_t wholeSample) {
    m_ExSample = exSample;
    m_WholeSample = wholeSample;
}

void FpsAnalyzeModel::EndAnalysis() {
    m_Analysing = false;
    m_SampleCount = 0;
    m_LowCount = 0;
    m_GoodBatches = 0;
    m_LowBatches = 0;
}

bool FpsAnalyzeModel::SetFPSSample(uint32_t fps) {
    if (m_Disabled) {
        return false;
    }
    // Tested after m_Disabled, so a skip requested while samples are ignored waits for the first
    // sample that would count.
    if (m_SkipNext) {
        m_SkipNext = false;
        return false;
    }
    if (!m_Analysing) {
        // The sample that starts an analysis is not counted in it.
        if (m_CanStatistic && fps < m_Threshold && m_WholeSample != 0) {
            EndAnalysis();
            m_Analysing = true;
        }
        return false;
    }
    ++m_SampleCount;
    if (fps < m_Threshold) {
        ++m_LowCount;
    }
    if (m_SampleCount < m_WholeSample) {
        return false;
    }
    const bool low = m_LowCount >= m_ExSample;
    const uint32_t batches = low ? ++m_LowBatches : ++m_GoodBatches;
    m_SampleCount = 0;
    m_LowCount = 0;
    // With m_TestTime 5 the limit is 2.5, so the third batch of one kind ends the analysis; the
    // batches need not be consecutive.
    if (static_cast<float>(batches) < static_cast<float>(m_TestTime) * 0.5f) {
        return false;
    }
    // The state is cleared before the event goes out, so no analysis is under way when it is
    // posted.
    EndAnalysis();
    uint32_t lowFrameRate = low ? 1u : 0u;
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_FPS_ANALYSIS_RESULT, &lowFrameRate);
    return true;
}

} // namespace HalvornGame
