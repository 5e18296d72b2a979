#include "SplashUIComp.h"

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "NPLaunchLogin.h"
#include "NetConfigManager.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "ProfileManager.h"

namespace HalvornGame {

namespace {

constexpr int32_t kEventRoleList = 216;

} // namespace

bool SplashUIComp::UpdateNetConfig() {
    NetworkOpManager* manager = NetworkOpManager::self;
    if (manager == nullptr) {
        return false;
    }
    // A pass of the cached configuration requests starts here.
    if (ConfigCenter::self != nullptr && ConfigCenter::self->GetNetConfigManager() != nullptr) {
        ConfigCenter::self->GetNetConfigManager()->ResetData();
    }
    // TODO(ProfileManager): the daily report is read again, once it exists.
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
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY && event->mId == kEventRoleList) {
        const auto* payload = static_cast<const NetEventData*>(event->mData);
        NPLaunchLogin::GetInstance()->OnUpdateCharacterList(payload != nullptr ? payload->result : -1);
    }
    GameGUIComponent::OnEvent(event);
}

} // namespace HalvornGame
