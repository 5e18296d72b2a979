/*
 * Runs the options page between the on-screen controls and the settings behind them. Showing the
 * page copies the settings into the controls; after that a switch event writes its setting
 * straight back, while clicks open other pages, start the tutorial or log out. The receive-wings
 * switch differs from the rest: its change goes through the owning component to the server, and
 * turning it off first asks the player. The flag mReady separates the player's change of that
 * switch from one made by the page itself.
 */
#include "OptionGUIImpl.h"

#include "DailyReportGUIComp.h"
#include "EntityEvent.h"
#include "Game.h"
#include "GameConfig.h"
#include "LocalSaveHelper.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPicture.h"
#include "NPGUISwitch.h"
#include "NPGUIToggle.h"
#include "NPIOSLoginService.h"
#include "OptionUIComp.h"
#include "PanelCenter.h"
#include "PlayAudioMgr.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "ReportInfo.h"
#include "RunEventPost.h"
#include "TPlatformUtil.h"
#include "WorldLoader.h"

NPGUIWindow* OptionGUIDesign::Create() {
    // Defined beside the behaviour class, so the design code can build the page through Create
    // without knowing the derived type.
    return new HalvornGame::OptionGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(OptionGUIImpl, ::OptionGUIDesign)

namespace {

// The confirming frame of the box that asks before friends may no longer send wings (the wings box
// with the player's own picture; its other button is the cancel frame).
constexpr MessageButtonType kTurnOffConfirmButton = 5;

void SetSwitch(NPGUISwitch* control, bool on) {
    if (control != nullptr) {
        control->SetTurnon(on, false);
    }
}

bool SwitchOf(const NPGUIEventArgs& args, const NPGUISwitch* control) {
    return control != nullptr && args.sender == control;
}

void PushPage(MenuDirectShowState page) {
    MenuDirectShowData request{page, nullptr};
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_PUSH_PAGE, &request);
}

void SaveLocalOptions() {
    if (LocalSaveHelper::self != nullptr) {
        LocalSaveHelper::self->SaveLocalInfo();
    }
}

// A page button is live only while the main menu has the page it leads to.
void EnableForPage(NPGUIButton* button, MenuDirectShowState page) {
    // The layout may lack the button, so null is accepted and skipped.
    if (button != nullptr) {
        button->SetEnable(MainMenuGUIComp::HasDirectPage(page));
    }
}

} // namespace

OptionGUIImpl::~OptionGUIImpl() {
    ClearOwner();
}

OptionUIComp* OptionGUIImpl::Owner() const {
    // Gives null when there is no owner or it is of another type, so callers test the result
    // before using it.
    return dynamic_cast<OptionUIComp*>(mOwner);
}

void OptionGUIImpl::OnShow(NPGUIEventArgs& args) {
    OptionGUIDesign::OnShow(args);
    InitOptionInfo();
}

