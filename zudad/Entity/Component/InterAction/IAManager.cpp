#include "IAManager.h"

namespace Zudad {

void IAManager::Update(float dt) {
    (void)dt;
    ++mUpdateCount;
    // TODO(IAComponent): age click records, stable-sort by depth, OnUpdate of live components.
}

void IAManager::OnMouseDown(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous,
                            bool paused) {
    (void)id, (void)current, (void)previous, (void)paused;
    ++mInputCounts.down;
    // TODO(IAComponent): record the pending touch; unless paused start its click and send 2/1.
}

void IAManager::OnMouseMove(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous,
                            bool paused) {
    (void)id, (void)current, (void)previous, (void)paused;
    ++mInputCounts.move;
    // TODO(IAComponent): update the pending touch; unless paused send 2/3.
}

void IAManager::OnMouseUp(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous,
                          bool paused) {
    (void)id, (void)current, (void)previous, (void)paused;
    ++mInputCounts.up;
    // TODO(IAComponent): drop the pending touch; unless paused send 2/2 and, for a click, 2/4.
}

} // namespace Zudad
