/*
 * Fills the mailbox page's three lists from the profile's mails and the notice model, and turns
 * taps into calls on the owner component. A list is given just a number of entries;
 * OnEventListBoxItemShow fills an entry when the list shows it, reading the data again by index.
 * Entering a tab goes through OnTabShown, which makes it current, asks the owner to fetch and
 * shows the spinner while there is nothing to see. The tabs share one spinner and one receive-all
 * panel, so the refresh methods compare m_CurrentTab before they touch these.
 */
#include "MailBoxGUIImpl.h"

#include "ShopItemIcons.h"

#include <ctime>
#include <limits>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "GameConfig.h"
#include "GameUtils.h"
#include "GuideGUIImpl.h"
#include "HostNumbers.h"
#include "LoadingNet.h"
#include "LocalSaveHelper.h"
#include "MailBoxUIComp.h"
#include "MailData.h"
#include "MainMenuGUIComp.h"
#include "NPCSSocketService.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "NPGUITabPage.h"
#include "NoticeData.h"
#include "NoticeModel.h"
#include "PanelCenter.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RunEventPost.h"
#include "TextModel.h"
#include "UserImageMgr.h"

namespace HalvornGame {

namespace {

// A player with at most this many hearts is shown how to take a friend's heart.
constexpr uint32_t kGuideMaxHearts = 2;

// The result is a reference, so the empty list is a static that outlives the call. Without a
// profile manager callers simply see no mails and need no test of their own.
const MailData::MailList& MailsOf(uint32_t type) {
    static const MailData::MailList kNone;
    return ProfileManager::self != nullptr ? ProfileManager::self->GetMailData().GetMails(type) : kNone;
}

const std::vector<NoticeData>& MailNotices() {
    static const std::vector<NoticeData> kNone;
    return NoticeModel::self != nullptr ? NoticeModel::self->GetMailNoticeVec() : kNone;
}

// Without the configuration or its text model the result is empty, not an error, so the page can
// still be filled.
std::string MailBoxText(const char* key) {
    const TextModel* texts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
    return texts != nullptr ? texts->GetTextContent(key) : std::string();
}

// A null item gives null, just like a name that is not found, so callers can pass an item straight
// on and test the control alone.
template <class Control> Control* MailBoxChild(NPGUIControl* item, const char* name) {
    return item != nullptr ? NPDynamicCast<Control>(item->RecChildByName(name)) : nullptr;
}

void MailBoxLabel(NPGUILabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

// A null control counts as hidden, so a layout without a loading area never leads to
// HideLoadingPanel through this test.
bool MailBoxIsVisible(const NPGUIControl* control) {
    return control != nullptr && control->GetVisible();
}

} // namespace

NP_IMPLEMENT_RTTI(MailBoxGUIImpl, ::MailBoxGUIDesign)

MailBoxGUIImpl::MailBoxGUIImpl() = default;

MailBoxGUIImpl::~MailBoxGUIImpl() {
    ClearOwner();
}

// mOwner is cast anew on each use. Null means no owner or one of another class, and callers have
// to test for it.
MailBoxUIComp* MailBoxGUIImpl::Owner() const {
    return dynamic_cast<MailBoxUIComp*>(mOwner);
}

// ---- Lists -------------------------------------------------------------------------------------

void MailBoxGUIImpl::RefreshFriendMailInfo() {
    const size_t count = MailsOf(MAIL_TYPE_TICKET).size();
    if (mListMail != nullptr) {
        // The list is rebuilt from nothing, so a mail that has gone leaves no entry behind.
        // Entries carry no mail data, only their number: 3 mails give AddItem(0, 3), and the
        // contents follow in OnEventListBoxItemShow.
        mListMail->DelItemAll();
        if (count > 0) {
            mListMail->AddItem(0, static_cast<uint32_t>(count));
        }
    }
    // The hint belongs to the heart list alone, so it is set whichever tab is current. The guide,
    // the receive-all panel and the spinner below concern the visible tab, hence the return in
    // between.
    SetVisibleNow(mPanNoMail, count == 0);
    if (m_CurrentTab != MAIL_TYPE_TICKET) {
        return;
    }
    if (count > 0) {
        CheckForGuide();
    }
    SetVisibleNow(mPanReceiveAll, count > 0);
    // The hearts are in, or their fetch has failed: the owner calls this method in both cases, and
    // the spinner has to end either way.
    if (MailBoxIsVisible(mPanAniLoading)) {
        HideLoadingPanel();
    }
}

// Works like RefreshFriendMailInfo but leaves the receive-all panel alone, since OnTabShown has
// already hidden it on entering the bonus tab.
void MailBoxGUIImpl::RefreshBonusMailInfo() {
    const size_t count = MailsOf(MAIL_TYPE_SYSTEM_BONUS).size();
    if (mListBonus != nullptr) {
        mListBonus->DelItemAll();
        if (count > 0) {
            mListBonus->AddItem(0, static_cast<uint32_t>(count));
        }
    }
    SetVisibleNow(mPanNoBonus, count == 0);
    if (m_CurrentTab != MAIL_TYPE_SYSTEM_BONUS) {
        return;
    }
    if (count > 0) {
        CheckForGuide();
    }
    if (MailBoxIsVisible(mPanAniLoading)) {
        HideLoadingPanel();
    }
}

void MailBoxGUIImpl::RefreshNoticeInfo() {
    const size_t count = MailNotices().size();
    if (mListAct != nullptr) {
        mListAct->DelItemAll();
        if (count > 0) {
            mListAct->AddItem(0, static_cast<uint32_t>(count));
        }
    }
    SetVisibleNow(mPanNoAct, false);
    // The spinner is shared: notices that arrive while another tab is current must not end the
    // wait shown for that tab.
    if (m_CurrentTab == MAIL_TYPE_SYSTEM_NOTICE && MailBoxIsVisible(mPanAniLoading)) {
        HideLoadingPanel();
    }
}

void MailBoxGUIImpl::SetBadge(NPGUILabel* badge, int64_t count) {
    if (badge == nullptr) {
        return;
    }
    if (count < 1) {
        SetVisibleNow(badge, false);
        return;
    }
    // The text is set before the badge is made visible, so an earlier number does not show up.
    badge->SetTextA(std::to_string(count));
    SetVisibleNow(badge, true);
}

// The badges use the unread counts kept beside the mails, not the list sizes, so a badge can show
// a number while its list is still empty. A type without an entry counts as 0, which hides its
// badge.
void MailBoxGUIImpl::RefreshMailCountInfo() {
    int64_t hearts = 0;
    int64_t bonuses = 0;
    if (ProfileManager::self != nullptr) {
        MailData& mails = ProfileManager::self->GetMailData();
        const auto& counts = mails.GetCounts();
        const auto heart = counts.find(MAIL_TYPE_TICKET);
        const auto bonus = counts.find(MAIL_TYPE_SYSTEM_BONUS);
        hearts = heart != counts.end() ? heart->second.unread : 0;
        bonuses = bonus != counts.end() ? bonus->second.unread : 0;
    }
    SetBadge(mLabNewMailCount, hearts);
    SetBadge(mLabBonusCount, bonuses);
    SetBadge(mLabActivityCount,
             GameConfig::self != nullptr ? GameConfig::self->GetUnshownLocalActCount() : 0);
}

// ---- Items -------------------------------------------------------------------------------------

std::string MailBoxGUIImpl::MailAgeText(int64_t serverTime) {
    // Without the socket service there is no known difference, and the server's time is taken as
    // local time.
    const int64_t offset =
        NPCSSocketService::self != nullptr ? NPCSSocketService::self->GetServerTimeDiff() : 0;
    // Both come off the wire: a sum past 64 bits is held to the end it ran over.
    int64_t local = 0;
    // A sum can pass the lower end only when both values are negative, so the sign of offset tells
    // which end was passed. For example, serverTime INT64_MAX with offset 5 is held at INT64_MAX,
    // which then narrows to 4294967295, the largest 32-bit value.
    if (__builtin_add_overflow(serverTime, offset, &local)) {
        local = offset < 0 ? INT64_MIN : INT64_MAX;
    }
    return GetTimeDesc(host::SaturatedInteger<unsigned int>(local));
}

// Kinds 0 and 4 share one picture, entry 5. Kind 3 is the only one that looks at itemId, counting
// within the block that starts at entry 7. An unlisted kind gets entry 0, the same as kind 1.
uint32_t MailBoxGUIImpl::BonusFrameIndex(uint32_t rewardKind, uint32_t itemId) {
    switch (rewardKind) {
        case 0:
        case 4:
            return kFrameCoins;
        case 1:
            return 0;
        case 2:
            return kFrameHeart;
        case 3:
            return ShopItemIcons::Index(itemId, kFrameFirstItem);
        case 5:
            return kFramePlain;
        default:
            return 0;
    }
}

void MailBoxGUIImpl::SetButtonFrames(NPGUIButton* button, uint32_t index) {
    if (button == nullptr || mPicItemNormal == nullptr || mPicItemDown == nullptr) {
        return;
    }
    const auto& normal = mPicItemNormal->GetRenderDataList();
    const auto& down = mPicItemDown->GetRenderDataList();
    // An index past the normal list, such as ShopItemIcons::kNone, leaves both frames as they are.
    // With 7 normal and 5 pressed entries, index 5 changes the normal look only and index 7
    // changes nothing.
    if (index >= normal.size()) {
        return;
    }
    button->SetBackFrame(normal[index].GetFrameRef());
    // A pressed list shorter than the normal one keeps the button's pressed look.
    if (index < down.size()) {
        button->SetDownFrame(down[index].GetFrameRef());
    }
}

// Items come from a pool and may have shown another mail before, so controls used by one mail type
// are hidden for the other. The item must not be null: it is used directly below, and
// OnEventListBoxItemShow has tested it.
void MailBoxGUIImpl::FillMailItem(NPGUIListBoxAdvItem* item, const MailHeaderInfo& mail) {
    auto* labName = MailBoxChild<NPGUILabel>(item, "lab_Name");
    auto* labText = MailBoxChild<NPGUILabel>(item, "lab_Text");
    auto* picHead = MailBoxChild<NPGUIPicture>(item, "pic_Head");
    auto* labCount = MailBoxChild<NPGUILabel>(item, "lab_Count");
    auto* avatar = MailBoxChild<NPGUIRemotePicture>(item, "RemPic_Avatar");
    auto* labLeftTime = MailBoxChild<NPGUILabel>(item, "lab_LeftTime");
    auto* btnHeart = MailBoxChild<NPGUIButton>(item, "btn_Heart");

    MailBoxLabel(labLeftTime, MailAgeText(static_cast<int64_t>(mail.time)));
    MailBoxLabel(labText, mail.senderName);
    // The sender's account id stays with the item. SetImageContent compares it later to find the
    // items waiting for a downloaded picture.
    item->SetUserText(mail.senderOpenId);
    SetVisibleNow(btnHeart, true);
    SetVisibleNow(labCount, true);
    if (mail.mailType == MAIL_TYPE_TICKET) {
        SetButtonFrames(btnHeart, kFrameHeart);
        MailBoxLabel(labCount, "1");
        const RankData* friendEntry = ProfileManager::self != nullptr
                                          ? ProfileManager::self->GetPlayerInfo(mail.senderOpenId)
                                          : nullptr;
        // A reused item may still hold another sender's picture. It is dropped first, so that it
        // does not stand beside the new name during the download, or for good when the sender is
        // not known.
        if (avatar != nullptr) {
            avatar->DeleteTexture();
        }
        // A sender without player data gets an empty name and no picture request. The owner
        // rebuilds this list on its player-info event, which fills the entry again with whatever
        // is known by then.
        if (friendEntry != nullptr) {
            GUIUtils::SetTrimLabelWithDot(labName, friendEntry->nickname);
            if (UserImageMgr::self != nullptr) {
                // The callback carries only the account id, no pointer to the item or the page: by
                // the time the picture arrives the item may show another mail and the page may be
                // gone.
                UserImageMgr::self->SetContent(
                    [](const std::string& uin, int32_t result) {
                        (void)result;
                        MailBoxGUIImpl::UserImage_CallBack(uin);
                    },
                    mail.senderOpenId, friendEntry->GetLogoUrl(false));
            }
        } else {
            MailBoxLabel(labName, std::string());
        }
        SetVisibleNow(avatar, true);
        SetVisibleNow(picHead, false);
        return;
    }
    if (mail.mailType == MAIL_TYPE_SYSTEM_BONUS) {
        // The cast is unchecked, and mailType is the only evidence for it: a header marked as a
        // system bonus has to be the base of a SystemBonusMailInfo.
        const auto& bonus = static_cast<const SystemBonusMailInfo&>(mail);
        MailBoxLabel(labCount, std::to_string(bonus.amount));
        SetButtonFrames(btnHeart, BonusFrameIndex(bonus.rewardKind, bonus.itemId));
        GUIUtils::SetTrimLabelWithDot(labName, MailBoxText("TEXT_System_Mail_Sender"));
        SetVisibleNow(avatar, false);
        SetVisibleNow(picHead, true);
    }
}

// Uses the same control names as FillMailItem. A notice has no sender picture and nothing to take,
// so the avatar, the button and the count are hidden and the fixed picture is shown instead.
void MailBoxGUIImpl::FillNoticeItem(NPGUIListBoxAdvItem* item, const NoticeData& notice) {
    MailBoxLabel(MailBoxChild<NPGUILabel>(item, "lab_LeftTime"),
                 MailAgeText(host::SaturatedInteger<int64_t>(notice.time)));
    MailBoxLabel(MailBoxChild<NPGUILabel>(item, "lab_Text"), notice.title);
    GUIUtils::SetTrimLabelWithDot(MailBoxChild<NPGUILabel>(item, "lab_Name"),
                                  MailBoxText("TEXT_System_Notice_Sender"));
    SetVisibleNow(MailBoxChild<NPGUIRemotePicture>(item, "RemPic_Avatar"), false);
    SetVisibleNow(MailBoxChild<NPGUIButton>(item, "btn_Heart"), false);
    SetVisibleNow(MailBoxChild<NPGUILabel>(item, "lab_Count"), false);
    SetVisibleNow(MailBoxChild<NPGUIPicture>(item, "pic_Head"), true);
}

void MailBoxGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    MailBoxGUIDesign::OnEventListBoxItemShow(args);
    // param2 carries the item as an integer, so it is first turned back into a control pointer and
    // only then checked for its class. param1 is the entry's index in the sending list.
    auto* item = NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2));
    if (item == nullptr) {
        return;
    }
    // A negative param1 would turn into a huge size_t here, so the single upper-bound test in each
    // branch covers both ends.
    const auto index = static_cast<size_t>(args.param1);
    if (args.sender == mListMail || args.sender == mListBonus) {
        const auto& mails = MailsOf(args.sender == mListMail ? MAIL_TYPE_TICKET : MAIL_TYPE_SYSTEM_BONUS);
        // The mails may have become fewer since the entries were added. With 2 mails left, entry 2
        // is skipped instead of being read past the end.
        if (index < mails.size()) {
            FillMailItem(item, *mails[index]);
        }
    } else if (args.sender == mListAct) {
        const auto& notices = MailNotices();
        if (index < notices.size()) {
            FillNoticeItem(item, notices[index]);
        }
    }
}

