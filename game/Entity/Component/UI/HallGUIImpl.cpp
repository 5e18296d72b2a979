/*
 * Runs the hall page: its menu buttons, the two rankings, the start of a game, the location
 * panels, the talk tips and the badges. Button and touch handlers compare the sender with the
 * bound controls and either open a page or advance a flow. m_StartState carries the start flow: a
 * mode button moves it from idle to begun, the top part fades out, and the preparation page opens;
 * ResetState brings the top back, and the state turns idle when that ends. Animation ends arrive
 * in OnEventAnimStop, which continues the flow and gives touch input back. Rankings are read from
 * ProfileManager, with m_ScrollMode remembering where the next page should be scrolled.
 */
#include "HallGUIImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>

#include "ActorAssistant.h"
#include "BaseFrameGUIComp.h"
#include "NP2DSActor.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "FigureActors.h"
#include "FriendListItem.h"
#include "GUIUtils.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "GuideGUIImpl.h"
#include "HallGUIComp.h"
#include "LocalSaveHelper.h"
#include "MainMenuGUIComp.h"
#include "MarqueeGUIComp.h"
#include "NPCSSocketService.h"
#include "NPGUIActorKeyCtrlVScroll.h"
#include "NPGUIActorRef.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUITabPage.h"
#include "NetworkOpManager.h"
#include "PanelCenter.h"
#include "PetModel.h"
#include "PlayAudioMgr.h"
#include "PlayerManager.h"
#include "PlayerModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankModel.h"
#include "RunEventPost.h"
#include "StrUtils.h"
#include "SystemUtil.h"
#include "TextModel.h"
#include "TipMsgGUIImpl.h"
#include "UserImageMgr.h"

// Passes Create along as a function pointer, so the loader can build the right class without
// knowing it.
NPGUIWindow* HallGUIDesign::CreateInstance() {
    return HalvornGame::GameGUIWinInterface::LoadOrBarePage(kLayoutFile, &Create);
}

// Defined in this file because it needs the full HallGUIImpl type, which the design class does not
// know. The new object goes to the caller.
NPGUIWindow* HallGUIDesign::Create() {
    return new HalvornGame::HallGUIImpl();
}

namespace HalvornGame {

namespace {

constexpr PanelType kHallPanelType = 9;
constexpr PanelType kHallGuidePanelType = 41;
// The mailbox owner fills the mailbox when it hears this.
constexpr int32_t kHallMailboxOpening = 367;
// The questions-and-answers page opened on the nearby-ranking help.
constexpr int32_t kHallLocationHelpTopic = 21;
constexpr int32_t kHallWingsPurchase = 2;
// Talk tips: the first shows this long after the page shows, and each stays up until this.
constexpr float kHallTipShowAt = 10.0f;
// Both times are read on the same timer, so a tip that appears at 10 seconds stays for up to 20.
// Time during which something covers the hall is not counted.
constexpr float kHallTipHideAt = 30.0f;
// The match entry keeps its arrow until the match modes were opened this often.
constexpr uint32_t kHallMatchArrowShows = 7;
constexpr float kHallRoleScale = 0.861f;
constexpr float kHallMountScale = 1.4f;
// The close-heart box: its panel, its two buttons' frames and its text size.
constexpr MessageButtonType kHallHeartOffButton = 5;
constexpr uint32_t kHallHeartOffTextSize = 32;

// This and the small helpers after it accept null, because a control may be missing from the
// layout. With them the callers can update a whole group of controls without testing each one.
void HallEnable(NPGUIControl* control, bool enable) {
    if (control != nullptr) {
        control->SetEnable(enable);
    }
}

void HallText(NPGUILabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

void HallPicture(NPGUIPictureCondition* picture, uint32_t index) {
    if (picture != nullptr) {
        picture->SetIndex(index);
    }
}

void HallCondition(NPGUILabelCondition* label, uint32_t index) {
    if (label != nullptr) {
        label->SetIndex(index);
    }
}

// A missing control counts as hidden.
bool HallVisible(const NPGUIControl* control) {
    return control != nullptr && control->GetVisible();
}

// Plays a control's key-frame show or hide animation; true when one started, whose end arrives
// as an animation stop. A control without one is shown or hidden at once (false), so that a
// flow waiting for the end goes on at once rather than never.
bool HallPlayAnim(NPGUIControl* control, bool show) {
    if (control == nullptr) {
        return false;
    }
    const NPGUIControl::AnimKind kind = show ? NPGUIControl::kShowAnim : NPGUIControl::kHideAnim;
    // Without key frames no stop event would follow, so the final state is set here and the caller
    // learns from false that it has to do the follow-up work itself.
    if (!control->GetAnimData(kind).HasKeys()) {
        if (show) {
            control->Show(false);
        } else {
            control->Hide(false);
        }
        return false;
    }
    if (show) {
        control->SetShowAnimPlay();
    } else {
        control->SetHideAnimPlay();
    }
    return true;
}

ProfileManager* HallProfile() {
    return ProfileManager::self;
}

TextModel* HallTexts() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
}

// The button or area inside a list row or the list's head or tail item: the item holding it.
NPGUIListBoxAdvItem* HallItemOf(NPGUIListBoxCol* list, NPGUIControl* control) {
    // Climbs from the touched control to the direct child of the list. Starting at the list
    // itself, or outside it, gives null. The list must not be null: a topmost control, whose
    // parent is null, would then pass as an item. Both callers have a list by the time they call.
    for (NPGUIControl* at = control; at != nullptr && at != list; at = at->GetParent()) {
        if (at->GetParent() == list) {
            return NPDynamicCast<NPGUIListBoxAdvItem>(at);
        }
    }
    return nullptr;
}

// Controls inside rows are told apart by name, because many rows hold controls of the same name
// and the page keeps no pointers to them.
bool HallIsAt(const NPGUIControl* control, const char* name) {
    return control != nullptr && control->GetName() == name;
}

} // namespace

NP_IMPLEMENT_RTTI(HallGUIImpl, ::HallGUIDesign)

HallGUIImpl::HallGUIImpl() = default;

HallGUIImpl::~HallGUIImpl() {
    ClearOwner();
}

// Null both when no owner is set and when the owner is of another class, so callers test the
// result before use.
HallGUIComp* HallGUIImpl::Owner() const {
    return dynamic_cast<HallGUIComp*>(mOwner);
}

// Gives null for a type that is neither ranking, including the -1 of RankTypeOf, and also when the
// layout lacks that list. One null test therefore covers both cases for the callers.
NPGUIListBoxCol* HallGUIImpl::ListOf(int32_t rankType) const {
    if (rankType == RANK_TYPE_CLASSIC) {
        return mRankListBox;
    }
    return rankType == RANK_TYPE_ADVANCE ? mAdvanceRankListBox : nullptr;
}

// Walks up from the control, the control itself included, until it meets one of the lists. A
// button deep inside a row, a head item and the list itself thus give the same type. Anything
// outside the lists, and null, gives -1.
int32_t HallGUIImpl::RankTypeOf(const NPGUIControl* control) const {
    for (const NPGUIControl* at = control; at != nullptr; at = at->GetParent()) {
        if (at == mRankListBox) {
            return RANK_TYPE_CLASSIC;
        }
        if (at == mAdvanceRankListBox) {
            return RANK_TYPE_ADVANCE;
        }
    }
    return -1;
}

// Needs both the open and the unlocked state of the player data. Without a profile the mode counts
// as locked.
bool HallGUIImpl::IsAdvanceModeUnlocked() {
    if (HallProfile() == nullptr) {
        return false;
    }
    const PlayerData& player = HallProfile()->GetPlayerData();
    return player.IsAdvanceModeOpen() && player.IsAdvanceModeUnlocked();
}

// ---- Load, show, hide, update ----------------------------------------------------------------------

void HallGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    // The base binds the control pointers used below, so it has to come first.
    HallGUIDesign::OnLoadChildren(args);
    for (NPGUIListBoxCol* list : {mRankListBox, mAdvanceRankListBox}) {
        if (list != nullptr) {
            // The factory has to be in place before RefreshRankList adds items. Row handling casts
            // items to FriendListItem and ignores those of another class.
            list->SetItemFactory(&FriendListItem::Create);
        }
    }
    // A visible warning panel would make IsHallClear report a covered hall and hold back the talk
    // tips.
    SetVisibleNow(mPanLBSWarning, false);
    SetVisibleNow(mPanelBtnGo, false);
    HallText(mLBReason, StrUtils::GetLocalizetionString("TEXT_LBS_LocFail_Reason_iOS"));
}

