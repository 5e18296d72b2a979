#pragma once

#include <cstdint>

#include "GameGUIComponent.h"
#include "OwnerAnswerSlot.h"

namespace HalvornGame {

// Owner of the panel shown in the run after the player's world match run has ended: polls the
// match status until the match is settled, then has the run's panel manager show the result, or
// tells the player why there is none and sends the run back to the world match entrance. Any
// outcome is final for this run.
class PvpWaitingGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 47;

    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStatePolling = 1;
    static constexpr int32_t kStateFinished = 2;
    // The waiting sound, stopped when the result is shown.
    static constexpr int32_t kWaitingSound = 443;

    PvpWaitingGUIComp();
    ~PvpWaitingGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base show; in a world match the settlement polling starts.
    void OnReqShow(Zudad::Event* event) override;
    // The base's requests, then (until finished) the match's settlement, its absence and refusals.
    void OnEvent(Zudad::Event* event) override;
    // A status poll every 5 s while polling.
    void OnUpdate(float dt) override;

    int32_t GetState() const { return m_State; }
    bool IsPolling() const { return m_Polling; }

private:
    void SettleFinish();
    void ReturnPVPEntran();
    void GetRewardFail();
    // Hides the panel for good with a message whose answer leaves the run.
    void FinishWithMessage(const char* textKey);
    void OnReqPVPEntran(int32_t button, int64_t data);
    void RequestStatus();

    int32_t m_State = kStateIdle;
    bool m_Polling = false;
    float m_PollTime = 0.0f;
    float m_PollInterval = 5.0f;
    OwnerAnswerSlot<PvpWaitingGUIComp> m_Answers{this};
};

} // namespace HalvornGame
