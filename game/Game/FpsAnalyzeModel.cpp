#include "FpsAnalyzeModel.h"

#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"

namespace HalvornGame {

void FpsAnalyzeModel::SetCanStatistic(bool on) {
    mCanStatistic = on;
    mLowSamples = 0;
}

void FpsAnalyzeModel::SetSampleParamters(uint32_t threshold, uint32_t lowSamples) {
    mThreshold = threshold;
    mLowSamplesToReport = lowSamples > 0 ? lowSamples : 1;
    mLowSamples = 0;
}

bool FpsAnalyzeModel::SetFPSSample(uint32_t rate) {
    if (!mCanStatistic || mSamplePause) {
        return false;
    }
    if (mResumed) {
        // This sample spans the pause: it says nothing of the run's frame rate.
        mResumed = false;
        return false;
    }
    if (rate >= mThreshold) {
        mLowSamples = 0;
        return false;
    }
    if (++mLowSamples < mLowSamplesToReport) {
        return false;
    }
    mLowSamples = 0;
    if (Zudad::EntityManager::self != nullptr) {
        uint32_t low = 1;
        Zudad::Event event(EVENT_CATEGORY_ENTITY, EVENT_FPS_ANALYSIS_RESULT, &low);
        Zudad::EntityManager::self->OnEvent(&event);
    }
    return true;
}

} // namespace HalvornGame
