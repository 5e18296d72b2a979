/*
 * Runs the friend match page: a paged ranking of friends and, over it, a panel with the challenges
 * sent and received. The refresh methods only size the lists from the profile manager's data; the
 * rows are filled when the list reports them in OnEventListBoxItemShow. Clicks and switch changes
 * are traced back to their row and passed to the owning component or the network manager. A page
 * change also leaves a scroll request, which UpdateScrollPos carries out and clears.
 */
#include "PVPRankGUIImpl.h"

#include "EntityEvent.h"
#include "GUIUtils.h"
#include "MainMenuGUIComp.h"
#include "NPGUIActorKeyCtrlVScroll.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIRemotePicture.h"
#include "NPGUISwitch.h"
#include "NPGUITabPage.h"
#include "NetworkOpManager.h"
#include "PVPModel.h"
#include "PVPRankUIComp.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PvpPageRules.h"
#include "PvpPlayerSides.h"
#include "PvpRankItem.h"
#include "RankData.h"
#include "RankModel.h"
#include "RunEventPost.h"
#include "UserImageMgr.h"

NPGUIWindow* PVPRankGUIDesign::Create() {
    return new HalvornGame::PVPRankGUIImpl();
}

namespace HalvornGame {

namespace {

// The rank type this page uses for its lookups and requests; the page's data and the player
// entries must be asked for with the same one.
constexpr int32_t kFriendMatchRank = 2;
// Index into an entry's statusFlags. The options page's receive-wings flag is index 0 of the same
// array.
constexpr size_t kFriendAcceptsChallenges = 1;

// The row of the list that holds control (a button, a switch), or null.
NPGUIListBoxAdvItem* FriendRowOf(NPGUIListBoxCol* list, NPGUIControl* control) {
    // Climbs parent by parent until it reaches a direct child of the list. For a button lying
    // directly in a row, the first step sees the row as parent and moves on, the second sees the
    // list and returns the row. A control outside the list, or the list itself, ends in null.
    for (NPGUIControl* at = control; at != nullptr && at != list; at = at->GetParent()) {
        if (at->GetParent() == list) {
            return NPDynamicCast<NPGUIListBoxAdvItem>(at);
        }
    }
    return nullptr;
}

PageRank* FriendRank() {
    return ProfileManager::self != nullptr ? ProfileManager::self->GetRankData(kFriendMatchRank) : nullptr;
}

PVPRankUIComp* FriendOwner(GameGUIComponent* owner) {
    return dynamic_cast<PVPRankUIComp*>(owner);
}

void RebuildList(NPGUIListBoxCol* list, size_t count) {
    if (list != nullptr) {
        // The old rows go first, so the list ends with exactly count rows. They carry no data yet:
        // OnEventListBoxItemShow supplies it by row index.
        list->DelItemAll();
        list->AddItem(0, static_cast<uint32_t>(count));
    }
}

} // namespace

NP_IMPLEMENT_RTTI(PVPRankGUIImpl, ::PVPRankGUIDesign)

PVPRankGUIImpl::~PVPRankGUIImpl() {
    ClearOwner();
}

void PVPRankGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    PVPRankGUIDesign::OnLoadChildren(args);
    if (mRankList != nullptr) {
        // The base call above has bound the lists by now, and the factories must be in place
        // before a refresh adds rows, since the event handlers rely on rows of these types.
        mRankList->SetItemFactory(&PvpRankItem::Create);
    }
    for (NPGUIListBoxCol* list : {mOriginList, mAcceptList}) {
        if (list != nullptr) {
            list->SetItemFactory(&PvpChallengeItem::Create);
        }
    }
}

void PVPRankGUIImpl::OnShow(NPGUIEventArgs& args) {
    PVPRankGUIDesign::OnShow(args);
    // OnHide posts the matching event, so the entry is shown only along with this page; keep the
    // two in step.
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_SHOW_POINT_MALL_ENTRY, nullptr);
    SetVisibleNow(mNewArrive, ProfileManager::self != nullptr &&
                                  ProfileManager::self->GetPVPModel().HasUnSeenAcceptPvp());
}

void PVPRankGUIImpl::OnHide(NPGUIEventArgs& args) {
    PVPRankGUIDesign::OnHide(args);
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_HIDE_POINT_MALL_ENTRY, nullptr);
}

void PVPRankGUIImpl::RefreshRankList() {
    RefreshShowNextPages();
    const PageRank* rank = FriendRank();
    // A negative count is raised to 0 before the cast; as a size_t, -1 would become an enormous
    // number of rows.
    RebuildList(mRankList, rank != nullptr ? static_cast<size_t>(std::max(rank->pageCount, 0)) : 0);
    if (mRankList != nullptr) {
        GUIUtils::UpdateScrollHint(mRankList, mRankUp, mRankDown);
    }
}

