#include "DailyReportGUIComp.h"

#include "DailyReportGUIImpl.h"
#include "GameGUIWinInterface.h"

#include "EntityEvent.h"
#include "Event.h"

namespace HalvornGame {

const Zudad::RTTI DailyReportGUIComp::TYPE{"DailyReportGUIComp", &GameGUIComponent::TYPE};

DailyReportGUIComp::DailyReportGUIComp() : GameGUIComponent(kPanelType) {}

const Zudad::RTTI* DailyReportGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* DailyReportGUIComp::Clone() const {
    return new DailyReportGUIComp();
}

void DailyReportGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    // A page built without its layout would cover the hall with an empty screen.
    if (event->mId == kEventShowReport && mPage != nullptr && !mPage->IsBare()) {
        OnReqShow(event);
    }
    // A share that succeeded (10/213) or that the server confirmed (10/308) closes the card's
    // targets.
    if ((event->mId == EVENT_SHARE_SUCCEEDED || event->mId == EVENT_SERVER_SHARE_CONFIRMED) &&
        mPage != nullptr && mPage->GetVisible()) {
        if (auto* page = NPDynamicCast<DailyReportGUIImpl>(mPage)) {
            page->OnShareSuccess();
        }
    }
}

} // namespace HalvornGame
