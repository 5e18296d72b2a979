#include "ResourceUpdateServiceCTS.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <cstring>
#include <limits>

#include "NP2DSLib.h"
#include "NPConfig.h"
#include "NPHTTPClient.h"
#include "NPHostInfo.h"
#include "NPSlot.h"
#include "RUFileUtility.h"
#include "RUHttpService.h"
#include "RUSocketServiceCTS.h"
#include "RUZipUtility.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace client_update_protocpl_old {

const char* const ResourceUpdateServiceCTS::s_VersionFileName = "resourceVersion";
const char* const ResourceUpdateServiceCTS::s_IgnoreVersionFileName = "ignoreVersion";
const char* const ResourceUpdateServiceCTS::s_DownloadPkgName = "update.pkg";
const char* const ResourceUpdateServiceCTS::s_ResourceMetaFileName = "2DSResource.meta";
const char* const ResourceUpdateServiceCTS::s_FileListName = "Upgrade.list";
const char* const ResourceUpdateServiceCTS::s_RefusedFileName = "refusedPackages";

namespace {

// Room for any version line worth reading; a longer first line is cut and then fails to match.
constexpr int kLineBytes = 256;
// The request frame: a version text under kCusMaxVersionText and the fixed part.
constexpr size_t kRequestBytes = 256;

// The first line of the file at path, without its line end; false when it does not open.
bool ReadFirstLine(const std::string& path, std::string& line) {
    r3aFile* file = r3aFileOpen(path.c_str(), "rb", nullptr);
    if (file == nullptr) {
        return false;
    }
    char buffer[kLineBytes] = {};
    r3aFileGetS(buffer, sizeof(buffer), file);
    r3aFileClose(file);
    line = buffer;
    line.erase(std::find_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }),
               line.end());
    return true;
}

// Replaces the file at path with text as its only line; the file layer renames a whole new file
// over the old one, so a failed write leaves the old line.
bool WriteOnlyLine(const std::string& path, const std::string& text) {
    r3aFile* file = r3aFileOpen(path.c_str(), "wb", nullptr);
    if (file == nullptr) {
        return false;
    }
    const std::string line = text + "\n";
    const bool written = r3aFileWrite(line.data(), 1, line.size(), file) == line.size();
    return r3aFileClose(file) == 0 && written;
}

// A text that does not read as a version counts as version 0.
uint64_t VersionOf(const std::string& text) {
    uint64_t version = 0;
    return client_cus_version_aton(text.c_str(), version) == 0 ? version : 0;
}

// HALVORN_UPDATE_FREE_MIB, a whole number of MiB, lowers the figure the file system gives: tests
// cannot fill a disk.
uint64_t FreeBytesAt(const std::string& path) {
    struct statvfs fs {};
    uint64_t free = statvfs(path.c_str(), &fs) != 0
                        ? UINT64_MAX
                        : static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize);
    const char* setting = std::getenv("HALVORN_UPDATE_FREE_MIB");
    if (setting != nullptr && *setting != '\0') {
        char* end = nullptr;
        const unsigned long long mib = std::strtoull(setting, &end, 10);
        if (*end == '\0' && setting[0] != '-' && mib < (UINT64_MAX >> 20)) {
            free = std::min<uint64_t>(free, mib << 20);
        }
    }
    return free;
}

// Room for the refusal list's lines: a digest, a space and a short reason each.
constexpr int64_t kMaxRefusedFileBytes = 64 * 1024;

std::string VersionText(uint64_t version) {
    char text[kCusVersionTextSize] = {};
    cus_version_ntoa(version, text, sizeof(text));
    return text;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The bytes of the regular files below dir (links not followed).
uint64_t FolderBytes(const std::string& dir) {
    uint64_t total = 0;
    for (const std::string& file : RUFileUtility::GenerateFileList(WithoutTrailingSlash(dir))) {
        struct stat st {};
        if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            total += static_cast<uint64_t>(st.st_size);
        }
    }
    return total;
}

} // namespace