void HallGUIImpl::RefreshEntries() {
    // An entry is enabled only when the main menu has a page behind it, so a press cannot lead
    // nowhere.
    HallEnable(mRoleButton, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_CHARACTER_SELECTION));
    HallEnable(mMountButton, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_MOUNT_SELECTION));
    HallEnable(mPetButton, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_PET_SELECTION));
    HallEnable(mPVPButton, MainMenuGUIComp::HasStatePage(MAIN_MENU_STATE_PVP_MODE));
    HallEnable(mBtnAddSwing, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_PURCHASE));
    HallEnable(mNewsButton, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_MAILBOX));
    HallEnable(mSetupButton, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_OPTION));
    HallEnable(mFeedbackButton, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_FEEDBACK));
    // The daily button has no page behind it: it stays bound but disabled.
    HallEnable(mDailyButton, false);
    // The preview areas open the same pages as the buttons above, so they follow the same
    // conditions.
    HallEnable(mPanRolePicArea, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_CHARACTER_SELECTION));
    HallEnable(mPanMountShow, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_MOUNT_SELECTION));
    HallEnable(mPanPetShow, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_PET_SELECTION));
    // The panel explains the activity and claims its rewards into the treasure box: either page
    // makes it worth pressing.
    HallEnable(mPanActive, MainMenuGUIComp::HasDirectPage(MENU_DIRECT_ACTIVE_DESCRIBE) ||
                               MainMenuGUIComp::HasDirectPage(MENU_DIRECT_ACTIVE_REWARD));
    ResetLBSBtn();
}

void HallGUIImpl::OnShow(NPGUIEventArgs& args) {
    HallGUIDesign::OnShow(args);
    // A show event sent by another control must not reset the page.
    if (args.sender != this) {
        return;
    }
    RefreshCharacterInfo();
    RefreshMountInfo();
    RefreshPetInfo();
    UpdateActiveProgress();
    RefreshEntries();
    SetTouchInput(true);
    SetVisibleNow(mPicConMode, false);
    SetVisibleNow(mTipsPanel, false);
    // Zero starts the wait for a talk tip again. A negative value means that tips are stopped, and
    // this is the line that ends such a stop.
    m_TalkTipTimer = 0.0f;

    const LocalSaveHelper* options = LocalSaveHelper::self;
    const bool* seen = options != nullptr ? options->GetRecord().pageSeen : nullptr;
    // Entry 0 belongs to the role page, 1 to the mount page and 2 to the pet page. Without the
    // local record no mark is shown, since nothing says that the page is still unseen.
    SetVisibleNow(mNewRolePicture, seen != nullptr && !seen[0]);
    SetVisibleNow(mNewMountPicture, seen != nullptr && !seen[1]);
    SetVisibleNow(mNewPetPicture, seen != nullptr && !seen[2]);

    const bool unlocked = IsAdvanceModeUnlocked();
    // A missing profile counts as seen, which keeps the new mark off.
    const bool modeSeen = HallProfile() == nullptr || HallProfile()->GetPlayerData().IsAdvanceModeSeen();
    SetVisibleNow(mLockRankPanel, !unlocked);
    SetVisibleNow(mPicNewRankMode, unlocked && !modeSeen);
    // Once a start has begun, the lock, the match tips and the mode picture are left to the start
    // flow, and showing the page again must not disturb them.
    if (m_StartState == kStartIdle) {
        const bool justUnlocked = HallProfile() != nullptr && HallProfile()->GetPlayerData().IsUnlockFlagNew();
        // For a mode unlocked just now the lock stays up for the moment. RefreshUnLockStatus takes
        // it away together with the unlock animation; hiding it here would spoil that change.
        SetVisibleNow(mPicLock, !unlocked || justUnlocked);
        ReqShowPVPTips(false);
        SetVisibleNow(mPicConMode, false);
    }
    ShowPvpArrow();
    MarqueeGUIComp::FollowHall(true);
}

void HallGUIImpl::OnHide(NPGUIEventArgs& args) {
    HallGUIDesign::OnHide(args);
    // The panel table is needed below to find the guide page, so without it there is nothing more
    // to do.
    if (args.sender != this || PanelCenter::self == nullptr) {
        return;
    }
    MarqueeGUIComp::FollowHall(false);
    // The guides are looked up through the panel table because this page holds no pointer to them.
    // A result of null, or of another class, is skipped.
    if (auto* guide = NPDynamicCast<GuideGUIImpl>(PanelCenter::self->GetPanel(kHallGuidePanelType, false))) {
        guide->HideAllGuide();
    }
}

void HallGUIImpl::Update(float seconds) {
    HallGUIDesign::Update(seconds);
    // Called every frame, but it does its work once per second. The tips and the profile update
    // below need the frame's own seconds instead.
    UpdateCDState();
    UpdateTalkTips(seconds);
    if (HallProfile() != nullptr) {
        HallProfile()->GetPlayerData().UpdateBGPInfo(seconds);
    }
}

// ---- Start flow ------------------------------------------------------------------------------------

void HallGUIImpl::TryStartGame() {
    // The same call serves two presses. In the idle state it fades the top out towards the
    // preparation page; in the begun state it checks the conditions and asks for the run to start.
    if (m_StartState == kStartIdle) {
        SetTouchInput(false);
        // Set before the animation is tried: without key frames OnTopAnimEnd runs right below, and
        // it goes on to GotoPurchase only in this state.
        m_StartState = kStartBegun;
        HidePvpBtn();
        if (!HallPlayAnim(mTop, false)) {
            OnTopAnimEnd(false);
        }
        return;
    }
    if (m_StartState == kStartBegun) {
        if (HallGUIComp* owner = Owner()) {
            // A non-zero answer ends the press here and leaves the state as it was, so the player
            // can press again. Without an owner this check is skipped.
            if (owner->ReqStartTrialCheck(true) != 0) {
                return;
            }
        }
        ProfileManager* profile = HallProfile();
        // Only a match of kind 2 has a fee to check. The check shows its own message when the
        // player cannot pay, so returning is enough.
        if (profile != nullptr && profile->GetGameData().match.matchKind == 2 && !CheckWorldPVPAdmission()) {
            return;
        }
        if (profile != nullptr) {
            // Written before the event goes out, so that whoever handles it finds the chosen mode
            // in the game data.
            profile->GetGameData().gameMode = static_cast<uint32_t>(m_SelectedMode);
        }
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_TRY_START_RUN);
        return;
    }
    // Reached when the state is neither idle nor begun. The reopen state left here makes
    // SubGUIQuit return to the preparation page instead of the hall.
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_ROTATE_QUIT);
    m_StartState = kStartReopen;
}

void HallGUIImpl::OnTopAnimEnd(bool shown) {
    // Handles both directions of the top's animation. The end of a hide continues a start that has
    // begun, and in another state it does nothing.
    if (!shown) {
        if (m_StartState == kStartBegun) {
            GotoPurchase();
        }
        return;
    }
    UpdateActiveProgress();
    // Only here does the flow become idle again. Until the top is fully back, ResetState and
    // OnShow still see a start in progress.
    m_StartState = kStartIdle;
    ReqShowPVPTips(false);
    SetVisibleNow(mPicConMode, false);
    SetTouchInput(true);
}

void HallGUIImpl::GotoPurchase() {
    // The buttons, tips and mode picture are set from m_SelectedMode, so the mode has to be chosen
    // before this method runs.
    ShowStartGameButtons(true);
    ReqShowPVPTips(true);
    RefreshGameMode(m_SelectedMode);
    MainMenuStateData data{MAIN_MENU_STATE_PURCHASE, nullptr};
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_SWITCH_STATE, &data);
}

void HallGUIImpl::ReqToPurchase() {
    HidePvpBtn();
    // No mode button was pressed on this path, so the mode comes from the game data. Without a
    // profile the earlier selection stays.
    if (HallProfile() != nullptr) {
        m_SelectedMode = static_cast<int32_t>(HallProfile()->GetGameData().gameMode);
    }
    SetTouchInput(false);
    m_StartState = kStartBegun;
    // From here the path is that of a first press in TryStartGame: the preparation page opens when
    // the top has gone.
    if (!HallPlayAnim(mTop, false)) {
        OnTopAnimEnd(false);
    }
}

