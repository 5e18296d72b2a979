#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CusProtocol.h"

namespace client_update_protocpl_old {

// What the update server offered, as the update service hands it to its listener.
struct UpdateInfo {
    enum Kind : int32_t {
        kNothingToDo = 0,
        kIgnoredVersion = 1, // the offer is the version the player chose to skip
        kAppUpdate = 2,
        kResourceUpdate = 3,
    };
    enum Mode : int32_t {
        kForced = 0,
        kOptional = 1,
        kSilent = 2,
    };
    int32_t kind = kNothingToDo;
    int32_t mode = kOptional;
    std::string fileName;  // an application update: the link its package names
    int32_t totalSize = 0; // a resource update: the bytes to download
    std::vector<tagUpdatePackage> otherPackages;
};

// Why asking for the offer failed.
enum RequestUpdateInfoError : int32_t {
    kRequestFailed = 0,
    kClientVersionLimit = 1, // the server answered 104
    kNoUpdateService = 2,    // the server answered 105
};

// Why a resource download failed.
enum ResourceUpdateError : int32_t {
    kMD5Mismatch = 0,
    kDownloadFailed = 1, // the transfer failed or the package file could not be written
    kUnzipFailed = 2,
    kFileListFailed = 3,
    // The offer would unpack past its limit or fill the file system, or its package was refused
    // before: trying again cannot help.
    kNoRoomToUnpack = 4,
};

// The one listener of the update service. Every call arrives on the main thread.
class ResourceUpdateServiceCallbackCTS {
public:
    virtual ~ResourceUpdateServiceCallbackCTS() = default;
    virtual void ResourceUpdateSuccess() = 0;
    virtual void ResourceUpdateFailure(ResourceUpdateError error) = 0;
    virtual void RequestUpdateInfoSuccess(const UpdateInfo& info) = 0;
    virtual void RequestUpdateInfoFailure(RequestUpdateInfoError error) = 0;
};

} // namespace client_update_protocpl_old
