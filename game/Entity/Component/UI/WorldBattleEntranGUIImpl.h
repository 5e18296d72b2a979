#pragma once

#include "GameGUIWinInterface.h"

namespace HalvornGame {

// The world arena page as its owner sees it: the results of past world matches, shown one by one
// while their rewards are taken. Its looks come with the page itself; until then it is a bare page
// of its layout.
class WorldBattleEntranGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPWorld.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();

    ~WorldBattleEntranGUIImpl() override;

    // The history has arrived: the page shows it and the first result still due.
    virtual void ShowSettleResult() {}
    // A result's reward was taken (or none was due): the next result still due.
    virtual void ShowNextSettleResult() {}
    // Asks for the match history behind the network-wait overlay; its answer is the owner's
    // while the history-requested flag is set.
    virtual void GetMatchHostoryList();

    bool IsHistoryRequested() const { return mHistoryRequested; }
    void SetHistoryRequested(bool requested) { mHistoryRequested = requested; }

private:
    bool mHistoryRequested = false;
};

} // namespace HalvornGame
