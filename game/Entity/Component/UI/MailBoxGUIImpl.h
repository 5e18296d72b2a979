#pragma once

#include <cstdint>
#include <string>

#include "MailBoxGUIDesign.h"
#include "PanelCenter.h"

class NPGUIControl;
class NPGUIListBoxAdvItem;

namespace HalvornGame {

class MailBoxUIComp;
struct MailHeaderInfo;
struct NoticeData;

// The mailbox page: heart mails with their take-one and take-all buttons, bonus mails with their
// take button, and the notices that open in full. It reads the profile's mail and the notice
// model's mail notices and hands every action to its owner.
class MailBoxGUIImpl : public ::MailBoxGUIDesign {
public:
    NP_DECLARE_RTTI

    static constexpr PanelType kPanelType = 21;
    // The frame-list entry of a heart and the ones of the bonus reward kinds.
    static constexpr uint32_t kFrameHeart = 4;
    static constexpr uint32_t kFrameCoins = 5;
    static constexpr uint32_t kFramePlain = 6;
    // The run items' block of pictures (ShopItemIcons).
    static constexpr uint32_t kFrameFirstItem = 7;

    MailBoxGUIImpl();
    ~MailBoxGUIImpl() override;

    void OnEventShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventListBoxSelection(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;

    void RefreshFriendMailInfo();
    void RefreshBonusMailInfo();
    void RefreshNoticeInfo();
    void RefreshMailCountInfo();
    // Opens the heart tab and fetches it when it was not this opening.
    void ShowFriendMail();
    void ShowSystemBonus();
    // Leaves the mailbox: the overlay is popped and the owner told.
    void Exit();

    // The tab shown, as a mail type: 2 hearts, 1 bonuses, 5 notices.
    uint32_t GetCurrentTab() const { return m_CurrentTab; }

    // The frame entry of a bonus's button by its reward kind (a run item's entry is in the items'
    // block; any other shop item gets ShopItemIcons::kNone, past every list).
    static uint32_t BonusFrameIndex(uint32_t rewardKind, uint32_t itemId);
    // A badge: hidden below 1, else the number.
    static void SetBadge(NPGUILabel* badge, int64_t count);
    // The age text of a mail or notice sent at serverTime, in local time; a negative sum counts
    // as 0.
    static std::string MailAgeText(int64_t serverTime);

    // Picture downloads of the heart senders: the page is looked up without being built, so a
    // picture arriving after the page has gone is dropped.
    static void UserImage_CallBack(const std::string& accountId);
    void SetImageContent(const std::string& accountId);

private:
    MailBoxUIComp* Owner() const;
    // A tab was entered: it becomes the current one and is fetched once per opening.
    void OnTabShown(NPGUIControl* shown);
    void ShowLoadingPanel();
    void HideLoadingPanel();
    void CheckForGuide();
    // The index of the item holding control inside list, or -1.
    int64_t IndexIn(NPGUIListBoxCol* list, NPGUIControl* control) const;
    void FillMailItem(NPGUIListBoxAdvItem* item, const MailHeaderInfo& mail);
    void FillNoticeItem(NPGUIListBoxAdvItem* item, const NoticeData& notice);
    void SetButtonFrames(NPGUIButton* button, uint32_t index);

    uint32_t m_CurrentTab = 2;
    uint32_t m_Reserved = 0;
};

} // namespace HalvornGame
