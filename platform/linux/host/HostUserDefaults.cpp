/*
 * Keeps the user defaults as one dictionary in memory, read from a property list at first use.
 * Setters and removals change only that dictionary; SynchronizeUserDefaults writes it out, so
 * changes made after its last call do not outlive the process. Every access holds gDefaultsMutex,
 * and readers get copies, never references into the shared dictionary.
 */
#include "HostUserDefaults.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "HostLog.h"
#include "HostPaths.h"

namespace host {

namespace {

constexpr const char* kDefaultsPath = "Library/Preferences/UserDefaults.plist";

std::mutex gDefaultsMutex;
// Held across a whole write, so that an older snapshot never lands after a newer one.
std::mutex gWriteMutex;
bool gDefaultsLoaded = false;
// Made once and never destroyed: the SDKs' worker threads may still read it while the process
// runs its exit handlers.
PlistValue& gDefaults = *new PlistValue(PlistValue::MakeDict());

// Called with gDefaultsMutex held. Whatever cannot be read costs the stored defaults, never the game.
void LoadDefaultsLocked() {
    if (gDefaultsLoaded) {
        return;
    }
    // Set before the file is read, so a failed load is not repeated, and logged again, by each
    // later call.
    gDefaultsLoaded = true;
    gDefaults = PlistValue::MakeDict();
    std::string why;
    const int fd = OpenRegularFileBelow(HomeDirectory(), kDefaultsPath, O_RDONLY, &why);
    if (fd < 0) {
        if (errno == ENOENT) {
            Log("User defaults: no %s yet; starting empty", kDefaultsPath);
        } else {
            Log("User defaults: cannot open %s (%s); starting empty", kDefaultsPath, why.c_str());
        }
        return;
    }
    std::string text;
    const bool complete = ReadBoundedFile(fd, kMaxPlistBytes, text);
    close(fd);
    if (!complete) {
        Log("User defaults: %s is unreadable or larger than %zu bytes; starting empty", kDefaultsPath,
            kMaxPlistBytes);
        return;
    }
    std::optional<PlistValue> parsed = ParsePlist(text);
    // gDefaults must stay a dictionary: the setter and the removal dereference AsDict() without a
    // check.
    if (!parsed || parsed->AsDict() == nullptr) {
        Log("User defaults: %s is not a dictionary property list; starting empty", kDefaultsPath);
        return;
    }
    gDefaults = std::move(*parsed);
}

// The result points into gDefaults, so it holds only while the caller keeps gDefaultsMutex;
// callers copy what they need before releasing it. Null when the key is absent.
const PlistValue* FindLocked(const std::string& key) {
    LoadDefaultsLocked();
    return gDefaults.Find(key);
}

} // namespace

std::optional<std::string> UserDefaultString(const std::string& key) {
    std::lock_guard<std::mutex> lock(gDefaultsMutex);
    const PlistValue* value = FindLocked(key);
    if (value == nullptr || value->AsString() == nullptr) {
        return std::nullopt;
    }
    return *value->AsString();
}

std::optional<int64_t> UserDefaultInteger(const std::string& key) {
    std::lock_guard<std::mutex> lock(gDefaultsMutex);
    const PlistValue* value = FindLocked(key);
    return value == nullptr ? std::nullopt : value->AsInteger();
}

std::optional<PlistValue> UserDefaultValue(const std::string& key) {
    std::lock_guard<std::mutex> lock(gDefaultsMutex);
    const PlistValue* value = FindLocked(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    return *value;
}

void SetUserDefault(const std::string& key, PlistValue value) {
    std::lock_guard<std::mutex> lock(gDefaultsMutex);
    // Load before changing anything: a first load coming later would replace the whole dictionary
    // and lose this value.
    LoadDefaultsLocked();
    (*gDefaults.AsDict())[key] = std::move(value);
}

void SetUserDefaultString(const std::string& key, const std::string& value) {
    SetUserDefault(key, PlistValue::String(value));
}

void RemoveUserDefault(const std::string& key) {
    std::lock_guard<std::mutex> lock(gDefaultsMutex);
    // Without the load first, a stored key would come back when the file is read later.
    LoadDefaultsLocked();
    gDefaults.AsDict()->erase(key);
}

bool SynchronizeUserDefaults() {
    // Lock order is gWriteMutex, then gDefaultsMutex. The second is held only while the text is
    // made, so readers and setters do not wait for the disk; a change made after that waits for
    // the next call.
    std::lock_guard<std::mutex> writing(gWriteMutex);
    std::string text;
    {
        std::lock_guard<std::mutex> lock(gDefaultsMutex);
        LoadDefaultsLocked();
        text = WritePlist(gDefaults);
    }
    // The file would not be read back: keep the one there, which still reads.
    if (text.size() > kMaxPlistBytes) {
        Log("User defaults: %zu bytes, more than can be read back; not written", text.size());
        return false;
    }
    const std::string path = HomeDirectory() + "/" + kDefaultsPath;
    std::string why;
    // Cutting the path at its last '/' leaves the home's Library/Preferences folder, which may not
    // exist before the first write.
    if (!CreateDirectories(path.substr(0, path.rfind('/')))) {
        Log("User defaults: cannot create the folder of %s (%s)", kDefaultsPath, strerror(errno));
        return false;
    }
    if (!WritePrivateFile(path, text, "defaults", &why)) {
        Log("User defaults: cannot write %s (%s)", kDefaultsPath, why.c_str());
        return false;
    }
    return true;
}

// Drops unwritten changes and makes the next access read the file again, as a fresh process would.
void ResetUserDefaultsForTesting() {
    std::lock_guard<std::mutex> lock(gDefaultsMutex);
    gDefaultsLoaded = false;
    gDefaults = PlistValue::MakeDict();
}

} // namespace host
