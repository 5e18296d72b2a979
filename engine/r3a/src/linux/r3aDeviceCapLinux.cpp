#include "r3aDeviceCap.h"

#include "HostDevice.h"

extern "C" int32_t r3aGetDeviceCap(void) {
    // The phone rated its weakest hardware models below tier 2; a desktop machine is always
    // tier 2 unless the device facts are overridden.
    int32_t tier = host::GetDeviceFacts().capabilityTier;
    return (tier >= 0 && tier <= 2) ? tier : 2;
}