void HallGUIImpl::GoToPurchaseDirectly() {
    // The mode is read first because the start button, the match tips and the mode picture below
    // depend on it.
    if (HallProfile() != nullptr) {
        m_SelectedMode = static_cast<int32_t>(HallProfile()->GetGameData().gameMode);
    }
    ShowStartGameButtons(false);
    m_StartState = kStartBegun;
    // The top goes without an animation, so no stop event follows and OnTopAnimEnd has no part in
    // this path. The steps of GotoPurchase are therefore made here directly.
    SetVisibleNow(mTop, false);
    HidePvpBtn();
    ReqShowPVPTips(true);
    RefreshGameMode(m_SelectedMode);
    MainMenuStateData data{MAIN_MENU_STATE_PURCHASE, nullptr};
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_SWITCH_STATE, &data);
}

void HallGUIImpl::SubGUIQuit() {
    // In the reopen state the preparation page is opened again; otherwise closing a sub page leads
    // back to the hall. The state returns to begun first, so the next press on Start asks for a
    // run.
    if (m_StartState == kStartReopen) {
        m_StartState = kStartBegun;
        GotoPurchase();
        return;
    }
    MainMenuGUIComp::GotoHall();
}

void HallGUIImpl::ResetState(bool follows) {
    // The state is not changed in this branch. OnTopAnimEnd(true) does that when the top is back,
    // either after the animation or at once when there is none.
    if (m_StartState != kStartIdle) {
        SetTouchInput(false);
        // The hall's own start buttons and its Match come back with its top, not after it: the
        // preparation page's single Start would otherwise stand in their place while the top
        // fades in. Taps wait for the top.
        ResetStartGameButtons(true);
        ShowPvpBtn();
        if (!HallPlayAnim(mTop, true)) {
            OnTopAnimEnd(true);
        }
        return;
    }
    // With no start in progress there is nothing to bring back, and only the lock may need an
    // update. The caller can suppress that by passing true.
    if (!follows) {
        RefreshUnLockStatus();
    }
}

bool HallGUIImpl::CheckWorldPVPAdmission() const {
    ProfileManager* profile = HallProfile();
    // Without a profile, or in a match of another kind, there is no fee to check and the player is
    // let through.
    if (profile == nullptr || profile->GetGameData().match.matchKind != 2) {
        return true;
    }
    const PVPModel& model = profile->GetPVPModel();
    const PkgCS::PvpMatchRewardData reward = model.GetMatchRewardData(model.GetMatchLevel());
    // The reward kind names the currency: above 1 crystals with their fee, else coins.
    const bool crystals = reward.value8 > 1;
    const PlayerData& player = profile->GetPlayerData();
    // Having exactly the fee is enough. With value8 at 2 the crystals are compared with value5;
    // with value8 at 1 or 0 the coins are compared with value4.
    const bool enough = crystals ? player.GetCrystal() >= reward.value5 : player.GetCoin() >= reward.value4;
    if (!enough) {
        // The first argument tells the message which currency is short: 0 for crystals, 1 for
        // coins.
        PopupGUI::ShowNotEnoughMsg(crystals ? 0 : 1, nullptr);
    }
    return enough;
}

// ---- Start buttons and match tips --------------------------------------------------------------------

void HallGUIImpl::ShowStartGameButtons(bool animated) {
    for (NPGUIControl* control : std::initializer_list<NPGUIControl*>{mPicLock, mPicNewMode, mClassicButton, mAdvaceButton}) {
        // The result is not needed, as nothing waits for these hides. OnEventAnimStop reacts to
        // mAdvaceButton only when it has been shown, so its hide does not refresh the lock.
        if (animated) {
            HallPlayAnim(control, false);
        } else {
            SetVisibleNow(control, false);
        }
    }
    // A mode other than advanced gets the classic Start, which also covers an unexpected value.
    NPGUIButton* start = m_SelectedMode == RANK_TYPE_ADVANCE ? mAdvanceGamePlayButton : mGamePlayButton;
    NPGUIButton* other = start == mGamePlayButton ? mAdvanceGamePlayButton : mGamePlayButton;
    HallPlayAnim(start, true);
    // Goes at once, so that two Start buttons are not visible together during the animation.
    SetVisibleNow(other, false);
    // The charm picture and its text appear together, from one charm upwards. No profile counts as
    // no charm.
    const bool charm = HallProfile() != nullptr && HallProfile()->GetPlayerData().GetLuckyCharm() >= 1;
    SetVisibleNow(mPicLuckyProp, charm);
    SetVisibleNow(mLBLuckyCharmText, charm);
}

void HallGUIImpl::ResetStartGameButtons(bool animated) {
    // The plain branch only swaps the button pairs. It leaves the lock, the new mark and the charm
    // controls as they are.
    if (!animated) {
        SetVisibleNow(mAdvaceButton, true);
        SetVisibleNow(mClassicButton, true);
        SetVisibleNow(mGamePlayButton, false);
        SetVisibleNow(mAdvanceGamePlayButton, false);
        return;
    }
    const bool unlocked = IsAdvanceModeUnlocked();
    // The lock comes in together with the mode buttons, so a locked mode does not look open while
    // they appear.
    if (!unlocked) {
        HallPlayAnim(mPicLock, true);
    } else if (HallProfile() != nullptr && !HallProfile()->GetPlayerData().IsAdvanceModeSeen()) {
        HallPlayAnim(mPicNewMode, false);
    }
    // The advanced button's lock follows its show animation; without one it follows at once.
    const bool advanceAnimated = HallPlayAnim(mAdvaceButton, true);
    HallPlayAnim(mClassicButton, true);
    // The single Start goes at once, with the page it led to: fading out over the two it would
    // read as one wide button in their place.
    SetVisibleNow(mAdvanceGamePlayButton, false);
    SetVisibleNow(mGamePlayButton, false);
    SetVisibleNow(mPicLuckyProp, false);
    SetVisibleNow(mLBLuckyCharmText, false);
    // When the button does have an animation, OnEventAnimStop makes this call at its end. Calling
    // it here as well would change the lock too early.
    if (!advanceAnimated) {
        RefreshUnLockStatus();
    }
}

void HallGUIImpl::RefreshGameMode(int32_t mode) {
    const bool match = HallProfile() != nullptr && HallProfile()->GetGameData().match.matchKind != 0;
    if (match) {
        // The index is unsigned, so a negative mode would turn into a huge number. The limit makes
        // -1 read as index 0.
        HallPicture(mPicConMode, static_cast<uint32_t>(std::max(mode, 0)));
    }
    SetVisibleNow(mPicConMode, match);
}

void HallGUIImpl::ReqShowPVPTips(bool show) {
    const uint32_t kind = HallProfile() != nullptr ? HallProfile()->GetGameData().match.matchKind : 0;
    // Only kinds 1 and 2 have tips. Another kind, or no profile, hides the panel even when showing
    // was asked for.
    if (!show || (kind != 1 && kind != 2)) {
        SetVisibleNow(mPVPMainTipsPanel, false);
        return;
    }
    const auto mode = static_cast<uint32_t>(std::max(m_SelectedMode, 0));
    SetVisibleNow(mPVPMainTipsPanel, true);
    if (kind == 1) {
        SetVisibleNow(mPVPTipsPanel, true);
        SetVisibleNow(mPVPWorldTipsPanel, false);
        HallCondition(mLabConMode, mode);
        // The profile exists here: without one, kind is 0 and the method has already returned.
        GUIUtils::SetTrimLabelWithDot(mLabPVPName, HallProfile()->GetGameData().match.Rival().name);
    } else {
        SetVisibleNow(mPVPWorldTipsPanel, true);
        SetVisibleNow(mPVPTipsPanel, false);
        HallCondition(mLabConMode1, mode);
        const PVPModel& model = HallProfile()->GetPVPModel();
        // value8 of the reward for the current match level is used directly as the label's index.
        HallCondition(mLabConGoleDiamond, model.GetMatchRewardData(model.GetMatchLevel()).value8);
    }
    if (HallVisible(mTipsPanel)) {
        SetVisibleNow(mTipsPanel, false);
        // The talk tip gives way to the match tips and is not brought back by the timer. Showing
        // the page again sets the timer to 0.
        m_TalkTipTimer = -1.0f;
    }
}

