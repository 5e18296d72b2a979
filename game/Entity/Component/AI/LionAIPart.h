#pragma once

#include "MountsAIPart.h"

namespace HalvornGame {

// Mount 4: every power-up the runner picks up brings the mount's own star change with it.
class LionAIPart : public MountsAIPart {
public:
    // How long the star change runs, in 1/10000 s.
    static uint32_t s_PropsTime;

    using MountsAIPart::MountsAIPart;

    void ProcessGetProps(PropsType type) override;
};

} // namespace HalvornGame
