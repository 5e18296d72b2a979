#pragma once

#include <cstdint>
#include <string>

#include "ShareUtils.h"
#include "WeekRankUIDesign.h"

namespace HalvornGame {

struct Reward;

// The weekly ranking page: both weekly lists of friends, the medal the player won (a gold one
// can be shared) and, on close, the weekly rewards handed to the treasure box one after the other.
class WeekRankUIImpl : public ::WeekRankUIDesign, public ::ShareCallBack {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 29;

    WeekRankUIImpl() = default;
    ~WeekRankUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void OnEventShow(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;

    void OnShareDone() override;
    void OnShowSharePanel() override;

    // Announces the better medal of the two weekly lists; the other follows on receive.
    virtual void TryShowMedal();
    // Refills both weekly lists, scrolled to the player, and opens the tab that has something.
    virtual void UpdateUI();
    // The treasure box closed: after the classic reward the advance one follows, once.
    virtual void OnRewardBoxHide();

    void ShowGetMedal(uint32_t medal, int32_t rankType);
    void ScrollToPlayerPosition(int32_t rankType);
    void StartShare();
    void SetImageContent(const std::string& userId);
    // The close button: the first weekly reward goes to the box, and the queued page ends once the
    // last reward box has closed (at once when there is none).
    void Close();

    int32_t GetPendingRewardType() const { return mPendingRewardType; }
    int32_t GetSecondMedal() const { return mSecondMedal; }
    int32_t GetMedalRankType() const { return mMedalRankType; }
    // Closed, with its reward in the box: its queued turn ends with the last box.
    bool IsWaitingForRewardBox() const { return mQueueEndHeld; }

private:
    // False when the week of rankType is unknown and no reward went out.
    bool PostReward(int32_t rankType);
    void EndQueuedTurn();
    void OnReceive();

    int32_t mMedalRankType = 0;
    int32_t mPendingRewardType = -1;
    int32_t mSecondMedal = -1;
    // Closed with a reward box up: the queued page's turn ends when the boxes are done.
    bool mQueueEndHeld = false;
    StartShareData mShareData;
    // From the share request to the share's end: the panel open is this page's.
    bool mSharing = false;
};

} // namespace HalvornGame