// The list's head row leads to the previous page and its tail row to the next. Both are shown only
// when PvpPageRules finds such a page, by the same tests the click handler uses.
void PVPRankGUIImpl::RefreshShowNextPages() {
    const PageRank* rank = FriendRank();
    if (mRankList == nullptr || rank == nullptr) {
        return;
    }
    // Clamped before the change to unsigned, or a page of -1 would turn into 4294967295.
    const uint32_t page = static_cast<uint32_t>(std::max(rank->page, 0));
    const uint32_t total = static_cast<uint32_t>(std::max(rank->total, 0));
    const bool previous = PvpPageRules::HasPreviousPage(page);
    SetVisibleNow(mRankList->GetHeadItem(), previous);
    SetVisibleNow(mRankList->GetTailItem(), PvpPageRules::HasNextPage(page, total));
    mRankList->mHeadRevealed = previous;
    // Comes last, so the range is worked out with the head and tail rows already in their new
    // state.
    mRankList->UpdateScrollRange();
}

void PVPRankGUIImpl::RefreshOriginPvpList() {
    // Without a profile manager the count is 0, so the list is emptied and its empty text shown;
    // the received list is left untouched in that case.
    const size_t count =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPVPModel().GetSentChallenges().size() : 0;
    RebuildList(mOriginList, count);
    if (mOriginList != nullptr) {
        GUIUtils::UpdateScrollHint(mOriginList, mSentUp, mSentDown);
    }
    SetVisibleNow(mLabNobody2, count == 0);
}

void PVPRankGUIImpl::RefreshAcceptPvpList() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    PVPModel& model = ProfileManager::self->GetPVPModel();
    const size_t count = model.GetReceivedChallenges().size();
    RebuildList(mAcceptList, count);
    if (mAcceptList != nullptr) {
        GUIUtils::UpdateScrollHint(mAcceptList, mReceivedUp, mReceivedDown);
    }
    SetVisibleNow(mLabNobody1, count == 0);
    // A bare page has no lists to open: its received challenges count as seen when refreshed.
    if (mPanChallengeList == nullptr || mPanChallengeList->GetVisible()) {
        model.SaveLastSeenAcceptVec();
    }
    // Asked after the save above, so opening the panel can clear the mark. While the panel is
    // hidden nothing is saved, and unseen challenges keep the mark lit.
    SetVisibleNow(mNewArrive, model.HasUnSeenAcceptPvp());
}

void PVPRankGUIImpl::CheckLostPlayerInfo() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    PVPModel& model = ProfileManager::self->GetPVPModel();
    // Both challenge lists are checked against the friend match entries already held, so that
    // player data is requested only for accounts the rules report as lost. An empty result sends
    // nothing.
    const std::vector<std::string> accounts = PvpPageRules::LostPlayerAccounts(
        model.GetSentChallenges(), model.GetReceivedChallenges(), [](const std::string& account) {
            return ProfileManager::self->GetRankData(account, kFriendMatchRank) != nullptr;
        });
    if (!accounts.empty() && NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->RequestPlayerInfo(accounts, kFriendMatchRank);
    }
}

void PVPRankGUIImpl::ShowPvpRank() {
    // The ranking lies beneath the challenge panel, so closing the panel is enough to show it.
    PvpAnimate(mPanChallengeList, false);
}

void PVPRankGUIImpl::ShowPvpList() {
    // The panel is opened before the lists are refreshed, because RefreshAcceptPvpList reads its
    // visibility to decide whether the received challenges count as seen.
    PvpAnimate(mPanChallengeList, true);
    RefreshOriginPvpList();
    RefreshAcceptPvpList();
    // The lists have already been drawn from the data at hand, so the panel has content before the
    // owner updates them.
    if (PVPRankUIComp* owner = FriendOwner(mOwner)) {
        owner->UpdateOriginPvpList();
        owner->UpdateAcceptPvpList();
    }
    CheckLostPlayerInfo();
    PvpAnimate(mTabReceived, true);
}

void PVPRankGUIImpl::UpdateScrollPos() {
    if (mRankList != nullptr) {
        if (mScrollRequest == kScrollToTop || mScrollRequest == kScrollToBottom) {
            mRankList->GetVScrollCtrl()->Clear();
            const auto range = mRankList->GetVScrollRange();
            // The bottom is the end of the scroll range, and a negative range counts as 0. The
            // decltype keeps both arguments of std::max the same type.
            mRankList->SetVScrollValue(mScrollRequest == kScrollToTop ? 0
                                                                      : std::max(range, decltype(range){0}));
        } else if (mScrollRequest == kScrollToPlayer) {
            ScrollToPlayerPosition();
        }
    }
    // A request serves once. Without this reset, a later call would move the list again after the
    // player had scrolled it.
    mScrollRequest = kScrollKeep;
}

