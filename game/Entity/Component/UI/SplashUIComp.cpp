/*
 * Runs the start-up login as a state machine. Events and service callbacks record a wait state,
 * and ProcessWaitState turns it into popups, login buttons or entry to a world, though not while
 * the logo is pending. A login passes from the platform to the game server and then to the
 * configuration requests, and the role-list answer lets the player in. When the server cannot be
 * reached, a maintenance notice is fetched on an HTTP thread and reaches OnUpdate through a
 * mutex-guarded record with tickets. OnUpdate also counts down the locked login slots.
 */
#include "SplashUIComp.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameGUIWinInterface.h"
#include "GameUtils.h"
#include "LocalSaveHelper.h"
#include "MaintenanceNotice.h"
#include "NPCSSocketService.h"
#include "NPHTTPClient.h"
#include "NPIOSLoginService.h"
#include "NPSlot.h"
#include "NPSystemInfo.h"
#include "NetConfigManager.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "PhotoCreator.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ResourceUpdateManager.h"
#include "SplashGUIImpl.h"
#include "StrUtils.h"
#include "SystemUtil.h"
#include "TPlatformUtil.h"
#include "TimerManager.h"
#include "WorldLoader.h"
#include "r3aLog.h"
#include "r3aTimer.h"

namespace HalvornGame {

const Zudad::RTTI SplashUIComp::TYPE("SplashUIComp", &GameGUIComponent::TYPE);

namespace {

// The platform of the command line's login button; used up by the first page that shows its
// buttons, as is the setting's.
int32_t sLaunchPlatform = TPlatformUtil::kPlatformNone;
bool sLaunchLoginPressed = false;
// Set through SetWorldLoader and not owned here. While it is set, Loader() prefers it to the
// game's own loader.
WorldLoader* sLoader = nullptr;
// How long the first frame of a notice wait holds on a virtual clock (real time).
constexpr std::chrono::seconds kVirtualClockNoticeGrace{2};

// The hand-over between the notice's HTTP thread and the main thread. Each fetch gets a ticket;
// only the completion of the fetch with the current ticket is taken, so a late answer of a fetch
// given up (or of a page already gone) never replaces a newer one. Lives for the process: a
// request thread may finish after every page is gone.
struct NoticeHandOver {
    std::mutex mutex;
    std::condition_variable endedChanged;
    uint32_t ticket = 0;
    bool ended = false;
    bool chosen = false;
    MaintenanceNotice notice;
    std::string appVersion;
    int32_t platform = TPlatformUtil::kPlatformNone;
};

NoticeHandOver& HandOver() {
    // Created on first use and never deleted, so no destructor runs at process exit while a
    // request thread may still lock the mutex. Initialising a function static is thread-safe in
    // C++, so either thread may come first.
    static NoticeHandOver* handOver = new NoticeHandOver();
    return *handOver;
}

// The ticket itself travels in the pointer value, which is never dereferenced. GetNoticeCallback
// casts it back the same way, so no memory has to outlive the request.
void* TicketAsUser(uint32_t ticket) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(ticket));
}

WorldLoader* Loader() {
    if (sLoader != nullptr) {
        return sLoader;
    }
    return Game::self != nullptr ? Game::self->GetWorldLoader() : nullptr;
}

std::string Text(const char* key) {
    return StrUtils::GetLocalizetionString(key);
}

std::string WithCode(const std::string& text, int32_t code) {
    // For example, the text "Failed" with code -8 becomes "Failed(-8)".
    return text + "(" + std::to_string(code) + ")";
}

// A refusal the server explains in its own words; without them, the text of key.
std::string ServerWordsOr(const std::string& text, const char* key) {
    return text.empty() ? StrUtils::GetLocalizetionString(key) : text;
}

// The platform the start-up presses the button of: the flag, else HALVORN_AUTO_LOGIN. 0 for the
// debug button, -1 for the guest button, -2 for none.
constexpr int32_t kPressDebug = 0;
constexpr int32_t kPressGuest = -1;
constexpr int32_t kPressNone = -2;

// The result shares one switch with the platform values, so the kPress constants must stay
// different from those of Zimo and Ostrell. The setting has to match exactly, in lower case. An
// unset or unknown value gives kPressNone, which falls into the switch's default and presses
// nothing.
int32_t LaunchButton() {
    if (sLaunchPlatform != TPlatformUtil::kPlatformNone) {
        return sLaunchPlatform;
    }
    const char* setting = std::getenv("HALVORN_AUTO_LOGIN");
    const std::string value = setting != nullptr ? setting : "";
    if (value == "debug") {
        return kPressDebug;
    }
    if (value == "guest") {
        return kPressGuest;
    }
    if (value == "zimo") {
        return TPlatformUtil::kPlatformZimo;
    }
    if (value == "ostrell") {
        return TPlatformUtil::kPlatformOstrell;
    }
    return kPressNone;
}

void GiveHosts(const std::vector<NPHostInfo>& hosts) {
    NPCSSocketService::GetInstance()->SetHostInfoVec(hosts);
}

