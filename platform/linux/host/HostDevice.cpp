/*
 * Answers what machine the program runs on, reading the system afresh at each call unless a full
 * set of facts has been put in its place. A separate model string is laid over either source, so
 * it wins even over a full override. One mutex guards the override state, and the system is read
 * after the lock is released.
 */
#include "HostDevice.h"

#include <mutex>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace host {

namespace {

std::mutex gDeviceMutex;
bool gHaveFacts = false;
// Made once and never destroyed: the SDKs' worker threads may still read it while the process
// runs its exit handlers.
DeviceFacts& gFacts = *new DeviceFacts();
std::string& gModel = *new std::string();

DeviceFacts ReadSystemFacts() {
    DeviceFacts facts;
    utsname names{};
    if (uname(&names) == 0) {
        facts.model = names.machine;
        facts.systemName = names.sysname;
        facts.systemVersion = names.release;
    }
    struct sysinfo info {};
    if (sysinfo(&info) == 0) {
        // totalram counts units of mem_unit bytes: 2,000,000 units of 4096 make 8,192,000,000. The
        // cast comes first so that the product is formed in 64 bits.
        facts.memoryBytes = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure; 1 is reported then, so a read never yields zero processors.
    facts.processors = online > 0 ? static_cast<uint32_t>(online) : 1;
    return facts;
}

} // namespace

DeviceFacts GetDeviceFacts() {
    DeviceFacts facts;
    std::string model;
    bool overridden;
    {
        std::lock_guard<std::mutex> lock(gDeviceMutex);
        overridden = gHaveFacts;
        if (overridden) {
            facts = gFacts;
        }
        model = gModel;
    }
    if (!overridden) {
        facts = ReadSystemFacts();
    }
    if (!model.empty()) {
        facts.model = model;
    }
    return facts;
}

void SetDeviceFactsOverride(const DeviceFacts& facts) {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    gFacts = facts;
    gHaveFacts = true;
}

void SetDeviceModelOverride(const std::string& model) {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    gModel = model;
}

void ClearDeviceOverrides() {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    gHaveFacts = false;
    gFacts = DeviceFacts();
    gModel.clear();
}

} // namespace host
