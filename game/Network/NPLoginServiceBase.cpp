/*
 * Keeps the login state in step with the connection's reports and passes the outcome to an
 * optional callback. DoUpdateSig enters the refreshing state and starts LoginByTGT; if that ends
 * in OnLoginFailed, the connection's open requests fail too.
 */
#include "NPLoginServiceBase.h"

#include "NPLoginHelper.h"
#include "NPLoginServiceCallBack.h"
#include "NPPylonSocketService.h"

namespace HalvornGame {

void NPLoginServiceBase::OnAuthSuccess() {
    mLoginState = kStateLoggedIn;
    if (mLoginCallBack != nullptr) {
        mLoginCallBack->LoginSuccess(mAccount, mSignature.data(), static_cast<uint32_t>(mSignature.size()));
    }
}

void NPLoginServiceBase::OnAuthFailed(int32_t code, const char* text) {
    (void)code;
    (void)text;
    OnLoginFailed(-1, nullptr);
}

void NPLoginServiceBase::DoUpdateSig() {
    mLoginState = kStateRefreshing;
    LoginByTGT();
}

void NPLoginServiceBase::Logout() {
    NPLoginHelper::ClearAutoLogin();
    if (mService != nullptr) {
        mService->Close(false);
    }
}

void NPLoginServiceBase::SetPylonService(NPPylonSocketService* service) {
    mService = service;
    if (mService != nullptr) {
        mService->SetAuthCallBack(this);
    }
}

void NPLoginServiceBase::OnLoginFailed(int32_t code, const char* text) {
    // Read before the state is reset, since only a failed refresh also fails the connection's
    // requests; any other failed login just reaches the callback.
    const bool refreshing = mLoginState == kStateRefreshing;
    mLoginState = kStateIdle;
    if (refreshing && mService != nullptr) {
        mService->UpdateSTSigFailed(code);
    }
    if (mLoginCallBack != nullptr) {
        mLoginCallBack->LoginFailed(code, text);
    }
}

} // namespace HalvornGame