// The login kind and the game-server hosts of a messaging-app platform; other platforms change
// nothing.
void UsePlatform(int32_t platform) {
    if (GameConfig::self == nullptr ||
        (platform != TPlatformUtil::kPlatformZimo && platform != TPlatformUtil::kPlatformOstrell)) {
        return;
    }
    // The game version set here matters after the login too: StartGame reads it to choose between
    // the comic and the main menu.
    const bool zimo = platform == TPlatformUtil::kPlatformZimo;
    GameConfig::self->SwitchGameVersion(zimo ? GameVersionZimo : GameVersionOstrell);
    GiveHosts(zimo ? GameConfig::self->GetZimoHosts() : GameConfig::self->GetOstrellHosts());
}

} // namespace

SplashUIComp::SplashUIComp() : GameGUIComponent(kPanelType), mNoticeClient(std::make_unique<NPHTTPClient>()) {
    // A notice server that accepts and never answers must not keep the request thread for good.
    mNoticeClient->SetTransferTimeout(static_cast<uint32_t>(kNoticeWaitSeconds * 1000.0f));
}

// Takes this object out of everything that could still call it: the two timers, the notice fetch
// and the two service callbacks. A callback is changed only if it still points here, so one that
// another object has set since is left alone. The auth callback goes back to the login service
// that holds it outside a page login.
SplashUIComp::~SplashUIComp() {
    if (TimerManager::self != nullptr) {
        TimerManager::self->UnRegisterTimer(mEnterTimer);
        TimerManager::self->UnRegisterTimer(mUpdateTimer);
    }
    {
        // A fetch still running is given up: its completion finds another ticket.
        std::lock_guard<std::mutex> lock(HandOver().mutex);
        if (HandOver().ticket == mNoticeTicket) {
            ++HandOver().ticket;
        }
    }
    // Cancelled only after the mutex is released, so a completion that needs the same mutex is not
    // held up by this thread while the request is being stopped.
    mNoticeClient->CancelRequest();
    if (NPCSSocketService::self != nullptr && NPCSSocketService::self->GetAuthCallBack() == this) {
        NPCSSocketService::self->SetAuthCallBack(NPIOSLoginService::GetInstance());
    }
    if (NPIOSLoginService::GetInstance()->GetLoginCallBack() == this) {
        NPIOSLoginService::GetInstance()->SetLoginCallBack(nullptr);
    }
}

const Zudad::RTTI* SplashUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* SplashUIComp::Clone() const {
    return new SplashUIComp();
}

void SplashUIComp::SetLaunchPlatformLogin(int32_t platform) {
    sLaunchPlatform = platform;
}

void SplashUIComp::SetWorldLoader(WorldLoader* loader) {
    sLoader = loader;
}

// ---- Start-up ----

void SplashUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    WorldLoader* loader = Loader();
    // Outside the logo world there is no update to wait for, so the page appears at once. Passing
    // false keeps a saved login from being replayed: a player who comes back to this page gets the
    // buttons instead of being logged straight in again.
    if (loader == nullptr || loader->GetCurrentType() != LOAD_LOGO) {
        ShowPageAnimated();
        OnFinishUpdate(false);
        return;
    }
    mLogoPending = true;
    HideLoginPanel();
    // ProcessWaitState does nothing for this state. It holds until the update finishes, or until
    // another event such as a kick-off replaces it.
    SetWaitState(kWaitUpdate);
    if (TimerManager::self != nullptr) {
        mUpdateTimer = TimerManager::self->RegisterTimer(
            NPMakeSlot(this, &SplashUIComp::OnDelayUpdateRes).release(), kUpdateDelay, false);
    }
}

void SplashUIComp::OnDelayUpdateRes(unsigned int timerId) {
    (void)timerId;
    // The one-shot timer has fired, so its id is forgotten and the destructor does not unregister
    // a stale one.
    mUpdateTimer = 0;
    if (ResourceUpdateManager::self != nullptr) {
        ResourceUpdateManager::self->Init();
        ResourceUpdateManager::self->StartUpdate();
    }
    DoPreConnect();
}

// Opens the connection while the update is still running, before it is known whether a login
// follows. The hosts are guessed from the saved login record, and without a record the Ostrell
// hosts are used. OnPlatLoginSuccess sets the hosts again for the platform that really logged in.
void SplashUIComp::DoPreConnect() {
    LoginRet record;
    const int32_t platform = TPlatformUtil::GetIns()->GetPlatformRecord(record);
    if (GameConfig::self != nullptr) {
        if (platform == TPlatformUtil::kPlatformZimo) {
            GiveHosts(GameConfig::self->GetZimoHosts());
        } else if (platform == TPlatformUtil::kPlatformOstrell || platform == TPlatformUtil::kPlatformNone) {
            GiveHosts(GameConfig::self->GetOstrellHosts());
        }
    }
    NPCSSocketService::GetInstance()->Connect();
}

void SplashUIComp::OnLogoFinished() {
    mLogoFinishedTime = GetCurTime();
    // Cleared before ProcessWaitState, which returns at once while it is set. A state recorded
    // behind the logo, such as a finished update or a failed login, is acted on by the call below.
    mLogoPending = false;
    if (ResourceUpdateManager::self != nullptr) {
        ResourceUpdateManager::self->SetCanShowUI(true);
    }
    ProcessWaitState();
}

