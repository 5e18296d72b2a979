#pragma once

#include <cstdint>
#include <string>

#include "ChanllengeData.h"
#include "WorldBattleEntranGUIDesign.h"

namespace HalvornGame {

struct ChanllengeData;

// The world arena: four arenas for the current game mode, two played for coins and two for
// crystals, each with its entry cost, the prize of a win (twice the stake less the house's cut)
// and the match points. Entering checks the currency and goes through the hall to the
// preparation page. The history shows, before it opens, each settled world match whose reward
// waits, one at a time on the result page.
class WorldBattleEntranGUIImpl : public ::WorldBattleEntranGUIDesign {
public:
    NP_DECLARE_RTTI

    ~WorldBattleEntranGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventVScrollChanged(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;

    // The history has arrived: the page shows it and the first result still due.
    virtual void ShowSettleResult();
    // A result's reward was taken (or none was due): the next result still due.
    virtual void ShowNextSettleResult();
    // Asks for the match history behind the network-wait overlay; its answer is the owner's
    // while the history-requested flag is set.
    virtual void GetMatchHostoryList();
    // Puts the held picture of uin into the history rows of that rival.
    void SetImageContent(const std::string& uin);

    // Fills arena 0 to 3 from the record of the current game mode.
    void InitArena(uint32_t arena);
    // Whether the player's coins (arenas 0 and 1) or crystals (2 and 3) reach the cost kept in
    // the label; when not, the box that tells the currency is short.
    bool CheckAdmission(const NPGUIControl* costLabel, uint32_t arena);

    bool IsHistoryRequested() const { return mHistoryRequested; }
    void SetHistoryRequested(bool requested) { mHistoryRequested = requested; }

private:
    void RefreshRedPoing();
    void GetButtonData(const NPGUIControl* button);
    void EnterArena();
    void ShowWaitingList();
    void UpdateHistoryHints();

    ChanllengeData mShownResult;
    bool mResultOnScreen = false;
    bool mHistoryRequested = false;
};

} // namespace HalvornGame
