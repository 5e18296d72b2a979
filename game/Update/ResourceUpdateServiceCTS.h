#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CusProtocol.h"
#include "ResourceUpdateServiceCallbackCTS.h"
#include "Singleton.h"

class NPHTTPClient;
struct NPHostInfo;

namespace client_update_protocpl_old {

// What the last offer comes to: an application update, or resource packages to fetch in order,
// and whether either is forced or silent.
struct UpdateStrategyInfoEx {
    bool appForced = false;
    bool resourceForced = false;
    bool resourceSilent = false;
    int32_t appIndex = -1;             // into the resource packages; -1 without an application update
    std::vector<int32_t> downloadList; // indexes into the resource packages, in download order
};

// Keeps the local resource version, asks the update server what leads past it, decides what the
// offer is, and fetches, checks and unpacks resource packages into the update folder one after
// another. Files the update list names are then read from the update folder instead of the bundle.
//
// Main thread only, but for GetUpdateProgress. A download completes on its HTTP client's own
// thread, which only files the outcome: the checks, the unpacking, the version and list writes,
// the listener's calls and the next download's start happen in ProcessCompletions, which the
// owner calls once per frame while an update runs.
class ResourceUpdateServiceCTS : public Zudad::Singleton<ResourceUpdateServiceCTS> {
public:
    static const char* const s_VersionFileName;       // "resourceVersion"
    static const char* const s_IgnoreVersionFileName; // "ignoreVersion"
    static const char* const s_DownloadPkgName;       // "update.pkg"
    static const char* const s_ResourceMetaFileName;  // "2DSResource.meta"
    static const char* const s_FileListName;          // "Upgrade.list"

    // An offer spread over more pages than this is refused.
    static constexpr int32_t kMaxOfferPages = 16;
    // The most the packages of one offer may unpack to together, by the sizes their entries
    // declare: room for two packages of the largest size, far above any real offer.
    static constexpr uint64_t kMaxOfferUnpackedBytes = 512ull * 1024 * 1024;
    // The most the update folder may hold after a package, whatever earlier offers left in it.
    static constexpr uint64_t kMaxUpdateFolderBytes = 512ull * 1024 * 1024;
    // Free space a package leaves behind it on the home's file system, for the saves and logs
    // the game goes on writing.
    static constexpr uint64_t kUnpackReserveBytes = 64ull * 1024 * 1024;
    // Packages refused for what they are (an archive that does not unpack or holds names it may not,
    // an offer or update folder over its limits) remembered by their digests, newest last, so that
    // an offer that comes back at every start is not fetched again at every start. A transfer
    // fault (a digest that does not match, a body cut short) or a disk fault is not remembered.
    static const char* const s_RefusedFileName; // "refusedPackages"
    static constexpr size_t kMaxRememberedRefusals = 32;
    // Bytes free to an unprivileged writer on the file system of a path; UINT64_MAX when unknown.
    using FreeSpaceProbe = uint64_t (*)(const std::string& path);

    ResourceUpdateServiceCTS();
    ~ResourceUpdateServiceCTS();
    ResourceUpdateServiceCTS(const ResourceUpdateServiceCTS&) = delete;
    ResourceUpdateServiceCTS& operator=(const ResourceUpdateServiceCTS&) = delete;

    // The process's service, created on first use; DestroyInstance (inherited) deletes it, first
    // abandoning a download under way and dropping its update-server requests.
    static ResourceUpdateServiceCTS* GetInstance();

    // Makes host the only host of the update link.
    void InitHostInfo(const NPHostInfo& host);
    // Stores the application's version text (the build's until set) and checks the version file
    // against it.
    void InitVersion(const std::string& appVersion);
    // Takes the version file's version when it is not below the application's; otherwise the
    // file and the update folder go, since they were downloaded for an older build.
    void CheckVersion();
    // The resource version in force (checked against the version file first when needed).
    std::string GetCurrentVersion();

    // Asks the update server for the packages past the current version; the listener hears
    // RequestUpdateInfoSuccess or RequestUpdateInfoFailure.
    void RequestUpdateInfo();
    // Starts fetching the front package of the download list; false when the offer is a forced
    // application update, nothing is left to fetch, a download is running or waits for
    // ProcessCompletions, or no download could be started. The listener
    // hears ResourceUpdateSuccess once the last package is installed, or ResourceUpdateFailure at
    // the first package that fails (which stays at the front, to be tried again).
    bool StartUpdateResource();
    // Why the last StartUpdateResource that answered false did not start: kNoRoomToUnpack when the
    // package would not fit the free space or was refused before (trying again at once cannot
    // help), otherwise kDownloadFailed.
    ResourceUpdateError GetStartError() const { return mStartError; }
    // Why the last download failed or did not start, in a few words for a log line (such as "it
    // did not match its digest" or "the server sent 100 bytes of the 1000 it announced").
    const std::string& GetFailureReason() const { return mFailureReason; }
    // Runs what a finished download left filed; call once per frame on the main thread while an
    // update may run. Download outcomes reach the listener from here only (the offer's reach it
    // from the update link, in NPSocketManager::Update).
    void ProcessCompletions();
    // Installed packages and the running transfer over the bytes to fetch, in [0, 1]; 0 when
    // there is nothing to fetch. Safe from any thread.
    float GetUpdateProgress() const;

    // Records the offered version as skipped when the offer is neither forced nor silent; true
    // when recorded.
    bool IgnoreCurrentUpdate();
    // Bytes of the packages of the download list.
    int32_t GetTotalPackageSize() const;
    // The fileName (into name, nameSize bytes, cut to fit) and size of resource package index;
    // false, with nothing written, for an index out of range or a missing output.
    bool GetPackageFileInfo(int32_t index, char* name, size_t nameSize, uint32_t* size) const;