// The outcome of the running download, filed by its client's thread and taken by the main thread.
struct ResourceUpdateServiceCTS::Completion {
    std::mutex mutex;
    bool done = false;
    uint32_t status = 0;
    uint32_t length = 0;
};

ResourceUpdateServiceCTS::ResourceUpdateServiceCTS()
    : mReply(std::make_unique<tagCusPkg>()), mAppVersion(HALVORN_VERSION), mFreeSpace(&FreeBytesAt),
      mCompletion(std::make_unique<Completion>()) {}

ResourceUpdateServiceCTS::~ResourceUpdateServiceCTS() {
    // Abandoning the download waits for a completion under way, so none can reach a freed service.
    ReturnClient();
    if (RUSocketServiceCTS::self != nullptr) {
        RUSocketServiceCTS::self->RemoveRequest(static_cast<const void*>(this));
    }
}

ResourceUpdateServiceCTS* ResourceUpdateServiceCTS::GetInstance() {
    Create();
    return self;
}

void ResourceUpdateServiceCTS::InitHostInfo(const NPHostInfo& host) {
    RUSocketServiceCTS::GetInstance()->SetHostInfoVec({host});
}

void ResourceUpdateServiceCTS::InitVersion(const std::string& appVersion) {
    mAppVersion = appVersion;
    SweepLeftovers();
    CheckVersion();
}

void ResourceUpdateServiceCTS::SweepLeftovers() const {
    // Nothing is fetched or unpacked before the version check: what is there was left by a
    // start that was stopped in the middle.
    RUZipUtility::ClearLeftovers(GetCacheDir());
    const std::string package = GetPackageFileDir();
    struct stat st {};
    if (lstat(package.c_str(), &st) == 0) {
        if (unlink(package.c_str()) == 0) {
            r3aLog("ResourceUpdateServiceCTS: removed %s, left by a download that never ended", package.c_str());
        } else {
            r3aLog("ResourceUpdateServiceCTS: %s, left by a download that never ended, could not be removed",
                   package.c_str());
        }
    }
}

void ResourceUpdateServiceCTS::CheckVersion() {
    mCurrentVersion = mAppVersion;
    std::string fileVersion;
    if (ReadFirstLine(GetVersionFileDir(), fileVersion)) {
        if (VersionOf(fileVersion) < VersionOf(mAppVersion)) {
            unlink(GetVersionFileDir().c_str());
            const std::string folder = WithoutTrailingSlash(GetCacheDir());
            if (RUFileUtility::DeleteDirectoryRecusively(folder) != 0) {
                r3aLog("remove cacheFolder Fail!");
            }
            r3aFileReloadUpdateList();
        } else {
            mCurrentVersion = fileVersion;
        }
    }
    mVersionChecked = true;
}

std::string ResourceUpdateServiceCTS::GetCurrentVersion() {
    if (!mVersionChecked) {
        CheckVersion();
    }
    return mCurrentVersion;
}

void ResourceUpdateServiceCTS::RequestUpdateInfo() {
    mDownloadedBytes = 0;
    mTotalBytes = 0;
    mResourcePackages.clear();
    mOtherPackages.clear();
    // The last decision indexes the packages just dropped.
    mStrategy = UpdateStrategyInfoEx();
    mVersionChecked = false;
    mMetaUpdated = false;
    mPages = 0;
    mOfferUnpackedBytes = 0;
    if (mRequestId != 0 && RUSocketServiceCTS::self != nullptr) {
        RUSocketServiceCTS::self->RemoveRequest(mRequestId);
    }
    SendRequest(GetCurrentVersion());
}

