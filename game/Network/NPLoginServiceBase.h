#pragma once

#include <cstdint>
#include <vector>

#include "NPPylonSocketServiceCallBack.h"

namespace HalvornGame {

class NPLoginServiceCallBack;
class NPPylonSocketService;

// The login service bound to the game-server connection: it hears the outcome of a login and keeps
// the account's login state.
class NPLoginServiceBase : public NPPylonSocketServiceCallBack {
public:
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateLoggingIn = 1;
    static constexpr int32_t kStateRefreshing = 3;
    static constexpr int32_t kStateLoggedIn = 4;

    NPLoginServiceBase() = default;
    ~NPLoginServiceBase() override = default;
    NPLoginServiceBase(const NPLoginServiceBase&) = delete;
    NPLoginServiceBase& operator=(const NPLoginServiceBase&) = delete;

    void OnAuthSuccess() override;
    // The connection's code is not passed on: the account login reports -1 without text.
    void OnAuthFailed(int32_t code, const char* text) override;
    void OnAuthFailed(int32_t code) override { (void)code; }
    void DoUpdateSig() override;

    virtual void Login(const char* name, const char* password, uint32_t id) = 0;
    virtual void Login(const char* name, const uint8_t* password, uint32_t length, uint32_t id) = 0;
    virtual void CancelLogin() = 0;
    virtual void CommitVerifyCode(const char* text) = 0;
    virtual void RefreshVerifyCodeImage() = 0;
    virtual void Update(float dt) { (void)dt; }
    virtual void Logout();
    virtual int32_t LoginByTGT() = 0;

    // Binds the connection and becomes its login observer (once, at start-up). Not owned.
    void SetPylonService(NPPylonSocketService* service);
    NPPylonSocketService* GetPylonService() const { return mService; }
    // Not owned; null stops the reports.
    void SetLoginCallBack(NPLoginServiceCallBack* callBack) { mLoginCallBack = callBack; }
    NPLoginServiceCallBack* GetLoginCallBack() const { return mLoginCallBack; }
    int32_t GetLoginState() const { return mLoginState; }

protected:
    // Back to idle; a failed signature refresh fails every open request with code.
    void OnLoginFailed(int32_t code, const char* text);

    NPLoginServiceCallBack* mLoginCallBack = nullptr;
    NPPylonSocketService* mService = nullptr;
    int32_t mLoginState = kStateIdle;
    uint32_t mAccount = 0;
    std::vector<uint8_t> mSignature;
};

} // namespace HalvornGame