void SplashUIComp::OnFinishUpdate(bool autoLogin) {
    PopupGUI::HideNetworkLoad();
    LoginRet record;
    const int32_t platform = TPlatformUtil::GetIns()->GetPlatformRecord(record);
    if (platform != TPlatformUtil::kPlatformNone && autoLogin) {
        r3aLog("SplashUIComp: replaying the saved login of platform %d", platform);
        // The flag and the state are set before LoginPlatform is called. If the result came during
        // that call, setting them afterwards would overwrite the state it had recorded and let a
        // second result through.
        mPlatformResultTaken = false;
        SetWaitState(kWaitLogin);
        TPlatformUtil::GetIns()->LoginPlatform(platform);
    } else {
        SetWaitState(kWaitPlayer);
    }
    ProcessWaitState();
}

void SplashUIComp::ShowPageAnimated() {
    if (mPage != nullptr && !mPage->GetVisible()) {
        mPage->BringToFront();
        mPage->Show(true);
    }
}

// ---- Events ----

void SplashUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case kEventPlatformLoginSucceeded:
            OnPlatLoginSuccess();
            break;
        case kEventPlatformLoginFailed: {
            const auto* ret = static_cast<const LoginRet*>(event->mData);
            // An event without data counts as code -1, for which GetFailedDesc has no special
            // case, so the general failure text is shown.
            OnPlatLoginFailed(ret != nullptr ? ret->flag : -1);
            break;
        }
        case kEventRoleList: {
            const auto* payload = static_cast<const NetEventData*>(event->mData);
            // Zero means the list has arrived, so a missing payload is turned into -1 and takes
            // the failure road instead of entering the game.
            OnUpdateCharacterList(payload != nullptr ? payload->result : -1);
            break;
        }
        case kEventKickOff: {
            const auto* payload = static_cast<const NetEventData*>(event->mData);
            BeKickOffByServer(payload != nullptr ? payload->result : 0,
                              payload != nullptr ? payload->message : std::string());
            break;
        }
        case kEventUpdateFinished:
            OnFinishUpdate(true);
            break;
        case kEventLogoFinished:
            // The page is brought up before the waiting state is processed, because processing may
            // show the login panel on it or put a popup over it.
            ShowPageAnimated();
            OnLogoFinished();
            break;
        default:
            break;
    }
}

// ---- Wait states ----

void SplashUIComp::ProcessWaitState() {
    // The logo page is still up: the state is acted on when it has finished.
    if (mLogoPending) {
        return;
    }
    switch (mWaitState) {
        case kWaitLogin:
            PopupGUI::ShowNetworkWaiting(true);
            break;
        case kWaitPlayer:
            ShowLoginPanel();
            // Comes after the panel is shown, because the press may start a login or a world load
            // at once.
            PressLaunchLogin();
            break;
        case kWaitEnter:
            EnterGame();
            break;
        case kWaitAuthFailed:
            ShowLoginError(mLastFailedCode, mLastFailedText);
            ShowLoginPanel();
            break;
        case kWaitRoleListFailed:
            PopupGUI::ShowMessage(Text("TEXT_Update_Character_Failed"));
            ShowLoginPanel();
            break;
        case kWaitPlatformFailed: {
            const std::string desc = GetFailedDesc(mLastFailedCode);
            // An empty description means the failure is passed over without a popup, as for codes
            // 1001 and 2002. The buttons come back either way, so the player can try again.
            if (!desc.empty()) {
                PopupGUI::ShowMessage(desc);
            }
            ShowLoginPanel();
            break;
        }
        case kWaitKickedOff:
            PopupGUI::ShowMessage(NetworkOpManager::GetKickOffTipMsg(mLastFailedCode, mLastFailedText));
            ShowLoginPanel();
            break;
        case kWaitNotice:
            PopupGUI::HideNetworkLoad();
            ShowLoginPanel();
            // The content stays empty when the fetch failed, timed out or held no fitting notice.
            // The login error that started the fetch is then shown instead. With a notice but no
            // address, the popup's second button is kButtonNone.
            if (!mNoticeContent.empty()) {
                const std::string title = mNoticeTitle.empty() ? Text("TEXT_Tip") : mNoticeTitle;
                PopupGUI::ShowMessage(
                    title, mNoticeContent, kButtonConfirm, mNoticeUrl.empty() ? kButtonNone : 1,
                    [this](int32_t code, int64_t userData) { OnConfirmNotice(code, userData); }, 0);
            } else {
                ShowLoginError(mLastFailedCode, mLastFailedText);
            }
            // Passing 0 takes the next step of the built-in waits. The panel is shown before this
            // because EnableLoginButton looks at which Zimo button is visible when it picks the
            // label for the countdown.
            DisableLogin(0);
            break;
        default:
            break;
    }
}

