/*
 * Puts the login page's controls into their starting state and turns clicks on them into logins.
 * Clicks are told apart by the sender's name. Platform and debug logins go to the owning
 * SplashUIComp, while a guest run is started here directly. The owner calls back to show or hide
 * the login panel, disable a login slot and update its countdown. Controls may be missing from the
 * layout, so each use allows for a null pointer. ShowLoginPanel decides which Zimo button is
 * visible, and EnableLoginButton later reads that to place the countdown.
 */
#include "SplashGUIImpl.h"

#include <cmath>
#include <limits>
#include <string>

#include "Game.h"
#include "GameConfig.h"
#include "HostNumbers.h"
#include "NPGUIButton.h"
#include "NPGUIEditBox.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIToggle.h"
#include "ProfileManager.h"
#include "RoleData.h"
#include "SplashUIComp.h"
#include "StrUtils.h"
#include "TPlatformUtil.h"
#include "WorldLoader.h"

namespace HalvornGame {

namespace {

// The role a guest runs with.
constexpr int32_t kGuestRoleType = 1;

// A countdown's seconds as the text shows them: cut toward zero, and kept within an int however
// long a wait the server asked for.
int32_t WholeSeconds(float seconds) {
    // For example, 4.9 seconds shows as 4. The last tick of a countdown can fall just below zero,
    // and -0.02 still shows as 0.
    return host::SaturatedInteger<int32_t>(seconds);
}

void SetEnabledNow(NPGUIControl* control, bool enable) {
    if (control != nullptr) {
        control->SetEnable(enable);
    }
}

void PlayShowAnim(NPGUIControl* control) {
    if (control != nullptr) {
        control->SetShowAnimPlay();
    }
}

} // namespace

NP_IMPLEMENT_RTTI(SplashGUIImpl, ::SplashGUIDesign)

SplashGUIImpl::~SplashGUIImpl() {
    ClearOwner();
}

SplashUIComp* SplashGUIImpl::Owner() const {
    // Gives null both when no owner is set and when the owner is of another type, so callers check
    // the result before they pass a login on.
    return dynamic_cast<SplashUIComp*>(mOwner);
}

void SplashGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    // The base call comes first because it binds the controls by name. Before it the pointers used
    // below are still null and these settings would be lost.
    SplashGUIDesign::OnLoadChildren(args);
    SetVisibleNow(mPanIOS, false);
    SetVisibleNow(mPanIOS, true);
    SetVisibleNow(mPanAndroid, false);
    // The debug login plays offline; only a developer's command line offers it.
    SetVisibleNow(mDebugBtn, GameConfig::IsDebugLoginOffered());
    // The settings button is bound but has nothing to open: it stays disabled.
    if (mConfigBtn != nullptr) {
        mConfigBtn->SetEnable(false);
    }
}

void SplashGUIImpl::OnShow(NPGUIEventArgs& args) {
    SplashGUIDesign::OnShow(args);
    PlayShowAnim(mPicMan);
    PlayShowAnim(mPicRightG);
    PlayShowAnim(mPicLeftG);
}

void SplashGUIImpl::ShowLoginPanel() {
    TPlatformUtil* platform = TPlatformUtil::GetIns();
    // With no platform wrapper the app counts as not installed, which leaves the single Zimo
    // button. The two layouts exclude each other: installed shows the Ostrell and Zimo pair,
    // otherwise only mZimoLoginBtn2 is visible.
    const bool installed = platform != nullptr && platform->HasInstalled(TPlatformUtil::kPlatformOstrell);
    SetVisibleNow(mOstrellLoginBtn, installed);
    SetVisibleNow(mZimoLoginBtn, installed);
    SetVisibleNow(mZimoLoginBtn2, !installed);
    if (mVersionLab != nullptr && GameConfig::self != nullptr) {
        mVersionLab->SetTextA(GameConfig::self->GetVersionCode());
    }
    if (mLoginPanel != nullptr) {
        mLoginPanel->SetShowAnimPlay();
    }
}

void SplashGUIImpl::HideLoginPanel() {
    if (mLoginPanel != nullptr) {
        mLoginPanel->SetHideAnimPlay();
    }
}

void SplashGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    SplashGUIDesign::OnEventMouseClick(args);
    if (args.sender == nullptr) {
        return;
    }
    // The names are those of the layout's controls, so renaming a button there without changing it
    // here makes its clicks do nothing. Both Zimo buttons lead to the same login.
    const std::string& name = args.sender->GetName();
    SplashUIComp* owner = Owner();
    if (name == "OstrellLogin_Btn") {
        if (owner != nullptr) {
            owner->LoginOstrell();
        }
    } else if (name == "ZimoLogin_Btn" || name == "ZimoLogin_Btn2") {
        if (owner != nullptr) {
            owner->LoginZimo();
        }
    } else if (name == "Debug_Btn") {
        if (GameConfig::self != nullptr) {
            GameConfig::self->SwitchGameVersion(GameVersionDebug);
        }
        if (owner != nullptr) {
            owner->LoginDebug();
        }
    } else if (name == "Guest_Btn") {
        PlayGuestGame();
    } else if (name == "btn_pcLogin") {
        // Both texts are copied before the panel is hidden, and the same copies go to the owner
        // and to the saved account. A field the layout lacks counts as empty text.
        const std::string account = mTextAccount != nullptr ? mTextAccount->GetTextA() : std::string();
        const std::string password = mTextPassword != nullptr ? mTextPassword->GetTextA() : std::string();
        if (owner != nullptr) {
            owner->Login(account, password);
        }
        if (GameConfig::self != nullptr) {
            GameConfig::self->SetAccount(account);
            GameConfig::self->SetPassword(password);
            GameConfig::self->SaveAccountInfo();
        }
        ShowPCLogin(false);
    } else if (name == "btn_pccancel") {
        ShowPCLogin(false);
    }
}

void SplashGUIImpl::OnEventMouseDown(NPGUIEventArgs& args) {
    if (args.sender != nullptr && args.sender == mGuestBtn && mGuestTog != nullptr) {
        mGuestTog->SetPushed(true, false);
    }
}

void SplashGUIImpl::OnEventMouseRise(NPGUIEventArgs& args) {
    SplashGUIDesign::OnEventMouseRise(args);
    if (args.sender != nullptr && args.sender == mGuestBtn && mGuestTog != nullptr) {
        mGuestTog->SetPushed(false, false);
    }
}

// The version, the role and the new game are set up before the world load is requested, so the
// load starts with the guest's state in place. The owner takes no part, and no platform or server
// login is made.
void SplashGUIImpl::PlayGuestGame() {
    if (GameConfig::self != nullptr) {
        GameConfig::self->SwitchGameVersion(GameVersionGuest);
    }
    if (ProfileManager::self != nullptr) {
        RoleData role;
        role.type = kGuestRoleType;
        role.state = 1;
        role.level = 1;
        role.previousLevel = 1;
        role.expiry = 0;
        ProfileManager::self->GetPlayerData().SelectRole(role);
        ProfileManager::self->StartNewGame();
    }
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        Game::self->GetWorldLoader()->Load(LOAD_GAME, true);
    }
}

void SplashGUIImpl::ShowPCLogin(bool show) {
    SetVisibleNow(mPanPCLogin, show);
    // Hiding needs no more than the visibility change. When shown, the fields are filled again
    // from the configuration, which drops whatever was typed and not submitted.
    if (!show || GameConfig::self == nullptr) {
        return;
    }
    if (mTextPassword != nullptr) {
        mTextPassword->SetTextA(GameConfig::self->GetPassword());
    }
    if (mTextAccount != nullptr) {
        mTextAccount->SetTextA(GameConfig::self->GetAccount());
    }
}

// Both Zimo buttons are switched together, so a slot stays disabled whichever of the two is
// visible. Enabling hides both Zimo wait labels, since the chosen one gets !enable and the other
// gets false. Slots other than the two known ones change nothing.
void SplashGUIImpl::EnableLoginButton(int32_t slot, bool enable) {
    if (slot == kSlotZimo) {
        SetEnabledNow(mZimoLoginBtn2, enable);
        SetEnabledNow(mZimoLoginBtn, enable);
        // The countdown goes under whichever Zimo button is offered.
        if (mZimoLoginBtn2 != nullptr && mZimoLoginBtn2->GetVisible()) {
            SetVisibleNow(mZimoWaitLabel2, !enable);
            SetVisibleNow(mZimoWaitLabel, false);
        } else {
            SetVisibleNow(mZimoWaitLabel, !enable);
            SetVisibleNow(mZimoWaitLabel2, false);
        }
    } else if (slot == kSlotOstrell) {
        SetEnabledNow(mOstrellLoginBtn, enable);
        SetVisibleNow(mOstrellWaitLabel, !enable);
    }
}

void SplashGUIImpl::UpdateWaitTime(int32_t slot, float seconds) {
    if (slot != kSlotZimo && slot != kSlotOstrell) {
        return;
    }
    // The text comes from the tables: the helper uses it as a format only when it takes one int.
    const std::string text =
        StrUtils::GetLocalizetionStringWithArgs("TEXT_Wait_For_Retry", WholeSeconds(seconds));
    // Both Zimo labels get the text, hidden or not. Which of them is visible is left to
    // EnableLoginButton, so this method need not know the layout in use.
    if (slot == kSlotZimo) {
        if (mZimoWaitLabel != nullptr) {
            mZimoWaitLabel->SetTextA(text);
        }
        if (mZimoWaitLabel2 != nullptr) {
            mZimoWaitLabel2->SetTextA(text);
        }
    } else if (mOstrellWaitLabel != nullptr) {
        mOstrellWaitLabel->SetTextA(text);
    }
}

} // namespace HalvornGame

NPGUIWindow* SplashGUIDesign::Create() {
    return new HalvornGame::SplashGUIImpl();
}
