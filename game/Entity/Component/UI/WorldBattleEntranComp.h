#pragma once

#include <cstdint>

#include "GameGUIComponent.h"
#include "OwnerAnswerSlot.h"

namespace HalvornGame {

class WorldBattleEntranGUIImpl;

// Owner of the world arena page: takes the rewards of the world results still due as the player
// closes each shown result, and answers the page's history request.
class WorldBattleEntranComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 51;

    WorldBattleEntranComp();
    ~WorldBattleEntranComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base's requests, then (while the page is shown) the closed result page (425), the
    // reward reply (304) and the history reply the page asked for (303).
    void OnEvent(Zudad::Event* event) override;

    // Takes the reward of the first world result still due, or shows the next settlement.
    void GetPVPReward();

private:
    WorldBattleEntranGUIImpl* Page() const;
    void OnGetHistoryListSuccess();
    void OnGetHistoryListFail();
    void OnGetHistoryListRetry(int32_t button, int64_t data);

    OwnerAnswerSlot<WorldBattleEntranComp> m_Answers{this};
    // The arena asked for a waiting result's reward and waits for the answer.
    bool mRewardAsked = false;
};

} // namespace HalvornGame
