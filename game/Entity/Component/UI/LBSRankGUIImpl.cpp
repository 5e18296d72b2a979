/*
 * Runs the nearby players page: two ranking lists, the notes from nearby players, the option panel
 * and the gender filter. Lists are filled in two steps: a refresh sets the number of rows, and the
 * list then asks for each row's content through OnEventListBoxItemShow, which reads the nearby
 * model or m_NoteRows by index. Data must therefore be in place before rows are added. Server
 * requests go out through NetworkOpManager, and LBSRankGUIComp calls back into the page when the
 * answers arrive. m_SelectedAccount, m_SelectedText and m_DeleteBatches carry what a request needs
 * until its answer.
 */
#include "LBSRankGUIImpl.h"

#include <algorithm>
#include <unordered_map>

#include "GUIUtils.h"
#include "GameConfig.h"
#include "HallGUIComp.h"
#include "LBSListItem.h"
#include "LBSModel.h"
#include "MailData.h"
#include "MailHeaderInfo.h"
#include "MainMenuGUIComp.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIRemotePicture.h"
#include "NPGUITabPage.h"
#include "NPGUIToggle.h"
#include "NetworkOpManager.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RunEventPost.h"
#include "StrUtils.h"
#include "UserImageMgr.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Has to equal LBSRankGUIComp::kPanelType, or the picture callbacks will not find the page.
constexpr int32_t kNearbyPanelType = 30;
// Opens a player's card.
constexpr int32_t kEventShowCard = 67;
// The note mails were read: the mail counters are redrawn.
constexpr int32_t kEventMailsRead = 261;
// Tells SetRemotePicContent which lists an arrived picture belongs to: the two rankings or the
// notes.
constexpr int32_t kPictureRankRows = 0;
constexpr int32_t kPictureNoteRows = 1;

LBSRankGUIImpl* NearbyShownPage() {
    return PanelCenter::self != nullptr
               ? NPDynamicCast<LBSRankGUIImpl>(PanelCenter::self->GetPanel(kNearbyPanelType, false))
               : nullptr;
}

const MailData::MailList& NearbyNoteMails() {
    // The function returns a reference, so the empty list is static and outlives the call.
    static const MailData::MailList kNone;
    return ProfileManager::self != nullptr ? ProfileManager::self->GetMailData().GetMails(MAIL_TYPE_MESSAGE)
                                           : kNone;
}

} // namespace

NP_IMPLEMENT_RTTI(LBSRankGUIImpl, ::LBSRankGUIDesign)

LBSRankGUIImpl::~LBSRankGUIImpl() {
    ClearOwner();
}

// ---- Pure rules --------------------------------------------------------------------------------

std::vector<LbsMessageData>
LBSRankGUIImpl::GroupNotes(const std::vector<std::unique_ptr<MailHeaderInfo>>& mails) {
    // Makes one row per sender, in the order in which the senders first appear. For notes A at
    // time 5, B at 7 and A at 9, the rows are A with time 9 and count 2, then B with time 7 and
    // count 1. Mails that are not notes are skipped.
    std::vector<LbsMessageData> rows;
    // A full mailbox from as many senders must not cost a search per note.
    std::unordered_map<std::string, size_t> rowOf;
    for (const auto& mail : mails) {
        const auto* note = dynamic_cast<const MessageMailInfo*>(mail.get());
        if (note == nullptr) {
            continue;
        }
        // Passes the index the new row would get. For a sender already known, emplace changes
        // nothing and returns the entry with the existing row's index.
        const auto [at, added] = rowOf.emplace(note->senderOpenId, rows.size());
        if (added) {
            rows.push_back(LbsMessageData{note->time, note->senderNickName, note->senderHeadUrl,
                                          static_cast<int32_t>(note->senderValue), note->message,
                                          note->senderOpenId, 1});
            continue;
        }
        LbsMessageData& row = rows[at->second];
        row.count += 1;
        // The row shows the sender's newest note, so all its shown fields are replaced together.
        // With equal times the earlier one in the list stays.
        if (note->time > row.time) {
            row.time = note->time;
            row.name = note->senderNickName;
            row.pictureUrl = note->senderHeadUrl;
            row.gender = static_cast<int32_t>(note->senderValue);
            row.text = note->message;
            row.accountId = note->senderOpenId;
        }
    }
    return rows;
}