// ---- Actions -----------------------------------------------------------------------------------

int64_t MailBoxGUIImpl::IndexIn(NPGUIListBoxCol* list, NPGUIControl* control) const {
    if (list == nullptr || control == nullptr) {
        return -1;
    }
    const NPGUIListBoxAdvItem* item = list->GetItem(control);
    // A missing item and an item without an index both become -1, so callers need just one test
    // for 0 or more.
    if (item == nullptr || item->GetIndex() == NPGUIListBoxAdvItem::kNoIndex) {
        return -1;
    }
    return item->GetIndex();
}

void MailBoxGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    MailBoxGUIDesign::OnEventButtonClick(args);
    MailBoxUIComp* owner = Owner();
    // Back is handled before the owner is tested, so the page can be left even without one.
    if (args.sender == mBtnBack) {
        Exit();
        return;
    }
    if (owner == nullptr) {
        return;
    }
    if (args.sender == mBtnAllRe) {
        owner->ReceiveAllTickets();
        return;
    }
    // The take buttons live inside list items and have no member pointer. A click is traced by
    // asking each list which item holds the sender, and that item's index gives the mail: a button
    // in the heart list's entry 1 takes the second heart mail.
    const int64_t heart = IndexIn(mListMail, args.sender);
    if (heart >= 0) {
        const auto& mails = MailsOf(MAIL_TYPE_TICKET);
        // The index comes from the entry shown, while the mails may have changed since, so it is
        // checked again before the id is read.
        if (static_cast<size_t>(heart) < mails.size()) {
            owner->ReceiveTicket(mails[static_cast<size_t>(heart)]->mailId);
        }
        return;
    }
    const int64_t bonus = IndexIn(mListBonus, args.sender);
    if (bonus >= 0) {
        const auto& mails = MailsOf(MAIL_TYPE_SYSTEM_BONUS);
        if (static_cast<size_t>(bonus) < mails.size()) {
            owner->ReceiveSystemBonus(mails[static_cast<size_t>(bonus)]->mailId);
        }
    }
}

