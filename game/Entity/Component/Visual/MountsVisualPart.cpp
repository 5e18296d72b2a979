#include "MountsVisualPart.h"

namespace HalvornGame {

MountsVisualPart::MountsVisualPart(MountsType mount, uint16_t level, PlayerVisualComp* owner)
    : mOwner(owner), mMount(mount), mLevel(level) {}

MountsVisualPart::~MountsVisualPart() = default;

void MountsVisualPart::PlayActionAnim(PlayAction action, bool loop, bool force) {
    (void)action;
    (void)loop;
    (void)force;
}

void MountsVisualPart::PlaySprintEffect(SprintType type) {
    (void)type;
}

void MountsVisualPart::StopSprintEffect(SprintType type) {
    (void)type;
}

void MountsVisualPart::InitVisualRes() {}

void MountsVisualPart::OnEvent(Zudad::Event* event) {
    (void)event;
}

int32_t MountsVisualPart::ShapeLevel(uint16_t level) {
    return level == 0 ? 1 : (level - 1) / 5 + 1;
}

} // namespace HalvornGame
