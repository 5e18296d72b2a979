#pragma once

#include <cstdint>
#include <string>

#include "NPPylonSocketServiceCallBack.h"

namespace HalvornGame {

// The game-server login the command line asks for at start-up (developers with their own server,
// whole-program tests): once the resource update is over it logs in as the login page does after a
// platform login, with the given open id, the first platform's hosts and no tokens. An accepted
// login makes the open id the profile's account and asks for the account's data; the role list's
// answer ends the flow, online when it was granted. A refused login or role list leaves the game
// offline. The start-up worlds wait while the flow is under way.
class NPLaunchLogin : public NPPylonSocketServiceCallBack {
public:
    // Created on first use; lives until the process ends.
    static NPLaunchLogin* GetInstance();

    // The open id to log in with; empty: no start-up login.
    void SetOpenId(const std::string& openId) { mOpenId = openId; }
    // The update is over: starts the login, once.
    void OnUpdateDone();
    bool IsStarted() const { return mStarted; }
    // A login was asked for and it, or the account's data, is still awaited.
    bool IsPending() const { return !mOpenId.empty() && (!mStarted || mPending); }
    // The role list's answer (10/216): the account's data is in, or it was refused.
    void OnUpdateCharacterList(int32_t result);

    void OnAuthSuccess() override;
    void OnAuthFailed(int32_t code, const char* text) override;
    void DoUpdateSig() override {}

private:
    // The login service hears later logins again.
    void Finish();

    std::string mOpenId;
    bool mStarted = false;
    bool mPending = false;
};

} // namespace HalvornGame
