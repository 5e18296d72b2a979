#pragma once

#include <cstdint>
#include <functional>

namespace shell {

// Paces the main loop at the display's refresh. With vsync a present already waited for the
// refresh, so only steps that presented nothing wait on the timer; headless runs wait on the
// timer alone; unpaced runs (headless on a virtual clock) do not wait at all.
class FramePacer {
public:
    enum class Mode { Unpaced, Timer, VSync };

    static constexpr uint64_t kRefreshMicros = 16667;

    explicit FramePacer(Mode mode) : mMode(mode) {}
    Mode mode() const { return mMode; }
    // Ends a loop step. Work that can wait for idle time (`idle`: true when it did something and
    // may have more) runs first, again and again while the step's time lasts; an unpaced loop has
    // no wait, and gives it all the time it needs. The wait is what is left of the step's time.
    // `dueInMicros` (negative: none) is when the game's next frame falls due: a timer shows no
    // refreshes to anyone, so its step wakes then rather than at its next tick, and the ticks count
    // on from there.
    void EndStep(bool presented, const std::function<bool()>& idle = nullptr, int64_t dueInMicros = -1);

private:
    Mode mMode;
    uint64_t mDeadline = 0; // microseconds on the performance counter
};

} // namespace shell
