#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalvornGame {

// Configuration files are small; anything larger is refused rather than allocated.
constexpr size_t kMaxConfigFileSize = 32u << 20;

enum class ConfigFileResult { Read, Missing, TooLarge, Short };

// Where a configuration file is read from: through the update overlay, or the shipped copy only.
enum class ConfigSource { Updated, Shipped };

// Reads a whole configuration file, from the update overlay (an updated copy wins) unless the
// shipped copy is asked for. A failure other than a missing file leaves bytes empty and logs why.
ConfigFileResult ReadConfigFile(const std::string& path, std::vector<uint8_t>& bytes,
                                ConfigSource source = ConfigSource::Updated);

// The shipped copy of a file whose bytes were refused: true only when it is read and differs from
// them, so that a refused shipped file is not tried twice.
bool ReadShippedReplacement(const std::string& path, const std::vector<uint8_t>& refused,
                            std::vector<uint8_t>& shipped);

} // namespace HalvornGame
