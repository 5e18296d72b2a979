#pragma once

#include <cstdint>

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
    void EndStep(bool presented);

private:
    Mode mMode;
    uint64_t mDeadline = 0; // microseconds on the performance counter
};

} // namespace shell
