#pragma once

#include <cstdint>

#include "GameGUIComponent.h"

namespace HalvornGame {

struct NetEventData;
struct NoticeData;
class BroadCastGUIImpl;

// Owner of the mailbox page (heart mails, bonus mails, notices) and of a second notice window
// that shows one notice of the mailbox in full. Each tab is fetched from the server at most once
// per opening; the replies refresh the page.
class MailBoxUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 21;
    static constexpr PanelType kNoticePanelType = 39;
    // The notice page's mode in which it reports its close to this owner.
    static constexpr int32_t kNoticeModeMailBox = 2;

    // A tab's fetch state.
    enum FetchState : int32_t {
        kNotFetched = 0,
        kFetching = 1,
        kFetched = 2,
    };

    MailBoxUIComp();
    ~MailBoxUIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    // Prepares the page for an opening: the notice window, the lists, the counts and the tab.
    void OnOpenMailBox();
    // Each fetches its tab once per opening; true while that tab is being fetched.
    bool TryUpdateFriendMail();
    bool TryUpdateSystemBonus();
    bool TryUpdateSystemNotice();

    void ReceiveTicket(uint64_t mailId);
    // Takes every heart mail in one request; nothing happens without one.
    void ReceiveAllTickets();
    void ReceiveSystemBonus(uint64_t mailId);

    // Shows one notice in the notice window.
    void ShowNotice(const NoticeData& notice);
    // The notice window was closed.
    void OnFinishShowNotice();

    void SetOpened(bool opened) { m_bOpened = opened; }
    bool IsOpened() const { return m_bOpened; }
    bool IsBonusPending() const { return m_bBonusPending; }
    FetchState GetBonusState() const { return m_BonusState; }
    FetchState GetFriendState() const { return m_FriendState; }
    FetchState GetNoticeState() const { return m_NoticeState; }

private:
    // The notice window when PanelCenter still holds it, else null.
    BroadCastGUIImpl* NoticeWindow();
    void OnMailListReply(const NetEventData& reply);
    void OnBonusReply(const NetEventData* reply);

    // Not owned: PanelCenter names the window, the desktop owns it.
    BroadCastGUIImpl* m_pNoticeWin = nullptr;
    FetchState m_BonusState = kNotFetched;
    FetchState m_FriendState = kNotFetched;
    FetchState m_NoticeState = kNotFetched;
    bool m_bOpened = false;
    bool m_bBonusPending = false;
};

} // namespace HalvornGame
