#pragma once

#include <cstdint>

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the match mode page: the choice between friend and world matches. On entry it walks
// the player through every finished match whose reward is still due, the friend challenges first,
// one result page and one reward at a time.
class PvpModeGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 45;

    PvpModeGUIComp();
    ~PvpModeGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base's show, then the first due result (friend results first).
    void OnReqShow(Zudad::Event* event) override;
    // The base's requests, then the list replies, the result page's close and the reward replies;
    // nothing while the page is hidden.
    void OnEvent(Zudad::Event* event) override;

    // Each shows the first due result of its kind and returns whether there was one.
    bool ShowFriendPvpResult();
    bool ShowWorldPvpResult();
    void GetReward();
    void GetWorldReward();
    void OnReqGetRewardFinished(int32_t result);
    void OnGetWorldReward(int32_t result);
    void OnFinishShowFriendPvp();
    void OnFinishShowWorldPvp();

private:
    bool IsResultShowing() const { return mFriendShowing || mWorldShowing; }

    bool mFriendShowing = false;
    bool mWorldShowing = false;
    bool mFriendWaiting = false;
    bool mWorldWaiting = false;
    bool mChallengeAgain = false;
};

} // namespace HalvornGame
