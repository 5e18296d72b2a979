#pragma once

#include "MountsAIPart.h"

namespace HalvornGame {

// Mount 5: the runner stays invincible, without a time limit, for as long as a fever rush it
// takes part in lasts.
class LeopardAIPart : public MountsAIPart {
public:
    using MountsAIPart::MountsAIPart;

    // 126 (a fever rush begins), 130 (a runner was revived), 127 (the bonus level ends).
    void OnEvent(Zudad::Event* event) override;
    bool IsInvincible() const override { return mInvincible; }

private:
    void BecomeInvincible();

    bool mInvincible = false;
};

} // namespace HalvornGame
