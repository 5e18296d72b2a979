#include "SplashUIComp.h"

#include <string>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GameConfig.h"
#include "NPLaunchLogin.h"
#include "NetConfigManager.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "ProfileManager.h"
#include "TPlatformUtil.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

constexpr int32_t kEventLoginSucceeded = 211;
constexpr int32_t kEventLoginFailed = 212;
constexpr int32_t kEventRoleList = 216;

// Used up by the first page that goes live: a later login page must not log in again.
int32_t sLaunchPlatform = TPlatformUtil::kPlatformNone;

// The platform login is in: the game server hears of it as after the login page.
void StartServerLogin() {
    r3aLog("SplashUIComp: the platform login is in");
    if (GameConfig::self == nullptr || GameConfig::self->GetZimoHosts().empty()) {
        return;
    }
    const std::string& openId = TPlatformUtil::GetIns()->GetOpenId();
    if (openId.empty()) {
        r3aLog("SplashUIComp: the platform gave no open id; no game-server login");
        return;
    }
    NPLaunchLogin::GetInstance()->SetOpenId(openId);
}

} // namespace

void SplashUIComp::SetLaunchPlatformLogin(int32_t platform) {
    sLaunchPlatform = platform;
}

void SplashUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    if (sLaunchPlatform == TPlatformUtil::kPlatformNone) {
        return;
    }
    const int32_t platform = sLaunchPlatform;
    sLaunchPlatform = TPlatformUtil::kPlatformNone;
    r3aLog("SplashUIComp: logging in with platform %d", platform);
    TPlatformUtil::GetIns()->LoginPlatform(platform);
}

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

void SplashUIComp::OnEvent(Zudad::Event* event) {
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY) {
        if (event->mId == kEventRoleList) {
            const auto* payload = static_cast<const NetEventData*>(event->mData);
            NPLaunchLogin::GetInstance()->OnUpdateCharacterList(payload != nullptr ? payload->result : -1);
        } else if (event->mId == kEventLoginSucceeded) {
            StartServerLogin();
        } else if (event->mId == kEventLoginFailed) {
            const auto* payload = static_cast<const LoginRet*>(event->mData);
            r3aLog("SplashUIComp: the platform login failed with %d",
                   payload != nullptr ? payload->flag : -1);
        }
    }
    GameGUIComponent::OnEvent(event);
}

} // namespace HalvornGame
