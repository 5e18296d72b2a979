#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "GameGUIComponent.h"
#include "NPLoginServiceCallBack.h"
#include "NPPylonSocketServiceCallBack.h"

class NPHTTPClient;

namespace HalvornGame {

class WorldLoader;

// Owner of the login page: everything between the start of the program and the first playable
// world. In the logo world it starts the resource update and connects to the game server early,
// then, once the logo page has finished, replays the saved platform login or waits for a login
// button; a platform login is followed by the game-server login and the account's data, and the
// role list's answer enters the hall (or, on a first messaging-app play, the opening comic). Every
// failure shows its message and the login panel again; a server that cannot be reached is asked
// for its maintenance notice over HTTP, and failures lock a platform's buttons for a while.
class SplashUIComp : public GameGUIComponent,
                     public NPLoginServiceCallBack,
                     public NPPylonSocketServiceCallBack {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 2;

    enum WaitState : int32_t {
        kWaitNone = 0,
        kWaitUpdate = 1,         // the resource update runs (logo world)
        kWaitLogin = 2,          // the game-server login is under way
        kWaitPlayer = 3,         // the login panel waits for a button
        kWaitEnter = 4,          // logged in, the account's data is in
        kWaitAuthFailed = 5,     // the game server refused the login
        kWaitRoleListFailed = 6, // the role list was refused
        kWaitPlatformFailed = 7, // the platform login failed
        kWaitKickedOff = 8,      // the server sent the player away
        kWaitNotice = 9,         // the maintenance notice fetch has ended
    };

    // Events of category 10 the flow answers.
    static constexpr int32_t kEventPlatformLoginSucceeded = 211;
    static constexpr int32_t kEventPlatformLoginFailed = 212;
    static constexpr int32_t kEventRoleList = 216;
    static constexpr int32_t kEventKickOff = 219;
    static constexpr int32_t kEventUpdateFinished = 359;
    static constexpr int32_t kEventLogoFinished = 368;

    // Seconds into the logo world before the update starts.
    static constexpr float kUpdateDelay = 0.2f;
    // The hall never comes sooner than this after the logo's end.
    static constexpr double kEnterAfterLogo = 1.0;
    // The maintenance notice is given up after this long.
    static constexpr float kNoticeWaitSeconds = 8.0f;
    // Lock seconds of a platform's buttons by how often they were locked before.
    static constexpr float WAIT_TIME[4] = {0.0f, 8.0f, 18.0f, 28.0f};
    // The connect time-out of a host the server redirects to.
    static constexpr int32_t kRedirectTimeout = 20;

    SplashUIComp();
    ~SplashUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;
    void OnFinalize() override;
    void OnUpdate(float dt) override;

    // The login page's buttons.
    void LoginOstrell();
    void LoginZimo();
    void LoginDebug();
    void StartGame();
    void Login(const std::string& account, const std::string& password);

    // NPLoginServiceCallBack.
    void LoginSuccess(uint32_t account, const uint8_t* signature, uint32_t length) override;
    void LoginFailed(int32_t code, const char* text) override;
    void ShowVerifyCodeImage(const uint8_t* bytes, uint32_t length) override;
    // NPPylonSocketServiceCallBack.
    void OnAuthSuccess() override;
    void OnAuthFailed(int32_t code, const char* text) override;
    using NPPylonSocketServiceCallBack::OnAuthFailed;
    void DoUpdateSig() override;

    // Asks the game server for the account's data after a login, in the order the login page
    // does; only the role list's answer (10/216) moves the flow on. False when nothing was asked.
    static bool UpdateNetConfig();
    // The text of a failed platform login's code; empty when nothing is to be shown.
    static std::string GetFailedDesc(int32_t code);
    // The HTTP completion of the maintenance notice; user is the fetch's ticket. Runs on the
    // request's thread and only hands its result over.
    static void GetNoticeCallback(uint32_t status, void* data, uint32_t length, void* user);

    // The platform (1 Ostrell, 2 Zimo) whose login button the page presses by itself the first
    // time it shows its buttons (the command line's platform login); 0: the setting decides.
    static void SetLaunchPlatformLogin(int32_t platform);
    // The world loader the flow reads and loads; null: the game's (tests set their own).
    static void SetWorldLoader(WorldLoader* loader);

    int32_t GetWaitState() const { return mWaitState; }
    bool IsLogoPending() const { return mLogoPending; }
    bool IsLoginPanelShown() const { return mLoginPanelShown; }
    bool IsSlotLocked(int32_t slot) const { return mLocked[slot]; }
    float GetSlotLockSeconds(int32_t slot) const { return mLockSeconds[slot]; }
    bool IsNoticeAwaited() const { return mNoticeAwaited; }
    // The ticket of the running notice fetch (0 before the first).
    uint32_t GetNoticeTicket() const { return mNoticeTicket; }

private:
    void ProcessWaitState();
    void SetWaitState(int32_t state) { mWaitState = state; }
    void OnDelayUpdateRes(unsigned int timerId);
    void OnDelayEnterGame(unsigned int timerId);
    void DoPreConnect();
    void OnLogoFinished();
    void OnFinishUpdate(bool autoLogin);
    void OnPlatLoginSuccess();
    void OnPlatLoginFailed(int32_t code);
    void OnUpdateCharacterList(int32_t result);
    void EnterGame();
    void BeKickOffByServer(int32_t code, const std::string& text);
    bool TryRedirect(const std::string& text);
    void TryGetNotice();
    void EndNoticeWait();
    void OnConfirmNotice(int32_t code, int64_t userData);
    void ShowLoginError(int32_t code, const std::string& text);
    void DisableLogin(int32_t seconds);
    void LogoutPlatform();
    void PressLaunchLogin();
    void ShowPageAnimated();

    // The page's panel and buttons.
    void ShowLoginPanel();
    void HideLoginPanel();
    void UpdateWaitTime(int32_t slot, float seconds);
    void EnableLoginButton(int32_t slot, bool enable);

    bool mPlatformResultTaken = false;
    int32_t mWaitState = kWaitNone;
    bool mLogoPending = false;
    int32_t mLastFailedCode = 0;
    std::string mLastFailedText;
    double mLogoFinishedTime = 0.0;
    unsigned int mEnterTimer = 0;
    unsigned int mUpdateTimer = 0;
    bool mLoginPanelShown = false;

    std::unique_ptr<NPHTTPClient> mNoticeClient;
    bool mNoticeAwaited = false;
    float mNoticeWaitSeconds = 0.0f;
    uint32_t mNoticeTicket = 0;
    std::string mNoticeTitle;
    std::string mNoticeContent;
    std::string mNoticeUrl;

    int32_t mLockCount[2] = {0, 0};
    bool mLocked[2] = {false, false};
    float mLockSeconds[2] = {0.0f, 0.0f};
};

} // namespace HalvornGame
