#include "GameUtils.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdint>

#include "RUFileUtility.h"
#include "StrUtils.h"
#include "r3aHash.h"
#include "r3aTimer.h"

namespace HalvornGame {

int replace_string(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return 0;
    }
    int count = 0;
    size_t pos = text.find(from);
    while (pos != std::string::npos) {
        text.replace(pos, from.size(), to);
        ++count;
        pos = text.find(from, pos + to.size());
    }
    return count;
}

bool IsFileIdChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsPlainFileId(const std::string& id) {
    constexpr size_t kMaxPlainBytes = 63;
    return !id.empty() && id.size() <= kMaxPlainBytes && std::all_of(id.begin(), id.end(), IsFileIdChar);
}

std::string IdFileStem(const std::string& id) {
    return IsPlainFileId(id) ? id : IdDigestStem(id);
}

std::string IdDigestStem(const std::string& id) {
    unsigned char digest[16];
    r3aMD5(reinterpret_cast<const unsigned char*>(id.data()), static_cast<uint32_t>(id.size()), digest);
    return "~" + client_update_protocpl_old::RUFileUtility::Md5ToHex(digest, sizeof(digest));
}

std::string GetTimeDesc(unsigned int time) {
    return GetTimeDesc(time, std::time(nullptr));
}

std::string GetTimeDesc(unsigned int time, std::time_t now) {
    double seconds = std::difftime(now, static_cast<std::time_t>(time));
    if (seconds < 0.0) {
        seconds = 0.0;
    }
    const double minutes = seconds / 60.0;
    const double hours = minutes / 60.0;
    const double days = hours / 24.0;
    // The texts name one and many apart, as English needs; each takes the count.
    double count = minutes;
    const char* one = "TEXT_Time_Minute_Ago";
    const char* many = "TEXT_Time_Minutes_Ago";
    if (days >= 1.0) {
        count = days;
        one = "TEXT_Time_Day_Ago";
        many = "TEXT_Time_Days_Ago";
    } else if (hours >= 1.0) {
        count = hours;
        one = "TEXT_Time_Hour_Ago";
        many = "TEXT_Time_Hours_Ago";
    }
    // A present far ahead of a 32-bit time still gives a count a text can take.
    int whole = count < static_cast<double>(INT32_MAX) ? static_cast<int>(count) : INT32_MAX;
    // Something that happened moments ago reads as a minute ago, never as nought.
    if (whole == 0) {
        whole = 1;
    }
    return StrUtils::GetLocalizetionStringWithArgs(whole == 1 ? one : many, whole);
}

double GetCurTime(void* unused) {
    (void)unused;
    // Under a virtual clock, repeat gaps and elapsed-time logs follow it like every other timer.
    if (r3a::TimerIsVirtual()) {
        return static_cast<double>(r3aTimerGetUST()) / 1000.0;
    }
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1000000.0;
}

} // namespace HalvornGame
