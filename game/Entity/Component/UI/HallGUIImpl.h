#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "HallGUIDesign.h"

class NPGUIListBoxCol;

namespace HalvornGame {

class FriendListItem;
class HallGUIComp;
struct RankData;
struct TalkTips;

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
    // Closes the hall's own dialog on screen (the nearby ranking's location consent or its
    // failure) as its cancel or close button does, without the animation; false when none is up.
    bool CloseOverlay();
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

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void Update(float seconds) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventMouseDown(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnEventShow(NPGUIEventArgs& args) override;

protected:
    // Its rows show and hide their parts the way the page does.
    friend class FriendListItem;

    // What decides whether a talk tip may show now.
    struct TalkTipContext {
        int32_t roleType = 0;
        bool roleAtMaxLevel = false;
        bool hasMount = false;
        bool hasPet = false;
    };
    // The tip at index, or null.
    using TalkTipSource = std::function<const TalkTips*(uint16_t index)>;

    static bool IsTalkTipSkipped(const TalkTips& tip, const TalkTipContext& context);
    // Tries the tips in order from the stored position (0: from randomStart), storing the position
    // after each tip tried; the index of the first tip that may show, or -1 after one full pass.
    static int32_t FindTalkTip(uint16_t& position, uint16_t count, const TalkTipSource& source,
                               const TalkTipContext& context, uint16_t randomStart);

    bool CheckWorldPVPAdmission() const;
    void ShowStartGameButtons(bool animated);
    void ResetStartGameButtons(bool animated);
    void RefreshGameMode(int32_t mode);
    void ReqShowPVPTips(bool show);
    void HidePvpBtn();
    void ShowPvpBtn();
    void ShowPvpArrow();
    void TryTurnOffRecvSwing();
    void OnConfirmTurnOffRecvSwing(int32_t button, int64_t data);
    void UpdateCDState();
    void UpdateCDState(int64_t now);
    void UpdateTalkTips(float seconds);
    void ReqShowTalkTips();
    // Nothing is over the hall: no window in front of it but the top bar, the marquee and a toast,
    // and none of its own dialogs up.
    bool IsHallClear() const;
    void ReqActiveReward();
    void UpdateRankReset(int32_t rankType);
    void ScrollToPlayerPosition();
    // Whether the advanced mode is open on the server and unlocked by the player.
    static bool IsAdvanceModeUnlocked();
    // The entries that lead to pages the menu has no page for show disabled.
    void RefreshEntries();
    void OnTopAnimEnd(bool shown);
    void OnUnlockAnimEnd();
    // The list of a rank type (0 classic, 1 advanced), or null.
    NPGUIListBoxCol* ListOf(int32_t rankType) const;
    // The rank type of the list that holds control, or -1.
    int32_t RankTypeOf(const NPGUIControl* control) const;
    void OnRowTouched(NPGUIControl* sender, int32_t rankType);
    void PageRequest(NPGUIControl* sender);
    HallGUIComp* Owner() const;

    int64_t m_LastCountdownSecond = 0;
    uint32_t m_MailBadgeCount = 0;
    int32_t m_StartState = kStartIdle;
    int32_t m_ScrollMode[2] = {kScrollToPlayer, kScrollToPlayer};
    float m_TalkTipTimer = -1.0f;
    int32_t m_SelectedMode = 0;
    int32_t m_ShownTab = 0;
};

} // namespace HalvornGame
