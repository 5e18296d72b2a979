#pragma once

#include <cstdint>
#include <string>

#include "GameGUIComponent.h"
#include "MainMenuGUIComp.h"

namespace HalvornGame {

struct NetEventData;

// The payload of 10/67: whose player card the achievements owner opens.
struct PlayerAchievementReqData {
    std::string accountId;
    int32_t reqType = 0; // AchievementReqTypeDef; 0 opens the card
    std::string second;
    int32_t value = 0;
};

// Owner of the hall (main menu state 1, page type 9): decides what each show of the hall brings
// (the first run after the tutorial, the login reward, the weekly ranking, the notices, the guides,
// the trial-expiry checks), refreshes the page on the replies and notices that change it, and runs
// the hall's social actions: hearts for friends with the share offer that follows, invitations,
// the switch for receiving hearts and the position report of the nearby ranking.
class HallGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 9;

    HallGUIComp();
    ~HallGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnEvent(Zudad::Event* event) override;
    void OnReqShow(Zudad::Event* event) override;

    void CalReqInviteProbability();
    void UpdateLuckyCharm(uint32_t count);
    void OnSendSwing(const NetEventData& reply);
    void OnSwitchReceiveSwingStatus(const NetEventData& reply);
    void ProcessLocating(int32_t code);
    void OnLBSTimeOut(int32_t button, int64_t data);
    void SendSwing(const std::string& friendId, int32_t rankType);
    void InviteFriend(bool fromGuide);
    void TryShowMarqueeAndReport();
    // -1 while a check is pending, else the first non-zero result of the role, mount and pet checks.
    int32_t ReqStartTrialCheck(bool confirm);
    void MenuCloseCheck(MenuDirectShowState page);
    void TryShareSendTicket();
    void OnTryShareSendTicket(int32_t button, int64_t data);
    void SwitchReceiveSwingStatus();
    bool CheckForGuide();
    void TryShowContinuousLogin();
    void ShowNotice();
    int32_t RequestLBS(bool flag);
    void ShowAchievementInfo(const std::string& accountId, int32_t value);
    void ShowDailyReport();

    bool IsAskToInvite() const { return m_AskToInvite; }
    bool IsGuideShown() const { return m_GuideShown; }
    MenuDirectShowState GetPendingExpiryPage() const { return m_PendingExpiryPage; }

private:
    int32_t m_PendingRankType = 0;
    std::string m_PendingFriend;
    bool m_InvitePending = false;
    bool m_AskToInvite = false;
    bool m_GuideShown = false;
    MenuDirectShowState m_PendingExpiryPage = MENU_DIRECT_NONE;
};

} // namespace HalvornGame