bool ResourceUpdateServiceCTS::SendRequest(const std::string& versionText) {
    uint8_t frame[kRequestBytes] = {};
    const uint32_t length = client_cus_make_reqmsg(versionText.c_str(), 0, frame, sizeof(frame));
    if (length == 0) {
        r3aLog("ResourceUpdateServiceCTS: no request can carry the version %.32s", versionText.c_str());
        ReportRequestFailure(kRequestFailed);
        return false;
    }
    mAskedVersion = VersionOf(versionText);
    ++mPages;
    mRequestId = RUSocketServiceCTS::GetInstance()->SendCrsMsg(
        RUSocketServiceCTS::kRequestCmd, frame, static_cast<int32_t>(length),
        NPMakeSlot(this, &ResourceUpdateServiceCTS::HandleRequestUpdateInfoSuccess),
        NPMakeSlot(this, &ResourceUpdateServiceCTS::HandleRequestUpdateInfoFailure));
    return true;
}

void ResourceUpdateServiceCTS::HandleRequestUpdateInfoSuccess(unsigned char* bytes, unsigned int length,
                                                              unsigned int id) {
    if (id != mRequestId) {
        return;
    }
    mRequestId = 0;
    const int32_t result = client_cus_process_msg(*mReply, bytes, length);
    if (result != 0) {
        r3aLog("ResourceUpdateServiceCTS: the update server answered %d", result);
        ReportRequestFailure(result == 105   ? kNoUpdateService
                             : result == 104 ? kClientVersionLimit
                                             : kRequestFailed);
        return;
    }
    AddPackages(*mReply);

    if (mReply->moreFlag != 0) {
        RUSocketServiceCTS::GetInstance()->Close(false);
        // The next page is asked for past the last resource package, so a page that offers none,
        // or none past the version just asked with, would have the chain ask the same again
        // without end; the page count bounds a chain that keeps moving.
        if (mResourcePackages.empty() || mResourcePackages.back().version <= mAskedVersion ||
            mPages >= kMaxOfferPages) {
            r3aLog("ResourceUpdateServiceCTS: the offer's page %d asks for more past no newer package or "
                   "too many pages; refused",
                   mPages);
            ReportRequestFailure(kRequestFailed);
            return;
        }
        SendRequest(VersionText(mResourcePackages.back().version));
        return;
    }

    UpdateInfo info;
    info.otherPackages = mOtherPackages;
    if (!mResourcePackages.empty()) {
        uint64_t current = 0;
        if (client_cus_version_aton(mCurrentVersion.c_str(), current) != 0) {
            ReportRequestFailure(kRequestFailed);
            return;
        }
        GetUpdateStrategy(current, mStrategy);
        const tagUpdatePackage* offered = OfferedPackage();
        if (offered != nullptr && CheckIgnore(VersionText(offered->version))) {
            // The link stays open: the player skipped this offer, nothing more is asked.
            info.kind = UpdateInfo::kIgnoredVersion;
            if (mListener != nullptr) {
                mListener->RequestUpdateInfoSuccess(info);
            }
            return;
        }
        if (mStrategy.appIndex != -1) {
            info.kind = UpdateInfo::kAppUpdate;
            info.mode = mStrategy.appForced ? UpdateInfo::kForced : UpdateInfo::kOptional;
            info.fileName = offered->fileName;
        } else if (offered != nullptr) {
            info.kind = UpdateInfo::kResourceUpdate;
            info.mode = mStrategy.resourceSilent   ? UpdateInfo::kSilent
                        : mStrategy.resourceForced ? UpdateInfo::kForced
                                                   : UpdateInfo::kOptional;
            info.totalSize = GetTotalPackageSize();
            mTotalBytes = info.totalSize;
        }
    }
    // Closed before the listener hears the offer: it may ask again from inside the call.
    RUSocketServiceCTS::GetInstance()->Close(false);
    if (mListener != nullptr) {
        mListener->RequestUpdateInfoSuccess(info);
    }
}

void ResourceUpdateServiceCTS::HandleRequestUpdateInfoFailure(int code, unsigned int id) {
    // The service is the request's only owner: nobody else would ever free the failed record.
    if (RUSocketServiceCTS::self != nullptr) {
        RUSocketServiceCTS::self->RemoveRequest(id);
    }
    if (id != mRequestId) {
        return;
    }
    mRequestId = 0;
    r3aLog("ResourceUpdateServiceCTS: the update request failed (%d)", code);
    ReportRequestFailure(kRequestFailed);
}

