/*
 * Runs the weekly ranking page from its show to the close of the last reward box. The owner calls
 * TryShowMedal and UpdateUI after a show; OnReceive then works through the medals, and Close posts
 * the first due reward and hides the page. After that, OnRewardBoxHide either posts the second
 * reward or ends the queued turn. The records are read from ProfileManager when needed and judged
 * by WeekRankRules, while mSecondMedal, mPendingRewardType and mQueueEndHeld carry the progress
 * from one call to the next.
 */
#include "WeekRankUIImpl.h"

#include "EntityEvent.h"
#include "GUIUtils.h"
#include "GameStrDef.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "NPGUITabPage.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "Reward.h"
#include "RunEventPost.h"
#include "ShareUIComp.h"
#include "StrUtils.h"
#include "TPlatformUtil.h"
#include "UserImageMgr.h"
#include "WeekRankData.h"
#include "WeekRankItem.h"
#include "WeekRankRules.h"

namespace HalvornGame {

namespace {

constexpr int32_t kWeekShareKind = 5;

// The pointer leads into the player data itself, not to a copy, so callers here use it within one
// call and do not store it.
WeekRankData* WeekOf(int32_t rankType) {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData().GetWeekRank(rankType)
                                           : nullptr;
}

// Without a profile the default WeekDue comes back, which has neither medal nor reward due.
WeekRankRules::WeekDue WeekDueOf(int32_t rankType) {
    const WeekRankData* week = WeekOf(rankType);
    return week != nullptr ? WeekRankRules::DueOf(*week) : WeekRankRules::WeekDue();
}

WeekRankRules::ListState WeekListOf(int32_t rankType) {
    const WeekRankData* week = WeekOf(rankType);
    // A non-null week proves that ProfileManager::self is set, so the account can be read without
    // another test. The default state counts as not loaded, which selects empty text 1.
    return week != nullptr ? WeekRankRules::ListOf(*week, ProfileManager::self->GetAccountId())
                           : WeekRankRules::ListState();
}

void WeekShowAnimated(NPGUIControl* control, bool show) {
    if (control != nullptr) {
        show ? control->Show(true) : control->Hide(true);
    }
}

void WeekEnable(NPGUIControl* control, bool enable) {
    if (control != nullptr) {
        control->SetEnable(enable);
    }
}

} // namespace

NP_IMPLEMENT_RTTI(WeekRankUIImpl, ::WeekRankUIDesign)

WeekRankUIImpl::~WeekRankUIImpl() {
    ClearOwner();
}

void WeekRankUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    WeekRankUIDesign::OnLoadChildren(args);
    // The factory has to be in place before UpdateUI adds rows, because OnEventListBoxItemShow
    // fills nothing but WeekRankItem rows.
    for (NPGUIListBoxCol* list : {m_NormalList, m_AdvanceList}) {
        if (list != nullptr) {
            list->SetItemFactory(&WeekRankItem::Create);
        }
    }
}

void WeekRankUIImpl::OnShow(NPGUIEventArgs& args) {
    WeekRankUIDesign::OnShow(args);
    if (m_PanelMain != nullptr) {
        m_PanelMain->Show(false);
        // The end of an animation on this panel arrives in OnEventAnimStop, which turns touch
        // input on.
        PlayPanelAnim(m_PanelMain, true);
    }
}

void WeekRankUIImpl::OnHide(NPGUIEventArgs& args) {
    WeekRankUIDesign::OnHide(args);
    // The share panel this page opened goes with it, whichever way the page closes.
    if (mSharing) {
        ShareUIComp::DismissPanel();
    }
}

void WeekRankUIImpl::OnEventShow(NPGUIEventArgs& args) {
    WeekRankUIDesign::OnEventShow(args);
    // The null test comes first because a tab missing from the layout is a null pointer too, and a
    // null sender would otherwise match it.
    if (args.sender == nullptr || (args.sender != m_NormalTab && args.sender != m_AdvanceTab)) {
        return;
    }
    // The two panels follow the tab that has just been shown: one appears as the other goes.
    const bool advance = args.sender == m_AdvanceTab;
    WeekShowAnimated(m_AdvancePanel, advance);
    WeekShowAnimated(m_ClassicPanel, !advance);
}

void WeekRankUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    WeekRankUIDesign::OnEventAnimStop(args);
    if (m_PanelMain == nullptr || args.sender != m_PanelMain) {
        return;
    }
    SetTouchInput(true);
    // The panel's animation ends both on showing and on hiding. The window itself is hidden after
    // the second kind alone, so the closing animation can be seen to its end.
    if (static_cast<NPGUIAnimationEventArgs&>(args).eventType == NPGUIEventType::Hide) {
        Hide(true);
    }
}

void WeekRankUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    WeekRankUIDesign::OnEventMouseClick(args);
    if (args.sender == nullptr) {
        return;
    }
    if (args.sender == m_ClassicPanel && m_NormalTab != nullptr && !m_NormalTab->GetVisible()) {
        WeekShowAnimated(m_NormalTab, true);
    } else if (args.sender == m_LockRankPanel && ProfileManager::self != nullptr) {
        const PlayerData& player = ProfileManager::self->GetPlayerData();
        // A mode that is not open at all is reported before the unlock progress, since progress
        // would mean nothing to the player yet. When it is both open and unlocked, no message
        // appears.
        if (!player.IsAdvanceModeOpen()) {
            PopupGUI::ShowLocalizedMessage("TEXT_AdvanceMode_Not_Open");
        } else if (!player.IsAdvanceModeUnlocked()) {
            PopupGUI::ShowMessage(StrUtils::GetLocalizetionStringWithArgs("TEXT_AdvanceMode_Unlock_Condition",
                                                                          player.GetAdvanceModeProgress(),
                                                                          player.GetAdvanceModeNeed()));
        }
    }
}

void WeekRankUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    WeekRankUIDesign::OnEventButtonClick(args);
    if (args.sender == nullptr) {
        return;
    }
    // The sender is known to be non-null here, so a button missing from the layout cannot match.
    // Both receive buttons share one handler, because gold and the other medals use different
    // button panels.
    if (args.sender == m_BtnClose) {
        Close();
    } else if (args.sender == m_BtnReceive || args.sender == m_BtnReceive2) {
        OnReceive();
    } else if (args.sender == m_BtnShare) {
        StartShare();
    }
}

// Fills a row when the list box shows it; UpdateUI gives the list just a row count. The row
// control arrives as a pointer in param2, and its index is also the place in the week's list.
void WeekRankUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    WeekRankUIDesign::OnEventListBoxItemShow(args);
    if (args.sender == nullptr || (args.sender != m_NormalList && args.sender != m_AdvanceList)) {
        return;
    }
    auto* item = NPDynamicCast<WeekRankItem>(reinterpret_cast<NPGUIControl*>(args.param2));
    const int32_t rankType = args.sender == m_NormalList ? WeekRankRules::kClassic : WeekRankRules::kAdvance;
    const WeekRankData* week = WeekOf(rankType);
    if (item == nullptr || week == nullptr) {
        return;
    }
    // The unsigned cast turns a negative index into a huge one, so the single bound check below
    // refuses it as well as an index past the end.
    const size_t index = static_cast<size_t>(item->GetIndex());
    if (index < week->list.size()) {
        item->UpdateDisplay(static_cast<int32_t>(index), week->list[index], rankType);
    }
}

// Refills both lists, sets the page to its classic view and then switches to the advance tab if
// the rules ask for it. It can run again on a later show, so it has to reset whatever an earlier
// run left.
void WeekRankUIImpl::UpdateUI() {
    const struct {
        NPGUIListBoxCol* list;
        NPGUILabelCondition* empty;
        int32_t rankType;
    } lists[] = {{m_NormalList, m_NormalEmpty, WeekRankRules::kClassic},
                 {m_AdvanceList, m_AdvanceEmpty, WeekRankRules::kAdvance}};
    for (const auto& row : lists) {
        const WeekRankData* week = WeekOf(row.rankType);
        const WeekRankRules::ListState state = WeekListOf(row.rankType);
        if (row.list != nullptr) {
            // The old rows go first; otherwise a second show would append the same friends again.
            row.list->DelItemAll();
            if (state.loaded && week != nullptr && !week->list.empty()) {
                row.list->AddItem(0, static_cast<uint32_t>(week->list.size()));
            }
        }
        if (state.loaded) {
            ScrollToPlayerPosition(row.rankType);
        }
        // A list that has arrived without the player in it gives text 0, so its rows are hidden
        // although they were added above. One that has not arrived gives text 1.
        const int32_t emptyText = WeekRankRules::EmptyTextIndex(state);
        SetVisibleNow(row.list, emptyText == WeekRankRules::kNone);
        SetVisibleNow(row.empty, emptyText != WeekRankRules::kNone);
        if (row.empty != nullptr && emptyText != WeekRankRules::kNone) {
            row.empty->SetIndex(static_cast<uint32_t>(emptyText));
        }
    }
    // The classic view is the starting point for the tab choice below. That choice changes the
    // tabs alone; the panels are matched to a newly shown tab in OnEventShow.
    WeekShowAnimated(m_AdvancePanel, false);
    WeekShowAnimated(m_ClassicPanel, true);
    WeekShowAnimated(m_NormalTab, true);
    WeekShowAnimated(m_AdvanceTab, false);
    const PlayerData* player =
        ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
    // The lock stays up unless the advance mode is both open and unlocked, and also while there is
    // no profile to ask.
    SetVisibleNow(m_LockRankPanel,
                  player == nullptr || !(player->IsAdvanceModeUnlocked() && player->IsAdvanceModeOpen()));
    if (WeekRankRules::AdvanceTabFirst(WeekListOf(WeekRankRules::kClassic),
                                       WeekListOf(WeekRankRules::kAdvance))) {
        WeekShowAnimated(m_NormalTab, false);
        WeekShowAnimated(m_AdvanceTab, true);
    }
}

