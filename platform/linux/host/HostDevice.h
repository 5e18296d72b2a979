#pragma once

#include <cstdint>
#include <string>

// Device facts: what the phone reported about its hardware, read here from uname and sysinfo.
namespace host {

struct DeviceFacts {
    // The device's maker, which the phone reported as its own maker's name. Every device of this
    // port reports the platform family instead: the analytics' launch records and the crash
    // memo's maker field all read this one value.
    std::string maker = "Linux";
    std::string model;         // hardware model string (the machine name, e.g. "x86_64")
    std::string systemName;    // e.g. "Linux"
    std::string systemVersion; // kernel release
    uint64_t memoryBytes = 0;  // physical memory
    uint32_t processors = 0;   // processors online
    // The capability tier the hardware is rated at: 0 and 1 for the weakest phones, 2 for
    // everything else. No desktop machine is rated below 2; tests and scripted runs override it.
    int32_t capabilityTier = 2;
};

// The facts, with any override applied.
DeviceFacts GetDeviceFacts();

// Replaces every fact (tests, scripted runs) until ClearDeviceOverrides.
void SetDeviceFactsOverride(const DeviceFacts& facts);
// Replaces only the model string; an empty model clears this override.
void SetDeviceModelOverride(const std::string& model);
void ClearDeviceOverrides();

} // namespace host
