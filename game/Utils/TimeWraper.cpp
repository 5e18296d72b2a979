/*
 * Shifts seconds between the device and server clocks by a signed difference, and tests expiry on
 * the local side. The present is read through GetSecondsTime, so a replaced clock reaches every
 * result.
 */
#include "TimeWraper.h"

#include <ctime>

#include "NPCSSocketService.h"

namespace HalvornGame {

int32_t TimeWraper::sLocalServerDiff = 0;

namespace {
unsigned int (*sSecondsClock)() = nullptr;
} // namespace

void TimeWraper::SetLocalServerDiff(int diff) {
    sLocalServerDiff = diff;
}

unsigned int TimeWraper::GetServerTime() {
    return GetServerTime(GetSecondsTime());
}

unsigned int TimeWraper::GetServerTime(unsigned int local) {
    // Unsigned wrap-around handles a negative difference: local 100 with -5 gives 105.
    return local - static_cast<unsigned int>(sLocalServerDiff);
}

unsigned int TimeWraper::GetLocalTime(unsigned int server) {
    return server + static_cast<unsigned int>(sLocalServerDiff);
}

unsigned int TimeWraper::GetSecondsTime() {
    return sSecondsClock != nullptr ? sSecondsClock() : static_cast<unsigned int>(time(nullptr));
}

void TimeWraper::SetSecondsClock(unsigned int (*clock)()) {
    sSecondsClock = clock;
}

bool TimeWraper::IsTimeExpired(unsigned int serverTime) {
    // The game-server connection keeps the difference unclamped, in 64 bits; without a
    // connection the last difference stored here serves.
    const int64_t diff = NPCSSocketService::self != nullptr ? NPCSSocketService::self->GetServerTimeDiff()
                                                             : static_cast<int64_t>(sLocalServerDiff);
    // Summed in 64 bits, 4294967290 plus 10 stays a far deadline instead of wrapping to 4.
    int64_t local = static_cast<int64_t>(serverTime) + diff;
    if (local < 0) {
        local = 0;
    }
    // The deadline second itself counts as expired: serverTime 100 with difference 5 is true from
    // local 105.
    return static_cast<int64_t>(GetSecondsTime()) >= local;
}

} // namespace HalvornGame