void HallGUIImpl::RefreshUnLockStatus() {
    // The lock, the new marks, the rank cover and the advanced button are all set from this one
    // answer, so they cannot contradict each other.
    const bool unlocked = IsAdvanceModeUnlocked();
    ProfileManager* profile = HallProfile();
    if (unlocked) {
        if (profile != nullptr && profile->GetPlayerData().IsUnlockFlagNew()) {
            // Cleared before the animation starts, so that a second refresh does not play it
            // again.
            profile->GetPlayerData().SetUnlockFlagNew(false);
            SetVisibleNow(mPicUnlockAnim, true);
            // The picture was made visible just above and now plays its hide animation, so the
            // effect is the picture going away. Without key frames it is hidden at once and the
            // message follows directly.
            if (!HallPlayAnim(mPicUnlockAnim, false)) {
                OnUnlockAnimEnd();
            }
        }
        SetVisibleNow(mPicLock, false);
    } else {
        SetVisibleNow(mPicLock, true);
    }
    // The new marks need a mode that is unlocked but has not been seen yet.
    const bool fresh = unlocked && profile != nullptr && !profile->GetPlayerData().IsAdvanceModeSeen();
    SetVisibleNow(mPicNewRankMode, fresh);
    SetVisibleNow(mPicNewMode, fresh);
    SetVisibleNow(mLockRankPanel, !unlocked);
    // While the mode is locked its button takes no presses. A click on the lock picture is handled
    // in OnEventMouseClick, which explains the unlock condition.
    HallEnable(mAdvaceButton, unlocked);
}

void HallGUIImpl::OnUnlockAnimEnd() {
    // Comes after the animation, so the box does not cover it.
    PopupGUI::ShowLocalizedMessage("TEXT_Unlock_Advance_Tip");
}

void HallGUIImpl::HidePvpBtn() {
    // The panel and the picture are hidden separately because ShowPvpBtn brings them back in
    // different ways: the panel at once, the picture with its animation.
    SetVisibleNow(mPvpPanel, false);
    SetVisibleNow(mPVPPicture, false);
}

void HallGUIImpl::ShowPvpBtn() {
    SetVisibleNow(mPvpPanel, true);
    // Hidden first, so that its show animation plays again.
    SetVisibleNow(mPVPPicture, false);
    HallPlayAnim(mPVPPicture, true);
    // Decided again on each return, since the match page may have been opened since the arrow was
    // last set.
    ShowPvpArrow();
}

void HallGUIImpl::ShowPvpArrow() {
    const uint32_t opened = LocalSaveHelper::self != nullptr ? LocalSaveHelper::self->GetRecord().matchPageCount : 0;
    // The limit itself still shows the arrow: counts 0 to 7 keep it and 8 removes it. Without a
    // local record the count is taken as 0.
    SetVisibleNow(mPicPvpArrow, opened <= kHallMatchArrowShows);
}

// ---- Buttons and touches ---------------------------------------------------------------------------

void HallGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    HallGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    // Beyond this point the sender is not null, so a member that the layout left null cannot match
    // in the comparisons below.
    if (sender == nullptr) {
        return;
    }
    if (sender == mSetupButton) {
        MainMenuGUIComp::ShowOption();
    } else if (sender == mFeedbackButton) {
        MainMenuGUIComp::ShowFeedBack(MENU_DIRECT_NONE);
    } else if (sender == mAdvaceButton || sender == mClassicButton) {
        m_SelectedMode = sender == mAdvaceButton ? RANK_TYPE_ADVANCE : RANK_TYPE_CLASSIC;
        if (HallProfile() != nullptr) {
            // Kept in the game data as well as in m_SelectedMode, because ReqToPurchase and
            // GoToPurchaseDirectly read the mode back from there.
            HallProfile()->GetGameData().gameMode = static_cast<uint32_t>(m_SelectedMode);
        }
        TryStartGame();
    } else if (sender == mGamePlayButton || sender == mAdvanceGamePlayButton) {
        // The single Start is shown once the flow has begun, so this press normally takes the
        // second branch of TryStartGame.
        TryStartGame();
    } else if (sender == mBtnAddSwing) {
        MainMenuGUIComp::ShowPurchase(kHallWingsPurchase);
    } else if (sender == mNewsButton) {
        MainMenuGUIComp::ShowMailBox();
        // Sent after the mailbox page has been asked for, to have the mailbox filled.
        PostToGUIManager(EVENT_CATEGORY_MENU, kHallMailboxOpening);
    } else if (sender == mLBSButton) {
        // Disabled so that a second press cannot start another request while one is running.
        // ResetLBSBtn enables it again.
        HallEnable(mLBSButton, false);
        // The consent panel comes up until the player has confirmed it once. After that, or when
        // there is no local record, the request starts at once.
        if (LocalSaveHelper::self != nullptr && !LocalSaveHelper::self->GetRecord().locateHintSeen) {
            SetVisibleNow(mPanLBSQuery, true);
            // Touches stay off while the body animates. OnEventAnimStop turns them on again, and
            // without an animation the next lines do it.
            SetTouchInput(false);
            if (!HallPlayAnim(mQueryMain, true)) {
                SetTouchInput(true);
            }
        } else {
            ReqLBS();
        }
    } else if (sender == mBtnRetry) {
        SetVisibleNow(mPanLBSWarning, false);
        // Goes straight to a new request, since the warning can only follow an earlier one.
        ReqLBS();
    } else if (sender == mBtnHelp) {
        SetVisibleNow(mPanLBSWarning, false);
        // The request ends here without a result, so the button has to become usable again before
        // the player leaves for the help page.
        ResetLBSBtn();
        int32_t topic = kHallLocationHelpTopic;
        MenuDirectShowData data{MENU_DIRECT_QA, &topic};
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_PUSH_PAGE, &data);
    } else if (sender == mBtnGoSetting) {
        SetVisibleNow(mPanLBSWarning, false);
        ResetLBSBtn();
        SystemUtil::JumpToSetting();
    } else if (sender == mBtnClose || sender == mBtnCancel) {
        // Close belongs to the warning and Cancel to the consent panel. Only the body is animated;
        // the panel around it goes when OnEventAnimStop reports the end, or right here when there
        // is no animation.
        NPGUIPanel* body = sender == mBtnClose ? mWarningMain : mQueryMain;
        SetTouchInput(false);
        if (!HallPlayAnim(body, false)) {
            SetVisibleNow(sender == mBtnClose ? mPanLBSWarning : mPanLBSQuery, false);
            SetTouchInput(true);
        }
        ResetLBSBtn();
    } else if (sender == mBtnConfirm) {
        if (LocalSaveHelper::self != nullptr) {
            // Saved before the request is made, so the answer is kept even if locating fails.
            // Cancel saves nothing, and the question comes again at the next press.
            LocalSaveHelper::self->SetLocateHintSeen(true);
            LocalSaveHelper::self->SaveLocalInfo();
        }
        SetVisibleNow(mPanLBSQuery, false);
        ReqLBS();
    } else if (sender == mRoleButton) {
        MainMenuGUIComp::ShowCharacterSelection();
    } else if (sender == mMountButton) {
        MainMenuGUIComp::ShowMountSelection();
    } else if (sender == mPetButton) {
        MainMenuGUIComp::ShowPetSelection();
    } else if (sender == mInviteFriendButton) {
        if (HallGUIComp* owner = Owner()) {
            owner->InviteFriend(false);
        }
    } else if (sender == mBtnBonus) {
        ReqActiveReward();
    } else if (sender == mPVPButton) {
        if (LocalSaveHelper::self != nullptr) {
            // ShowPvpArrow compares this count with its limit, so it is stored on every opening to
            // survive a restart.
            LocalSaveHelper::self->AddMatchPageCount();
            LocalSaveHelper::self->SaveLocalInfo();
        }
        MainMenuGUIComp::ShowPvpModeUI();
    } else {
        // A button that is none of the page's own may belong to a ranking list. PageRequest
        // ignores it if it does not.
        PageRequest(sender);
    }
}

void HallGUIImpl::PageRequest(NPGUIControl* sender) {
    // The list is found from the button's place in the control tree, so both rankings share this
    // code.
    const int32_t rankType = RankTypeOf(sender);
    NPGUIListBoxCol* list = ListOf(rankType);
    if (list == nullptr || HallProfile() == nullptr) {
        return;
    }
    NPGUIListBoxAdvItem* item = HallItemOf(list, sender);
    // Only the head and tail items turn pages. A button in an ordinary row stops here and is dealt
    // with by OnRowTouched.
    if (item == nullptr || (item != list->GetHeadItem() && item != list->GetTailItem())) {
        return;
    }
    const PageRank& rank = *HallProfile()->GetRankData(rankType);
    NetworkOpManager* network = NetworkOpManager::self;
    if (item == list->GetHeadItem()) {
        // Pages count from 0. With 3 pages, the head asks for page 1 when page 2 is shown and does
        // nothing on page 0, while the tail does nothing on page 2.
        if (rank.page >= 1) {
            if (network != nullptr) {
                network->RequestRank(rankType, rank.page - 1, false);
            }
            // Going back continues at the end of the earlier page, next to the rows the player has
            // just left. The position is only noted here; UpdateScrollPos applies it later.
            m_ScrollMode[rankType] = kScrollToEnd;
        }
    } else if (rank.page < rank.GetTotalPage() - 1) {
        if (network != nullptr) {
            network->RequestRank(rankType, rank.page + 1, false);
        }
        // Going forward begins at the first row of the next page.
        m_ScrollMode[rankType] = kScrollToTop;
    }
}

void HallGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    HallGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    // The areas and panels in this chain are not buttons, so their presses arrive as mouse clicks.
    // They lead to the same pages as the buttons beside them.
    if (sender == mPanRolePicArea) {
        MainMenuGUIComp::ShowCharacterSelection();
    } else if (sender == mPanMountShow) {
        MainMenuGUIComp::ShowMountSelection();
    } else if (sender == mPanPetShow) {
        MainMenuGUIComp::ShowPetSelection();
    } else if (sender == mPanActive) {
        MainMenuGUIComp::ShowActiveDescribe();
    } else if (sender == mPicLock || sender == mLockRankPanel) {
        const PlayerData* player = HallProfile() != nullptr ? &HallProfile()->GetPlayerData() : nullptr;
        // A mode that is open but locked tells how far the player has come and how much is needed.
        // A mode that is not open, or a missing profile, gets the plain notice.
        if (player != nullptr && player->IsAdvanceModeOpen()) {
            PopupGUI::ShowMessage(StrUtils::GetLocalizetionStringWithArgs(
                "TEXT_AdvanceMode_Unlock_Condition", player->GetAdvanceModeProgress(), player->GetAdvanceModeNeed()));
        } else {
            PopupGUI::ShowLocalizedMessage("TEXT_AdvanceMode_Not_Open");
        }
    } else {
        const int32_t rankType = RankTypeOf(sender);
        // RankTypeOf gives -1 outside the lists, so other clicks end here.
        if (rankType >= 0) {
            OnRowTouched(sender, rankType);
        }
    }
}

void HallGUIImpl::OnRowTouched(NPGUIControl* sender, int32_t rankType) {
    auto* row = NPDynamicCast<FriendListItem>(HallItemOf(ListOf(rankType), sender));
    ProfileManager* profile = HallProfile();
    // Head and tail items that are not FriendListItem fail the cast, and a row without an index
    // has no entry to act on.
    if (row == nullptr || profile == nullptr || row->GetIndex() == NPGUIListBoxAdvItem::kNoIndex) {
        return;
    }
    HallGUIComp* owner = Owner();
    // Handled before the entry is looked up: the invitation row stands one past the loaded entries
    // and has none, so the test below would swallow its touch.
    if (HallIsAt(sender, "pan_Invite")) {
        if (owner != nullptr) {
            owner->InviteFriend(false);
        }
        return;
    }
    // The row index counts within the loaded page, not over the whole ranking.
    const RankData* entry = profile->GetRankData(rankType)->GetPageRankData(static_cast<int32_t>(row->GetIndex()));
    if (entry == nullptr) {
        return;
    }
    if (HallIsAt(sender, "btn_send")) {
        // On the player's own row the button switches the receiving of gifts. Switching on happens
        // at once, while switching off asks first through TryTurnOffRecvSwing.
        if (entry->openId == profile->GetAccountId()) {
            if (!entry->statusFlags[0]) {
                if (owner != nullptr) {
                    owner->SwitchReceiveSwingStatus();
                }
            } else {
                TryTurnOffRecvSwing();
            }
        } else if (entry->statusFlags[0] && owner != nullptr) {
            // On another player's row the same flag has to be set before something can be sent.
            owner->SendSwing(entry->openId, rankType);
        }
    } else if (HallIsAt(sender, "bottomlist") && !entry->openId.empty() && owner != nullptr) {
        // Touching the body of a row opens that player's achievements. An entry without an account
        // id has nothing to look up and is left out.
        owner->ShowAchievementInfo(entry->openId, rankType);
    }
}

void HallGUIImpl::OnEventMouseDown(NPGUIEventArgs& args) {
    HallGUIDesign::OnEventMouseDown(args);
    // The click sound is played by hand here, because this control is a panel and not a button.
    // The null test on the sender keeps a missing panel from matching a null sender.
    if (args.sender != nullptr && args.sender == mPanActive && PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->PlaySFX(kButtonClickSound, false);
    }
}

void HallGUIImpl::TryTurnOffRecvSwing() {
    MessageInfo info;
    info.type = kMessageHeart;
    info.firstButton = kHallHeartOffButton;
    info.secondButton = kButtonCancel;
    info.lineHeight = kHallHeartOffTextSize;
    // The answer comes later through this slot, so nothing is switched while the box is open.
    info.slot = [this](int32_t button, int64_t data) { OnConfirmTurnOffRecvSwing(button, data); };
    PopupGUI::ShowMessage(info);
}

void HallGUIImpl::OnConfirmTurnOffRecvSwing(int32_t button, int64_t data) {
    (void)data;
    // Button 0 is the first button, the one that switches receiving off. Any other answer leaves
    // the setting as it is.
    if (button != 0) {
        return;
    }
    // The box may be answered after the page went away; the owner is reached through the page
    // table then, never through a stale page.
    auto* page = PanelCenter::self != nullptr
                     ? NPDynamicCast<HallGUIImpl>(PanelCenter::self->GetPanel(kHallPanelType, false))
                     : nullptr;
    if (page != nullptr && page->Owner() != nullptr) {
        page->Owner()->SwitchReceiveSwingStatus();
    }
}

// ---- Animations and tabs ---------------------------------------------------------------------------

void HallGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    HallGUIDesign::OnEventAnimStop(args);
    // The event kind is carried only by the animation type of the arguments. Arguments of another
    // type are ignored.
    const auto* anim = dynamic_cast<const NPGUIAnimationEventArgs*>(&args);
    if (anim == nullptr || args.sender == nullptr) {
        return;
    }
    const bool shown = anim->eventType == NPGUIEventType::Show;
    const bool hidden = anim->eventType == NPGUIEventType::Hide;
    // Animations other than show and hide play no part in the page's flows.
    if (!shown && !hidden) {
        return;
    }
    NPGUIControl* sender = args.sender;
    if (sender == mTop) {
        // Passing the direction lets one method serve both the way to the preparation page and the
        // way back.
        OnTopAnimEnd(shown);
    } else if (sender == mPicUnlockAnim && hidden) {
        OnUnlockAnimEnd();
    } else if (sender == mAdvaceButton && shown) {
        // The lock state is refreshed when the advanced button stands in place, as
        // ResetStartGameButtons left it to do.
        RefreshUnLockStatus();
    } else if (sender == mWarningMain || sender == mQueryMain) {
        if (hidden) {
            // Only the body was animated, so the panel around it is still visible and would keep
            // the hall covered.
            SetVisibleNow(sender == mWarningMain ? mPanLBSWarning : mPanLBSQuery, false);
        }
        // Reached after a show as well as a hide, matching the places that turn touches off before
        // either animation.
        SetTouchInput(true);
    }
}

void HallGUIImpl::OnEventShow(NPGUIEventArgs& args) {
    HallGUIDesign::OnEventShow(args);
    ProfileManager* profile = HallProfile();
    if (args.sender == mRankTabPage2 && mRankTabPage2 != nullptr) {
        // The advanced ranking is asked for when its tab first comes into view, and again on a
        // later view as long as it has no entries.
        if (profile != nullptr &&
            (profile->GetRankData(RANK_TYPE_ADVANCE)->entries.empty() || !profile->IsRankRequested(RANK_TYPE_ADVANCE))) {
            profile->UpdateRank(false, RANK_TYPE_ADVANCE);
        }
        HallPicture(mPiccClassic, 1);
        HallPicture(mPiccAdvance, 0);
        // Set before UpdateRankReset, which does nothing for a ranking that is not the shown one.
        m_ShownTab = RANK_TYPE_ADVANCE;
        UpdateRankReset(RANK_TYPE_ADVANCE);
    } else if (args.sender == mRankTabPage1 && mRankTabPage1 != nullptr) {
        HallPicture(mPiccClassic, 0);
        HallPicture(mPiccAdvance, 1);
        m_ShownTab = RANK_TYPE_CLASSIC;
        UpdateRankReset(RANK_TYPE_CLASSIC);
    }
}

