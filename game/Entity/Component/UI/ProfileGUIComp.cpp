/*
 * Links the run settlement page to events: share results go in to the page, and its quit and quick
 * start go out as posted events. A profile reply can also open the page through OnReqShow, but
 * only once IsRunSettled agrees.
 */
#include "ProfileGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "GameGUIWinInterface.h"
#include "ProfileGUIImpl.h"
#include "ProfileManager.h"
#include "RunEventPost.h"

namespace HalvornGame {

const Zudad::RTTI ProfileGUIComp::TYPE("ProfileGUIComp", &GameGUIComponent::TYPE);

const Zudad::RTTI* ProfileGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ProfileGUIComp::Clone() const {
    return new ProfileGUIComp();
}

bool ProfileGUIComp::IsRunSettled() {
    // Needs a manager, no run in progress and a settled run count other than 0, so a profile reply
    // before the first settlement opens nothing.
    return ProfileManager::self != nullptr && !ProfileManager::self->IsInGame() &&
           ProfileManager::self->GetSettledRuns() != 0;
}

void ProfileGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    switch (event->mId) {
        case EVENT_SHARE_SUCCEEDED:
        case EVENT_SERVER_SHARE_CONFIRMED:
            // Both share events end here; a page that is missing or hidden is not told.
            if (auto* page = NPDynamicCast<ProfileGUIImpl>(mPage); page != nullptr && page->GetVisible()) {
                page->OnShareSuccess();
            }
            break;
        case EVENT_REPLY_UPDATE_PROFILE:
            // The profile's reply may come at any time; during a run it must not cover the run.
            if (IsRunSettled()) {
                OnReqShow(event);
            }
            break;
        default:
            break;
    }
}

void ProfileGUIComp::QuitGame(QuitMenuState state) {
    int32_t destination = state;
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_RESULTS_QUIT, &destination);
}

void ProfileGUIComp::QuickStart() {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_QUICK_START);
}

} // namespace HalvornGame
