#include "WeekRankUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "WeekRankUIImpl.h"

namespace HalvornGame {

const Zudad::RTTI WeekRankUIComp::TYPE("WeekRankUIComp", &GameGUIComponent::TYPE);

WeekRankUIComp::WeekRankUIComp() : GameGUIComponent(kPanelType) {}

WeekRankUIComp::~WeekRankUIComp() = default;

const Zudad::RTTI* WeekRankUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* WeekRankUIComp::Clone() const {
    return new WeekRankUIComp();
}

void WeekRankUIComp::OnReqShow(Zudad::Event* event) {
    // The week was shown and its reward handed on: showing it again while the box is up would
    // announce the medal and hand the reward a second time.
    if (auto* page = NPDynamicCast<WeekRankUIImpl>(mPage); page != nullptr && page->IsWaitingForRewardBox()) {
        return;
    }
    GameGUIComponent::OnReqShow(event);
    if (auto* page = NPDynamicCast<WeekRankUIImpl>(mPage)) {
        page->TryShowMedal();
        page->UpdateUI();
    }
}

void WeekRankUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr || event->mId != EVENT_TREASURE_BOX_CLOSED) {
        return;
    }
    if (auto* page = NPDynamicCast<WeekRankUIImpl>(mPage)) {
        page->OnRewardBoxHide();
    }
}

} // namespace HalvornGame
