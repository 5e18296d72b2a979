/*
 * Answers each pick-up, whatever its kind, by adding a star-change effect to the owner for 30000 /
 * 10000 = 3 seconds.
 */
#include "LionAIPart.h"

#include "PlayerAIComp.h"

namespace HalvornGame {

uint32_t LionAIPart::s_PropsTime = 30000;

void LionAIPart::ProcessGetProps(PropsType type) {
    (void)type; // whatever was picked up
    if (PlayerAIComp* runner = GetOwner()) {
        runner->AddPropsEffect(PROPS_MOUNTSTARCHANGE,
                               static_cast<float>(s_PropsTime) / PlayerAIComp::kTimeUnits);
    }
}

} // namespace HalvornGame
