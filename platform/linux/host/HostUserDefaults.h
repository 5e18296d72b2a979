#pragma once

#include <optional>
#include <string>

#include "HostPlist.h"

// The standard user defaults: a dictionary kept in a property list under the home
// ("Library/Preferences/UserDefaults.plist", 0600, replaced atomically). Values set are seen at
// once; Synchronize writes them. Read from the file on first use after the home is known.
namespace host {

std::optional<std::string> UserDefaultString(const std::string& key);
std::optional<int64_t> UserDefaultInteger(const std::string& key);
// The value stored under key, of whatever type; nullopt when there is none.
std::optional<PlistValue> UserDefaultValue(const std::string& key);
void SetUserDefault(const std::string& key, PlistValue value);
void SetUserDefaultString(const std::string& key, const std::string& value);
void RemoveUserDefault(const std::string& key);
// Writes the defaults to their file; false (with a log line) when that fails.
bool SynchronizeUserDefaults();
// Forgets what was read, so that the next use reads the file again (tests, a new home).
void ResetUserDefaultsForTesting();

} // namespace host
