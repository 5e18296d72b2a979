#pragma once

#include <cstdint>

#include "PvpPlayerSides.h"
#include "PvpResultGUIDesign.h"
#include "ShareUtils.h"

namespace HalvornGame {

struct ChanllengeData;

// The match result page, in the menus for results still due and at the end of a match run: both
// players with their score and distance, win or loss, the reward and the points raised by the
// pet's bonus, a result text, and revenge and back after a lost friend challenge, else confirm.
// Its share goes through the share panel.
class PvpResultGUIImpl : public ::PvpResultGUIDesign, public PvpPlayerSides, public ShareCallBack {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 48;
    // The int of the close event (10/425): a friend challenge's result, any other's.
    static constexpr int32_t kClosedFriendResult = 6;
    static constexpr int32_t kClosedOtherResult = 7;

    ~PvpResultGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // Shows the result (not kept: the owner keeps its copy); inRun says the match run just ended.
    // A null result changes nothing but still resets the share panel.
    virtual void ShowPvpResult(ChanllengeData* data, bool inRun);
    // The player closed the page: 10/425 with 6 for a friend challenge, else 7.
    virtual void ReqClose();
    // The challenge-again button: the owner challenges the same rival again.
    virtual void ReqChallengeAgain();
    // Asks the share panel to share the result.
    void Share();

    // ShareCallBack: the buttons leave the picture while the panel is up; the loser's panel is
    // captured in its starting pose and put back where its animation ends.
    void OnShareDone() override;
    void OnShowSharePanel() override;
    void OnBeforeScreenShot() override;
    void OnAfterScreenShot() override;

    bool IsShownInRun() const { return mInRun; }
    bool IsWon() const { return mWon; }

protected:
    int32_t SidesPanelType() const override { return kPanelType; }

private:
    void SetResult(int side, const uint32_t* run);
    NPGUIControl* LoserPanel() const;

    StartShareData mShareData;
    // The captions beside the distances, which go with them when a run carries none.
    NPGUIControl* mDistanceCaption[2] = {};
    uint32_t mMatchKind = 0;
    bool mInRun = false;
    bool mWon = false;
};

} // namespace HalvornGame