// ---- Rankings --------------------------------------------------------------------------------------

void HallGUIImpl::RefreshRankList(int32_t rankType) {
    NPGUIListBoxCol* list = ListOf(rankType);
    if (list == nullptr || HallProfile() == nullptr) {
        return;
    }
    // The head and tail are settled before the rows are rebuilt, so the scroll range already knows
    // whether they take part.
    RefreshShowNextPages(rankType);
    list->DelItemAll();
    // A negative count is raised to 0. Without that, the conversion to unsigned below could ask
    // for billions of rows.
    const int32_t loaded = std::max(HallProfile()->GetRankData(rankType)->pageCount, 0);
    // One row more than the page holds: the invitation row ends every list.
    list->AddItem(0, static_cast<uint32_t>(loaded) + 1);
    // New data may bring a new reset time, so the countdown is set again. For the list that is not
    // in view the call returns at once.
    UpdateRankReset(rankType);
}

void HallGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    HallGUIDesign::OnEventListBoxItemShow(args);
    const int32_t rankType = RankTypeOf(args.sender);
    // The event carries the row as a number in param2 and the row's index in param1. The cast
    // after it settles whether the row is one this page can fill.
    auto* row = reinterpret_cast<NPGUIControl*>(args.param2);
    auto* item = NPDynamicCast<FriendListItem>(row);
    // The sender has to be the list itself. RankTypeOf also accepts controls inside a list, so the
    // comparison with ListOf is needed as well.
    if (rankType < 0 || item == nullptr || args.sender != ListOf(rankType) || HallProfile() == nullptr) {
        return;
    }
    PageRank& rank = *HallProfile()->GetRankData(rankType);
    const auto index = static_cast<int32_t>(args.param1);
    // The last row, whose index equals pageCount, is the invitation row and gets null. With 20
    // entries, rows 0 to 19 have one and row 20 does not.
    const RankData* entry = index < rank.pageCount ? rank.GetPageRankData(index) : nullptr;
    // The entry's own rank is used when it is not negative. Otherwise the number is counted on
    // from the start of the page: with firstRank 20, row 3 gets 23.
    const int32_t number = entry != nullptr && entry->rank >= 0 ? entry->rank : rank.firstRank + index;
    item->UpdateDisplay(number, entry, rankType);
}

void HallGUIImpl::RefreshShowNextPages(int32_t rankType) {
    NPGUIListBoxCol* list = ListOf(rankType);
    if (list == nullptr || HallProfile() == nullptr) {
        return;
    }
    const PageRank& rank = *HallProfile()->GetRankData(rankType);
    // With 3 pages, page 0 offers only the next one, page 1 offers both and page 2 only the
    // previous one.
    const bool previous = rank.page != 0;
    const bool next = rank.page < rank.GetTotalPage() - 1;
    SetVisibleNow(list->GetHeadItem(), previous);
    SetVisibleNow(list->GetTailItem(), next);
    // The list has to be told about the head item and then work out its scroll range, as both
    // items may have appeared or gone.
    list->mHeadRevealed = previous;
    list->UpdateScrollRange();
}

void HallGUIImpl::UpdateScrollPos(int32_t rankType) {
    NPGUIListBoxCol* list = ListOf(rankType);
    // Also protects the array access below: ListOf gives null for types other than the two
    // rankings, so a value of -1 does not reach m_ScrollMode.
    if (list == nullptr) {
        return;
    }
    switch (m_ScrollMode[rankType]) {
        case kScrollToTop:
            list->GetVScrollCtrl()->Clear();
            list->SetVScrollValue(0);
            break;
        case kScrollToEnd:
            list->GetVScrollCtrl()->Clear();
            // Uses the range the list has now, so the rows of the new page have to be in place
            // before this method is called.
            list->SetVScrollValue(list->GetVScrollRange());
            break;
        case kScrollToPlayer:
            // Looks for the player in both lists, not just in the one this call is for.
            ScrollToPlayerPosition();
            break;
        default:
            break;
    }
    // The request counts once. Later refreshes leave the list where the player has scrolled it.
    m_ScrollMode[rankType] = kScrollKeep;
}

void HallGUIImpl::ScrollToPlayerPosition() {
    ProfileManager* profile = HallProfile();
    if (profile == nullptr) {
        return;
    }
    for (const int32_t type : {RANK_TYPE_CLASSIC, RANK_TYPE_ADVANCE}) {
        // A negative index means the player is not on the loaded page, and that list is not moved.
        const int32_t index = profile->GetRankData(type)->GetPlayerIndex(profile->GetAccountId());
        if (index >= 0) {
            GUIUtils::ScrollToItem(ListOf(type), index);
        }
    }
}

void HallGUIImpl::UpdateItemDisplay(const std::string& accountId) {
    ProfileManager* profile = HallProfile();
    if (profile == nullptr) {
        return;
    }
    for (const int32_t type : {RANK_TYPE_CLASSIC, RANK_TYPE_ADVANCE}) {
        // Rows are found by the account id they carry as user text. An account can stand in both
        // rankings, so both lists are searched.
        auto* row = NPDynamicCast<FriendListItem>(GUIUtils::GetItemByUserText(ListOf(type), accountId));
        const RankData* entry = profile->GetRankData(accountId, type);
        // A row that is not built or an entry that is not loaded leaves nothing to redraw; the row
        // is filled when the list next shows it.
        if (row != nullptr && entry != nullptr) {
            const int32_t number = entry->rank >= 0 ? entry->rank : static_cast<int32_t>(row->GetIndex());
            row->UpdateDisplay(number, entry, type);
        }
    }
}

void HallGUIImpl::UpdateRankReset(int32_t rankType) {
    // Both rankings share one reset panel, so news about the hidden one must not overwrite the
    // time of the one in view.
    if (rankType != m_ShownTab) {
        return;
    }
    ProfileManager* profile = HallProfile();
    const RankData* own = profile != nullptr ? profile->GetRankData(profile->GetAccountId(), rankType) : nullptr;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const int64_t offset = NPCSSocketService::self != nullptr ? NPCSSocketService::self->GetServerTimeDiff() : 0;
    // The own entry's third score value of the list is the server time of the list's next reset.
    const int64_t reset = own != nullptr ? static_cast<int64_t>(own->scoreValue[rankType]) + offset : 0;
    // No own entry, a time of 0 and a time already reached all hide the panel, so no countdown is
    // shown for a reset that is over.
    if (own == nullptr || own->scoreValue[rankType] == 0 || reset <= now) {
        SetVisibleNow(mRankResetPanel, false);
        return;
    }
    SetVisibleNow(mRankResetPanel, true);
    HallText(mLabResetRankTime, GetRankResetTimeDesc(reset, now));
}

std::string HallGUIImpl::GetRankResetTimeDesc(int64_t t, int64_t now) {
    // Works with the distance between the two times, so their order does not matter here.
    // UpdateRankReset passes only resets still ahead.
    const double hours = std::fabs(static_cast<double>(now - t)) / 3600.0;
    // Whole days are cut off, not rounded: 47 hours read as 1 day and 48 hours as 2 days.
    const auto days = static_cast<int64_t>(hours / 24.0);
    // The counts stay within an int: a reset further than 68 years off reads as that.
    if (days >= 1) {
        const int whole = static_cast<int>(std::min<int64_t>(days, INT32_MAX));
        return StrUtils::GetLocalizetionStringWithArgs(whole == 1 ? "TEXT_Time_Day" : "TEXT_Time_Days", whole);
    }
    // Below one day the hours are cut off too, but to no less than 1. Half an hour gives 0 and is
    // shown as 1 hour, while 23.9 hours are shown as 23.
    const int whole = static_cast<int>(std::max<int64_t>(static_cast<int64_t>(hours), 1));
    return StrUtils::GetLocalizetionStringWithArgs(whole == 1 ? "TEXT_Time_Hour" : "TEXT_Time_Hours", whole);
}

void HallGUIImpl::UpdateCDState() {
    // Keeps the clock out of the real work, so the other version can be called with a chosen time.
    UpdateCDState(static_cast<int64_t>(std::time(nullptr)));
}

