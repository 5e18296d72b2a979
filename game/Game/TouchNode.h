#pragma once

#include "NPNode.h"

namespace HalvornGame {

// The root of the game's render layers: a plain node whose Update and Render are its own, so the
// visual manager has one place to hang the layer nodes and one call to update and draw them.
class TouchNode : public NPNode {
public:
    NP_DECLARE_RTTI

    TouchNode() = default;
    ~TouchNode() override = default;

    // Itself, then every child in list order.
    void Update(float seconds) override;
    // Nothing while invisible; otherwise every child in list order (later children on top).
    void Render() override;
};

} // namespace HalvornGame
