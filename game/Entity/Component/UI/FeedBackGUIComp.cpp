/*
 * Ties the feedback page's owner to its panel type and its place in the run-time type chain.
 */
#include "FeedBackGUIComp.h"

namespace HalvornGame {

const Zudad::RTTI FeedBackGUIComp::TYPE("FeedBackGUIComp", &GameGUIComponent::TYPE);

FeedBackGUIComp::FeedBackGUIComp() : GameGUIComponent(kPanelType) {}

FeedBackGUIComp::~FeedBackGUIComp() = default;

const Zudad::RTTI* FeedBackGUIComp::GetRTTI() const {
    return &TYPE;
}

// Starts afresh, copying nothing from this component.
Zudad::Component* FeedBackGUIComp::Clone() const {
    return new FeedBackGUIComp();
}

} // namespace HalvornGame
