/*
 * Counts refreshes and runs the target when the count reaches the interval, then starts again from
 * zero.
 */
#include "DisplayLink.h"

namespace shell {

void DisplayLink::setFrameInterval(int interval) {
    if (interval >= 1) {
        mFrameInterval = interval;
    }
}

void DisplayLink::Refresh() {
    if (++mRefreshes < mFrameInterval) {
        return;
    }
    mRefreshes = 0;
    if (mTarget) {
        mTarget();
    }
}

} // namespace shell
