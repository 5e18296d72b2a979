#pragma once

#include <cstdint>
#include <string>

#include "GameGUIWinInterface.h"

namespace HalvornGame {

// The friend match page as its owner sees it: the friend match ranking and the challenges sent
// and received. Its looks come with the page itself; until then it is a bare page of its layout
// whose operations draw nothing.
class PVPRankGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPFriend.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();

    ~PVPRankGUIImpl() override;

    // The game mode the page shows (0 classic, 1 advanced), set by its owner.
    void SetMode(int32_t mode) { mMode = mode; }
    int32_t GetMode() const { return mMode; }

    // Redraws the friend match ranking.
    virtual void RefreshRankList() {}
    // Scrolls the ranking to the player.
    virtual void UpdateScrollPos() {}
    // A further page of the ranking arrived.
    virtual void RefreshShowNextPages() {}
    // Redraws the challenges the player sent.
    virtual void RefreshOriginPvpList() {}
    // Redraws the challenges the player received; they count as seen from now on.
    virtual void RefreshAcceptPvpList();
    // Asks for the records of listed players the profile does not know yet.
    virtual void CheckLostPlayerInfo() {}
    // Back to the ranking view.
    virtual void ShowPvpRank() {}
    // Redraws the row of the account.
    virtual void UpdateDisplay(const std::string& /*account*/) {}

private:
    int32_t mMode = 0;
};

} // namespace HalvornGame
