#include "HostBundleInfo.h"

#include <cerrno>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "HostLog.h"
#include "HostPaths.h"

namespace host {

namespace {

std::mutex gBundleMutex;
// Made once and never destroyed: the SDKs' worker threads may still read it while the process
// runs its exit handlers.
std::string& gBundleDirectory = *new std::string();
std::string& gPathForTesting = *new std::string();
bool gBundleLoaded = false;
// Every dictionary read stays for the life of the process: callers hold pointers into it, and a new
// folder (tests, a relaunch) must not pull one from under them.
std::vector<std::unique_ptr<const PlistValue>>& gEveryInfo = *new std::vector<std::unique_ptr<const PlistValue>>();
const PlistValue* gInfo = nullptr;

std::string InfoPathLocked() {
    if (!gPathForTesting.empty()) {
        return gPathForTesting;
    }
    return (gBundleDirectory.empty() ? std::string(".") : gBundleDirectory) + "/Info.plist";
}

const PlistValue* LoadLocked() {
    if (gBundleLoaded) {
        return gInfo;
    }
    gBundleLoaded = true;
    gInfo = nullptr;
    const std::string path = InfoPathLocked();
    std::string why;
    const int fd = OpenRegularFile(path, O_RDONLY, true, &why);
    if (fd < 0) {
        Log("Bundle: no Info.plist at %s (%s)", path.c_str(), why.empty() ? "missing" : why.c_str());
        return nullptr;
    }
    std::string text;
    const bool complete = ReadBoundedFile(fd, kMaxPlistBytes, text);
    close(fd);
    std::optional<PlistValue> parsed = complete ? ParsePlist(text) : std::nullopt;
    if (!parsed || parsed->AsDict() == nullptr) {
        Log("Bundle: %s is not a dictionary property list", path.c_str());
        return nullptr;
    }
    gEveryInfo.push_back(std::make_unique<const PlistValue>(std::move(*parsed)));
    gInfo = gEveryInfo.back().get();
    return gInfo;
}

} // namespace

std::string BundleDirectory() {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    return gBundleDirectory.empty() ? std::string(".") : gBundleDirectory;
}

void SetBundleDirectory(const std::string& dir) {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    if (dir != gBundleDirectory) {
        gBundleDirectory = dir;
        gBundleLoaded = false;
    }
}

const PlistValue* BundleInfo() {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    return LoadLocked();
}

std::optional<std::string> BundleInfoString(const std::string& key) {
    const PlistValue* info = BundleInfo();
    const PlistValue* value = info == nullptr ? nullptr : info->Find(key);
    if (value == nullptr || value->AsString() == nullptr) {
        return std::nullopt;
    }
    return *value->AsString();
}

std::vector<std::string> BundleURLSchemes() {
    std::vector<std::string> schemes;
    const PlistValue* info = BundleInfo();
    const PlistValue* types = info == nullptr ? nullptr : info->Find("CFBundleURLTypes");
    if (types == nullptr || types->AsArray() == nullptr) {
        return schemes;
    }
    // Entries that are not dictionaries, and scheme lists that are not arrays of strings, are
    // passed over: one odd entry does not hide the others.
    for (const PlistValue& type : *types->AsArray()) {
        const PlistValue* list = type.Find("CFBundleURLSchemes");
        if (list == nullptr || list->AsArray() == nullptr) {
            continue;
        }
        for (const PlistValue& scheme : *list->AsArray()) {
            if (scheme.AsString() != nullptr && !scheme.AsString()->empty()) {
                schemes.push_back(*scheme.AsString());
            }
        }
    }
    return schemes;
}

void SetBundleInfoPathForTesting(const std::string& path) {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    gPathForTesting = path;
    gBundleLoaded = false;
}

} // namespace host