// The start-up setting presses one login button, once per process, when the buttons first show.
void SplashUIComp::PressLaunchLogin() {
    if (sLaunchLoginPressed) {
        return;
    }
    // Set before the press, and also when there is nothing to press. If the login fails and the
    // page returns to kWaitPlayer, the player gets the buttons and not an endless automatic retry.
    sLaunchLoginPressed = true;
    switch (LaunchButton()) {
        case kPressDebug:
            r3aLog("SplashUIComp: the start-up setting presses the debug login");
            LoginDebug();
            break;
        case kPressGuest:
            r3aLog("SplashUIComp: the start-up setting presses the guest button");
            if (auto* page = NPDynamicCast<SplashGUIImpl>(mPage)) {
                page->PlayGuestGame();
            }
            break;
        case TPlatformUtil::kPlatformZimo:
            r3aLog("SplashUIComp: the start-up setting presses the Zimo login");
            LoginZimo();
            break;
        case TPlatformUtil::kPlatformOstrell:
            r3aLog("SplashUIComp: the start-up setting presses the Ostrell login");
            LoginOstrell();
            break;
        default:
            break;
    }
}

// ---- The page's buttons ----

void SplashUIComp::LoginOstrell() {
    // Each new attempt opens the way for one result. The first success or failure sets the flag,
    // and later ones are not acted on as results until another login starts.
    mPlatformResultTaken = false;
    UsePlatform(TPlatformUtil::kPlatformOstrell);
    TPlatformUtil::GetIns()->LoginPlatform(TPlatformUtil::kPlatformOstrell);
}

void SplashUIComp::LoginZimo() {
    mPlatformResultTaken = false;
    UsePlatform(TPlatformUtil::kPlatformZimo);
    TPlatformUtil::GetIns()->LoginPlatform(TPlatformUtil::kPlatformZimo);
}

void SplashUIComp::LoginDebug() {
    if (GameConfig::self != nullptr) {
        GameConfig::self->SwitchGameVersion(GameVersionDebug);
    }
    // No platform or server login is made here; the world load is requested straight away.
    StartGame();
}

void SplashUIComp::Login(const std::string& account, const std::string& password) {
    (void)account;
    (void)password;
}

// Players of a version from GameVersionZimo upwards see the comic until the tutorial is done, and
// the others go to the main menu. The comparison relies on the order of the GameVersion values, so
// a new value must be placed with this in mind. Without a save helper the tutorial counts as not
// done.
void SplashUIComp::StartGame() {
    const GameVersion version =
        GameConfig::self != nullptr ? GameConfig::self->GetGameVersion() : GameVersionDebug;
    LoadType type = LOAD_MAIN_MENU;
    if (version >= GameVersionZimo &&
        (LocalSaveHelper::self == nullptr || !LocalSaveHelper::self->GetTutorialDone())) {
        type = LOAD_COMIC;
    }
    r3aLog("SplashUIComp: entering world %d", static_cast<int>(type));
    if (WorldLoader* loader = Loader()) {
        loader->Load(type, true);
    }
}

// ---- Platform and game-server login ----

void SplashUIComp::OnPlatLoginSuccess() {
    TPlatformUtil* platform = TPlatformUtil::GetIns();
    // Runs before the check for a repeated result, so the version and hosts follow the platform
    // even then. The buttons have already done this for their platform, but for a login replayed
    // by OnFinishUpdate this is where it happens.
    UsePlatform(platform->GetLoginPlatform());
    if (mPlatformResultTaken) {
        return;
    }
    mPlatformResultTaken = true;
    r3aLog("SplashUIComp: the platform login is in; logging in to the game server");
    NPCSSocketService* service = NPCSSocketService::GetInstance();
    // The open id is handed over before the request, which carries no account details in its own
    // arguments. The answer arrives in OnAuthSuccess or OnAuthFailed.
    service->SetOpenId(platform->GetOpenId().c_str());
    service->ReqAuth(0, 0, 0, nullptr, nullptr, 0);
    service->SetAuthCallBack(this);
    SetWaitState(kWaitLogin);
    ProcessWaitState();
}

void SplashUIComp::OnPlatLoginFailed(int32_t code) {
    if (mPlatformResultTaken) {
        return;
    }
    r3aLog("ZimoPlatform Login Fail!");
    mPlatformResultTaken = true;
    // Stored before the state is processed, because GetFailedDesc picks the popup's text from it.
    // If the logo is still up, the code waits here until OnLogoFinished.
    mLastFailedCode = code;
    SetWaitState(kWaitPlatformFailed);
    ProcessWaitState();
}

void SplashUIComp::LoginSuccess(uint32_t account, const uint8_t* signature, uint32_t length) {
    (void)account;
    (void)signature;
    (void)length;
}

void SplashUIComp::LoginFailed(int32_t code, const char* text) {
    (void)code;
    (void)text;
    PopupGUI::HideNetworkLoad();
}

void SplashUIComp::ShowVerifyCodeImage(const uint8_t* bytes, uint32_t length) {
    (void)bytes;
    (void)length;
}

void SplashUIComp::DoUpdateSig() {}

