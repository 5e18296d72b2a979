#include "HostStartStages.h"

#include "HostLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/resource.h>
#include <unistd.h>

namespace host {

namespace {

struct StageSample {
    double ms = 0.0;       // since the process began
    long faults = 0;       // the whole process's
    long threadFaults = 0; // the main thread's
    double cpuMs = 0.0;    // user and system time of the main thread
    double waitMs = 0.0;   // the main thread's time ready to run but waiting for a processor
};

bool gHaveLast = false;
StageSample gLast;

double Milliseconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double CpuMs(const rusage& usage) {
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The process's start on the boot clock, in clock ticks (field 22 of /proc/self/stat); the name
// field may hold spaces and parentheses, so fields are counted from its last ')'.
double ProcessStartMs() {
    FILE* file = fopen("/proc/self/stat", "re");
    if (file == nullptr) {
        return -1.0;
    }
    char line[1024];
    const size_t n = fread(line, 1, sizeof line - 1, file);
    fclose(file);
    line[n] = '\0';
    const char* p = strrchr(line, ')');
    if (p == nullptr) {
        return -1.0;
    }
    // Field 3 (the state) follows the name; the start time is field 22.
    int field = 2;
    while (*p != '\0' && field < 22) {
        if (*p == ' ') {
            ++field;
        }
        ++p;
    }
    if (field != 22) {
        return -1.0;
    }
    const unsigned long long ticks = strtoull(p, nullptr, 10);
    const long hz = sysconf(_SC_CLK_TCK);
    return hz > 0 ? static_cast<double>(ticks) * 1000.0 / static_cast<double>(hz) : -1.0;
}

// The main thread's time on the run queue (the second field of its schedstat, in nanoseconds): a
// stage's wall time less its processor time and this wait is time the thread slept or blocked.
double RunQueueWaitMs() {
    FILE* file = fopen("/proc/thread-self/schedstat", "re");
    if (file == nullptr) {
        return 0.0;
    }
    unsigned long long onCpu = 0;
    unsigned long long waiting = 0;
    const int read = fscanf(file, "%llu %llu", &onCpu, &waiting);
    fclose(file);
    return read == 2 ? static_cast<double>(waiting) / 1e6 : 0.0;
}

StageSample Sample(double startMs) {
    StageSample sample;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    sample.ms = startMs >= 0.0 ? Milliseconds(now) - startMs : 0.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    sample.faults = usage.ru_minflt + usage.ru_majflt;
    rusage thread{};
    getrusage(RUSAGE_THREAD, &thread);
    sample.threadFaults = thread.ru_minflt + thread.ru_majflt;
    sample.cpuMs = CpuMs(thread);
    sample.waitMs = RunQueueWaitMs();
    return sample;
}

} // namespace

bool StartStagesEnabled() {
    const char* value = getenv("HALVORN_START_STAGES");
    return value != nullptr && strcmp(value, "1") == 0;
}

void MarkStartStage(const char* name) {
    if (!StartStagesEnabled()) {
        return;
    }
    static const double startMs = ProcessStartMs();
    const StageSample now = Sample(startMs);
    // The first mark's stage is everything since the process began: the loader's share.
    const StageSample before = gHaveLast ? gLast : StageSample{};
    Log("Start stage %s: %.1f ms (at %.1f ms), %ld faults (main thread %ld, in all %ld), main thread cpu "
        "%.1f ms, waiting for a processor %.1f ms",
        name, now.ms - before.ms, now.ms, now.faults - before.faults, now.threadFaults - before.threadFaults,
        now.faults, now.cpuMs - before.cpuMs, now.waitMs - before.waitMs);
    gLast = now;
    gHaveLast = true;
}

} // namespace host
