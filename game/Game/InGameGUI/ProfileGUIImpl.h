#pragma once

#include "GameGUIWinInterface.h"
#include "ProfileGUIDesign.h"

class NPGUILabel;

namespace HalvornGame {

class ProfileGUIComp;

// The run settlement page: the settled run's distance, score, final score and coins, and the two
// ways on: another run in place, or on to the next world.
class ProfileGUIImpl : public ::ProfileGUIDesign {
public:
    NP_DECLARE_RTTI

    ~ProfileGUIImpl() override;

    void BindControls();
    // Reads the settled run data into the labels.
    void RefreshResult();

    void ReqPlayAgain();
    void ReqContinue();

    void OnEventButtonClick(NPGUIEventArgs& args) override;

private:
    ProfileGUIComp* Owner() const;

    NPGUILabel* mDistance = nullptr;
    NPGUILabel* mScore = nullptr;
    NPGUILabel* mFinalScore = nullptr;
    NPGUILabel* mCoins = nullptr;
};

} // namespace HalvornGame
