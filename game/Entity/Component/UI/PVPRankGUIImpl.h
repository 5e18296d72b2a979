#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PVPRankGUIDesign.h"

namespace HalvornGame {

// The friend match page: the friends' match ranking in pages of 30, each row with its challenge
// button, refusal or wait and the player's own switch that takes challenges or not; over it the
// challenges sent and received, with the accept button on received ones.
class PVPRankGUIImpl : public ::PVPRankGUIDesign {
public:
    NP_DECLARE_RTTI

    // Scroll requests for the next ranking that arrives.
    static constexpr int32_t kScrollToPlayer = 0;
    static constexpr int32_t kScrollKeep = 1;
    static constexpr int32_t kScrollToBottom = 2;
    static constexpr int32_t kScrollToTop = 3;

    ~PVPRankGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventSwitchChanged(NPGUIEventArgs& args) override;
    void OnEventVScrollChanged(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;

    // The game mode the page shows (0 classic, 1 advanced), set by its owner.
    void SetMode(int32_t mode) { mMode = mode; }
    int32_t GetMode() const { return mMode; }

    // Redraws the friend match ranking.
    virtual void RefreshRankList();
    // Scrolls the ranking as the last page request asked.
    virtual void UpdateScrollPos();
    // The head and tail rows lead to the pages there are.
    virtual void RefreshShowNextPages();
    // Redraws the challenges the player sent.
    virtual void RefreshOriginPvpList();
    // Redraws the challenges the player received; they count as seen while the lists are open.
    virtual void RefreshAcceptPvpList();
    // Asks for the records of listed players the profile does not know yet.
    virtual void CheckLostPlayerInfo();
    // Back to the ranking view.
    virtual void ShowPvpRank();
    // Redraws the row of the account.
    virtual void UpdateDisplay(const std::string& account);
    // Puts the held picture of uin into every row of that account.
    void SetImageContent(const std::string& uin);
    // Opens the challenge lists and asks for them anew.
    void ShowPvpList();
    // The confirmation of switching challenges off: confirm (0) asks for it, anything else puts
    // the switch back.
    void OnConfirmSwitchOffChallenge(int32_t button, int64_t data);

    int32_t GetScrollRequest() const { return mScrollRequest; }

private:
    void TrySwitchOffChallenge();
    void ScrollToPlayerPosition();

    int32_t mScrollRequest = kScrollToPlayer;
    int32_t mMode = 0;
};

} // namespace HalvornGame