// Does not enter the game. The state stays kWaitLogin while the configuration requests run, and
// the role-list event then moves it on through OnUpdateCharacterList. The account id is set first,
// so the data loaded and requested afterwards belongs to the account that has just logged in.
void SplashUIComp::OnAuthSuccess() {
    NPCSSocketService* service = NPCSSocketService::GetInstance();
    if (service->GetAuthCallBack() == this) {
        service->SetAuthCallBack(NPIOSLoginService::GetInstance());
    }
    r3aLog("SplashUIComp: logged in to the game server");
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->SetAccountId(service->GetOpenId());
    }
    if (PhotoCreator::self != nullptr) {
        PhotoCreator::self->SetQuality(PhotoCreator::kDefaultQuality);
    }
    UpdateNetConfig();
    if (ProfileManager::self != nullptr) {
        // The higher rank is tested first, so an account that is both VIP and super VIP gets 2. A
        // plain VIP gets 1 and everyone else 0.
        const int32_t privilege = service->IsSuperVip() ? 2 : (service->IsVip() ? 1 : 0);
        ProfileManager::self->GetPlayerData().SetLoginPrivilege(privilege);
    }
}

// Sends the whole batch of requests that follows a login. The result true says that they were
// issued, not that they were answered, and false means there was no manager and nothing was
// touched.
bool SplashUIComp::UpdateNetConfig() {
    NetworkOpManager* manager = NetworkOpManager::self;
    if (manager == nullptr) {
        return false;
    }
    // A pass of the cached configuration requests starts here.
    if (ConfigCenter::self != nullptr && ConfigCenter::self->GetNetConfigManager() != nullptr) {
        ConfigCenter::self->GetNetConfigManager()->ResetData();
    }
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetPlayerData().LoadReportInfo();
    }
    manager->UpdateTicket();
    if (NoticeModel::self != nullptr) {
        // The old notices are dropped before the two requests below, so that a reset cannot wipe
        // out a fresh answer.
        NoticeModel::self->ResetNotices();
    }
    manager->RequestNotice(1);
    manager->RequestNotice(0);
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->UpdateBasicInfo();
    }
    manager->RequestMountsList();
    manager->RequestRoleLevelList();
    manager->UpdateRoleInfoConfig();
    manager->RequestMountLevelList();
    manager->UpdateMountsInfoConfig();
    manager->RequestRoleParamsList();
    manager->RequestMountsParamsList();
    manager->UpdatePetItems();
    manager->UpdateActiveThreshold();
    manager->UpdateShopItems();
    manager->UpdateCharacterList();
    manager->UpdateBGPList();
    manager->RequestLoginRewardList();
    return true;
}

void SplashUIComp::OnUpdateCharacterList(int32_t result) {
    // The waiting popup goes away for both outcomes, since neither the failure message nor
    // entering the game should have it on top.
    PopupGUI::HideNetworkLoad();
    if (result != 0) {
        r3aLog("SplashUIComp: the role list was refused with %d", result);
        SetWaitState(kWaitRoleListFailed);
    } else {
        SetWaitState(kWaitEnter);
        if (ProfileManager::self != nullptr) {
            PlayerData& player = ProfileManager::self->GetPlayerData();
            r3aLog(
                "SplashUIComp: the account's data is in: best score %u, coins %u, crystals %u, wings %u of "
                "%u%s, login days %u, role %d, mount %d, pet %llu, %zu pets owned",
                player.GetBestScore(), player.GetCoin(), player.GetCrystal(), player.GetSwing(),
                player.GetSwingMax(), player.IsSwingRecovering() ? " regenerating" : "",
                player.GetLoginDays(), player.GetCurrentRoleType(), player.GetCurrentMountsType(),
                static_cast<unsigned long long>(player.GetCurrentPetId()), player.GetPets().size());
            ProfileManager::self->TryReportLastConsumedProps();
            // The seen challenges are the logged-in account's.
            ProfileManager::self->GetPVPModel().LoadLastSeenAcceptVec();
        }
    }
    ProcessWaitState();
}

// Keeps the page up until kEnterAfterLogo has passed since the logo finished, even if the login
// was faster. With 0.5 seconds elapsed, the timer gets kEnterAfterLogo minus 0.5. The remainder
// cannot be negative, because a longer elapsed time has already returned above.
void SplashUIComp::EnterGame() {
    const double elapsed = GetCurTime() - mLogoFinishedTime;
    if (elapsed > kEnterAfterLogo) {
        StartGame();
        return;
    }
    HideLoginPanel();
    if (TimerManager::self == nullptr) {
        StartGame();
        return;
    }
    // A timer left from an earlier call is dropped first, so that the game is not started twice.
    TimerManager::self->UnRegisterTimer(mEnterTimer);
    mEnterTimer =
        TimerManager::self->RegisterTimer(NPMakeSlot(this, &SplashUIComp::OnDelayEnterGame).release(),
                                          static_cast<float>(kEnterAfterLogo - elapsed), false);
}

void SplashUIComp::OnDelayEnterGame(unsigned int timerId) {
    (void)timerId;
    mEnterTimer = 0;
    StartGame();
}

// The code and text are kept for ProcessWaitState, which may show them much later if the logo is
// still up. The platform login is dropped and the connection closed before that, so the player is
// back at the buttons with no session left running.
void SplashUIComp::BeKickOffByServer(int32_t code, const std::string& text) {
    mLastFailedCode = code;
    mLastFailedText = text;
    TPlatformUtil::GetIns()->LogoutPlatform();
    NPCSSocketService::GetInstance()->Close(true);
    PopupGUI::HideNetworkLoad();
    SetWaitState(kWaitKickedOff);
    ProcessWaitState();
}