void MailBoxGUIImpl::OnEventListBoxSelection(NPGUIEventArgs& args) {
    MailBoxGUIDesign::OnEventListBoxSelection(args);
    MailBoxUIComp* owner = Owner();
    // Tapping an entry opens it in the notice list only; mails are taken with their own buttons in
    // OnEventButtonClick.
    if (args.sender != mListAct || owner == nullptr) {
        return;
    }
    const auto index = static_cast<size_t>(args.param1);
    const auto& notices = MailNotices();
    if (index < notices.size()) {
        // A copy: showing the notice may refresh the model's list.
        const NoticeData notice = notices[index];
        owner->ShowNotice(notice);
    }
}

// ---- Tabs --------------------------------------------------------------------------------------

void MailBoxGUIImpl::OnEventShow(NPGUIEventArgs& args) {
    MailBoxGUIDesign::OnEventShow(args);
    // Every sender is passed on; OnTabShown ignores whatever is not one of the three tabs.
    OnTabShown(args.sender);
}

void MailBoxGUIImpl::OnTabShown(NPGUIControl* shown) {
    if (shown == nullptr || (shown != mTabMailbox && shown != mTabBonus && shown != mTabAct)) {
        return;
    }
    // A spinner still showing belongs to the tab being left. It goes before the new tab decides
    // whether it needs one, or it would cover a tab that already has content.
    if (MailBoxIsVisible(mPanAniLoading)) {
        HideLoadingPanel();
    }
    MailBoxUIComp* owner = Owner();
    if (shown == mTabMailbox) {
        m_CurrentTab = MAIL_TYPE_TICKET;
        // This is true for as long as the request is running, not just for the call that starts
        // it, so coming back to the tab during the fetch brings the spinner back.
        const bool fetching = owner != nullptr && owner->TryUpdateFriendMail();
        const bool any = !MailsOf(MAIL_TYPE_TICKET).empty();
        // Mails from before stay on view while newer ones are fetched. The spinner replaces the
        // empty hint only when there is nothing to show, because the hint would call the tab empty
        // too early.
        if (fetching && !any) {
            SetVisibleNow(mPanNoMail, false);
            ShowLoadingPanel();
        } else if (any) {
            CheckForGuide();
        }
        SetVisibleNow(mPanReceiveAll, any);
    } else if (shown == mTabBonus) {
        m_CurrentTab = MAIL_TYPE_SYSTEM_BONUS;
        const bool fetching = owner != nullptr && owner->TryUpdateSystemBonus();
        const bool any = !MailsOf(MAIL_TYPE_SYSTEM_BONUS).empty();
        if (fetching && !any) {
            SetVisibleNow(mPanNoBonus, false);
            ShowLoadingPanel();
        } else if (any) {
            CheckForGuide();
        }
        // Receiving all at once is offered for hearts alone, so the panel is hidden here whether
        // or not there are bonuses.
        SetVisibleNow(mPanReceiveAll, false);
    } else {
        m_CurrentTab = MAIL_TYPE_SYSTEM_NOTICE;
        const bool fetching = owner != nullptr && owner->TryUpdateSystemNotice();
        if (fetching && MailNotices().empty()) {
            SetVisibleNow(mPanNoAct, false);
            ShowLoadingPanel();
        }
        SetVisibleNow(mPanReceiveAll, false);
    }
}

