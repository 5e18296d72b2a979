#pragma once

#include "GameControllerGUIDesign.h"

class NPGUILabel;

namespace HalvornGame {

class GameControllerGUIComp;

// The pause page: resume (after the count-down), retry and quit. A guest run has no retry and no
// quit: nothing of it is kept, so there is nothing to start again or to leave for. Every state is
// kept here as well as drawn, so the page works when its layout lacks a control.
class GameControllerGUIImpl : public ::GameControllerGUIDesign {
public:
    NP_DECLARE_RTTI

    // The count-down shows 3, 2, 1 over its label's show animation.
    static constexpr int32_t kCountSteps = 3;

    ~GameControllerGUIImpl() override;

    // Finds the controls by name after the layout has been read.
    void BindControls();

    // The box gives way to the count-down (with the sound of 10/93); the run resumes when the
    // count-down's animation ends. Nothing while a count-down already runs.
    void ReqResume();

    bool IsCountingDown() const { return mCountingDown; }

    void OnShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void UpdateSelf(float seconds) override;

private:
    GameControllerGUIComp* Owner() const;
    void EndCountDown();

    bool mCountingDown = false;
    float mCountElapsed = 0.0f;
    float mCountSeconds = 0.0f;
    NPGUILabel* mCountDown = nullptr;
    NPGUIControl* mSettingPlane = nullptr;
    NPGUIControl* mResume = nullptr;
    NPGUIControl* mRetry = nullptr;
    NPGUIControl* mQuit = nullptr;
    NPGUIControl* mRetryCaption = nullptr;
    NPGUIControl* mQuitCaption = nullptr;
};

} // namespace HalvornGame