// ---- Failures ----

void SplashUIComp::OnAuthFailed(int32_t code, const char* text) {
    const std::string message = text != nullptr ? text : "";
    // A followed redirect returns with the auth callback still pointing here and the state
    // unchanged, so the second server's answer comes back to this object. If the redirect is
    // refused, -14 is handled like any other failure: ShowLoginError logs out and shows the
    // general text.
    if (code == -14 && TryRedirect(message)) {
        return;
    }
    NPCSSocketService* service = NPCSSocketService::GetInstance();
    if (service->GetAuthCallBack() == this) {
        service->SetAuthCallBack(NPIOSLoginService::GetInstance());
    }
    mLastFailedCode = code;
    mLastFailedText = message;
    r3aLog("SplashUIComp: the game-server login failed with %d", code);
    // Here the server did not answer at all, so it may be down for maintenance. The waiting popup
    // stays up during the fetch, and the kWaitNotice branch hides it.
    if (code == NPSocketService::kErrorTimeout || code == NPSocketService::kErrorSocketOther) {
        TryGetNotice();
        return;
    }
    PopupGUI::HideNetworkLoad();
    SetWaitState(kWaitAuthFailed);
    ProcessWaitState();
}

// Expects the form host:port with exactly one colon, so an address with colons of its own is
// refused. It returns true only when a new request has been sent; on false nothing has been
// changed and the caller goes on with the failure.
bool SplashUIComp::TryRedirect(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        return false;
    }
    const std::string host = text.substr(0, colon);
    const std::string portText = text.substr(colon + 1);
    // The host must be shorter than its buffer, which leaves room for the terminating null that
    // copy() below does not write. Five digits at most keep the port within 99999, so the sum in
    // the loop cannot overflow.
    if (host.empty() || host.size() >= NPHostInfo::kHostSize || portText.empty() || portText.size() > 5) {
        return false;
    }
    int32_t port = 0;
    for (char c : portText) {
        if (c < '0' || c > '9') {
            return false;
        }
        // The text "443" gives 4, then 44, then 443. A sign, a space or a letter has already ended
        // the attempt above.
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) {
        return false;
    }
    // The server's word alone must not send the player's login anywhere: only to a server the
    // game was configured with.
    if (GameConfig::self == nullptr || !GameConfig::self->IsKnownGameServer(host, port)) {
        r3aLog("SplashUIComp: not following a redirect to an unknown server");
        return false;
    }
    NPHostInfo info;
    host.copy(info.host, host.size());
    info.port = port;
    info.timeout = kRedirectTimeout;
    const std::vector<NPHostInfo> hosts{info};
    GameConfig::self->SetPlatformHosts(TPlatformUtil::GetIns()->GetLoginPlatform(), hosts);
    r3aLog("SplashUIComp: the server sends the login to %s:%d", info.host, port);
    NPCSSocketService* service = NPCSSocketService::GetInstance();
    // The old connection is closed and the host list replaced before the request is repeated;
    // otherwise it would go to the server that has just sent the login away.
    service->Close(false);
    service->SetHostInfoVec(hosts);
    service->ReqAuth(0, 0, 0, nullptr, nullptr, 0);
    return true;
}

void SplashUIComp::TryGetNotice() {
    char version[128] = {};
    NPSystemInfo::GetAppVersion(version, sizeof(version));
    uint32_t ticket = 0;
    {
        // Cleared before the request starts: its answer may come at once.
        std::lock_guard<std::mutex> lock(HandOver().mutex);
        // Raising the ticket makes any earlier fetch stale in the same step that clears its
        // result. The copy in mNoticeTicket is how OnUpdate knows the answer as its own.
        ticket = ++HandOver().ticket;
        HandOver().ended = false;
        HandOver().chosen = false;
        HandOver().notice = MaintenanceNotice();
        HandOver().appVersion = version;
        HandOver().platform = TPlatformUtil::GetIns()->GetLoginPlatform();
    }
    mNoticeTicket = ticket;
    mNoticeAwaited = true;
    // The zero matters to OnUpdate, which knows the first frame of a wait by the time waited being
    // no more than that frame's dt.
    mNoticeWaitSeconds = 0.0f;
    mNoticeTitle.clear();
    mNoticeContent.clear();
    mNoticeUrl.clear();
    mNoticeClient->ResetData();
    const std::string url = GameConfig::self != nullptr ? GameConfig::self->GetNoticeUrl() : std::string();
    // A request that cannot start is marked as ended without a choice. The next OnUpdate then
    // closes the wait in the usual way, and the player sees the login error without sitting out
    // the full time.
    if (url.empty() ||
        !mNoticeClient->HttpGet(url, &SplashUIComp::GetNoticeCallback, TicketAsUser(ticket), nullptr)) {
        std::lock_guard<std::mutex> lock(HandOver().mutex);
        if (HandOver().ticket == ticket) {
            HandOver().ended = true;
        }
    }
}