void MailBoxGUIImpl::ShowFriendMail() {
    if (mTabMailbox != nullptr) {
        mTabMailbox->Show(false);
    }
    if (mTabBonus != nullptr) {
        mTabBonus->Hide(false);
    }
    if (mTabAct != nullptr) {
        mTabAct->Hide(false);
    }
    // Set here as well, because a heart tab that was already visible raises no show event and
    // OnTabShown would not run.
    m_CurrentTab = MAIL_TYPE_TICKET;
    MailBoxUIComp* owner = Owner();
    // If showing the tab has already started the fetch, this call sends no second request; it just
    // reports that the first is still running.
    if (owner != nullptr && owner->TryUpdateFriendMail() && MailsOf(MAIL_TYPE_TICKET).empty()) {
        SetVisibleNow(mPanNoMail, false);
        ShowLoadingPanel();
    }
}

void MailBoxGUIImpl::ShowSystemBonus() {
    if (mTabBonus == nullptr) {
        return;
    }
    // A tab left shown by the last opening raises no show event: it is entered all the same, so
    // that this opening fetches it too.
    if (mTabBonus->GetVisible()) {
        OnTabShown(mTabBonus);
        return;
    }
    // The show event raised here reaches OnTabShown through OnEventShow, which makes the tab
    // current and starts its fetch.
    mTabBonus->Show(false);
}

