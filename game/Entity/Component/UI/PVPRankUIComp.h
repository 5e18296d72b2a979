#pragma once

#include <cstdint>
#include <string>

#include "GameGUIComponent.h"

namespace HalvornGame {

struct PVPItemData;
struct RankData;

// Owner of the friend match page: the friend match ranking, the challenges the player sent and
// received, issuing, answering and reminding challenges, switching challenges off, and taking the
// rewards of finished challenges one after another.
class PVPRankUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 49;

    PVPRankUIComp();
    ~PVPRankUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base's show; the mode the show carries (kept when negative, 0 without one); the first
    // show asks for the friend match ranking.
    void OnReqShow(Zudad::Event* event) override;
    // The base's requests, then the replies by id (see the source for which wait for a shown page).
    void OnEvent(Zudad::Event* event) override;

    // Called by the page.
    // Challenges a friend of the ranking in the page's mode.
    void Challenge(RankData* rival);
    // Answers a received challenge in its mode.
    void AcceptChallenge(PVPItemData* item);
    // Reminds the friend of a sent challenge.
    void PokeChalleneg(PVPItemData* item);
    // Turns taking challenges on or off.
    void SwitchChallenge(bool on);
    void UpdateAcceptPvpList();
    void UpdateOriginPvpList();
    // Takes the reward of the first finished challenge.
    void GetReward();

    int32_t GetMode() const { return mMode; }
    bool IsStartPending() const { return mStartPending; }

private:
    void OnStartReply(int32_t result);
    void OnStartChallengeSuccess();
    void OnSwitchChallengeStatus(int32_t result);
    void OnPoke(int32_t result);
    void OnReqGetRewardFinished(int32_t result);
    void ShowNextPvpResult();

    int32_t mMode = 0;
    bool mFirstShow = true;
    bool mChallengeAgain = false;
    bool mAcceptListRequested = false;
    bool mOriginListRequested = false;
    bool mStartPending = false;
    std::string mRewardAccount;
};

} // namespace HalvornGame
