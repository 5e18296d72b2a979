#pragma once

#include <cstdint>
#include <string>

#include "HallGUIDesign.h"

namespace HalvornGame {

// The hall page (page type 9): the two friend rankings with paging and a heart button per friend,
// the previews of the role, mount and pet, the start buttons with the game-mode choice, badges,
// the nearby-ranking entry with its location dialogs and the talk tips. Its owner is HallGUIComp.
class HallGUIImpl : public ::HallGUIDesign {
public:
    NP_DECLARE_RTTI

    // What the page does with a list's scroll position after its next refresh.
    enum ScrollMode : int32_t {
        kScrollToPlayer = 0,
        kScrollKeep = 1,
        kScrollToEnd = 2,
        kScrollToTop = 3,
    };
    // The start flow.
    enum StartState : int32_t {
        kStartIdle = 0,
        kStartBegun = 1,   // the main panel hides, then the preparation page opens
        kStartReopen = 3,  // the preparation page is closing and will be reopened
    };

    HallGUIImpl();
    ~HallGUIImpl() override;

    // Called by the owner.
    void TryStartGame();
    void ReqToPurchase();
    void GoToPurchaseDirectly();
    void GotoPurchase();
    void SubGUIQuit();
    void ResetState(bool follows);
    void RefreshRankList(int32_t rankType);
    void RefreshShowNextPages(int32_t rankType);
    void UpdateScrollPos(int32_t rankType);
    void UpdateItemDisplay(const std::string& accountId);
    void SetNewMailCount(uint32_t count);
    void RefreshLbsMessageCount(uint32_t count);
    void RefreshCharacterInfo();
    void RefreshMountInfo();
    void RefreshPetInfo();
    void UpdateActiveProgress();
    void SetLuckyCharm(uint32_t count);
    void UpdatePvpNewFlag();
    void RefreshPetRedPoint();
    void RefreshUnLockStatus();
    void ShowLBSFailWarning();
    void ResetLBSBtn();
    void ReqLBS();

    // The picture service's completion: the rows of that account get the downloaded picture.
    static void UserImage_CallBack(const std::string& accountId);
    void SetImageContent(const std::string& accountId);

    // The hall's ranking reset countdown text for a reset at t (seconds): whole days followed by
    // "天", else whole hours (at least 1) followed by "小时".
    static std::string GetRankResetTimeDesc(int64_t t, int64_t now);

    int32_t GetStartState() const { return m_StartState; }
    int32_t GetSelectedMode() const { return m_SelectedMode; }
    int32_t GetShownTab() const { return m_ShownTab; }

protected:
    int64_t m_LastCountdownSecond = 0;
    uint32_t m_MailBadgeCount = 0;
    int32_t m_StartState = kStartIdle;
    int32_t m_ScrollMode[2] = {kScrollToPlayer, kScrollToPlayer};
    float m_TalkTipTimer = -1.0f;
    int32_t m_SelectedMode = 0;
    int32_t m_ShownTab = 0;
};

} // namespace HalvornGame