void ResourceUpdateServiceCTS::ReportRequestFailure(RequestUpdateInfoError error) {
    if (mListener != nullptr) {
        mListener->RequestUpdateInfoFailure(error);
    }
}

void ResourceUpdateServiceCTS::AddPackages(const tagCusPkg& pkg) {
    const int16_t count = std::min<int16_t>(pkg.packageCount, kCusMaxPackages);
    for (int16_t i = 0; i < count; ++i) {
        (pkg.packages[i].packageKind == 2 ? mOtherPackages : mResourcePackages).push_back(pkg.packages[i]);
    }
}

void ResourceUpdateServiceCTS::GetUpdateStrategy(uint64_t current, UpdateStrategyInfoEx& info) const {
    info = UpdateStrategyInfoEx();
    if (mResourcePackages.empty()) {
        return;
    }
    // The fourth part never decides.
    const uint64_t c = current >> 16;
    uint64_t newest = c;
    for (const tagUpdatePackage& package : mResourcePackages) {
        newest = std::max(newest, package.version >> 16);
    }
    bool forced = false;
    bool anySilent = false;
    bool allSilent = true;
    for (size_t i = 0; i < mResourcePackages.size(); ++i) {
        const tagUpdatePackage& package = mResourcePackages[i];
        const uint64_t p = package.version >> 16;
        if (!forced && package.updateType == 0) {
            forced = info.appIndex == -1 || p < newest || package.packageKind != 0;
        }
        if (p > c && package.packageKind == 1) {
            info.appIndex = static_cast<int32_t>(i);
        } else {
            info.downloadList.push_back(static_cast<int32_t>(i));
            anySilent = anySilent || package.updateType == 2;
            allSilent = allSilent && package.updateType == 2;
        }
        info.appForced = forced;
        info.resourceForced = forced;
    }
    if (info.appIndex != -1) {
        info.downloadList.clear();
        info.resourceForced = false;
        info.resourceSilent = false;
        return;
    }
    info.appForced = false;
    if (anySilent && allSilent) {
        info.resourceSilent = true;
        info.resourceForced = false;
    } else if (anySilent) {
        info.resourceForced = true;
    }
}

bool ResourceUpdateServiceCTS::StartUpdateResource() {
    mStartError = kDownloadFailed;
    mFailureReason = "there is nothing to fetch";
    if (mStrategy.appForced || mStrategy.downloadList.empty() || mClient != nullptr) {
        return false;
    }
    const tagUpdatePackage& package = mResourcePackages[mStrategy.downloadList.front()];
    mNewVersion = VersionText(package.version);
    GetLiberaryDir();
    // A remembered refusal spares the fetch that a start makes by itself; when the player asks to
    // try again in the same run, the package is fetched: the server may have mended it.
    const std::string refused =
        mSeenThisRun.insert(package.md5).second ? RefusedBefore(package.md5) : std::string();
    if (!refused.empty()) {
        r3aLog("ResourceUpdateServiceCTS: the package %s (digest %s) was refused before (%s); it is not fetched "
               "again and the game goes on with the content it has",
               mNewVersion.c_str(), package.md5, refused.c_str());
        mStartError = kNoRoomToUnpack;
        mFailureReason = "it was refused before: " + refused;
        return false;
    }
    // The package is fetched whole before it is checked: a file system it would fill would fail
    // the game's own saves and logs on the way.
    constexpr uint64_t kMiB = 1024 * 1024;
    const uint64_t free = mFreeSpace(GetLiberaryDir());
    if (free < package.size || free - package.size < kUnpackReserveBytes) {
        r3aLog("ResourceUpdateServiceCTS: the package %s is not fetched: it has %llu MiB and %llu MiB are free, "
               "which would leave less than %llu MiB; the game goes on with the content it has",
               mNewVersion.c_str(), static_cast<unsigned long long>(package.size / kMiB),
               static_cast<unsigned long long>(free / kMiB),
               static_cast<unsigned long long>(kUnpackReserveBytes / kMiB));
        mStartError = kNoRoomToUnpack;
        mFailureReason = "too little free space to fetch it";
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mCompletion->mutex);
        mCompletion->done = false;
    }
    RUHttpService& http = RUHttpService::GetInstance();
    NPHTTPClient* client = http.GetHttpClient();
    // The package streams to its file and may not grow past the size offered for it.
    if (!client->HttpGetToFile(package.url, GetPackageFileDir(), package.size, &HandleHttpRequest,
                               mCompletion.get())) {
        http.RetrieveHttpClient(client);
        mFailureReason = "the download could not be started";
        return false;
    }
    mClient = client;
    return true;
}

