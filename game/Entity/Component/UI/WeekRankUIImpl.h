#pragma once

#include <optional>

#include "ParticleGUIInterface.h"
#include "Reward.h"

namespace HalvornGame {

// The weekly ranking page as its owner sees it: the classic and advanced weekly lists, the medal
// won and the weekly reward, which opens the treasure box once the medal's box has closed. Its
// looks come with the page itself; until then it is a bare page of its layout.
class WeekRankUIImpl : public ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/WeekRanking_new_3.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();

    ~WeekRankUIImpl() override;

    // Shows the medal of the two weekly lists, the lower medal value first.
    virtual void TryShowMedal() {}
    // Draws both weekly lists, scrolled to the player.
    virtual void UpdateUI() {}
    // The treasure box closed: the first time only, the pending weekly reward (if any) opens
    // its own box (10/406).
    virtual void OnRewardBoxHide();

    // The weekly reward the page hands to the treasure box after the medal.
    void SetPendingReward(const Reward& reward) { mPendingReward = reward; }
    bool HasPendingReward() const { return mPendingReward.has_value(); }

private:
    std::optional<Reward> mPendingReward;
    bool mRewardBoxHidden = false;
};

} // namespace HalvornGame
