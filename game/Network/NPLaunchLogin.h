#pragma once

#include <cstdint>
#include <string>

#include "NPPylonSocketServiceCallBack.h"

namespace HalvornGame {

// The game-server login the command line asks for at start-up (developers with their own server,
// whole-program tests): once the resource update is over it logs in as the login page does after a
// platform login, with the given open id, the first platform's hosts and no tokens. An accepted
// login makes the open id the profile's account; otherwise the game stays offline.
class NPLaunchLogin : public NPPylonSocketServiceCallBack {
public:
    // Created on first use; lives until the process ends.
    static NPLaunchLogin* GetInstance();

    // The open id to log in with; empty: no start-up login.
    void SetOpenId(const std::string& openId) { mOpenId = openId; }
    // The update is over: starts the login, once.
    void OnUpdateDone();
    bool IsStarted() const { return mStarted; }

    void OnAuthSuccess() override;
    void OnAuthFailed(int32_t code, const char* text) override;
    void DoUpdateSig() override {}

private:
    // The login service hears later logins again.
    void Finish();

    std::string mOpenId;
    bool mStarted = false;
};

} // namespace HalvornGame
