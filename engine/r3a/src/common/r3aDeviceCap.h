#pragma once

#include <cstdint>

/// The device capability tier: 0 and 1 for the oldest hardware, 2 for everything else. Visual
/// effects are switched off below tier 2.
extern "C" int32_t r3aGetDeviceCap(void);
