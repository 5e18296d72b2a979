#pragma once

#include "GameGUIWinInterface.h"

namespace HalvornGame {

// The nearby players page as its owner sees it: the ranking of players near the player, the
// notes exchanged with them and the stranger's card. Its looks come with the page itself; until
// then it is a bare page of its layout whose operations draw nothing.
class LBSRankGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/LBSRanking_new_3.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();

    ~LBSRankGUIImpl() override;

    // The nearby ranking changed in the model.
    virtual void UpdateLbsList() {}
    // The notes of nearby players changed.
    virtual void RefreshNearMessage() {}
    // The badge of unread notes.
    virtual void RefreshNewMailCount() {}
    // The counts of the friend and stranger lists.
    virtual void RefreshListCount() {}
    // A stranger's card arrived (result 0) or failed.
    virtual void OnGetStangerInfo(int32_t /*result*/) {}
    // Leaves the nearby page for the hall.
    virtual void ReqPanelQuit();
};

} // namespace HalvornGame