void PVPRankGUIImpl::ScrollToPlayerPosition() {
    const PageRank* rank = FriendRank();
    if (rank == nullptr) {
        return;
    }
    // The profile manager needs no test of its own here: FriendRank returns null without it, and
    // that case has already left.
    const int32_t index = rank->GetPlayerIndex(ProfileManager::self->GetAccountId());
    // A negative index means the player is not on the loaded page, and the list stays where it is.
    if (index >= 0) {
        GUIUtils::ScrollToItem(mRankList, index);
    }
}

void PVPRankGUIImpl::UpdateDisplay(const std::string& account) {
    if (ProfileManager::self == nullptr || mRankList == nullptr) {
        return;
    }
    RankData* entry = ProfileManager::self->GetRankData(account, kFriendMatchRank);
    // Rows are found by account through their user text, so only an account with a row in the
    // current list is redrawn; for others the call does nothing.
    auto* row = NPDynamicCast<PvpRankItem>(GUIUtils::GetItemByUserText(mRankList, account));
    if (row != nullptr && entry != nullptr) {
        row->UpdateDisplay(entry->rank, entry, mMode);
    }
}

void PVPRankGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    PVPRankGUIDesign::OnEventListBoxItemShow(args);
    // The event carries the row's index in param1 and a pointer to the row control in param2.
    auto* row = reinterpret_cast<NPGUIControl*>(args.param2);
    const auto index = static_cast<int32_t>(args.param1);
    if (ProfileManager::self == nullptr || args.sender == nullptr) {
        return;
    }
    if (args.sender == mRankList) {
        PageRank* rank = FriendRank();
        auto* item = NPDynamicCast<PvpRankItem>(row);
        if (item != nullptr && rank != nullptr && index < rank->pageCount) {
            if (const RankData* entry = rank->GetPageRankData(index)) {
                // The number shown is the entry's own rank, not the row index: the first row of a
                // later page has index 0 but keeps its place in the whole ranking.
                item->UpdateDisplay(entry->rank, entry, rank == nullptr ? 0 : mMode);
            }
        }
        return;
    }
    PVPModel& model = ProfileManager::self->GetPVPModel();
    // The sender decides between sent and received challenges. Any other list gives null and its
    // row is left alone; the size test below also covers a row reported after the data has shrunk.
    const std::vector<PVPItemData>* list = args.sender == mOriginList   ? &model.GetSentChallenges()
                                           : args.sender == mAcceptList ? &model.GetReceivedChallenges()
                                                                        : nullptr;
    auto* item = NPDynamicCast<PvpChallengeItem>(row);
    if (list != nullptr && item != nullptr && index >= 0 && static_cast<size_t>(index) < list->size()) {
        item->UpdateDisplay((*list)[static_cast<size_t>(index)]);
    }
}

void PVPRankGUIImpl::OnEventVScrollChanged(NPGUIEventArgs& args) {
    PVPRankGUIDesign::OnEventVScrollChanged(args);
    if (args.sender == nullptr) {
        return;
    }
    if (args.sender == mRankList) {
        GUIUtils::UpdateScrollHint(mRankList, mRankUp, mRankDown);
    } else if (args.sender == mAcceptList) {
        GUIUtils::UpdateScrollHint(mAcceptList, mReceivedUp, mReceivedDown);
    } else if (args.sender == mOriginList) {
        GUIUtils::UpdateScrollHint(mOriginList, mSentUp, mSentDown);
    }
}

void PVPRankGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    PVPRankGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == mBtnChallengeList) {
        ShowPvpList();
    } else if (sender == mBtnClose) {
        PvpAnimate(mPanChallengeList, false);
    } else if (sender == mBtnBack) {
        MainMenuGUIComp::ShowPvpModeUI();
    } else if (NPGUIListBoxAdvItem* row = FriendRowOf(mRankList, sender)) {
        PageRank* rank = FriendRank();
        if (rank == nullptr) {
            return;
        }
        const uint32_t page = static_cast<uint32_t>(std::max(rank->page, 0));
        if (auto* item = NPDynamicCast<PvpRankItem>(row)) {
            const int32_t index = static_cast<int32_t>(row->GetIndex());
            if ((sender == item->ChallengeButton(0) || sender == item->ChallengeButton(1)) && index >= 0 &&
                index < rank->pageCount) {
                RankData* entry = rank->GetPageRankData(index);
                PVPRankUIComp* owner = FriendOwner(mOwner);
                if (entry != nullptr && owner != nullptr) {
                    owner->Challenge(entry);
                }
            }
        } else if (row == mRankList->GetHeadItem() && PvpPageRules::HasPreviousPage(page)) {
            if (NetworkOpManager::self != nullptr) {
                NetworkOpManager::self->RequestRank(kFriendMatchRank, rank->page - 1, false);
            }
            // Going back continues from the end of the earlier page, going forward from the start
            // of the later one. From page 2, the head row asks for page 1 and a scroll to the
            // bottom, the tail row for page 3 and a scroll to the top.
            mScrollRequest = kScrollToBottom;
        } else if (row == mRankList->GetTailItem() &&
                   PvpPageRules::HasNextPage(page, static_cast<uint32_t>(std::max(rank->total, 0)))) {
            if (NetworkOpManager::self != nullptr) {
                NetworkOpManager::self->RequestRank(kFriendMatchRank, rank->page + 1, false);
            }
            mScrollRequest = kScrollToTop;
        }
    } else if (auto* item = NPDynamicCast<PvpChallengeItem>(FriendRowOf(mAcceptList, sender))) {
        if (sender == item->AcceptButton() && ProfileManager::self != nullptr) {
            std::vector<PVPItemData>& received = ProfileManager::self->GetPVPModel().GetReceivedChallenges();
            const int32_t index = static_cast<int32_t>(item->GetIndex());
            PVPRankUIComp* owner = FriendOwner(mOwner);
            if (index >= 0 && static_cast<size_t>(index) < received.size() && owner != nullptr) {
                // The owner receives a pointer into the model's own vector, which holds only as
                // long as that vector is not resized or replaced.
                owner->AcceptChallenge(&received[static_cast<size_t>(index)]);
            }
        }
    }
}

void PVPRankGUIImpl::OnEventSwitchChanged(NPGUIEventArgs& args) {
    PVPRankGUIDesign::OnEventSwitchChanged(args);
    auto* item = NPDynamicCast<PvpRankItem>(FriendRowOf(mRankList, args.sender));
    if (item == nullptr || args.sender != item->Switch() || ProfileManager::self == nullptr) {
        return;
    }
    const RankData* own = ProfileManager::self->GetPlayerRankData(kFriendMatchRank);
    // A switch that already agrees with the entry is ignored, so a row redrawn from the model
    // sends no request. With the flag set, only a switch now off goes on to the question; with the
    // flag clear, only one now on asks the owner to turn challenges on.
    if (own == nullptr || own->statusFlags[kFriendAcceptsChallenges] == item->Switch()->GetTurnon()) {
        return;
    }
    if (own->statusFlags[kFriendAcceptsChallenges]) {
        TrySwitchOffChallenge();
    } else if (PVPRankUIComp* owner = FriendOwner(mOwner)) {
        owner->SwitchChallenge(true);
    }
}

void PVPRankGUIImpl::TrySwitchOffChallenge() {
    // The box may outlive the page: its answer finds the page again.
    PopupGUI::ShowMessage(PvpPageRules::Text("TEXT_Switch_PVP_Confirm"), kButtonConfirm, kButtonCancel,
                          [](int32_t button, int64_t data) {
                              if (PanelCenter::self == nullptr) {
                                  return;
                              }
                              if (auto* page =
                                      NPDynamicCast<PVPRankGUIImpl>(PanelCenter::self->GetPanel(49, false))) {
                                  page->OnConfirmSwitchOffChallenge(button, data);
                              }
                          });
}

void PVPRankGUIImpl::OnConfirmSwitchOffChallenge(int32_t button, int64_t /*data*/) {
    // Button 0 is the confirming one. Until the answer comes the switch stays in the off position
    // the player gave it, unlike the receive-wings switch of the options page, so a refusal has to
    // redraw the row.
    if (button == 0) {
        if (PVPRankUIComp* owner = FriendOwner(mOwner)) {
            owner->SwitchChallenge(false);
        }
    } else if (ProfileManager::self != nullptr) {
        // Cancelled: the switch goes back to the model's state.
        UpdateDisplay(ProfileManager::self->GetAccountId());
    }
}

void PVPRankGUIImpl::SetImageContent(const std::string& uin) {
    // The same player can appear in more than one of the lists, so all three are given the
    // picture's uin.
    PvpListRowsPicture(mRankList, uin);
    PvpListRowsPicture(mOriginList, uin);
    PvpListRowsPicture(mAcceptList, uin);
}

} // namespace HalvornGame
