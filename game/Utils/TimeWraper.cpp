#include "TimeWraper.h"

#include <ctime>

namespace HalvornGame {

int32_t TimeWraper::sLocalServerDiff = 0;

namespace {
// The game-server connection keeps its own 64-bit copy of the difference, set together with
// ours; until that connection exists this one stands in for it.
// TODO(NPCSSocketService): read the connection's copy.
int64_t sConnectionDiff = 0;
unsigned int (*sSecondsClock)() = nullptr;
} // namespace

void TimeWraper::SetLocalServerDiff(int diff) {
    sLocalServerDiff = diff;
    sConnectionDiff = diff;
}

unsigned int TimeWraper::GetServerTime() {
    return GetServerTime(GetSecondsTime());
}

unsigned int TimeWraper::GetServerTime(unsigned int local) {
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
    int64_t local = static_cast<int64_t>(serverTime) + sConnectionDiff;
    if (local < 0) {
        local = 0;
    }
    return static_cast<int64_t>(GetSecondsTime()) >= local;
}

} // namespace HalvornGame
