#pragma once

#include "ChanllengeData.h"
#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the match result page, shown from the menus (with the result to show) and at the end of
// a match run (the profile's challenge record); from it the player challenges the same friend
// again.
class PvpResultGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 48;

    PvpResultGUIComp();
    ~PvpResultGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base's show; the show may carry the ChanllengeData to show (menus), else the run's.
    void OnReqShow(Zudad::Event* event) override;
    // The base's requests, then the start reply of a challenge issued from the run.
    void OnEvent(Zudad::Event* event) override;

    // The challenge-again button: in the run the new challenge starts here; in the menus the owner
    // of the listing page takes the reward first (10/427).
    void Challenge();

    const ChanllengeData& GetShown() const { return mShown; }
    bool IsShownInRun() const { return mInRun; }

private:
    void OnStartReply(int32_t result);
    // The confirmed result of the run's own world match: its reward is taken at once.
    void TakeRunWorldReward();

    bool mInRun = false;
    ChanllengeData mShown;
    bool mStartPending = false;
    // The reward of the shown run's world match was asked for (once a show).
    bool mRewardAsked = false;
};

} // namespace HalvornGame