std::vector<std::vector<uint64_t>> LBSRankGUIImpl::DeleteBatches(const std::vector<uint64_t>& ids) {
    std::vector<std::vector<uint64_t>> batches;
    // Cuts the ids into runs of at most kDeleteBatch, in their order; one id more than a full
    // batch makes a second batch of one. An empty list gives no batch at all, so callers must not
    // take the front unchecked.
    for (size_t at = 0; at < ids.size(); at += kDeleteBatch) {
        batches.emplace_back(ids.begin() + static_cast<long>(at),
                             ids.begin() + static_cast<long>(std::min(ids.size(), at + kDeleteBatch)));
    }
    return batches;
}

// ---- Loading and showing -----------------------------------------------------------------------

void LBSRankGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    LBSRankGUIDesign::OnLoadChildren(args);
    // The factories decide the row class. OnEventListBoxItemShow casts to these classes and leaves
    // a row unfilled if the cast fails, so they must be set before rows are added.
    for (NPGUIListBoxCol* list : {m_NormalList, m_AdvanceList}) {
        if (list != nullptr) {
            list->SetItemFactory(&LBSListItem::Create);
        }
    }
    if (m_MsgList != nullptr) {
        m_MsgList->SetItemFactory(&NoteListItem::Create);
    }
    InitGenderSelection();
}

uint32_t LBSRankGUIImpl::GenderFilter() const {
    return NetworkOpManager::NearbyGenderFilter();
}

void LBSRankGUIImpl::InitGenderSelection() {
    NPGUIToggle* toggles[] = {m_TgAll, m_TgMale, m_TgFemale};
    const uint32_t filter = GenderFilter();
    // The filter value is the index into the array: 0 all, 1 male, 2 female. A larger value leaves
    // the toggles as the layout has them.
    if (filter < 3 && toggles[filter] != nullptr) {
        toggles[filter]->SetPushed(true, true);
    }
}

void LBSRankGUIImpl::OnShow(NPGUIEventArgs& args) {
    LBSRankGUIDesign::OnShow(args);
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->UpdateAllMailInfo(MAIL_TYPE_MESSAGE);
    }
    const PlayerData* player =
        ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
    // The lock lies over the advance ranking unless that mode is both open and unlocked. Without
    // player data it counts as locked.
    SetVisibleNow(m_LockRankPanel,
                  player == nullptr || !(player->IsAdvanceModeOpen() && player->IsAdvanceModeUnlocked()));
}

// ---- Option panel and states -------------------------------------------------------------------

void LBSRankGUIImpl::SetShowOptionPanel(bool show, bool immediately) {
    // Both ways of showing put the cover up at once. An immediate hide has no animation end to
    // wait for, so it must take the cover down itself; an animated hide leaves that to
    // OnEventAnimStop.
    if (show) {
        SetVisibleNow(m_BlackCover, true);
        if (immediately) {
            SetVisibleNow(m_PanOption, true);
        } else {
            PlayPanelAnim(m_PanOption, true);
        }
    } else if (immediately) {
        SetVisibleNow(m_BlackCover, false);
        SetVisibleNow(m_PanOption, false);
    } else {
        // The cover stays until the panel is out of sight.
        PlayPanelAnim(m_PanOption, false);
    }
}

void LBSRankGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    LBSRankGUIDesign::OnEventAnimStop(args);
    // Animations of other controls end here too and must not touch the cover.
    if (m_PanOption == nullptr || args.sender != m_PanOption) {
        return;
    }
    SetTouchInput(true);
    // The show animation ends here as well, and then the cover has to stay because the panel is
    // open.
    if (static_cast<NPGUIAnimationEventArgs&>(args).eventType == NPGUIEventType::Hide) {
        SetVisibleNow(m_BlackCover, false);
    }
}