void MailBoxGUIImpl::OnHide(NPGUIEventArgs& args) {
    MailBoxGUIDesign::OnHide(args);
    // The spinner is drawn beside the page, not in it: it goes with the page, however it closes.
    if (MailBoxIsVisible(mPanAniLoading)) {
        HideLoadingPanel();
    }
}

// The panel's visibility doubles as the record that the spinner is on, which the other methods
// test, so the panel and LoadingNet have to be switched together here and in HideLoadingPanel.
void MailBoxGUIImpl::ShowLoadingPanel() {
    if (mPanAniLoading == nullptr) {
        return;
    }
    SetVisibleNow(mPanAniLoading, true);
    const NPVector2 at = GUIUtils::GetAbsRenderRealPT(mPanAniLoading);
    const NPVector2 size = mPanAniLoading->GetRenderRealSZ();
    // The spinner is placed at the middle of the panel: a left edge of 100 and a width of 60 give
    // x = 130.
    LoadingNet::ShowLoading(static_cast<int>(at.x + size.x * 0.5f), static_cast<int>(at.y + size.y * 0.5f));
}

void MailBoxGUIImpl::HideLoadingPanel() {
    SetVisibleNow(mPanAniLoading, false);
    LoadingNet::HideLoading();
}

void MailBoxGUIImpl::CheckForGuide() {
    LocalSaveHelper* options = LocalSaveHelper::self;
    if (options == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    // The guide is skipped once it has been shown, once a heart or bonus has been taken, or when
    // the player has more than kGuideMaxHearts: with 2 hearts it still appears, with 3 it does
    // not.
    if (options->GetGuideFlag(LocalSaveHelper::GUIDE_MAILBOX_SHOWN) ||
        options->GetGuideFlag(LocalSaveHelper::GUIDE_HEART_RECEIVED) ||
        ProfileManager::self->GetPlayerData().GetSwing() > kGuideMaxHearts) {
        return;
    }
    if (GuideGUIImpl* guide = GuideGUIImpl::Get()) {
        guide->ShowReceiveHeart();
    }
    // The flag is saved at once, so the later calls from refreshes and tab changes stop at the
    // test above.
    options->SetGuideFlag(LocalSaveHelper::GUIDE_MAILBOX_SHOWN, true);
    options->SaveLocalInfo();
}

void MailBoxGUIImpl::Exit() {
    HideLoadingPanel();
    MenuDirectShowData request{MENU_DIRECT_MAILBOX, nullptr};
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_POP_PAGE, &request);
    // The owner starts fetches only while it counts as open; OnOpenMailBox opens it again.
    if (MailBoxUIComp* owner = Owner()) {
        owner->SetOpened(false);
    }
}

