#pragma once

#include "NP2DSRenderUtil.h"
#include "NPRect.h"

/// Clips what a control draws to a screen rectangle for the scope's life and puts the draw
/// utilities' clipping back as it was afterwards. Does nothing without draw utilities.
class NPGUIClipScope {
public:
    explicit NPGUIClipScope(const NPRect& clip) : mUtil(NP2DSRenderUtil::sInstance) {
        if (mUtil != nullptr) {
            mSavedOn = mUtil->WasCliped();
            mSavedRect = mUtil->GetClipRT();
            mUtil->SetCliped(true);
            mUtil->SetClipRT(clip);
        }
    }
    ~NPGUIClipScope() {
        if (mUtil != nullptr) {
            mUtil->SetCliped(mSavedOn);
            mUtil->SetClipRT(mSavedRect);
        }
    }
    NPGUIClipScope(const NPGUIClipScope&) = delete;
    NPGUIClipScope& operator=(const NPGUIClipScope&) = delete;

private:
    NP2DSRenderUtil* mUtil; // not owned
    bool mSavedOn = false;
    NPRect mSavedRect;
};