void LBSRankGUIImpl::SwitchState(int32_t state) {
    if (state == m_State) {
        return;
    }
    m_State = state;
    // The notes and the ranking share the page, so exactly one of the two conditions holds for
    // every state.
    SetVisibleNow(m_PanMessage, state == kStateNotes);
    SetVisibleNow(m_PanRank, state != kStateNotes);
}

void LBSRankGUIImpl::ReqPanelQuit() {
    MainMenuGUIComp::GotoHall();
    // Closed without animation because the page is being left; a later visit then starts with the
    // panel and its cover hidden.
    SetShowOptionPanel(false, true);
}

void LBSRankGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    LBSRankGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == m_BtnBack) {
        ReqPanelQuit();
    } else if (sender == m_BtnOption) {
        SetShowOptionPanel(true, false);
    } else if (sender == m_BtnOBack) {
        SetShowOptionPanel(false, false);
    } else if (sender == m_BtnOClearPos) {
        // The overlay stays up until LBSRankGUIComp receives the answer and hides it.
        PopupGUI::ShowNetworkWaiting(true);
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->LBSClearPosition();
        }
    } else if (sender == m_BtnOMsg) {
        SetShowOptionPanel(false, true);
        // The state has to change before the refresh, since RefreshNearMessage returns at once
        // while the page is not in the notes state.
        SwitchState(kStateNotes);
        RefreshNearMessage();
    } else if (sender == m_BtnMsgBack) {
        SwitchState(kStateRanking);
    } else if (sender == m_BtnMsgEmpty) {
        DeleteAllMessage();
    }
}

void LBSRankGUIImpl::OnEventToggleClick(NPGUIEventArgs& args) {
    LBSRankGUIDesign::OnEventToggleClick(args);
    uint32_t gender = 0;
    if (args.sender == nullptr) {
        return;
    }
    if (args.sender == m_TgAll) {
        gender = 0;
    } else if (args.sender == m_TgMale) {
        gender = 1;
    } else if (args.sender == m_TgFemale) {
        gender = 2;
    } else {
        return;
    }
    // A tap on the filter already in use sends no request and just closes the option panel. A new
    // choice empties both lists first, so that no rows of the old filter stay while the answer is
    // awaited.
    if (gender != GenderFilter()) {
        for (NPGUIListBoxCol* list : {m_NormalList, m_AdvanceList}) {
            if (list != nullptr) {
                list->DelItemAll();
            }
        }
        if (GameConfig::self != nullptr) {
            GameConfig::self->SetNearbyRankFilter(static_cast<int32_t>(gender));
        }
        // The model's gender list is rebuilt for male or female. With 0 the lists read the full
        // ranking, which needs no such selection.
        if (gender != 0 && ProfileManager::self != nullptr) {
            ProfileManager::self->GetLBSModel().RefreshGenderRank(gender);
        }
        SendRankRequest(gender);
    }
    SetShowOptionPanel(false, false);
}

// ---- Rank lists --------------------------------------------------------------------------------

void LBSRankGUIImpl::OnEventShow(NPGUIEventArgs& args) {
    LBSRankGUIDesign::OnEventShow(args);
    // Show events of other controls pass through here too; just the two tab pages switch the
    // ranking.
    if (args.sender == nullptr || (args.sender != m_NormalTab && args.sender != m_AdvanceTab)) {
        return;
    }
    const bool advance = args.sender == m_AdvanceTab;
    SetVisibleNow(m_AdvancePanel, advance);
    SetVisibleNow(m_ClassicPanel, !advance);
    m_RankType = advance ? RANK_TYPE_ADVANCE : RANK_TYPE_CLASSIC;
    // The model is told the rank type before the rows are added again, because the rows read their
    // entries from it by index.
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetLBSModel().RefreshRankType(m_RankType);
    }
    RefreshListCount();
}

void LBSRankGUIImpl::UpdateLbsList() {
    // The type is read back from the panel on screen, so a reply refreshes the ranking the player
    // is looking at. Without a classic panel, classic is assumed.
    m_RankType =
        m_ClassicPanel == nullptr || m_ClassicPanel->GetVisible() ? RANK_TYPE_CLASSIC : RANK_TYPE_ADVANCE;
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetLBSModel().RefreshRankType(m_RankType);
    }
    RefreshListCount();
}