    // Writes version as the only line of the version file, or of the ignore file.
    bool UpdateLocalVersion(const std::string& version);
    bool RecordIgnoreVersion(const std::string& version);
    // True when the ignore file's first line is version.
    bool CheckIgnore(const std::string& version) const;

    // home/Library/resourceVersion, home/Library/ignoreVersion.
    std::string GetVersionFileDir() const;
    std::string GetIgnoreVersionFileDir() const;
    // home/Library/refusedPackages: one "DIGEST REASON" line a refused package.
    std::string GetRefusedFileDir() const;
    // The reason a package of digest md5 was refused before; empty when it was not.
    std::string RefusedBefore(const std::string& md5) const;
    // Remembers the refusal of a package of digest md5 (nothing for an empty digest), keeping the
    // newest kMaxRememberedRefusals. A later start does not fetch it by itself; a retry the player
    // asks for in that run, or in this one, does.
    void RememberRefusal(const std::string& md5, const std::string& reason);
    // home/Library/Caches/Upgrade/ (the update folder), made when missing.
    std::string GetCacheDir() const;
    // home/Library/, made when missing.
    std::string GetLiberaryDir() const;
    // home/Library/update.pkg, where a package is fetched to.
    std::string GetPackageFileDir() const;

    // The one listener (not owned; null for none). Clear it before the listener goes.
    void SetListener(ResourceUpdateServiceCallbackCTS* listener);
    // Replaces the offer's unpacked limit, the free-space probe (statvfs by default) and the
    // update folder's limit; for tests, which cannot fill a disk.
    void SetUnpackRoom(uint64_t offerLimit, FreeSpaceProbe probe, uint64_t folderLimit = kMaxUpdateFolderBytes);

    // Decides over the resource packages against current: which package is an application update,
    // which packages to fetch, and whether forced or silent. Versions compare by their top three
    // parts.
    void GetUpdateStrategy(uint64_t current, UpdateStrategyInfoEx& info) const;
    // Files the packages of one reply: kind 2 apart, every other kind with the resource packages.
    void AddPackages(const tagCusPkg& pkg);
    // Rewrites the update list from the files in the update folder; false when it cannot be
    // written.
    bool GenerateFileListFile();

    const UpdateStrategyInfoEx& GetStrategy() const { return mStrategy; }
    const std::vector<tagUpdatePackage>& GetResourcePackages() const { return mResourcePackages; }
    const std::vector<tagUpdatePackage>& GetOtherPackages() const { return mOtherPackages; }
    // True while a package is being fetched or its outcome waits for ProcessCompletions.
    bool IsDownloading() const { return mClient != nullptr; }

private:
    // Removes the package download and the staging folder a stopped start left behind.
    void SweepLeftovers() const;
    struct Completion;

    void HandleRequestUpdateInfoSuccess(unsigned char* bytes, unsigned int length, unsigned int id);
    void HandleRequestUpdateInfoFailure(int code, unsigned int id);
    static void HandleHttpRequest(uint32_t status, void* data, uint32_t length, void* user);
    // Checks and installs the fetched package; the error to report, or -1 when it is installed.
    // transferFault: why the client's transfer failed, when it did.
    int32_t InstallPackage(uint32_t status, uint32_t length, const std::string& transferFault);
    void HandleResourceUpdateSuccess();
    bool SendRequest(const std::string& versionText);
    void ReportRequestFailure(RequestUpdateInfoError error);
    void ReturnClient();
    // True when the fetched package may be unpacked: the offer stays within its limit and the file
    // system keeps its reserve afterwards. Sets declared to the package's unpacked size, and why
    // to the reason of a refusal that another try would meet again (empty for free space).
    bool RoomToUnpack(const std::string& packagePath, uint64_t& declared, std::string& why) const;
    // The package whose version the offer leads to: the application's, else the last to fetch;
    // null when nothing is offered.
    const tagUpdatePackage* OfferedPackage() const;

    std::unique_ptr<tagCusPkg> mReply;
    UpdateStrategyInfoEx mStrategy;
    ResourceUpdateServiceCallbackCTS* mListener = nullptr;
    // Read by the progress from any thread.
    std::atomic<int32_t> mDownloadedBytes{0};
    std::atomic<int32_t> mTotalBytes{0};
    std::string mAppVersion;
    std::string mCurrentVersion;
    bool mVersionChecked = false;
    bool mMetaUpdated = false;
    std::vector<tagUpdatePackage> mResourcePackages;
    std::vector<tagUpdatePackage> mOtherPackages;

    // What the installed packages of this offer unpacked to, against the offer's limit.
    uint64_t mOfferUnpackedBytes = 0;
    uint64_t mOfferUnpackLimit = kMaxOfferUnpackedBytes;
    uint64_t mFolderLimit = kMaxUpdateFolderBytes;
    FreeSpaceProbe mFreeSpace;

    // The chain of pages of one offer.
    uint32_t mRequestId = 0;
    uint64_t mAskedVersion = 0;
    int32_t mPages = 0;

    // The running download: its client (busy in RUHttpService), the version it installs and its
    // outcome, filed by the client's thread.
    NPHTTPClient* mClient = nullptr;
    std::string mNewVersion;
    std::unique_ptr<Completion> mCompletion;
    ResourceUpdateError mStartError = kDownloadFailed;
    std::string mFailureReason;
    // Digests met in this run (fetched, refused or skipped as refused before), which a retry
    // fetches whatever the list of refusals holds.
    std::set<std::string> mSeenThisRun;
};

} // namespace client_update_protocpl_old
