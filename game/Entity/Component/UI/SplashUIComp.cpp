#include "SplashUIComp.h"

#include "EntityEvent.h"
#include "NPLaunchLogin.h"
#include "NetworkOpManager.h"

namespace HalvornGame {

namespace {

constexpr int32_t kEventRoleList = 216;

} // namespace

bool SplashUIComp::UpdateNetConfig() {
    NetworkOpManager* manager = NetworkOpManager::self;
    if (manager == nullptr) {
        return false;
    }
    // TODO(SplashUIComp): the account's data requests.
    return false;
}

void SplashUIComp::OnEvent(Zudad::Event* event) {
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY && event->mId == kEventRoleList) {
        const auto* payload = static_cast<const NetEventData*>(event->mData);
        NPLaunchLogin::GetInstance()->OnUpdateCharacterList(payload != nullptr ? payload->result : -1);
    }
    GameGUIComponent::OnEvent(event);
}

} // namespace HalvornGame