// ---- Pictures ----------------------------------------------------------------------------------

void MailBoxGUIImpl::UserImage_CallBack(const std::string& accountId) {
    if (PanelCenter::self == nullptr) {
        return;
    }
    if (auto* page = NPDynamicCast<MailBoxGUIImpl>(PanelCenter::self->GetPanel(kPanelType, false))) {
        page->SetImageContent(accountId);
    }
}

void MailBoxGUIImpl::SetImageContent(const std::string& accountId) {
    if (UserImageMgr::self == nullptr || mListMail == nullptr) {
        return;
    }
    // The loop goes on after a match, since one sender may have several mails on view. Free items
    // are skipped because they may still carry the account id of an earlier use.
    for (NPGUIListBoxAdvItem* item : mListMail->GetItemPool()) {
        if (item == nullptr || item->IsFree() || item->GetUserText() != accountId) {
            continue;
        }
        if (auto* avatar = MailBoxChild<NPGUIRemotePicture>(item, "RemPic_Avatar")) {
            UserImageMgr::self->SetPictureContent(avatar, accountId);
        }
    }
}

} // namespace HalvornGame

// Defined here so that the design class need not know its behaviour class. CreateInstance passes
// this function to LoadOrBarePage, and the new page belongs to whoever calls it.
NPGUIWindow* MailBoxGUIDesign::Create() {
    return new HalvornGame::MailBoxGUIImpl();
}
