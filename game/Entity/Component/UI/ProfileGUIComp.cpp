#include "ProfileGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "ProfileGUIImpl.h"
#include "RunDefines.h"
#include "RunEventPost.h"

namespace HalvornGame {

const Zudad::RTTI ProfileGUIComp::TYPE("ProfileGUIComp", &GameGUIComponent::TYPE);

const Zudad::RTTI* ProfileGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ProfileGUIComp::Clone() const {
    return new ProfileGUIComp();
}

void ProfileGUIComp::OnReqShow(Zudad::Event* event) {
    if (auto* page = NPDynamicCast<ProfileGUIImpl>(mPage)) {
        page->RefreshResult();
    }
    GameGUIComponent::OnReqShow(event);
}

void ProfileGUIComp::PlayAgain() {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_QUICK_START);
}

void ProfileGUIComp::Continue() {
    int32_t destination = QUIT_MENU_HALL;
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_RESULTS_QUIT, &destination);
}

} // namespace HalvornGame
