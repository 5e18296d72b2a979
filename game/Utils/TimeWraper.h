#pragma once

#include <cstdint>

namespace HalvornGame {

/// Converts between the device clock and the game server's clock, in seconds, with one stored
/// difference (local minus server), 0 until the server first reports its time.
class TimeWraper {
public:
    static void SetLocalServerDiff(int diff);
    static int GetLocalServerDiff() { return sLocalServerDiff; }
    /// The server's clock now.
    static unsigned int GetServerTime();
    static unsigned int GetServerTime(unsigned int local);
    static unsigned int GetLocalTime(unsigned int server);
    /// The local clock in seconds.
    static unsigned int GetSecondsTime();
    /// Replaces the local clock (tests pin a second with it); null goes back to the system clock.
    static void SetSecondsClock(unsigned int (*clock)());
    /// Whether the server clock has reached serverTime.
    static bool IsTimeExpired(unsigned int serverTime);

private:
    static int32_t sLocalServerDiff;
};

} // namespace HalvornGame
