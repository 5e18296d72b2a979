/*
 * Reads whole configuration files into memory, all or nothing: a file that is too large or cut
 * short leaves an empty buffer and a result code that says which.
 */
#include "ConfigFile.h"

#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

ConfigFileResult ReadConfigFile(const std::string& path, std::vector<uint8_t>& bytes, ConfigSource source) {
    bytes.clear();
    r3aFile* file =
        r3aFileOpen(path.c_str(), "rb", source == ConfigSource::Updated ? R3A_UPDATE_FOLDER : nullptr);
    if (file == nullptr) {
        return ConfigFileResult::Missing;
    }
    const int64_t size = r3aFileGetSize(file);
    // The sign is tested before the cast to unsigned. A file of exactly 32 MiB (33554432 bytes)
    // still passes.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxConfigFileSize) {
        r3aLog("Config file %s: size %lld is over the limit", path.c_str(), static_cast<long long>(size));
        r3aFileClose(file);
        return ConfigFileResult::TooLarge;
    }
    bytes.resize(static_cast<size_t>(size));
    // An empty file skips the read and matches 0 of 0 bytes, so it counts as Read with empty
    // bytes.
    const size_t read = size > 0 ? r3aFileRead(bytes.data(), 1, bytes.size(), file) : 0;
    r3aFileClose(file);
    if (read != bytes.size()) {
        r3aLog("Config file %s: read %zu of %zu bytes", path.c_str(), read, bytes.size());
        bytes.clear();
        return ConfigFileResult::Short;
    }
    return ConfigFileResult::Read;
}

bool ReadShippedReplacement(const std::string& path, const std::vector<uint8_t>& refused,
                            std::vector<uint8_t>& shipped) {
    // When the copies are equal the result is false, yet shipped still holds the bytes read.
    return ReadConfigFile(path, shipped, ConfigSource::Shipped) == ConfigFileResult::Read &&
           shipped != refused;
}

} // namespace HalvornGame
