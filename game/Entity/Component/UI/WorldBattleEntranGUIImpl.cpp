/*
 * Runs the arena page on top of the controls its design class binds. Each show refills the arenas
 * from the player's PVP model and leaves each cost and reward id in the controls' user text, which
 * the enter buttons read back to check the currency and fill the run's match data. The history
 * request sets a flag for the page's owner; the settled results are then shown one by one, and the
 * history list opens when no more can be shown.
 */
#include "WorldBattleEntranGUIImpl.h"

#include <cstdlib>
#include <string>

#include "BattleResultItem.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIRemotePicture.h"
#include "NetworkOpManager.h"
#include "PVPModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PvpPageRules.h"
#include "PvpPlayerSides.h"
#include "RunEventPost.h"
#include "UserImageMgr.h"
#include "r3aLog.h"

// Defined beside the behaviour class, so that the loader given this factory by the design class
// builds a WorldBattleEntranGUIImpl.
NPGUIWindow* WorldBattleEntranGUIDesign::Create() {
    return new HalvornGame::WorldBattleEntranGUIImpl();
}

namespace HalvornGame {

namespace {

// The hall answers an entered arena by going straight to the preparation page.
constexpr int32_t kArenaEntered = 422;
constexpr uint32_t kArenaWorldMatch = 2;
// The "not enough" boxes: crystals, coins.
constexpr int32_t kShortOfCrystals = 0;
constexpr int32_t kShortOfCoins = 1;

// Null while there is no ProfileManager, so each caller checks the result. The model stays the
// profile's; callers only borrow it.
PVPModel* ArenaModel() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetPVPModel() : nullptr;
}

} // namespace

NP_IMPLEMENT_RTTI(WorldBattleEntranGUIImpl, ::WorldBattleEntranGUIDesign)

WorldBattleEntranGUIImpl::~WorldBattleEntranGUIImpl() {
    ClearOwner();
}

void WorldBattleEntranGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    WorldBattleEntranGUIDesign::OnLoadChildren(args);
    if (mChallengeList != nullptr) {
        // OnEventListBoxItemShow casts the rows to BattleResultItem and skips a row of another
        // type, so the factory and that cast have to agree.
        mChallengeList->SetItemFactory(&BattleResultItem::Create);
    }
}

void WorldBattleEntranGUIImpl::OnShow(NPGUIEventArgs& args) {
    WorldBattleEntranGUIDesign::OnShow(args);
    // Refilled on each show, because the records depend on the game mode, which may have changed
    // since the last one.
    for (uint32_t arena = 0; arena < kArenaCount; ++arena) {
        InitArena(arena);
    }
    PvpAnimate(mPanChallengeList, false);
    RefreshRedPoing();
    // Paired with the hide event in OnHide, so the points entry is on offer only along with this
    // page.
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_SHOW_POINT_MALL_ENTRY, nullptr);
}

void WorldBattleEntranGUIImpl::OnHide(NPGUIEventArgs& args) {
    WorldBattleEntranGUIDesign::OnHide(args);
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_HIDE_POINT_MALL_ENTRY, nullptr);
}

