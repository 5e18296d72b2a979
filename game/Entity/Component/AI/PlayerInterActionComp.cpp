/*
 * Sits between the event system and the PlayerAIComp of the same entity. Input events end here:
 * they become a press or release call on that AI, or are dropped while this component is disabled
 * or lacks an entity, data or AI. Events of the other categories reach the base even while it is
 * disabled.
 */
#include "PlayerInterActionComp.h"

#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "InputData.h"
#include "PlayerAIComp.h"

namespace HalvornGame {

const Zudad::RTTI PlayerInterActionComp::TYPE("PlayerInterActionComp", &Zudad::IAComponent::TYPE);

const Zudad::RTTI* PlayerInterActionComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PlayerInterActionComp::Clone() const {
    return new PlayerInterActionComp();
}

void PlayerInterActionComp::OnEvent(Zudad::Event* event) {
    if (event == nullptr) {
        return;
    }
    if (event->mCategory != EVENT_CATEGORY_INPUT) {
        Zudad::IAComponent::OnEvent(event);
        return;
    }
    if (!mEnabled || mEntity == nullptr || event->mData == nullptr) {
        return;
    }
    auto* ai = mEntity->GetComponent<PlayerAIComp>(Zudad::kFamilyAI);
    if (ai == nullptr) {
        return;
    }
    auto* input = static_cast<Zudad::InputData*>(event->mData);
    if (event->mId == EVENT_TOUCH_DOWN) {
        ai->ProcessPressDown(input);
    } else if (event->mId == EVENT_TOUCH_UP) {
        ai->ProcessPressHoldEnd(input);
    }
}

} // namespace HalvornGame
