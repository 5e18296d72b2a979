/*
 * Refreshes the rank change page after each show request has gone through the base component, and
 * turns the page's closing into an entity event for the rest of the run.
 */
#include "RankChangeUIComp.h"

#include "EntityEvent.h"
#include "RankChangeGUIImpl.h"
#include "RunEventPost.h"

namespace HalvornGame {

const Zudad::RTTI RankChangeUIComp::TYPE("RankChangeUIComp", &GameGUIComponent::TYPE);

RankChangeUIComp::RankChangeUIComp() : GameGUIComponent(kPanelType) {}

RankChangeUIComp::~RankChangeUIComp() = default;

const Zudad::RTTI* RankChangeUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* RankChangeUIComp::Clone() const {
    return new RankChangeUIComp();
}

void RankChangeUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
}

void RankChangeUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    // The fill waits for the base show, and a page of another type is left alone.
    if (auto* page = NPDynamicCast<RankChangeGUIImpl>(mPage)) {
        page->UpdateUI();
    }
}

void RankChangeUIComp::Close() {
    PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_RANK_CHANGE_CLOSED);
}

} // namespace HalvornGame