// Removes and adds all rows, even when the number is unchanged, so that each shown row asks for
// its content again. Both lists get the same number because they draw on the same entries; they
// differ in the rank type whose score is shown.
void LBSRankGUIImpl::RefreshListCount() {
    const uint16_t count =
        ProfileManager::self != nullptr
            ? static_cast<uint16_t>(
                  ProfileManager::self->GetLBSModel().GetLBSRankInfoCount(GenderFilter() != 0))
            : 0;
    r3aLog("LBS Item Count = %d \n", count);
    for (NPGUIListBoxCol* list : {m_NormalList, m_AdvanceList}) {
        if (list != nullptr) {
            list->DelItemAll();
            if (count != 0) {
                list->AddItem(0, count);
            }
        }
    }
    SetVisibleNow(m_PanLittlePlayer, count < kLittlePlayers);
}

void LBSRankGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    LBSRankGUIDesign::OnEventListBoxItemShow(args);
    // The event carries the row's control as an integer in param2, so it is turned back into a
    // pointer and checked by the cast.
    auto* row = NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2));
    if (row == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    const size_t index = static_cast<size_t>(row->GetIndex());
    if (args.sender == m_NormalList || args.sender == m_AdvanceList) {
        // The filter test must match the one in RefreshListCount. Otherwise the row indices would
        // refer to another list than the one that was counted.
        const std::vector<RankData>& ranks =
            ProfileManager::self->GetLBSModel().GetLBSRankInfo(GenderFilter() != 0);
        auto* item = NPDynamicCast<LBSListItem>(row);
        // The entries may have become fewer since the rows were added, so the index is checked
        // against the present size.
        if (item != nullptr && index < ranks.size()) {
            item->UpdateDisplay(static_cast<int32_t>(index), ranks[index],
                                args.sender == m_NormalList ? RANK_TYPE_CLASSIC : RANK_TYPE_ADVANCE);
        }
    } else if (args.sender == m_MsgList) {
        auto* item = NPDynamicCast<NoteListItem>(row);
        if (item != nullptr && index < m_NoteRows.size()) {
            item->UpdateDisplay(m_NoteRows[index]);
        }
    }
}

void LBSRankGUIImpl::ShowAchievementInfo(const std::string& accountId, const std::string& text,
                                         int32_t rankType) {
    PlayerAchievementReqData request{accountId, 1, text, rankType};
    PostToEntityManager(10, kEventShowCard, &request);
}

void LBSRankGUIImpl::ShowLockedAdvanceMode() {
    const PlayerData* player =
        ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
    // An open but still locked mode tells the player how far along the unlock condition is. A mode
    // that is not open, or missing player data, gives the plain message.
    if (player != nullptr && player->IsAdvanceModeOpen()) {
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionStringWithArgs("TEXT_AdvanceMode_Unlock_Condition",
                                                                      player->GetAdvanceModeProgress(),
                                                                      player->GetAdvanceModeNeed()));
    } else {
        PopupGUI::ShowLocalizedMessage("TEXT_AdvanceMode_Not_Open");
    }
}

void LBSRankGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    LBSRankGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == m_LockRankPanel) {
        ShowLockedAdvanceMode();
        return;
    }
    for (NPGUIListBoxCol* list : {m_NormalList, m_AdvanceList}) {
        // The click may come from a control inside a row, so each list is asked for the row that
        // belongs to the sender; null means the other list or no row.
        const NPGUIListBoxAdvItem* row = list != nullptr ? list->GetItem(sender) : nullptr;
        if (row != nullptr) {
            m_SelectedAccount = row->GetUserText();
            // A ranking click has no note. Text left from an earlier note would otherwise go along
            // with this account if OnGetStangerInfo ran later.
            m_SelectedText.clear();
            ShowAchievementInfo(m_SelectedAccount, "",
                                list == m_NormalList ? RANK_TYPE_CLASSIC : RANK_TYPE_ADVANCE);
            return;
        }
    }
}

// ---- Notes -------------------------------------------------------------------------------------

