#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
    // Queues the weekly ranking when the server announced one and its page can show it.
    void TryShowWeekRank();

    bool IsAskToInvite() const { return m_AskToInvite; }
    bool IsGuideShown() const { return m_GuideShown; }
    MenuDirectShowState GetPendingExpiryPage() const { return m_PendingExpiryPage; }

protected:
    // What the owner asks of the hall page and of the hall guide: every request goes through
    // CallPage, so that the owner's decisions can be watched apart from the pages' own behaviour.
    enum class PageCall : int32_t {
        TryStartGame,
        ReqToPurchase,
        GoToPurchaseDirectly,
        SubGUIQuit,
        ResetState,             // value: 1 when another page follows
        SetLuckyCharm,          // value: the count
        RefreshRankList,        // value: the rank type
        RefreshShowNextPages,   // value: the rank type
        UpdateScrollPos,        // value: the rank type
        UpdateItemDisplay,      // account: the row's account
        SetNewMailCount,        // value: the count
        RefreshLbsMessageCount, // value: the count
        RefreshCharacterInfo,
        RefreshMountInfo,
        RefreshPetInfo,
        RefreshPetRedPoint,
        RefreshUnLockStatus,
        UpdateActiveProgress,
        UpdatePvpNewFlag,
        ShowLBSFailWarning,
        ResetLBSBtn,
        ReqLBS,
        // The hall guide's hints, kept last.
        GuideGotoMail,
        GuideSendHeart,
        GuideGiveHeart,
        GuideInviteFriend,
        GuideForceInvite,
    };
    virtual void CallPage(PageCall call, int64_t value = 0, const std::string& account = std::string());
    // The hall page's start state; idle without a hall page.
    virtual int32_t GetPageStartState() const;
    // The load type of the world the hall lives in.
    virtual int32_t GetWorldLoadType() const;
    bool IsPageVisible() const;

private:
    // A queued page ended or a guide closed: the trial check runs when nothing else holds the hall.
    void OnQueueStepEnded();
    void RefreshMailBadges();
    void OnRankListsChanged(const Zudad::Event& event);
    void OnLocatingFailed(int32_t code);
    void ArmAutoRun();
    void OnAutoRunTimer(unsigned int timerId);
    // A dialog answer that finds the hall gone is dropped.
    template <class Method> std::function<void(int32_t, int64_t)> AnswerSlot(Method method);

    int32_t m_PendingRankType = 0;
    std::string m_PendingFriend;
    bool m_InvitePending = false;
    bool m_AskToInvite = false;
    bool m_GuideShown = false;
    MenuDirectShowState m_PendingExpiryPage = MENU_DIRECT_NONE;
    unsigned int m_AutoRunTimer = 0;
    // Dialog answers hold it weakly: a box answered after the hall is gone finds it expired.
    std::shared_ptr<HallGUIComp*> m_Alive;
};

} // namespace HalvornGame
