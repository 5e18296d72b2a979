/*
 * Shows the questions page and, for one particular topic in the request, scrolls it to the
 * matching entry.
 */
#include "QAndAGUIComp.h"

#include "Event.h"
#include "QAndAGUIImpl.h"

namespace HalvornGame {

const Zudad::RTTI QAndAGUIComp::TYPE("QAndAGUIComp", &GameGUIComponent::TYPE);

QAndAGUIComp::QAndAGUIComp() : GameGUIComponent(kPanelType) {}

QAndAGUIComp::~QAndAGUIComp() = default;

const Zudad::RTTI* QAndAGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* QAndAGUIComp::Clone() const {
    return new QAndAGUIComp();
}

void QAndAGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    // The payload is read as an int32_t, so a sender must point to one or pass null. A 21 scrolls
    // to entry 8; another value just shows the page.
    const auto* topic = event != nullptr ? static_cast<const int32_t*>(event->mData) : nullptr;
    if (topic == nullptr || *topic != kLocationHelpTopic) {
        return;
    }
    if (auto* page = NPDynamicCast<QAndAGUIImpl>(mPage)) {
        page->SetTextScrollValue(kLocationHelpEntry);
    }
}

} // namespace HalvornGame
