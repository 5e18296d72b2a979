#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalvornGame {

// Configuration files are small; anything larger is refused rather than allocated.
constexpr size_t kMaxConfigFileSize = 32u << 20;

enum class ConfigFileResult { Read, Missing, TooLarge, Short };

// Reads a whole configuration file through the update overlay (an updated copy wins). A failure
// other than a missing file leaves bytes empty and logs why.
ConfigFileResult ReadConfigFile(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace HalvornGame