// Runs on the request thread, possibly after the page is gone, so it touches no component and
// works on the shared record alone. The version and platform were stored there by TryGetNotice for
// this purpose.
void SplashUIComp::GetNoticeCallback(uint32_t status, void* data, uint32_t length, void* user) {
    const auto ticket = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user));
    std::string version;
    int32_t platform = TPlatformUtil::kPlatformNone;
    {
        std::lock_guard<std::mutex> lock(HandOver().mutex);
        if (HandOver().ticket != ticket) {
            return;
        }
        version = HandOver().appVersion;
        platform = HandOver().platform;
    }
    MaintenanceNotice notice;
    // Choosing happens with the mutex released, so the main thread is not held up while the answer
    // is read. The fetch may be given up in the meantime, which is why the ticket is checked a
    // second time below.
    const bool chosen = status == 0 && MaintenanceNotice::Choose(static_cast<const char*>(data), length,
                                                                 version, platform, notice);
    std::lock_guard<std::mutex> lock(HandOver().mutex);
    if (HandOver().ticket != ticket) {
        return;
    }
    HandOver().chosen = chosen;
    HandOver().notice = notice;
    HandOver().ended = true;
    HandOver().endedChanged.notify_all();
}

void SplashUIComp::OnUpdate(float dt) {
    GameGUIComponent::OnUpdate(dt);
    if (mNoticeAwaited) {
        mNoticeWaitSeconds += dt;
        bool ended = false;
        {
            std::unique_lock<std::mutex> lock(HandOver().mutex);
            if (r3a::TimerIsVirtual() && mNoticeWaitSeconds <= dt) {
                // On a virtual clock a frame stands for no real time, so the real time of the fetch
                // must not decide on which frame its notice shows: a repeated run must take the
                // same road. The first frame of the wait gives it a moment of real time.
                HandOver().endedChanged.wait_for(lock, kVirtualClockNoticeGrace, [this] {
                    return HandOver().ticket != mNoticeTicket || HandOver().ended;
                });
            }
            if (HandOver().ticket == mNoticeTicket && HandOver().ended) {
                // Only noted here and acted on after the lock's scope ends. EndNoticeWait locks
                // the same mutex, which is not recursive, so calling it from inside this block
                // would deadlock.
                ended = true;
                if (HandOver().chosen) {
                    mNoticeTitle = HandOver().notice.title;
                    mNoticeContent = HandOver().notice.content;
                    mNoticeUrl = HandOver().notice.url;
                }
            }
        }
        if (ended || mNoticeWaitSeconds >= kNoticeWaitSeconds) {
            EndNoticeWait();
        }
    }
    for (int32_t slot = 0; slot < 2; ++slot) {
        if (!mLocked[slot]) {
            continue;
        }
        // With 0.02 seconds left and a frame of 0.03, the rest is -0.01: the label shows 0 and the
        // button is enabled in the same frame. A rest of exactly zero waits for one more frame.
        mLockSeconds[slot] -= dt;
        UpdateWaitTime(slot, mLockSeconds[slot]);
        if (mLockSeconds[slot] < 0.0f) {
            EnableLoginButton(slot, true);
            mLockSeconds[slot] = 0.0f;
            mLocked[slot] = false;
        }
    }
}

// Reached both when the fetch has ended and when it took too long. After a timeout the notice
// texts are still empty from TryGetNotice, so kWaitNotice falls back to the login error.
void SplashUIComp::EndNoticeWait() {
    mNoticeWaitSeconds = 0.0f;
    mNoticeAwaited = false;
    {
        // Whatever this fetch still brings is late now.
        std::lock_guard<std::mutex> lock(HandOver().mutex);
        if (HandOver().ticket == mNoticeTicket) {
            ++HandOver().ticket;
        }
    }
    mNoticeClient->CancelRequest();
    SetWaitState(kWaitNotice);
    ProcessWaitState();
}

void SplashUIComp::OnConfirmNotice(int32_t code, int64_t userData) {
    (void)userData;
    // Only the popup code 0 goes on to the address. The content popup may have been shown without
    // one, so an empty address ends here too.
    if (code != 0 || mNoticeUrl.empty()) {
        return;
    }
    MaintenanceNotice notice;
    notice.url = mNoticeUrl;
    // The address comes from a web server: only a web page is opened.
    if (!notice.HasOpenableUrl()) {
        r3aLog("SplashUIComp: the notice's address is not a web page; not opened");
        return;
    }
    SystemUtil::OpenWebView(mNoticeUrl);
}

