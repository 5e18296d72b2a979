#pragma once

#include <cstdint>

namespace HalvornGame {

class GameConfig;

// Decides on every display-link tick whether a game frame is due. Elapsed time is clamped to
// 0..40 ms and added to the carried time kept in GameConfig; a frame is due once the carried time
// reaches the configured interval, and the surplus carries over (no catch-up frames). Clocks are
// the low 32 bits of the millisecond clock, so differences are taken modulo 2^32.
class FrameLimiter {
public:
    // Longest elapsed time one tick counts, and the longest game dt, in milliseconds.
    static constexpr int32_t kMaxElapsedMs = 40;

    struct Tick {
        bool due = false;
        // Seconds: the game's dt when due, else the clamped elapsed time.
        float dt = 0.0f;
        int32_t elapsedMs = 0;
        // The carried time to store back (GameConfig::SetOffsetLimitTime) after the frame ran.
        int32_t carriedMs = 0;
    };

    // Back to the state before the first tick: clocks 0, redraw enabled.
    void Reset();
    // Sets the tick clock and the game-update clock to now, at start-up.
    void Start(int32_t nowMs);
    // Back from the background: time since the last tick is neither counted nor caught up.
    void Resync(int32_t nowMs);
    // One tick: adds the elapsed time to the frame-rate accumulator and decides whether a frame
    // is due. The caller stores Tick::carriedMs back into the configuration after the frame.
    Tick Step(int32_t nowMs, GameConfig& config);

    bool IsRedrawEnabled() const { return mRedrawEnabled; }
    int32_t GetCurTime() const { return mCurTime; }
    int32_t GetLastTime() const { return mLastTime; }
    int32_t GetLastUpdateTime() const { return mLastUpdateTime; }
    int32_t GetOffsetRenderTime() const { return mOffsetRenderTime; }
    // The dt of the last due frame, in seconds.
    float GetLastFrameDt() const { return mLastFrameDt; }

    // Milliseconds from `from` to `to` on the 32-bit clock.
    static int32_t ClockDiff(int32_t to, int32_t from);

private:
    int32_t mCurTime = 0;
    int32_t mLastTime = 0;
    int32_t mLastUpdateTime = 0;
    int32_t mOffsetRenderTime = 0;
    float mLastFrameDt = 0.0f;
    bool mRedrawEnabled = true;
};

} // namespace HalvornGame