void LBSRankGUIImpl::RefreshNearMessage() {
    // Mail replies also arrive while the ranking is shown. Going on would mark notes as read that
    // the player has not opened.
    if (m_State != kStateNotes) {
        return;
    }
    if (m_MsgList != nullptr) {
        m_MsgList->DelItemAll();
    }
    // The rows are built before AddItem because filling a row reads m_NoteRows by index.
    m_NoteRows = GroupNotes(NearbyNoteMails());
    SetVisibleNow(m_LabNoMail, m_NoteRows.empty());
    if (m_NoteRows.empty()) {
        return;
    }
    if (m_MsgList != nullptr) {
        m_MsgList->AddItem(0, static_cast<uint32_t>(m_NoteRows.size()));
    }
    // The unread ids are gathered first and marked afterwards, so the mail data is not changed
    // while its list is being walked. All unread notes are taken, including those grouped behind a
    // newer one of the same sender.
    std::vector<uint64_t> unread;
    for (const auto& mail : NearbyNoteMails()) {
        if (mail->status == 0) {
            unread.push_back(mail->mailId);
        }
    }
    for (uint64_t id : unread) {
        // ProfileManager needs no test here: without it NearbyNoteMails is empty and the method
        // has already returned. Each note is marked locally, so the badge is right at once, and
        // then reported to the server.
        ProfileManager::self->GetMailData().SetMailReaded(MAIL_TYPE_MESSAGE, id);
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->SetMailReaded(id);
        }
    }
    // Static because the event is given its address, which stays valid after this method returns.
    static uint32_t noteType = MAIL_TYPE_MESSAGE;
    PostToEntityManager(10, kEventMailsRead, &noteType);
    RefreshNewMailCount();
}

void LBSRankGUIImpl::RefreshNewMailCount() {
    const uint32_t unread = ProfileManager::self != nullptr
                                ? ProfileManager::self->GetMailData().GetCountInfo(MAIL_TYPE_MESSAGE).unread
                                : 0;
    for (NPGUILabel* badge : {m_LabMesCount, m_LabMesCount2}) {
        // With nothing unread the badges are hidden and keep their old text, so a zero is not
        // drawn.
        if (badge != nullptr && unread > 0) {
            badge->SetTextA(std::to_string(unread));
        }
        SetVisibleNow(badge, unread > 0);
    }
}

bool LBSRankGUIImpl::GetPlayerInfo(const std::string& accountId) const {
    if (ProfileManager::self == nullptr) {
        return false;
    }
    LBSModel& nearby = ProfileManager::self->GetLBSModel();
    // A player can be known from the ranking or from an earlier stranger request; either is enough
    // to open the card without asking the server.
    return nearby.GetLBSRankInfoData(accountId) != nullptr ||
           nearby.GetLBSStangerRankInfoData(accountId) != nullptr;
}

void LBSRankGUIImpl::OnEventListBoxSelection(NPGUIEventArgs& args) {
    LBSRankGUIDesign::OnEventListBoxSelection(args);
    if (args.sender != m_MsgList || m_MsgList == nullptr) {
        return;
    }
    const size_t index = static_cast<size_t>(args.param1);
    // param1 is the selected row's index. The cast turns a negative value into a very large one,
    // so this single test refuses both ends.
    if (index >= m_NoteRows.size()) {
        return;
    }
    // Text and account are remembered before the request, since the answer passes just a result
    // code to OnGetStangerInfo.
    m_SelectedText = m_NoteRows[index].text;
    m_SelectedAccount = m_NoteRows[index].accountId;
    if (GetPlayerInfo(m_SelectedAccount)) {
        ShowAchievementInfo(m_SelectedAccount, m_SelectedText, RANK_TYPE_CLASSIC);
    } else {
        PopupGUI::ShowNetworkWaiting(true);
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->LBSReqStrangerInfo(m_SelectedAccount);
        }
    }
}

void LBSRankGUIImpl::OnGetStangerInfo(int32_t result) {
    PopupGUI::HideNetworkLoad();
    if (result != 0) {
        PopupGUI::ShowNetworkError(result);
        return;
    }
    // The answer's data is expected in the nearby model. If the selected account is still not
    // there, no card opens.
    if (GetPlayerInfo(m_SelectedAccount)) {
        ShowAchievementInfo(m_SelectedAccount, m_SelectedText, RANK_TYPE_CLASSIC);
    }
}