void HallGUIImpl::UpdateCDState(int64_t now) {
    // Once per wall-clock second: the other frames cost one comparison.
    if (now == m_LastCountdownSecond) {
        return;
    }
    // Noted before the profile is tested, so without a profile the next try is also a second away.
    m_LastCountdownSecond = now;
    ProfileManager* profile = HallProfile();
    if (profile == nullptr) {
        return;
    }
    for (const int32_t type : {RANK_TYPE_CLASSIC, RANK_TYPE_ADVANCE}) {
        NPGUIListBoxCol* list = ListOf(type);
        if (list == nullptr) {
            continue;
        }
        PageRank& rank = *profile->GetRankData(type);
        // Goes through the row objects the list keeps, not through all ranking entries, so the
        // cost depends on the rows in use.
        for (NPGUIListBoxAdvItem* pooled : list->GetItemPool()) {
            auto* row = NPDynamicCast<FriendListItem>(pooled);
            // Pooled rows that are free or have no index stand for no entry at the moment.
            if (row == nullptr || row->IsFree() || row->GetIndex() == NPGUIListBoxAdvItem::kNoIndex) {
                continue;
            }
            const auto index = static_cast<int32_t>(row->GetIndex());
            // The invitation row lies past the loaded entries and has no countdown to update. The
            // bound also covers rows left over from a longer page.
            const RankData* entry = index < rank.pageCount ? rank.GetPageRankData(index) : nullptr;
            if (entry != nullptr) {
                row->UpdateSendSwing(*entry, now);
            }
        }
    }
}

void HallGUIImpl::UserImage_CallBack(const std::string& accountId) {
    if (PanelCenter::self == nullptr) {
        return;
    }
    // The picture may arrive after the page has gone, so the page is looked up anew and the call
    // is dropped when there is none.
    if (auto* page = NPDynamicCast<HallGUIImpl>(PanelCenter::self->GetPanel(kHallPanelType, false))) {
        page->SetImageContent(accountId);
    }
}

void HallGUIImpl::SetImageContent(const std::string& accountId) {
    if (UserImageMgr::self == nullptr) {
        return;
    }
    for (NPGUIListBoxCol* list : {mRankListBox, mAdvanceRankListBox}) {
        auto* row = NPDynamicCast<FriendListItem>(GUIUtils::GetItemByUserText(list, accountId));
        // An account that is not on the loaded page has no row, and its picture is simply not set
        // here.
        if (row != nullptr && row->GetAvatar() != nullptr) {
            UserImageMgr::self->SetPictureContent(row->GetAvatar(), accountId);
        }
    }
}

// ---- Talk tips -------------------------------------------------------------------------------------

bool HallGUIImpl::IsHallClear() const {
    for (const NPGUIPanel* overlay : {mPanLBSWarning, mPanLBSQuery}) {
        // The location panels belong to this page and do not appear among the desktop's windows,
        // so they are tested separately.
        if (overlay != nullptr && overlay->GetVisible()) {
            return false;
        }
    }
    const NPGUIControl* desktop = GetParent();
    // Without a desktop or the panel table, nothing can be found lying over the page, so it counts
    // as clear.
    if (desktop == nullptr || PanelCenter::self == nullptr) {
        return true;
    }
    // These three pages may be visible without counting as covering the hall. An entry may be null
    // when its page does not exist; the loop tests the window for null before it searches here.
    const NPGUIWindow* beside[] = {PanelCenter::self->GetPanel(BaseFrameGUIComp::kPanelType, false),
                                   PanelCenter::self->GetPanel(MarqueeGUIComp::kPanelType, false),
                                   PanelCenter::self->GetPanel(TipMsgGUIImpl::kPanelType, false)};
    // The desktop's windows are listed front first.
    for (const NPGUIControl* window : desktop->GetChildren()) {
        if (window == this) {
            // The windows in front have been passed without finding a cover, and those behind this
            // page do not matter.
            return true;
        }
        if (window != nullptr && window->GetVisible() &&
            std::find(std::begin(beside), std::end(beside), window) == std::end(beside)) {
            return false;
        }
    }
    return true;
}

void HallGUIImpl::UpdateTalkTips(float seconds) {
    if (m_TalkTipTimer < 0.0f) {
        return;
    }
    // The bubble shows over a clear hall only: a notice, a box or a page over the hall would cut it
    // in half. It waits, and goes while anything is over it.
    if (!IsHallClear()) {
        if (HallVisible(mTipsPanel)) {
            SetVisibleNow(mTipsPanel, false);
        }
        // Returns before the time is added, so the timer stands still while the hall is covered.
        return;
    }
    m_TalkTipTimer += seconds;
    if (m_TalkTipTimer >= kHallTipHideAt) {
        SetVisibleNow(mTipsPanel, false);
        // One bubble per showing of the page: the negative value stops the timer until OnShow sets
        // it to 0.
        m_TalkTipTimer = -1.0f;
    } else if (m_TalkTipTimer >= kHallTipShowAt && !HallVisible(mTipsPanel)) {
        // Also reached when a bubble was hidden by something over the hall and the 30 seconds are
        // not yet over. The search then goes on from the saved position, so a different tip may
        // appear.
        ReqShowTalkTips();
    }
}

bool HallGUIImpl::IsTalkTipSkipped(const TalkTips& tip, const TalkTipContext& context) {
    // value2 names the condition and true means that the tip is left out. Tips with an unlisted
    // value have no condition and may be shown.
    switch (tip.value2) {
        case 0:
            return tip.value1 == static_cast<int32_t>(TextModel::kKindHidden);
        case 10:
            return context.roleAtMaxLevel;
        case 12:
        case 13:
        case 14:
        case 15:
            // The values 12 to 15 stand for role types 2 to 5. A tip with 13 is left out when the
            // current role is of type 3.
            return context.roleType == tip.value2 - 10;
        case 1000:
            // The mount and pet values come in pairs: 1000 and 2000 leave the tip out for players
            // who have one, 1001 and 2001 for players who have none.
            return context.hasMount;
        case 1001:
            return !context.hasMount;
        case 2000:
            return context.hasPet;
        case 2001:
            return !context.hasPet;
        default:
            return false;
    }
}

int32_t HallGUIImpl::FindTalkTip(uint16_t& position, uint16_t count, const TalkTipSource& source,
                                 const TalkTipContext& context, uint16_t randomStart) {
    // An empty table would make the remainder below divide by 0, and an empty function object must
    // not be called.
    if (count == 0 || !source) {
        return -1;
    }
    if (position == 0) {
        // Position 0 stands for a search that has not begun, so it gets a random start. A
        // randomStart of 17 in a table of 5 begins at index 2.
        position = static_cast<uint16_t>(randomStart % count);
    }
    // One full pass at most: a table whose tips all fail their conditions shows nothing.
    for (uint16_t tried = 0; tried < count; ++tried) {
        // A position at or past the end wraps to the first tip, which also handles a saved
        // position from a longer table.
        const uint16_t index = position < count ? position : 0;
        // Leaves the position one past the tip just tried, from 1 up to count. With 5 tips, index
        // 4 leaves 5 and the next search wraps to 0. As 0 is not left behind, the random start is
        // not used again.
        position = static_cast<uint16_t>(index + 1);
        const TalkTips* tip = source(index);
        if (tip != nullptr && !IsTalkTipSkipped(*tip, context)) {
            return index;
        }
    }
    return -1;
}

void HallGUIImpl::ReqShowTalkTips() {
    ProfileManager* profile = HallProfile();
    // In a start flow with a match the match tips take this place, so the talk tips stop.
    if (profile != nullptr && profile->GetGameData().match.matchKind != 0 && m_StartState != kStartIdle) {
        m_TalkTipTimer = -1.0f;
        return;
    }
    TextModel* texts = HallTexts();
    if (texts == nullptr || GameConfig::self == nullptr) {
        // Without texts or the saved position no tip can be chosen. Stopping the timer avoids
        // asking again in each frame.
        m_TalkTipTimer = -1.0f;
        return;
    }
    TalkTipContext context;
    if (profile != nullptr) {
        const PlayerData& player = profile->GetPlayerData();
        context.roleType = player.GetCurrentRoleType();
        // ConfigCenter exists here, because the texts were obtained through it.
        const PlayerModel* roles = ConfigCenter::self->GetPlayerModel();
        context.roleAtMaxLevel =
            roles != nullptr && player.GetRoleLevel(context.roleType) >= roles->MaxLevel(context.roleType);
        context.hasMount = player.GetCurrentMountsType() != 0;
        context.hasPet = player.GetPetByID(player.GetCurrentPetId()) != nullptr;
    }
    // The position is kept outside the page, so the tips go on from where they stopped when the
    // page is built again.
    uint16_t position = GameConfig::self->GetTalkTipIndex();
    // Limited to what 16 bits can hold. The largest index is then 65534, and the position one past
    // it still fits.
    const auto count = static_cast<uint16_t>(std::min<size_t>(texts->GetTalkTipsCount(), UINT16_MAX));
    const int32_t found = FindTalkTip(
        position, count, [texts](uint16_t index) { return texts->GetTalkTips(index); }, context,
        static_cast<uint16_t>(std::rand() % std::max<int>(count, 1)));
    // Saved even when nothing was found, since the search has moved the position.
    GameConfig::self->SetTalkTipIndex(position);
    if (found < 0) {
        // Nothing may show now: the page stops asking until it is shown again.
        m_TalkTipTimer = -1.0f;
        return;
    }
    const TalkTips* tip = texts->GetTalkTips(static_cast<uint16_t>(found));
    // The text lies in an array of fixed size. strnlen stops at its end, so a text that fills it
    // without a closing zero is still read correctly.
    HallText(mTipsLabel, std::string(tip->text, strnlen(tip->text, sizeof(tip->text))));
    SetVisibleNow(mTipsPanel, true);
}

