#pragma once

#include <cstdint>

#include "ActiveDescibeGUIDesign.h"

namespace HalvornGame {

// The activity page, opened from the hall's activity panel: how far the player's activity points
// are from the next reward, and what the activity gives.
class ActiveDescibeGUIImpl : public ::ActiveDescibeGUIDesign {
public:
    NP_DECLARE_RTTI

    // The description text is cut to this many bytes.
    static constexpr size_t kDescribeBytes = 95;

    ~ActiveDescibeGUIImpl() override;

    // The window's show, then the progress is shown anew.
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;

    // Shows the account's activity values.
    void RefreshActiveInfo();
    // Shows points towards a reward every threshold points; a threshold of 0 (none configured)
    // shows "0/0" and an empty bar.
    void ShowProgress(uint32_t points, int32_t threshold, uint32_t rewardState);
};

} // namespace HalvornGame
