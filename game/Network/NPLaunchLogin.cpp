/*
 * Runs one game-server login at start-up without the login page. OnUpdateDone makes this object
 * the connection's login observer and calls ReqAuth; the outcome comes back through OnAuthSuccess
 * or OnAuthFailed, and both give the observer's place back through Finish. After an accepted login
 * mPending stays set only while the account's data is awaited, and OnUpdateCharacterList then
 * clears it. mStarted is not reset, so the flow runs at most once per process.
 */
#include "NPLaunchLogin.h"

#include "GameConfig.h"
#include "NPCSSocketService.h"
#include "NPIOSLoginService.h"
#include "ProfileManager.h"
#include "SplashUIComp.h"
#include "r3aLog.h"

namespace HalvornGame {

NPLaunchLogin* NPLaunchLogin::GetInstance() {
    // Never deleted: the connection may still name it as its login observer.
    static NPLaunchLogin* instance = new NPLaunchLogin();
    return instance;
}

void NPLaunchLogin::OnUpdateDone() {
    // Returning before mStarted is set lets a later call start the login once the open id and the
    // config are there.
    if (mStarted || mOpenId.empty() || GameConfig::self == nullptr) {
        return;
    }
    mStarted = true;
    mPending = true;
    NPCSSocketService* service = NPCSSocketService::GetInstance();
    // The hosts go in before the login starts, because a changed list closes the connection.
    service->SetHostInfoVec(GameConfig::self->GetZimoHosts());
    service->SetOpenId(mOpenId.c_str());
    service->SetAuthCallBack(this);
    r3aLog("NPLaunchLogin: logging in to the game server");
    // ReqAuth keeps a null key and signature as empty vectors.
    service->ReqAuth(0, 0, 0, nullptr, nullptr, 0);
}

void NPLaunchLogin::OnAuthSuccess() {
    const char* openId = NPCSSocketService::GetInstance()->GetOpenId();
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->SetAccountId(openId);
    }
    // The server now keeps the profile: the requests of the online game go out from here on.
    if (GameConfig::self != nullptr) {
        GameConfig::self->SwitchGameVersion(GameVersionZimo);
    }
    r3aLog("NPLaunchLogin: logged in to the game server");
    Finish();
    // When this yields false no role list is awaited: the flow ends here, and the guard in
    // OnUpdateCharacterList ignores an answer that comes anyway.
    mPending = SplashUIComp::UpdateNetConfig();
}

void NPLaunchLogin::OnUpdateCharacterList(int32_t result) {
    // Role lists that arrive outside the start-up flow must not switch the game version.
    if (!mPending) {
        return;
    }
    mPending = false;
    if (result == 0) {
        if (ProfileManager::self != nullptr) {
            PlayerData& player = ProfileManager::self->GetPlayerData();
            r3aLog(
                "NPLaunchLogin: the account's data is in: best score %u, coins %u, crystals %u, wings %u of "
                "%u%s, login days %u, role %d, mount %d, pet %llu, %zu pets owned",
                player.GetBestScore(), player.GetCoin(), player.GetCrystal(), player.GetSwing(),
                player.GetSwingMax(), player.IsSwingRecovering() ? " regenerating" : "",
                player.GetLoginDays(), player.GetCurrentRoleType(), player.GetCurrentMountsType(),
                static_cast<unsigned long long>(player.GetCurrentPetId()), player.GetPets().size());
            ProfileManager::self->TryReportLastConsumedProps();
        } else {
            r3aLog("NPLaunchLogin: the account's data is in");
        }
        return;
    }
    // Without its roles the account cannot play online; the runs stay on this device.
    r3aLog("NPLaunchLogin: the role list was refused with %d; playing offline", result);
    if (GameConfig::self != nullptr) {
        GameConfig::self->SwitchGameVersion(GameVersionDebug);
    }
}

void NPLaunchLogin::OnAuthFailed(int32_t code, const char* text) {
    (void)text;
    r3aLog("NPLaunchLogin: the game-server login failed with %d; playing offline", code);
    mPending = false;
    Finish();
}

void NPLaunchLogin::Finish() {
    NPCSSocketService::GetInstance()->SetAuthCallBack(NPIOSLoginService::GetInstance());
}

} // namespace HalvornGame