void ResourceUpdateServiceCTS::HandleHttpRequest(uint32_t status, void* data, uint32_t length, void* user) {
    (void)data;
    Completion& completion = *static_cast<Completion*>(user);
    std::lock_guard<std::mutex> lock(completion.mutex);
    completion.done = true;
    completion.status = status;
    completion.length = length;
}

void ResourceUpdateServiceCTS::ProcessCompletions() {
    if (mClient == nullptr) {
        return;
    }
    uint32_t status = 0;
    uint32_t length = 0;
    {
        std::lock_guard<std::mutex> lock(mCompletion->mutex);
        if (!mCompletion->done) {
            return;
        }
        mCompletion->done = false;
        status = mCompletion->status;
        length = mCompletion->length;
    }
    // The client forgets why its transfer failed once it is returned.
    const std::string transferFault = mClient->GetFailureReason();
    ReturnClient();
    const int32_t error = InstallPackage(status, length, transferFault);
    if (error >= 0) {
        if (mListener != nullptr) {
            mListener->ResourceUpdateFailure(static_cast<ResourceUpdateError>(error));
        }
        return;
    }
    if (mStrategy.downloadList.empty()) {
        HandleResourceUpdateSuccess();
    } else if (!StartUpdateResource() && mListener != nullptr) {
        // Nothing would ever report on an update that stopped here.
        mListener->ResourceUpdateFailure(mStartError);
    }
}

int32_t ResourceUpdateServiceCTS::InstallPackage(uint32_t status, uint32_t length,
                                                 const std::string& transferFault) {
    const std::string packagePath = GetPackageFileDir();
    const tagUpdatePackage& package = mResourcePackages[mStrategy.downloadList.front()];
    int32_t error = -1;
    std::string md5;
    uint64_t declared = 0;
    RUZipUtility::Fault unpackFault = RUZipUtility::Fault::kNone;
    // Only a package refused for what it is is remembered: a transfer cut short or damaged on the
    // way, or a disk that could not take it, may well do at the next start.
    if (status != 0) {
        mFailureReason = transferFault.empty() ? "the transfer failed" : transferFault;
        r3aLog("ResourceUpdateServiceCTS: the package %s could not be fetched (%s)", mNewVersion.c_str(),
               mFailureReason.c_str());
        error = kDownloadFailed;
    } else if (length != package.size) {
        mFailureReason = "the package has " + std::to_string(length) + " bytes, not the " +
                         std::to_string(package.size) + " offered";
        r3aLog("ResourceUpdateServiceCTS: the package %s has %s bytes, not the %s offered", mNewVersion.c_str(),
               std::to_string(length).c_str(), std::to_string(package.size).c_str());
        error = kMD5Mismatch;
    } else if (!RUFileUtility::FileMd5Hex(packagePath, md5)) {
        mFailureReason = "its file could not be read back";
        r3aLog("ResourceUpdateServiceCTS: the package %s: %s", mNewVersion.c_str(), mFailureReason.c_str());
        error = kDownloadFailed;
    } else if (md5 != package.md5) {
        mFailureReason = "it did not match its digest";
        r3aLog("ResourceUpdateServiceCTS: the package %s does not match its digest; it is fetched again at the "
               "next try",
               mNewVersion.c_str());
        error = kMD5Mismatch;
    } else if (std::string why; !RoomToUnpack(packagePath, declared, why)) {
        if (why.empty()) {
            mFailureReason = "too little free space to unpack it";
        } else {
            mFailureReason = why;
            RememberRefusal(package.md5, why);
        }
        error = kNoRoomToUnpack;
    } else if (!RUZipUtility::UnZip(packagePath, WithoutTrailingSlash(GetCacheDir()), &unpackFault)) {
        if (unpackFault == RUZipUtility::Fault::kDisk) {
            mFailureReason = "the update folder could not be written";
        } else {
            mFailureReason = "it did not unpack";
            RememberRefusal(package.md5, mFailureReason);
        }
        error = kUnzipFailed;
    } else if (!GenerateFileListFile()) {
        mFailureReason = "the update list could not be written";
        error = kFileListFailed;
    } else {
        mOfferUnpackedBytes += declared;
    }
    unlink(packagePath.c_str());
    if (error >= 0) {
        return error;
    }
    if (!UpdateLocalVersion(mNewVersion)) {
        r3aLog("ResourceUpdateServiceCTS: the version file could not take %s", mNewVersion.c_str());
    }
    // Only installed packages count, so a package fetched again is not counted twice.
    mDownloadedBytes = static_cast<int32_t>(std::min<uint64_t>(
        uint64_t(mDownloadedBytes.load()) + package.size, std::numeric_limits<int32_t>::max()));
    mStrategy.downloadList.erase(mStrategy.downloadList.begin());
    return -1;
}

