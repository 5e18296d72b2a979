#pragma once

#include <functional>

namespace shell {

// Stands in for the screen-refresh timer: the main loop calls Refresh once per loop step, and
// the link calls its target on every frameInterval-th refresh.
class DisplayLink {
public:
    explicit DisplayLink(std::function<void()> target) : mTarget(std::move(target)) {}

    // Values below 1 are ignored.
    void setFrameInterval(int interval);
    int frameInterval() const { return mFrameInterval; }
    void Refresh();

private:
    std::function<void()> mTarget;
    int mFrameInterval = 1;
    int mRefreshes = 0;
};

} // namespace shell