void WeekRankUIImpl::ScrollToPlayerPosition(int32_t rankType) {
    NPGUIListBoxCol* list = rankType == WeekRankRules::kAdvance ? m_AdvanceList : m_NormalList;
    // The place is the row index of the player's account, and rows are added in the list's order,
    // so it serves as the item index too. An unranked player has -1 and the list is not scrolled.
    const int32_t place = WeekListOf(rankType).place;
    if (list != nullptr && place >= 0) {
        GUIUtils::ScrollToItem(list, place);
    }
}

void WeekRankUIImpl::TryShowMedal() {
    const WeekRankRules::WeekDue classic = WeekDueOf(WeekRankRules::kClassic);
    const WeekRankRules::WeekDue advance = WeekDueOf(WeekRankRules::kAdvance);
    const WeekRankRules::MedalPlan plan = WeekRankRules::PlanMedals(classic, advance);
    // This is overwritten on each show, so a second medal left over from an earlier one cannot
    // follow. With classic silver (2) and advance gold (1), the advance medal is announced and
    // kClassic is kept here for OnReceive.
    mSecondMedal = plan.secondRankType;
    ShowGetMedal(plan.medal, plan.rankType);
}

// Draws the panel for one medal, for both the first and the second announcement. Medal 0 hides the
// panel, yet the button setup below still runs and leaves sharing disabled.
void WeekRankUIImpl::ShowGetMedal(uint32_t medal, int32_t rankType) {
    // Kept for StartShare, which has to name the rank type of the medal on display.
    mMedalRankType = rankType;
    const int32_t platform =
        TPlatformUtil::GetIns() != nullptr ? TPlatformUtil::GetIns()->GetLoginPlatform() : 0;
    const WeekRankRules::MedalLook look = WeekRankRules::LookOfMedal(medal, rankType, platform);
    if (medal == WeekRankRules::kMedalNone) {
        WeekShowAnimated(m_PanelMedal, false);
    } else {
        WeekShowAnimated(m_PanelMedal, true);
        if (m_PicMedal != nullptr && look.medalPicture != WeekRankRules::kNone) {
            m_PicMedal->SetIndex(static_cast<uint32_t>(look.medalPicture));
        }
        if (m_LabMedal != nullptr) {
            // A medal value without a text key clears the label, so the words of the previous
            // medal do not remain.
            m_LabMedal->SetTextA(*look.textKey != '\0' ? StrUtils::GetLocalizetionString(look.textKey)
                                                       : std::string());
        }
        if (m_Champion != nullptr && look.championPicture != WeekRankRules::kNone) {
            m_Champion->SetIndex(static_cast<uint32_t>(look.championPicture));
        }
        SpawnParticle(GameStrDef::BESTRECTORD_PARTICLE_PATH);
    }
    if (look.shareOffered) {
        // A new gold medal may be shared to the zone again.
        PostToGUIManager(EVENT_CATEGORY_ENTITY, EVENT_SHARE_PANEL_PREPARE);
    }
    // The two button panels exclude each other. Both are set on each call because a gold medal may
    // be followed by a lesser one, which must lose the share button.
    SetVisibleNow(m_ButtonPanelAlone, !look.shareOffered);
    SetVisibleNow(m_ButtonPanel, look.shareOffered);
    WeekEnable(m_BtnShare, look.shareOffered);
    WeekEnable(m_PiccShare, look.shareOffered);
    if (m_PiccShare != nullptr && look.shareOffered) {
        m_PiccShare->SetIndex(static_cast<uint32_t>(look.sharePicture));
    }
}