// ---- Badges, meters, previews --------------------------------------------------------------------------

void HallGUIImpl::SetNewMailCount(uint32_t count) {
    const uint32_t local = GameConfig::self != nullptr ? GameConfig::self->GetUnshownLocalActCount() : 0;
    // The badge joins the given count with the activities not yet shown locally: 2 and 1 give 3.
    // The sum is kept in the member for later use.
    m_MailBadgeCount = count + local;
    SetVisibleNow(mLabNewMailCount, m_MailBadgeCount >= 1);
    if (m_MailBadgeCount >= 1) {
        HallText(mLabNewMailCount, std::to_string(m_MailBadgeCount));
    }
}

void HallGUIImpl::RefreshLbsMessageCount(uint32_t count) {
    // A count of 0 hides the label and leaves its old text, which is replaced before it is shown
    // again.
    SetVisibleNow(mLabNumLBSMessage, count != 0);
    if (count != 0) {
        HallText(mLabNumLBSMessage, std::to_string(count));
    }
}

void HallGUIImpl::UpdateActiveProgress() {
    if (HallProfile() == nullptr) {
        return;
    }
    const PlayerData& player = HallProfile()->GetPlayerData();
    const uint32_t points = player.GetActivePoints();
    // A threshold the server never sent (0 or below) gives no reward rather than a division by 0.
    const int32_t threshold = player.GetActiveThreshold();
    // Points beyond one threshold add up to several rewards. With 250 points and a threshold of
    // 100 there are 2 rewards, and the meter reads 50/100.
    const uint32_t rewards = threshold > 0 ? points / static_cast<uint32_t>(threshold) : 0;
    const uint32_t progress = threshold > 0 ? points % static_cast<uint32_t>(threshold) : points;
    // The bonus button and its number follow the same limit, so the button can be pressed only
    // when a reward is due.
    HallEnable(mBtnBonus, rewards >= 1);
    SetVisibleNow(mLabNum, rewards >= 1);
    if (rewards >= 1) {
        HallText(mLabNum, std::to_string(rewards));
    }
    // A negative threshold is written as 0, so the meter then shows the full points over 0.
    HallText(mLabActive, std::to_string(progress) + "/" + std::to_string(std::max(threshold, 0)));
}

void HallGUIImpl::ReqActiveReward() {
    ProfileManager* profile = HallProfile();
    const int32_t threshold = profile != nullptr ? profile->GetPlayerData().GetActiveThreshold() : 0;
    // With no reward due, the page that explains the activity opens instead of a request. The
    // threshold is tested for being positive before it is converted, as a negative one would
    // become a huge unsigned number.
    if (profile == nullptr || threshold <= 0 ||
        profile->GetPlayerData().GetActivePoints() < static_cast<uint32_t>(threshold)) {
        MainMenuGUIComp::ShowActiveDescribe();
        return;
    }
    profile->ReqActiveReward();
    // Shown after the request has been made, while its answer is still to come.
    PopupGUI::ShowNetworkWaiting(false);
}

void HallGUIImpl::SetLuckyCharm(uint32_t count) {
    TextModel* texts = HallTexts();
    if (texts != nullptr) {
        // The text is set even while it is hidden, so it is up to date when the preparation page
        // brings it into view.
        HallText(mLBLuckyCharmText, texts->GetLuckyCharmString(count));
    }
    // The charm controls belong to the preparation page. In the hall itself a new count must not
    // make them appear.
    if (m_StartState == kStartBegun) {
        SetVisibleNow(mLBLuckyCharmText, count != 0);
        SetVisibleNow(mPicLuckyProp, count != 0);
    }
}

void HallGUIImpl::UpdatePvpNewFlag() {
    ProfileManager* profile = HallProfile();
    if (profile == nullptr) {
        return;
    }
    PVPModel& model = profile->GetPVPModel();
    const size_t unseen = model.HasUnSeenAcceptPvp() ? 1 : 0;
    // Unseen accepted matches count as one, however many there are. It makes no difference, since
    // the red point only asks whether the sum is above 0.
    const size_t due = unseen + model.GetChallengeResults().size() + model.GetWorldResults().size();
    SetVisibleNow(mPicRedPoint, due > 0);
}

void HallGUIImpl::RefreshPetRedPoint() {
    const LocalSaveHelper* options = LocalSaveHelper::self;
    // The same test as in OnShow, kept separate so that the mark can change while the page stays
    // open.
    SetVisibleNow(mNewPetPicture, options != nullptr && !options->GetRecord().pageSeen[2]);
}

void HallGUIImpl::RefreshCharacterInfo() {
    // Without a profile the role figure stays as it was, while the mount and pet methods below go
    // on with type 0.
    if (HallProfile() == nullptr) {
        return;
    }
    FigureActors::ShowOn(mRolePic, FigureActors::Role(HallProfile()->GetPlayerData().GetCurrentRoleType()),
                         NPVector3(kHallRoleScale, kHallRoleScale, 1.0f));
}

void HallGUIImpl::RefreshMountInfo() {
    // Type 0 is the value for having no mount, and it is used for a missing profile too.
    const int32_t mount = HallProfile() != nullptr ? HallProfile()->GetPlayerData().GetCurrentMountsType() : 0;
    FigureActors::ShowOn(mMountPic, FigureActors::Mount(mount), NPVector3(kHallMountScale, kHallMountScale, 1.0f));
}

void HallGUIImpl::RefreshPetInfo() {
    const PlayerData* player = HallProfile() != nullptr ? &HallProfile()->GetPlayerData() : nullptr;
    const PetData* pet = player != nullptr ? player->GetPetByID(player->GetCurrentPetId()) : nullptr;
    // No profile, or a current pet the player does not have, both lead to pet type 0.
    FigureActors::ShowOn(mPetPictureCondition, FigureActors::Pet(pet != nullptr ? pet->petType : 0),
                         NPVector3(1.0f, 1.0f, 1.0f));
}

// ---- Location ----------------------------------------------------------------------------------------

void HallGUIImpl::ShowLBSFailWarning() {
    // The panel has to be visible before its body is animated, or the animation would play inside
    // a hidden panel.
    SetVisibleNow(mPanLBSWarning, true);
    SetTouchInput(false);
    if (!HallPlayAnim(mWarningMain, true)) {
        // Without an animation no stop event will turn touches on again, so it is done here.
        SetTouchInput(true);
    }
}

bool HallGUIImpl::CloseOverlay() {
    // Closes one panel per call, the warning first, and returns true so that the caller knows its
    // request has been used up.
    for (NPGUIPanel* overlay : {mPanLBSWarning, mPanLBSQuery}) {
        if (overlay != nullptr && overlay->GetVisible()) {
            SetVisibleNow(overlay, false);
            // The panel goes without its hide animation and may be closed in the middle of its
            // show. Touches were turned off for that animation, so they are given back here.
            SetTouchInput(true);
            ResetLBSBtn();
            return true;
        }
    }
    return false;
}

void HallGUIImpl::ResetLBSBtn() {
    // Restores the state from RefreshEntries, not simply enabled, so the button stays off when the
    // ranking page does not exist.
    HallEnable(mLBSButton, MainMenuGUIComp::HasStatePage(MAIN_MENU_STATE_LBS_RANK));
}

void HallGUIImpl::ReqLBS() {
    // The waiting box goes up before locating starts, so that it is already there should an answer
    // come quickly.
    PopupGUI::ShowNetworkWaiting(false);
    SystemUtil::Locating();
}

} // namespace HalvornGame