void OptionGUIImpl::InitOptionInfo() {
    // Change events of the receive-wings switch are ignored until the controls are set; otherwise
    // filling in the page could send a request or open the confirmation box.
    mReady = false;
    if (const PlayAudioMgr* audio = PlayAudioMgr::self) {
        SetSwitch(mSFXSwitch, audio->WasSFXOn());
        SetSwitch(mMusicSwitch, audio->WasBGMOn());
    }
    if (const GameConfig* config = GameConfig::self) {
        // The switch is the inverse of the setting: visual effects on shows it off.
        // OnEventSwitchChanged inverts again when it writes, so both places must change together.
        SetSwitch(mLowDeviceSwitch, !config->IsVisualEffect());
        if (mSlideToggle != nullptr) {
            mSlideToggle->SetPushed(config->GetJumpAreaChoice(), false);
        }
        SetSwitch(mOperatingSwitch, config->IsOperationAreaShown());
    }
    const RankData* own =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerRankData(0) : nullptr;
    // Without an own rank entry the switch shows off. Flag 0 of the entry is the one OptionUIComp
    // writes after a successful answer.
    SetSwitch(mFriendsSwitch, own != nullptr && own->statusFlags[0]);
    if (mFriendTypeLabel != nullptr) {
        const bool zimo = TPlatformUtil::GetIns()->GetLoginPlatform() == TPlatformUtil::kPlatformZimo;
        mFriendTypeLabel->SetTextKey(zimo ? "TEXT_Friend_Type_Zimo" : "TEXT_Friend_Type_Ostrell");
        mFriendTypeLabel->Retext();
    }
    mReady = true;

    // The entry and its NEW mark need a report and a page that shows it.
    bool report = !MainMenuGUIComp::IsPageMissing(MENU_DIRECT_DAILY_REPORT);
    // The report list is looked at only when the page exists. Without a profile manager the page's
    // existence alone decides.
    if (report && ProfileManager::self != nullptr) {
        report = !ProfileManager::self->GetPlayerData().GetReportInfo().elements.empty();
    }
    // The button and the mark are touched only when their state differs from the wanted one, so
    // showing the page again with nothing changed leaves both alone.
    if (mDailyButton != nullptr && mDailyButton->GetEnable() != report) {
        mDailyButton->SetEnable(report);
    }
    if (mNewPicture != nullptr && mNewPicture->GetVisible() != report) {
        SetVisibleNow(mNewPicture, report);
    }
    EnableForPage(mFeedBackButton, MENU_DIRECT_FEEDBACK);
    EnableForPage(mDataFlowButton, MENU_DIRECT_STATISTIC);
    EnableForPage(mAboutButton, MENU_DIRECT_ABOUT);
    EnableForPage(mQAButton, MENU_DIRECT_QA);
}

// Finds the changed switch by comparing the sender with the bound controls, then applies its new
// position. Only the receive-wings branch looks at mReady, so the other settings are also written
// when a change event comes while InitOptionInfo runs.
void OptionGUIImpl::OnEventSwitchChanged(NPGUIEventArgs& args) {
    OptionGUIDesign::OnEventSwitchChanged(args);
    const auto* control = NPDynamicCast<NPGUISwitch>(args.sender);
    if (control == nullptr) {
        return;
    }
    const bool on = control->GetTurnon();
    if (SwitchOf(args, mSFXSwitch)) {
        if (PlayAudioMgr::self != nullptr) {
            PlayAudioMgr::self->SetSFXSwitch(on);
        }
    } else if (SwitchOf(args, mMusicSwitch)) {
        if (PlayAudioMgr::self != nullptr) {
            PlayAudioMgr::self->SetBGMSwitch(on, true);
        }
    } else if (SwitchOf(args, mLowDeviceSwitch)) {
        if (GameConfig::self != nullptr) {
            // Low device on means visual effects off: a switch turned on passes false here.
            GameConfig::self->UseVisualEffect(!on);
        }
    } else if (SwitchOf(args, mOperatingSwitch)) {
        if (GameConfig::self != nullptr) {
            GameConfig::self->SetOperationAreaShown(on);
        }
    } else if (SwitchOf(args, mFriendsSwitch) && mReady) {
        if (on) {
            if (OptionUIComp* owner = Owner()) {
                owner->SwitchReceiveSwingStatus(true);
            }
        } else {
            // Turning off sends nothing yet. The request leaves from OnConfirmTurnOffRecvSwing
            // once the player has agreed.
            TryTurnOffRecvSwing();
        }
    }
    // Nothing is saved here: the options reach the file when the page closes.
}

void OptionGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    OptionGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == mFeedBackButton) {
        // This page hides itself first, and the feedback page is told that it was opened from the
        // options. The entries below push their page without hiding this one here.
        Hide(true);
        MainMenuGUIComp::ShowFeedBack(MENU_DIRECT_OPTION);
    } else if (sender == mDataFlowButton) {
        PushPage(MENU_DIRECT_STATISTIC);
    } else if (sender == mAboutButton) {
        PushPage(MENU_DIRECT_ABOUT);
    } else if (sender == mQAButton) {
        PushPage(MENU_DIRECT_QA);
    } else if (sender == mDailyButton) {
        PostToGUIManager(EVENT_CATEGORY_ENTITY, DailyReportGUIComp::kEventShowReport);
    } else if (sender == mLogoutButton) {
        GotoLogout();
    } else if (sender == mCloseButton) {
        ReqHide();
    } else if (sender == mSlideToggle) {
        // The click arrives before the toggle flips: the side to keep is the one it flips to.
        if (GameConfig::self != nullptr) {
            // For example, a toggle that is not pushed reads false at this moment, so true is
            // stored as the left choice. InitOptionInfo later shows the stored choice through
            // GetJumpAreaChoice.
            GameConfig::self->SetJumpAreaLeft(!mSlideToggle->GetPushed());
        }
    } else if (sender == mTutorialButton) {
        GotoTutorial();
    }
}

void OptionGUIImpl::ReqHide() {
    // Switch changes have so far been made only in the running managers, so closing has to save
    // before the page is popped.
    SaveLocalOptions();
    MenuDirectShowData request{MENU_DIRECT_OPTION, nullptr};
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_POP_PAGE, &request);
}

void OptionGUIImpl::GotoLogout() {
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->Logout(true);
    }
    NPIOSLoginService::GetInstance()->Logout();
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        Game::self->GetWorldLoader()->Load(LOAD_LOGIN, true);
    }
    // Logging out does not pass through ReqHide, so the options are saved here as well.
    SaveLocalOptions();
}

void OptionGUIImpl::GotoTutorial() {
    if (mTutorialButton != nullptr) {
        // The button's enabled state doubles as the once-only guard: the first run disables it,
        // and a second click returns before the tutorial is started or the game loaded again. On a
        // layout without the button there is no such guard.
        if (!mTutorialButton->GetEnable()) {
            return;
        }
        mTutorialButton->SetEnable(false);
    }
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->StartTutorial();
    }
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        Game::self->GetWorldLoader()->Load(LOAD_GAME, true);
    }
}

void OptionGUIImpl::SetFriendsSwitchQuietly(bool on) {
    // The earlier value is put back rather than plain true, so a call made while the page is
    // already ignoring changes does not end that state too soon.
    const bool ready = mReady;
    mReady = false;
    SetSwitch(mFriendsSwitch, on);
    mReady = ready;
}

void OptionGUIImpl::TryTurnOffRecvSwing() {
    // The switch returns to on before the question appears, so it shows the setting still in force
    // while the box is open, and a refusal needs no further work. It is done quietly, or this
    // change would itself send a turn-on request.
    SetFriendsSwitchQuietly(true);
    MessageInfo info;
    info.type = kMessageHeart;
    info.firstButton = kTurnOffConfirmButton;
    info.secondButton = kButtonCancel;
    info.userData = 0;
    // The box may be answered after the page went away: the page is looked up again then, never
    // reached through a stale pointer.
    info.slot = [](int32_t button, int64_t data) {
        // The lambda captures nothing and finds the page by its type, so it can outlive this
        // object. If the page is gone, the answer is dropped and the setting stays as it was.
        auto* page = PanelCenter::self != nullptr
                         ? NPDynamicCast<OptionGUIImpl>(PanelCenter::self->GetPanel(kPanelType, false))
                         : nullptr;
        if (page != nullptr) {
            page->OnConfirmTurnOffRecvSwing(button, data);
        }
    };
    PopupGUI::ShowMessage(info);
}

void OptionGUIImpl::OnConfirmTurnOffRecvSwing(int32_t button, int64_t data) {
    (void)data;
    // The value is the position of the button, not its frame: 0 is the confirming first button.
    // Any other answer leaves the switch on, where TryTurnOffRecvSwing put it.
    if (button != 0) {
        return;
    }
    if (OptionUIComp* owner = Owner()) {
        owner->SwitchReceiveSwingStatus(false);
    }
    // The owner's reply handler stores whatever position the switch has when the answer arrives,
    // so the switch must be moved to off here as well as the request sent.
    SetFriendsSwitchQuietly(false);
}

} // namespace HalvornGame
