/*
 * Hands updating and drawing straight on to NPNode, adding nothing itself.
 */
#include "TouchNode.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(TouchNode, NPNode)

void TouchNode::Update(float seconds) {
    NPNode::Update(seconds);
}

void TouchNode::Render() {
    NPNode::Render();
}

} // namespace HalvornGame
