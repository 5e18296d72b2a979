#pragma once

#include <cstdint>

/// The analytics client's time of day: the real time at the first reading, moved on by the
/// engine's replaceable clock since then. A run on the virtual clock (tests, --fixed-step)
/// still stamps its records with dates of today, yet its time passes only as the clock moves.
class AnaWallClock {
public:
    /// Milliseconds since 1970.
    static int64_t nowMs();
    /// Seconds since 1970, as the platform gives them.
    static double nowSeconds();
    /// The clock reads startMs now and moves on with the engine clock from here (tests); a
    /// negative value goes back to the real time of day.
    static void setStartForTesting(int64_t startMs);
};