void LBSRankGUIImpl::DeleteAllMessage() {
    // Takes the ids from the mails and not from the rows, since one row may stand for several
    // notes.
    std::vector<uint64_t> ids;
    for (const auto& mail : NearbyNoteMails()) {
        ids.push_back(mail->mailId);
    }
    if (ids.empty()) {
        return;
    }
    // The server takes a bounded list per request: the rest go out as each answer comes.
    m_DeleteBatches = DeleteBatches(ids);
    // A copy, because erasing the front would leave a reference to it invalid. The early return
    // above makes sure there is at least one batch.
    const std::vector<uint64_t> first = m_DeleteBatches.front();
    m_DeleteBatches.erase(m_DeleteBatches.begin());
    SendDeleteMails(first);
    PopupGUI::ShowNetworkWaiting(true);
}

void LBSRankGUIImpl::SendDeleteMails(const std::vector<uint64_t>& ids) {
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->DeleteMails(ids);
    }
}

void LBSRankGUIImpl::SendRankRequest(uint32_t gender) {
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->LBSReqRank(gender);
    }
}

bool LBSRankGUIImpl::OnDeleteMailsAnswered(int32_t result) {
    // Returns true when the whole deletion is over. With three batches, DeleteAllMessage sends the
    // first, the answers to the first and second send the next and return false, and the third
    // answer returns true. An error drops the batches not yet sent and ends it at once.
    if (result != 0 || m_DeleteBatches.empty()) {
        m_DeleteBatches.clear();
        return true;
    }
    const std::vector<uint64_t> next = m_DeleteBatches.front();
    m_DeleteBatches.erase(m_DeleteBatches.begin());
    SendDeleteMails(next);
    return false;
}

// ---- Pictures ----------------------------------------------------------------------------------

void LBSRankGUIImpl::UserImage_CallBack(const std::string& id, int32_t /*result*/) {
    // The picture may arrive after the page is gone, so the page is looked up at that moment and
    // the call does nothing without it.
    if (LBSRankGUIImpl* page = NearbyShownPage()) {
        page->SetRemotePicContent(id, kPictureRankRows);
    }
}

void LBSRankGUIImpl::UserImage_CallBack_Msg(const std::string& id, int32_t /*result*/) {
    if (LBSRankGUIImpl* page = NearbyShownPage()) {
        page->SetRemotePicContent(id, kPictureNoteRows);
    }
}

void LBSRankGUIImpl::SetRemotePicContent(const std::string& id, int32_t res) {
    if (UserImageMgr::self == nullptr) {
        return;
    }
    if (res == kPictureRankRows) {
        // The same player can have a row in both rankings, so both lists are searched. A player
        // whose row is no longer there is skipped.
        for (NPGUIListBoxCol* list : {m_NormalList, m_AdvanceList}) {
            NPGUIListBoxAdvItem* row = list != nullptr ? GUIUtils::GetItemByUserText(list, id) : nullptr;
            if (auto* avatar = row != nullptr
                                   ? NPDynamicCast<NPGUIRemotePicture>(row->RecChildByName("RemPic_Avatar"))
                                   : nullptr) {
                UserImageMgr::self->SetPictureContent(avatar, id);
            }
        }
        return;
    }
    if (m_MsgList == nullptr) {
        return;
    }
    // Walks the whole pool instead of stopping at the first match, so every row in use with this
    // id gets the picture. Free rows are passed over even if their user text matches.
    for (NPGUIListBoxAdvItem* row : m_MsgList->GetItemPool()) {
        if (row == nullptr || row->IsFree() || row->GetUserText() != id) {
            continue;
        }
        if (auto* avatar = NPDynamicCast<NPGUIRemotePicture>(row->RecChildByName("RemPic_Avatar"))) {
            UserImageMgr::self->SetPictureContent(avatar, id);
        }
    }
}

} // namespace HalvornGame