bool ResourceUpdateServiceCTS::RoomToUnpack(const std::string& packagePath, uint64_t& declared,
                                            std::string& why) const {
    why.clear();
    if (!RUZipUtility::DeclaredSize(packagePath, declared)) {
        // Not an archive that can be read: the unpacking refuses it with its own reason.
        declared = 0;
        return true;
    }
    constexpr uint64_t kMiB = 1024 * 1024;
    if (declared > mOfferUnpackLimit || mOfferUnpackedBytes > mOfferUnpackLimit - declared) {
        r3aLog(
            "ResourceUpdateServiceCTS: the package %s is refused: the offer would unpack to %llu MiB, over "
            "its limit of %llu MiB; the game goes on with the content it has",
            mNewVersion.c_str(), static_cast<unsigned long long>((mOfferUnpackedBytes + declared) / kMiB),
            static_cast<unsigned long long>(mOfferUnpackLimit / kMiB));
        why = "the offer would unpack over its limit";
        return false;
    }
    // What earlier offers left counts too: an offer that comes back at every start must not grow
    // the folder at every start. Files a package replaces are counted twice, which errs on the
    // safe side.
    const uint64_t held = FolderBytes(GetCacheDir());
    if (held > mFolderLimit || declared > mFolderLimit - held) {
        r3aLog("ResourceUpdateServiceCTS: the package %s is refused: it unpacks to %llu MiB and the update "
               "folder holds %llu MiB, over the folder's limit of %llu MiB; the game goes on with the content "
               "it has",
               mNewVersion.c_str(), static_cast<unsigned long long>(declared / kMiB),
               static_cast<unsigned long long>(held / kMiB), static_cast<unsigned long long>(mFolderLimit / kMiB));
        why = "the update folder would grow over its limit";
        return false;
    }
    const uint64_t free = mFreeSpace(GetCacheDir());
    if (free < declared || free - declared < kUnpackReserveBytes) {
        r3aLog("ResourceUpdateServiceCTS: the package %s is refused: it unpacks to %llu MiB and %llu MiB are "
               "free, which would leave less than %llu MiB; the game goes on with the content it has",
               mNewVersion.c_str(), static_cast<unsigned long long>(declared / kMiB),
               static_cast<unsigned long long>(free / kMiB),
               static_cast<unsigned long long>(kUnpackReserveBytes / kMiB));
        return false;
    }
    return true;
}

