#pragma once

#include <cstdint>
#include <vector>

// Prints every entry of a pending crash file's bytes; returns the tool's exit status.
int PrintPendingCrashes(const std::vector<uint8_t>& bytes);