void WeekRankUIImpl::OnReceive() {
    if (mSecondMedal != WeekRankRules::kNone) {
        // The second medal is cleared before it is shown, so the next receive closes the panel
        // instead of repeating it. Just the rank type was kept; the medal value is read from the
        // record again.
        const int32_t second = mSecondMedal;
        mSecondMedal = WeekRankRules::kNone;
        ShowGetMedal(WeekDueOf(second).medal, second);
    } else {
        WeekShowAnimated(m_PanelMedal, false);
    }
}

void WeekRankUIImpl::Close() {
    // The choice is stored because OnRewardBoxHide needs to know which reward the box was showing.
    // If none is due, or the reward cannot be posted, the queued turn ends at once.
    mPendingRewardType =
        WeekRankRules::RewardOnClose(WeekDueOf(WeekRankRules::kClassic), WeekDueOf(WeekRankRules::kAdvance));
    // The next queued notice would be drawn over the reward box, or the box over it: it waits for
    // the box to close.
    if (mPendingRewardType != WeekRankRules::kNone && PostReward(mPendingRewardType)) {
        // From here until EndQueuedTurn the owner ignores show requests, so the medal and the
        // reward are not handed out twice.
        mQueueEndHeld = true;
        // The page goes now all the same: left up, it would take the box's taps.
        if (GetVisible()) {
            Hide(true);
        }
        return;
    }
    EndQueuedTurn();
}

void WeekRankUIImpl::OnRewardBoxHide() {
    // With both rewards due, Close posts classic (0); the first box to close moves pending to 1
    // and posts advance, and the second finds nothing more and ends the turn. If advance alone was
    // due, the first box already ends it.
    const WeekRankRules::RewardStep step =
        WeekRankRules::RewardAfterBox(mPendingRewardType, WeekDueOf(WeekRankRules::kAdvance));
    mPendingRewardType = step.pending;
    if (step.show != WeekRankRules::kNone && PostReward(step.show)) {
        return;
    }
    // Boxes opened for other reasons close through here too. Without a held turn they must not
    // report the end of a queued page.
    if (mQueueEndHeld) {
        EndQueuedTurn();
    }
}

void WeekRankUIImpl::EndQueuedTurn() {
    // Cleared before the post, so that a show request raised while the event is handled is not
    // turned away by the owner's IsWaitingForRewardBox test.
    mQueueEndHeld = false;
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_QUEUED_PAGE_ENDED);
}

bool WeekRankUIImpl::PostReward(int32_t rankType) {
    const WeekRankData* week = WeekOf(rankType);
    if (week == nullptr) {
        return false;
    }
    Reward reward;
    reward.kind = Reward::kKindWeekRank;
    reward.itemId = week->rank;
    reward.amount = week->count;
    reward.rankType = rankType;
    // The reward is a local object, so the pointer sent with the event is valid only until this
    // function returns.
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_WEEK_RANK_REWARD, &reward);
    return true;
}

void WeekRankUIImpl::StartShare() {
    // Starting from a fresh object drops the fields of an earlier share. It is a member rather
    // than a local, so the pointer posted below stays valid after this function while the page
    // exists.
    mShareData = StartShareData();
    mShareData.rankType = mMedalRankType;
    mShareData.shareKind = kWeekShareKind;
    mShareData.caller = this;
    // Set before the post, so an OnShareDone that arrives during it still has the last word on the
    // flag.
    mSharing = true;
    PostToGUIManager(EVENT_CATEGORY_ENTITY, EVENT_SHARE_REQUEST, &mShareData);
}

void WeekRankUIImpl::OnShowSharePanel() {
    // The page's own buttons make way for the share panel; OnShareDone brings them back.
    WeekShowAnimated(m_ButtonPanel, false);
}

void WeekRankUIImpl::OnShareDone() {
    // With the share over, a later OnHide no longer dismisses a share panel.
    mSharing = false;
    WeekShowAnimated(m_ButtonPanel, true);
}

void WeekRankUIImpl::SetImageContent(const std::string& userId) {
    if (UserImageMgr::self == nullptr) {
        return;
    }
    // The same friend can stand in both lists, so the search does not stop at the first match.
    // Rows are found by their user text, which is the account.
    for (NPGUIListBoxCol* list : {m_NormalList, m_AdvanceList}) {
        NPGUIListBoxAdvItem* row = list != nullptr ? GUIUtils::GetItemByUserText(list, userId) : nullptr;
        // A friend with no row in this list is skipped, and the other list is still searched.
        if (NPDynamicCast<WeekRankItem>(row) == nullptr) {
            continue;
        }
        if (auto* avatar = NPDynamicCast<NPGUIRemotePicture>(row->RecChildByName("RemPic_Avatar"))) {
            UserImageMgr::self->SetPictureContent(avatar, userId);
        }
    }
}

} // namespace HalvornGame