void ResourceUpdateServiceCTS::SetUnpackRoom(uint64_t offerLimit, FreeSpaceProbe probe, uint64_t folderLimit) {
    mOfferUnpackLimit = offerLimit;
    mFolderLimit = folderLimit;
    mFreeSpace = probe != nullptr ? probe : &FreeBytesAt;
}

void ResourceUpdateServiceCTS::HandleResourceUpdateSuccess() {
    r3aFileReloadUpdateList();
    if (mMetaUpdated) {
        NP2DSLib::Reload();
    }
    if (mListener != nullptr) {
        mListener->ResourceUpdateSuccess();
    }
}

void ResourceUpdateServiceCTS::ReturnClient() {
    if (mClient != nullptr) {
        RUHttpService::GetInstance().RetrieveHttpClient(mClient);
        mClient = nullptr;
    }
}

float ResourceUpdateServiceCTS::GetUpdateProgress() const {
    const int32_t total = mTotalBytes.load();
    if (total <= 0) {
        return 0.0f;
    }
    const uint64_t done =
        uint64_t(std::max(mDownloadedBytes.load(), 0)) + RUHttpService::GetInstance().GetCurDownloadSize();
    return std::min(1.0f, static_cast<float>(static_cast<double>(done) / total));
}

const tagUpdatePackage* ResourceUpdateServiceCTS::OfferedPackage() const {
    if (mStrategy.appIndex != -1) {
        return &mResourcePackages[mStrategy.appIndex];
    }
    return mStrategy.downloadList.empty() ? nullptr : &mResourcePackages[mStrategy.downloadList.back()];
}

bool ResourceUpdateServiceCTS::IgnoreCurrentUpdate() {
    const tagUpdatePackage* offered = OfferedPackage();
    const bool forced =
        mStrategy.appIndex != -1 ? mStrategy.appForced : mStrategy.resourceForced || mStrategy.resourceSilent;
    if (offered == nullptr || forced) {
        return false;
    }
    return RecordIgnoreVersion(VersionText(offered->version));
}

int32_t ResourceUpdateServiceCTS::GetTotalPackageSize() const {
    uint64_t total = 0;
    for (const int32_t index : mStrategy.downloadList) {
        total += mResourcePackages[index].size;
    }
    return static_cast<int32_t>(std::min<uint64_t>(total, std::numeric_limits<int32_t>::max()));
}

bool ResourceUpdateServiceCTS::GetPackageFileInfo(int32_t index, char* name, size_t nameSize,
                                                  uint32_t* size) const {
    if (index < 0 || static_cast<size_t>(index) >= mResourcePackages.size() || name == nullptr ||
        nameSize == 0 || size == nullptr) {
        return false;
    }
    std::snprintf(name, nameSize, "%s", mResourcePackages[index].fileName);
    *size = mResourcePackages[index].size;
    return true;
}

bool ResourceUpdateServiceCTS::UpdateLocalVersion(const std::string& version) {
    GetLiberaryDir();
    // The version in force is read again from the file it now holds.
    mVersionChecked = false;
    return WriteOnlyLine(GetVersionFileDir(), version);
}

bool ResourceUpdateServiceCTS::RecordIgnoreVersion(const std::string& version) {
    GetLiberaryDir();
    return WriteOnlyLine(GetIgnoreVersionFileDir(), version);
}

bool ResourceUpdateServiceCTS::CheckIgnore(const std::string& version) const {
    std::string ignored;
    return ReadFirstLine(GetIgnoreVersionFileDir(), ignored) && ignored == version;
}

std::string ResourceUpdateServiceCTS::GetVersionFileDir() const {
    return RUFileUtility::GetRootDir() + "/Library/" + s_VersionFileName;
}

std::string ResourceUpdateServiceCTS::GetIgnoreVersionFileDir() const {
    return RUFileUtility::GetRootDir() + "/Library/" + s_IgnoreVersionFileName;
}

std::string ResourceUpdateServiceCTS::GetRefusedFileDir() const {
    return RUFileUtility::GetRootDir() + "/Library/" + s_RefusedFileName;
}

