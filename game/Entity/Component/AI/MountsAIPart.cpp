/*
 * Holds a mount's type, level and owner and gives the virtual steps bodies that do nothing, with
 * IsInvincible answering false, so a subclass overrides just what it needs.
 */
#include "MountsAIPart.h"

namespace HalvornGame {

MountsAIPart::MountsAIPart(MountsType mount, uint8_t level, PlayerAIComp* owner)
    : mMount(mount), mLevel(level), mOwner(owner) {}

MountsAIPart::~MountsAIPart() = default;

void MountsAIPart::OnUpdate(float dt) {
    (void)dt;
}

void MountsAIPart::OnEvent(Zudad::Event* event) {
    (void)event;
}

void MountsAIPart::OnRemove(bool destroy) {
    (void)destroy;
}

bool MountsAIPart::IsInvincible() const {
    return false;
}

void MountsAIPart::ProcessGetProps(PropsType type) {
    (void)type;
}

} // namespace HalvornGame
