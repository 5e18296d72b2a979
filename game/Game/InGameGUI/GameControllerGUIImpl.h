#pragma once

#include "GameGUIWinInterface.h"

class NPGUILabel;

namespace HalvornGame {

class GameControllerGUIComp;

// The pause page: resume (after a short count-down), retry and quit.
class GameControllerGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Pause_new_3.npLayout";
    // The count-down shows 3, 2, 1, each this long.
    static constexpr float kCountStepSeconds = 0.5f;
    static constexpr int32_t kCountSteps = 3;

    static NPGUIWindow* CreateInstance();

    void BindControls();

    // The resume button: the sound of 10/93, then the count-down; the run resumes when it ends.
    void ReqResume();
    void ReqRetry();
    void ReqQuit();

    bool IsCountingDown() const { return mCountLeft > 0.0f; }

    void UpdateSelf(float seconds) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventShow(NPGUIEventArgs& args) override;

private:
    GameControllerGUIComp* Owner() const;
    void ShowButtons(bool shown);

    float mCountLeft = 0.0f;
    NPGUILabel* mCountLabel = nullptr;
    NPGUIControl* mButtons = nullptr;
};

} // namespace HalvornGame