namespace {

// The lines of the refusal list, oldest first; none when it is missing, too large or unreadable.
std::deque<std::string> RefusalLines(const std::string& path) {
    std::deque<std::string> lines;
    std::string text;
    if (!r3a::ReadWholeFile(path, nullptr, text, kMaxRefusedFileBytes)) {
        return lines;
    }
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = std::min(text.find('\n', from), text.size());
        if (end > from) {
            lines.push_back(text.substr(from, end - from));
        }
        from = end + 1;
    }
    return lines;
}

} // namespace

std::string ResourceUpdateServiceCTS::RefusedBefore(const std::string& md5) const {
    if (md5.empty()) {
        return std::string();
    }
    for (const std::string& line : RefusalLines(GetRefusedFileDir())) {
        if (line.size() > md5.size() + 1 && line.compare(0, md5.size(), md5) == 0 && line[md5.size()] == ' ') {
            return line.substr(md5.size() + 1);
        }
    }
    return std::string();
}

void ResourceUpdateServiceCTS::RememberRefusal(const std::string& md5, const std::string& reason) {
    // A digest is one word of the list's line; anything else cannot be looked up again.
    if (md5.empty() || reason.empty() || md5.find_first_of(" \n") != std::string::npos ||
        reason.find('\n') != std::string::npos) {
        return;
    }
    mSeenThisRun.insert(md5);
    if (!RefusedBefore(md5).empty()) {
        return;
    }
    GetLiberaryDir();
    std::deque<std::string> lines = RefusalLines(GetRefusedFileDir());
    lines.push_back(md5 + " " + reason);
    while (lines.size() > kMaxRememberedRefusals) {
        lines.pop_front();
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    if (!r3a::WriteWholeFile(GetRefusedFileDir(), text)) {
        r3aLog("ResourceUpdateServiceCTS: the refusal of the package with digest %s could not be remembered",
               md5.c_str());
    }
}

std::string ResourceUpdateServiceCTS::GetCacheDir() const {
    const std::string root = RUFileUtility::GetRootDir();
    // Without a home the folders would be made at the top of the file system.
    if (!root.empty()) {
        RUFileUtility::CreateFolderInRootDir(root, R3A_UPDATE_FOLDER);
    }
    return root + R3A_UPDATE_FOLDER;
}

std::string ResourceUpdateServiceCTS::GetLiberaryDir() const {
    const std::string root = RUFileUtility::GetRootDir();
    if (!root.empty()) {
        RUFileUtility::CreateFolderInRootDir(root, "/Library/");
    }
    return root + "/Library/";
}

std::string ResourceUpdateServiceCTS::GetPackageFileDir() const {
    return RUFileUtility::GetRootDir() + "/Library/" + s_DownloadPkgName;
}

void ResourceUpdateServiceCTS::SetListener(ResourceUpdateServiceCallbackCTS* listener) {
    mListener = listener;
}

bool ResourceUpdateServiceCTS::GenerateFileListFile() {
    const std::string folder = WithoutTrailingSlash(GetCacheDir());
    const std::string listPath = folder + "/" + s_FileListName;
    unlink(listPath.c_str());
    const std::vector<std::string> files = RUFileUtility::GenerateFileList(folder);
    r3aFile* list = r3aFileOpen(listPath.c_str(), "wb", nullptr);
    if (list == nullptr) {
        return false;
    }
    // The sprite list is read from the engine configuration's folder, which need not be the top.
    const std::string metaName = NPConfig::m2DSResourceMeta + s_ResourceMetaFileName;
    bool written = true;
    for (const std::string& path : files) {
        const std::string name = path.substr(folder.size() + 1);
        const std::string line = name + "\n";
        written = written && r3aFileWrite(line.data(), 1, line.size(), list) == line.size();
        if (name == metaName) {
            mMetaUpdated = true;
        }
    }
    return r3aFileClose(list) == 0 && written;
}

} // namespace client_update_protocpl_old