// Codes of zero and above are network errors with their own popup. Most negative codes pick a
// text, drop the platform login and show the text with the code. For example, -8 logs out and
// shows the version text followed by "(-8)".
void SplashUIComp::ShowLoginError(int32_t code, const std::string& text) {
    if (code >= 0) {
        PopupGUI::ShowNetworkError(code);
        return;
    }
    const char* key = "TEXT_Login_Failed_For_Other_Error";
    bool logout = true;
    switch (code) {
        case -16:
            PopupGUI::ShowMessage(WithCode(ServerWordsOr(text, key), code));
            // The login is kept here, as the method returns before the logout. The server's wait
            // locks the button, and a wait below 1 second makes DisableLogin use its own steps
            // instead.
            DisableLogin(ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().loginWait : 0);
            return;
        case -13:
            LogoutPlatform();
            PopupGUI::ShowMessage(WithCode(ServerWordsOr(text, key), code));
            return;
        case -12:
            key = "TEXT_Login_Failed_For_Register_Close";
            break;
        case -11:
            key = "TEXT_Login_Failed_For_Register_Control";
            break;
        case -10:
        case -6:
            key = "TEXT_Login_Failed_For_Token_Expire";
            break;
        case -8:
        case -7:
            key = "TEXT_Login_Failed_For_Version_TooLow";
            break;
        case -5:
            key = "TEXT_Login_Failed_For_Verify_Failed";
            break;
        case -3:
            key = "TEXT_Login_Failed_For_Account_Abnormal";
            break;
        case -1:
            key = "TEXT_Login_Failed_For_Cheat";
            break;
        case -15:
        case -4:
            // These two codes keep the saved login and show the general text, so the player can
            // try again without going through the platform's login anew.
            logout = false;
            break;
        default:
            break;
    }
    if (logout) {
        LogoutPlatform();
    }
    PopupGUI::ShowMessage(WithCode(Text(key), code));
}

// Codes not listed get the general text. An empty result is a message of its own: ProcessWaitState
// then shows no popup.
std::string SplashUIComp::GetFailedDesc(int32_t code) {
    const char* key = "TEXT_Login_Failed";
    switch (code) {
        case 1000:
            key = "TEXT_Zimo_NoAcessToken";
            break;
        case 1001:
        case 2002:
            return std::string();
        case 1002:
            key = "TEXT_Zimo_LoginFail";
            break;
        case 1003:
            key = "TEXT_Zimo_NetworkErr";
            break;
        case 1004:
            key = "TEXT_Zimo_NotInstall";
            break;
        case 1005:
            key = "TEXT_Zimo_NotSupportApi";
            break;
        case 2000:
            key = "TEXT_Ostrell_NotInstall";
            break;
        case 2001:
            key = "TEXT_Ostrell_NotSupportApi";
            break;
        case 2003:
            key = "TEXT_Ostrell_UserDeny";
            break;
        case 2004:
            key = "TEXT_Ostrell_LoginFail";
            break;
        default:
            break;
    }
    return Text(key);
}

void SplashUIComp::DisableLogin(int32_t seconds) {
    const int32_t platform = TPlatformUtil::GetIns()->GetLoginPlatform();
    if (platform != TPlatformUtil::kPlatformOstrell && platform != TPlatformUtil::kPlatformZimo) {
        return;
    }
    // Relies on the values of the Ostrell and Zimo platforms being 1 and 2, so that they become
    // slots 0 and 1, the same ones the page and the arrays use.
    const int32_t slot = platform - 1;
    float lock = static_cast<float>(seconds);
    if (seconds < 1) {
        // Without a wait from the server, repeated locks of one slot take entries 0, 1, 2 and 3 of
        // WAIT_TIME and then stay at 3. A wait given by the server, say 30, is used as it is and
        // does not move this count.
        lock = WAIT_TIME[mLockCount[slot] < 3 ? mLockCount[slot] : 3];
        ++mLockCount[slot];
    }
    mLocked[slot] = true;
    // The time is set before the button is disabled. The label's text is filled in by the next
    // OnUpdate, which sees mLocked and starts counting down.
    mLockSeconds[slot] = lock;
    r3aLog("SplashUIComp: the login of platform %d is locked for %d s", static_cast<int>(platform),
           static_cast<int>(lock));
    EnableLoginButton(slot, false);
}

void SplashUIComp::LogoutPlatform() {
    // The login is forgotten outright: the bridge's own logout empties the open id and every token
    // slot and deletes the saved record, so the next start shows the buttons. No placeholder open id
    // or tokens are handed to the wrapper first: they would reach its reports as if they were real.
    TPlatformUtil::GetIns()->LogoutPlatform();
}

// ---- The page ----

void SplashUIComp::ShowLoginPanel() {
    mLoginPanelShown = true;
    // When the current page is missing or of another type, the cast gives null and only the flag
    // changes. The other calls to the page below are guarded in the same way, so the state machine
    // can run without one.
    if (auto* page = NPDynamicCast<SplashGUIImpl>(mPage)) {
        page->ShowLoginPanel();
    }
}

void SplashUIComp::HideLoginPanel() {
    mLoginPanelShown = false;
    if (auto* page = NPDynamicCast<SplashGUIImpl>(mPage)) {
        page->HideLoginPanel();
    }
}

void SplashUIComp::UpdateWaitTime(int32_t slot, float seconds) {
    if (auto* page = NPDynamicCast<SplashGUIImpl>(mPage)) {
        page->UpdateWaitTime(slot, seconds);
    }
}

void SplashUIComp::EnableLoginButton(int32_t slot, bool enable) {
    if (auto* page = NPDynamicCast<SplashGUIImpl>(mPage)) {
        page->EnableLoginButton(slot, enable);
    }
}

} // namespace HalvornGame
