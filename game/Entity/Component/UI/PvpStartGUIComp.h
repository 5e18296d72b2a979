#pragma once

#include <cstdint>

#include "GameGUIComponent.h"
#include "OwnerAnswerSlot.h"

namespace HalvornGame {

class PVPModel;
class PvpStartGUIImpl;
struct NetEventData;

// Owner of the world matching page: applies for a world match, waits for a rival within the
// server's limit, polls the match status until the rival is ready, lets the page show both
// players and its animations, and starts the run. Every failure ends in a message: a closed arena
// and a refused status poll lead back to the hall, the others offer to match again.
class PvpStartGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 46;

    // Matching states.
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateApplying = 1;
    static constexpr int32_t kStateWaitingRival = 2;
    static constexpr int32_t kStateRivalFound = 3;
    static constexpr int32_t kStateRivalReady = 4;
    // Status polls after the rival was found, before matching counts as failed.
    static constexpr int32_t kMaxStatusPolls = 20;
    // The wait for a rival when the apply reply names no limit, in seconds.
    static constexpr float kDefaultWaitLimit = 1000.0f;

    PvpStartGUIComp();
    ~PvpStartGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    // The base's requests, then the replies and notices of category 10 that drive matching.
    void OnEvent(Zudad::Event* event) override;
    // The ready animation once the rival is ready, the status polls and the wait for a rival.
    void OnUpdate(float dt) override;

    // Called by the page when it starts matching, and on retry: side A of the profile's challenge
    // record becomes the player, then the application goes out.
    void StartMatch();
    // Called by the page when its match animation has ended.
    void ShowMatchAnimFinish();
    // Called by the page when its ready animation has ended: the run starts.
    void StartBattle();
    // Asks the page to play its ready animation.
    void PlayReadyAnim();

    int32_t GetState() const { return m_State; }
    float GetWaitLimit() const { return m_WaitLimit; }
    int32_t GetPollCount() const { return m_PollCount; }
    bool IsPolling() const { return m_Polling; }
    bool IsWaitTimerOn() const { return m_WaitTimerOn; }

private:
    PvpStartGUIImpl* Page() const;
    void OnApplyReply(const NetEventData* reply);
    void FindRivalSuccess();
    void ShowMatchInfo();
    void MatchRivalFail();
    void MatchBeatError();
    void OnMatchRetry(int32_t button, int64_t data);
    void OnReqPVPEntran(int32_t button, int64_t data);
    void OnArenaClosed(int32_t button, int64_t data);
    void ReturnToHall();
    void RequestStatus();
    // Polls, the wait for a rival and the state back to idle.
    void ClearMatching();

    PVPModel* m_PVPModel = nullptr; // the profile's
    int32_t m_State = kStateIdle;
    float m_WaitLimit = 0.0f;
    float m_WaitedTime = 0.0f;
    bool m_WaitTimerOn = false;
    bool m_ReadyAnimPlayed = false;
    bool m_RivalFlag = false;
    bool m_MatchAnimFinished = false;
    bool m_Polling = false;
    float m_PollInterval = 3.0f;
    float m_PollTime = 0.0f;
    int32_t m_PollCount = 0;
    OwnerAnswerSlot<PvpStartGUIComp> m_Answers{this};
};

} // namespace HalvornGame