void WorldBattleEntranGUIImpl::InitArena(uint32_t arena) {
    PVPModel* model = ArenaModel();
    if (model == nullptr || arena >= kArenaCount) {
        return;
    }
    const int32_t mode = static_cast<int32_t>(ProfileManager::self->GetGameData().gameMode);
    // The arena index is cast straight to the reward type, so the enum's order has to follow the
    // arenas on the page.
    const uint32_t id = model->GetWorldArenaIDByType(mode, static_cast<WorldPVPReward>(arena));
    const PkgCS::PvpMatchRewardData record = model->GetMatchRewardData(id);
    // Arenas 0 and 1 take the coin fields, 2 and 3 the crystal fields. CheckAdmission draws the
    // same line and has to change with this one.
    const bool crystal = arena >= 2;
    const uint32_t cost = crystal ? record.value3 : record.value2;
    const uint32_t prize = crystal ? PvpPageRules::ArenaPrize(record.value3, record.value5)
                                   : PvpPageRules::ArenaPrize(record.value2, record.value4);
    if (arena == 3) {
        // The fourth arena opens by its record's flag.
        SetVisibleNow(mPanDiamond2Open, record.value10 != 0);
        // Exactly one of the two panels shows: a value10 of 0 gives the closed one, any other
        // value the open one.
        SetVisibleNow(mPanDiamond2Close, record.value10 == 0);
    }
    if (mLabCost[arena] != nullptr) {
        mLabCost[arena]->SetTextA(std::to_string(cost));
        // The user text is the copy CheckAdmission parses, so the visible text can change its
        // format without touching the check.
        mLabCost[arena]->SetUserText(std::to_string(cost));
    }
    if (mLabReward[arena] != nullptr) {
        mLabReward[arena]->SetTextA(std::to_string(prize));
    }
    if (mLabPoint[arena] != nullptr) {
        mLabPoint[arena]->SetTextA(std::to_string(record.value6));
    }
    if (mBtnEnter[arena] != nullptr) {
        // GetButtonData reads this id back. The signed detour loses nothing: 4294967295 is written
        // as -1 and becomes 4294967295 again when cast to uint32_t.
        mBtnEnter[arena]->SetUserText(std::to_string(static_cast<int32_t>(id)));
    }
}

void WorldBattleEntranGUIImpl::RefreshRedPoing() {
    PVPModel* model = ArenaModel();
    SetVisibleNow(mPicRedPoint, model != nullptr && !model->GetWorldResults().empty());
}

bool WorldBattleEntranGUIImpl::CheckAdmission(const NPGUIControl* costLabel, uint32_t arena) {
    if (costLabel == nullptr || ProfileManager::self == nullptr) {
        return false;
    }
    const uint32_t cost = static_cast<uint32_t>(std::strtoll(costLabel->GetUserText().c_str(), nullptr, 10));
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    const bool crystal = arena >= 2;
    if (!PvpPageRules::Admitted(crystal ? player.GetCrystal() : player.GetCoin(), cost)) {
        PopupGUI::ShowNotEnoughMsg(crystal ? kShortOfCrystals : kShortOfCoins, nullptr);
        return false;
    }
    return true;
}

// Copies the mode and the pressed button's reward id into the run's match data. Has to run before
// EnterArena, which adds only the match kind and then leaves for the hall.
void WorldBattleEntranGUIImpl::GetButtonData(const NPGUIControl* button) {
    if (ProfileManager::self == nullptr || button == nullptr) {
        return;
    }
    GameData& run = ProfileManager::self->GetGameData();
    run.match.mode = run.gameMode;
    run.match.rewardId = static_cast<uint32_t>(std::strtoll(button->GetUserText().c_str(), nullptr, 10));
}

void WorldBattleEntranGUIImpl::EnterArena() {
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetGameData().match.matchKind = kArenaWorldMatch;
    }
    MainMenuGUIComp::GotoHallForMatch();
    // Sent after the move to the hall, since the hall is what answers it.
    PostToEntityManager(EVENT_CATEGORY_ENTITY, kArenaEntered);
}

void WorldBattleEntranGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    WorldBattleEntranGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    // A control the layout lacks is a null member, so a null sender would match it in the
    // comparisons below.
    if (sender == nullptr) {
        return;
    }
    if (sender == mBtnBack) {
        MainMenuGUIComp::ShowPvpModeUI();
        // The challenge is cleared, its kind with it: the run's match kind is the same field, and
        // a player who leaves the arena has no match to run.
        if (ProfileManager::self != nullptr) {
            ProfileManager::self->GetGameData().match.Reset();
        }
    } else if (sender == mBtnScoreShop) {
        MainMenuGUIComp::ShowPointMall();
    } else if (sender == mBtnChallengeList) {
        GetMatchHostoryList();
    } else {
        for (uint32_t arena = 0; arena < kArenaCount; ++arena) {
            // The sender is compared first, so the admission check and its "not enough" box run
            // only for the pressed arena.
            if (sender == mBtnEnter[arena] && CheckAdmission(mLabCost[arena], arena)) {
                GetButtonData(sender);
                EnterArena();
            }
        }
    }
}

void WorldBattleEntranGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    WorldBattleEntranGUIDesign::OnEventMouseClick(args);
    if (args.sender != nullptr && args.sender == mBtnClose) {
        PvpAnimate(mPanChallengeList, false);
    }
}

void WorldBattleEntranGUIImpl::GetMatchHostoryList() {
    if (NetworkOpManager::self == nullptr) {
        return;
    }
    PopupGUI::ShowNetworkWaiting(false);
    // Set before the request goes out, so an answer finds the flag already up however soon it
    // comes.
    mHistoryRequested = true;
    NetworkOpManager::self->RequestWolrdPVPHistoryList();
}

// Shows the first waiting result, or closes the result page and opens the history when none waits
// or one is already marked as on screen. The result is read but not removed here, so the next one
// comes up only after the first has left the model's list.
void WorldBattleEntranGUIImpl::ShowSettleResult() {
    PVPModel* model = ArenaModel();
    if (model == nullptr || model->GetWorldResults().empty() || mResultOnScreen) {
        MainMenuGUIComp::HidePvpResultUI();
        ShowWaitingList();
        return;
    }
    // The result page gets a pointer to this member, so the data outlives the call; it is cleared
    // first so that nothing of the previous result is left in it.
    mShownResult.Reset();
    model->ConvertToChanllengeData(model->GetWorldResults().front(), mShownResult);
    mResultOnScreen = true;
    MainMenuGUIComp::ShowPvpResultUI(&mShownResult);
}

void WorldBattleEntranGUIImpl::ShowNextSettleResult() {
    // Without this, ShowSettleResult would take the old result as still on screen and go to the
    // history instead of the next result.
    mResultOnScreen = false;
    ShowSettleResult();
}

void WorldBattleEntranGUIImpl::ShowWaitingList() {
    RefreshRedPoing();
    PvpAnimate(mPanChallengeList, true);
    // The list and the waiting label are both hidden first, then one of them is shown by the
    // count, so they never stand together.
    PvpAnimate(mChallengeList, false);
    PvpAnimate(mLabWaiting, false);
    PVPModel* model = ArenaModel();
    const size_t count = model != nullptr ? model->GetWorldHistory().size() : 0;
    r3aLog("WorldBattleEntranGUIImpl: the history shows %zu matches", count);
    if (count == 0) {
        PvpAnimate(mLabWaiting, true);
    } else if (mChallengeList != nullptr) {
        PvpAnimate(mChallengeList, true);
        // The old rows go first; otherwise reopening a history of 3 matches would leave 6 rows.
        mChallengeList->DelItemAll();
        mChallengeList->AddItem(0, static_cast<uint32_t>(count));
    }
    UpdateHistoryHints();
}

void WorldBattleEntranGUIImpl::UpdateHistoryHints() {
    if (mChallengeList != nullptr) {
        GUIUtils::UpdateScrollHint(mChallengeList, mBtnUp, mBtnDown);
    }
}

void WorldBattleEntranGUIImpl::OnEventVScrollChanged(NPGUIEventArgs& args) {
    WorldBattleEntranGUIDesign::OnEventVScrollChanged(args);
    if (args.sender != nullptr && args.sender == mChallengeList) {
        UpdateHistoryHints();
    }
}

void WorldBattleEntranGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    WorldBattleEntranGUIDesign::OnEventListBoxItemShow(args);
    auto* row = NPDynamicCast<BattleResultItem>(reinterpret_cast<NPGUIControl*>(args.param2));
    PVPModel* model = ArenaModel();
    if (args.sender == nullptr || args.sender != mChallengeList || row == nullptr || model == nullptr) {
        return;
    }
    // Rows are filled as the list shows them, with the index in param1 and the row in param2. The
    // history can have shrunk since the rows were added, so the index is checked again here.
    const auto index = static_cast<size_t>(args.param1);
    if (index < model->GetWorldHistory().size()) {
        row->UpdateItem(model->GetWorldHistory()[index]);
    }
}

void WorldBattleEntranGUIImpl::SetImageContent(const std::string& uin) {
    PvpListRowsPicture(mChallengeList, uin);
}

} // namespace HalvornGame
