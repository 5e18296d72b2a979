#include "ResourceUpdateServiceCTS.h"

#include "NPHTTPClient.h"
#include "NPHostInfo.h"
#include "RUFileUtility.h"

namespace client_update_protocpl_old {

const char* const ResourceUpdateServiceCTS::s_VersionFileName = "resourceVersion";
const char* const ResourceUpdateServiceCTS::s_IgnoreVersionFileName = "ignoreVersion";
const char* const ResourceUpdateServiceCTS::s_DownloadPkgName = "update.pkg";
const char* const ResourceUpdateServiceCTS::s_ResourceMetaFileName = "2DSResource.meta";
const char* const ResourceUpdateServiceCTS::s_FileListName = "Upgrade.list";

struct ResourceUpdateServiceCTS::Completion {};

ResourceUpdateServiceCTS::ResourceUpdateServiceCTS()
    : mReply(std::make_unique<tagCusPkg>()), mAppVersion(HALVORN_VERSION),
      mCompletion(std::make_unique<Completion>()) {}

ResourceUpdateServiceCTS::~ResourceUpdateServiceCTS() = default;

ResourceUpdateServiceCTS* ResourceUpdateServiceCTS::GetInstance() {
    Create();
    return self;
}

void ResourceUpdateServiceCTS::InitHostInfo(const NPHostInfo& host) {
    (void)host;
}

void ResourceUpdateServiceCTS::InitVersion(const std::string& appVersion) {
    mAppVersion = appVersion;
    CheckVersion();
}

void ResourceUpdateServiceCTS::CheckVersion() {
    mCurrentVersion = mAppVersion;
    mVersionChecked = true;
}

std::string ResourceUpdateServiceCTS::GetCurrentVersion() {
    if (!mVersionChecked) {
        CheckVersion();
    }
    return mCurrentVersion;
}

void ResourceUpdateServiceCTS::RequestUpdateInfo() {}

bool ResourceUpdateServiceCTS::StartUpdateResource() {
    return false;
}

void ResourceUpdateServiceCTS::ProcessCompletions() {}

float ResourceUpdateServiceCTS::GetUpdateProgress() const {
    return 0.0f;
}

bool ResourceUpdateServiceCTS::IgnoreCurrentUpdate() {
    return false;
}

int32_t ResourceUpdateServiceCTS::GetTotalPackageSize() const {
    return 0;
}

bool ResourceUpdateServiceCTS::GetPackageFileInfo(int32_t index, char* name, size_t nameSize,
                                                  uint32_t* size) const {
    (void)index;
    (void)name;
    (void)nameSize;
    (void)size;
    return false;
}

bool ResourceUpdateServiceCTS::UpdateLocalVersion(const std::string& version) {
    (void)version;
    return false;
}

bool ResourceUpdateServiceCTS::RecordIgnoreVersion(const std::string& version) {
    (void)version;
    return false;
}

bool ResourceUpdateServiceCTS::CheckIgnore(const std::string& version) const {
    (void)version;
    return false;
}

std::string ResourceUpdateServiceCTS::GetVersionFileDir() const {
    return RUFileUtility::GetRootDir() + "/Library/" + s_VersionFileName;
}

std::string ResourceUpdateServiceCTS::GetIgnoreVersionFileDir() const {
    return RUFileUtility::GetRootDir() + "/Library/" + s_IgnoreVersionFileName;
}

std::string ResourceUpdateServiceCTS::GetCacheDir() const {
    return RUFileUtility::GetRootDir() + "/Library/Caches/Upgrade/";
}

std::string ResourceUpdateServiceCTS::GetLiberaryDir() const {
    return RUFileUtility::GetRootDir() + "/Library/";
}

std::string ResourceUpdateServiceCTS::GetPackageFileDir() const {
    return GetLiberaryDir() + s_DownloadPkgName;
}

void ResourceUpdateServiceCTS::SetListener(ResourceUpdateServiceCallbackCTS* listener) {
    mListener = listener;
}

void ResourceUpdateServiceCTS::GetUpdateStrategy(uint64_t current, UpdateStrategyInfoEx& info) const {
    (void)current;
    info = UpdateStrategyInfoEx();
}

void ResourceUpdateServiceCTS::AddPackages(const tagCusPkg& pkg) {
    (void)pkg;
}

bool ResourceUpdateServiceCTS::GenerateFileListFile() {
    return false;
}

} // namespace client_update_protocpl_old
