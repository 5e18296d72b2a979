/*
 * Answers picture requests from memory or the cache folder where it can, and otherwise downloads
 * the picture, decodes it and reports back. Each request is a UserImageTask whose atomic state
 * passes it between threads: Update starts downloads and decodes, HTTP_CallBack completes a
 * download on the client's thread, and the decoder's thread runs DecodePicture. The texture maps,
 * the records and the task list have no lock, so the methods using them belong on the main thread.
 * Init has to set the folder before anything is fetched or read from disk.
 */
#include "UserImageMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "GameUtils.h"
#include "HostTempFiles.h"
#include "HttpClientMgr.h"
#include "NPFile.h"
#include "NPGUIRemotePicture.h"
#include "NPHTTPClient.h"
#include "NPImageLoader.h"
#include "NPNetWorkUtils.h"
#include "NPPixelBuffer.h"
#include "RUFileUtility.h"
#include "TimeWraper.h"
#include "r3aFile.h"
#include "r3aHash.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {


int64_t ImageWallClockSeconds() {
    return static_cast<int64_t>(TimeWraper::GetSecondsTime());
}


// At most the first two bytes of the downloaded body; never more than it holds.
uint32_t ReadHead(const std::string& path, uint32_t length, uint8_t head[2]) {
    const uint32_t wanted = std::min<uint32_t>(length, 2);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    const size_t got = std::fread(head, 1, wanted, file);
    std::fclose(file);
    return static_cast<uint32_t>(got);
}

// The announced length must be the length received; a response that announces none is taken as
// it came.
bool LengthAgrees(const std::string& announced, uint32_t received) {
    if (announced.empty()) {
        return true;
    }
    // Ten digits cannot overflow the 64-bit value, and comparing in 64 bits keeps 4294967297 from
    // wrapping round to match a body of 1 byte.
    if (announced.size() > 10) {
        return false;
    }
    uint64_t value = 0;
    for (char c : announced) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value == received;
}

// The release store comes last so that Update, once it sees kDownloaded, also sees result, ext and
// size. From then on the main thread may move the task on, so a completion must not touch it after
// this call.
void Publish(UserImageTask& task, int32_t result) {
    task.result = result;
    task.state.store(UserImageTask::kDownloaded, std::memory_order_release);
}

} // namespace

UserImageMgr::UserImageMgr()
    : TracedService("UserImageMgr"), mSeconds(&ImageWallClockSeconds),
      mMainThread(std::this_thread::get_id()),
      mDecoder(std::make_unique<UserImageDecoder>(
          [this](const std::string& path, int32_t size) { return DecodePicture(path, size); })) {
    Zudad::Singleton<HttpClientMgr>::Create();
    HttpClientMgr::self->Init(kTransferTimeoutMs);
}

UserImageMgr::~UserImageMgr() {
    // The decoder's thread writes into tasks: it stops before they go.
    mDecoder.reset();
    // Abandoning a request waits for a completion under way and stops any later one, so no
    // download reaches a task freed below.
    for (const auto& task : mTasks) {
        if (task->client != nullptr) {
            task->client->ResetData();
        }
    }
    mTasks.clear();
    // Tasks hold bare pointers to clients taken from this manager, so it goes only after the loop
    // above has used them.
    Zudad::Singleton<HttpClientMgr>::DestroyInstance();
}

void UserImageMgr::Init(const char* name) {
    ServiceTrace::Note(std::string("UserImageMgr::Init ") + name);
    if (mInitialized) {
        return;
    }
    // Set before the folder is tried, so a failure is not tried again. mFolder then stays empty,
    // and GetImageInfo, DecodePicture and StartLoad each check for that and give up early.
    mInitialized = true;
    char folder[512];
    if (r3aGetAppDirectory(R3A_CACHES_FOLDER, kFolder, folder, sizeof(folder)) == 0 &&
        r3aCreateDirectories(folder) == 0) {
        mFolder = folder;
    } else {
        r3aLog("UserImageMgr: no folder for the picture cache; pictures are not kept");
    }
}

std::string UserImageMgr::FileStem(const std::string& id) {
    // A high-definition picture's name ends in "_" and its flag, so an id with a '_' of its own
    // goes by its digest and can never take the name of another id's high-definition picture.
    return id.find('_') == std::string::npos ? IdFileStem(id) : IdDigestStem(id);
}

// For id 12345 the path ends in "12345" with flag -1 and in "12345_0" with flag 0. An id that is
// itself "12345_0" goes by its digest, so the two cannot share a file.
std::string UserImageMgr::PathPrefix(const std::string& uin, int32_t flag) const {
    const std::string stem = FileStem(uin);
    return mFolder + (flag < 0 ? stem : stem + "_" + std::to_string(flag));
}

std::string UserImageMgr::SidePath(const std::string& uin, int32_t flag) const {
    return PathPrefix(uin, flag) + ".cfg";
}

int32_t UserImageMgr::SetContent(CallBack callBack, const std::string& uin, const std::string& url,
                                 const void* owner) {
    if (uin.empty() || url.empty()) {
        return 0;
    }
    return FileTask(std::move(callBack), uin, -1, url, owner);
}

int32_t UserImageMgr::SetHDContent(CallBack callBack, const std::string& uin, int32_t flag,
                                   const std::string& url, const void* owner) {
    if (uin.empty() || url.empty() || flag < 0) {
        return 0;
    }
    return FileTask(std::move(callBack), uin, flag, url, owner);
}

// A picture already held is reported from inside this call, before it returns, and no task is
// kept. Otherwise the callback moves into the task and Update calls it later. Requests for the
// same id are not merged: each gets a task of its own.
int32_t UserImageMgr::FileTask(CallBack callBack, const std::string& uin, int32_t flag,
                               const std::string& url, const void* owner) {
    auto task = std::make_unique<UserImageTask>();
    task->uin = uin;
    task->url = url;
    task->flag = flag;
    task->owner = owner;
    if (GetImage(*task) == 1) {
        if (callBack) {
            callBack(uin, 0);
        }
        return kStateFinished;
    }
    task->callBack = std::move(callBack);
    mTasks.push_back(std::move(task));
    return kStateWaiting;
}

void UserImageMgr::RemoveTasksOf(const void* owner) {
    // Null marks a request without an owner, so it must not match here, or the ownerless requests
    // would all be removed together.
    if (owner == nullptr) {
        return;
    }
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        UserImageTask& task = **it;
        if (task.owner != owner) {
            ++it;
            continue;
        }
        // No other thread holds a pointer to a waiting task, so it can be erased at once. In later
        // states the HTTP client or the decoder may still write to it, so it stays in the list
        // without its callback until Update retires it.
        if (task.state.load(std::memory_order_acquire) == UserImageTask::kWaiting) {
            it = mTasks.erase(it);
            continue;
        }
        task.owner = nullptr;
        task.callBack = nullptr;
        ++it;
    }
}

// Looks in memory first, then in the side file, and remembers what the file gave. A result with an
// empty uin means there is no usable record, and GetImage tests for that. The side file holds no
// url, so the one from the request is filled in.
UserImageInfo UserImageMgr::GetImageInfo(const std::string& uin, int32_t flag, const std::string& url) {
    std::vector<UserImageInfo>& infos = Infos(flag);
    for (const UserImageInfo& info : infos) {
        if (info.uin == uin) {
            return info;
        }
    }
    UserImageInfo info;
    std::string text;
    if (mFolder.empty() || !r3a::ReadWholeFile(SidePath(uin, flag), nullptr, text, UserImageInfo::kMaxSideFileBytes) ||
        !UserImageInfo::Parse(text, info)) {
        return UserImageInfo();
    }
    info.uin = uin;
    info.url = url;
    infos.push_back(info);
    return info;
}

int32_t UserImageMgr::GetImage(UserImageTask& task) {
    if (task.flag < 0 ? GetTextureByUin(task.uin) != nullptr
                      : GetHDTextureByUinFlag(task.uin, task.flag) != nullptr) {
        return 1;
    }
    const UserImageInfo info = GetImageInfo(task.uin, task.flag, task.url);
    if (info.uin.empty()) {
        return 0;
    }
    // A record saved at second 1000000 is stale from second 1086400 on. Off Wi-Fi the old picture
    // is used whatever its age, which spares mobile traffic.
    if (mSeconds() - info.saveTime >= kMaxAgeSeconds && mNetworkType == NPNetWorkUtils::kNetworkWiFi) {
        return 0;
    }
    task.ext = info.ext;
    if (info.ext == ".un") {
        return 1;
    }
    // Decoded off the main loop: the request waits for its picture like a download.
    task.fromCache = true;
    task.size = info.size;
    task.picturePrefix = PathPrefix(task.uin, task.flag);
    // Starting in kDownloaded with result 0 lets Update send the file straight to the decoder.
    // fromCache makes it skip TakeDownload, since there is no new file to tidy up after. The 0
    // returned here still means the request has to wait.
    task.state.store(UserImageTask::kDownloaded, std::memory_order_release);
    return 0;
}

std::unique_ptr<NPPixelBuffer> UserImageMgr::DecodePicture(const std::string& path, int32_t size) const {
    // A negative size means the record never had one, so the length check below would have nothing
    // to compare with and the file is refused.
    if (mFolder.empty() || size < 0 || NPImageLoader::sInstance == nullptr) {
        return nullptr;
    }
    NPFile file;
    // A file shorter than its recorded size was cut off. A longer one passes this check.
    if (!file.Open(path, NPFile::OpenRead | NPFile::OpenBinary) ||
        file.Size() < static_cast<uint64_t>(size)) {
        return nullptr;
    }
    // The header says how big the picture would be: a small file may hold a huge image.
    std::vector<uint8_t> head(
        static_cast<size_t>(std::min<uint64_t>(file.Size(), UserImageInfo::kMaxHeadBytes)));
    uint32_t width = 0;
    uint32_t height = 0;
    if (file.Read(head.data(), static_cast<uint32_t>(head.size())) != head.size() ||
        !UserImageInfo::PictureSize(head.data(), head.size(), width, height) || width == 0 || height == 0 ||
        width > kMaxPictureSide || height > kMaxPictureSide) {
        r3aLog("UserImageMgr: %s is no picture of at most %u x %u (%u x %u); refused", path.c_str(),
               kMaxPictureSide, kMaxPictureSide, width, height);
        return nullptr;
    }
    // Reading the header moved the file position, and the decoder needs the picture from its first
    // byte.
    file.Seek(0, NPFile::SeekStart);
    mDecodes.fetch_add(1);
    if (std::this_thread::get_id() == mMainThread) {
        mMainThreadDecodes.fetch_add(1);
    }
    std::unique_ptr<NPPixelBuffer> pixels = NPImageLoader::sInstance->ReadImageStream(path, &file);
    // The decoder's own idea of the size is the one that counts.
    if (pixels && (pixels->GetWidth(0) > kMaxPictureSide || pixels->GetHeight(0) > kMaxPictureSide)) {
        return nullptr;
    }
    return pixels;
}

void UserImageMgr::WaitForDecodes() {
    mDecoder->WaitIdle();
}

// The path, the cleared flag and the new state must all be in place before Submit, because the
// decoder's thread may finish at any moment after it. Clearing decoded matters on a second pass:
// it is still true after a cached file failed to decode.
void UserImageMgr::BeginDecode(UserImageTask& task) {
    task.decodePath = task.picturePrefix + task.ext;
    task.decoded.store(false, std::memory_order_relaxed);
    task.state.store(UserImageTask::kDecoding, std::memory_order_release);
    mDecoder->Submit(&task);
}

// Moves the pixels out of the task into a texture, so it works once per decode. Without pixels the
// maps are left as they are and Update reports -1.
bool UserImageMgr::KeepTexture(UserImageTask& task) {
    if (!task.pixels) {
        return false;
    }
    auto texture = std::make_unique<UserImageTexture>(std::move(task.pixels), task.decodePath);
    if (task.flag < 0) {
        mTextures[task.uin] = std::move(texture);
        return true;
    }
    // Large pictures are big: two are kept at most.
    const HDKey key(task.uin, task.flag);
    // With pictures for A and B held, one for C clears both and is then the only one left. A new
    // picture for A replaces the old one and leaves B alone.
    if (mHDTextures.count(key) == 0 && mHDTextures.size() > 1) {
        mHDTextures.clear();
    }
    mHDTextures[key] = std::move(texture);
    return true;
}

// Walks the list once, and the three flags limit the work of a frame: one download started, one
// decode submitted, one result told. Tasks beyond a limit keep their state and get their turn in a
// later frame. The callback is only noted during the walk, since it may change mTasks and so
// invalidate the iterator.
void UserImageMgr::Update() {
    bool started = false;
    bool submitted = false;
    bool told = false;
    CallBack callBack;
    std::string uin;
    int32_t result = 0;
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        UserImageTask& task = **it;
        const int32_t state = task.state.load(std::memory_order_acquire);
        if (state == UserImageTask::kWaiting && !started) {
            // Set even when StartLoad fails, so a frame makes one attempt at most. The task then
            // stays in kWaiting and is tried again in the next frame.
            started = true;
            StartLoad(task);
        } else if (state == UserImageTask::kDownloaded && (task.result == 0 ? !submitted : !told)) {
            if (task.result == 0) {
                submitted = true;
                if (!task.fromCache) {
                    TakeDownload(task);
                }
                BeginDecode(task);
            } else {
                told = true;
                uin = task.uin;
                result = -1;
                callBack = Finish(task, -1);
            }
        } else if (state == UserImageTask::kDecoding && task.decoded.load(std::memory_order_acquire) &&
                   task.fromCache && !task.pixels) {
            // A cached file that is gone, cut short or no picture: fetched again, as when none was kept.
            task.fromCache = false;
            // With fromCache cleared this can happen only once per task. If the downloaded file
            // does not decode either, the branch below reports -1 instead of fetching again.
            task.state.store(UserImageTask::kWaiting, std::memory_order_release);
        } else if (state == UserImageTask::kDecoding && !told &&
                   task.decoded.load(std::memory_order_acquire)) {
            told = true;
            uin = task.uin;
            result = KeepTexture(task) ? 0 : -1;
            callBack = Finish(task, result);
        } else if (state == UserImageTask::kFinished) {
            // Reached in a walk after the one that called Finish. The client goes back to the pool
            // before the task that points to it is erased; a task served from the cache has none.
            if (task.client != nullptr && HttpClientMgr::self != nullptr) {
                HttpClientMgr::self->RetrieveHttpClient(task.client);
            }
            it = mTasks.erase(it);
            continue;
        }
        ++it;
    }
    // After the walk: the page told may file or remove requests.
    if (callBack) {
        callBack(uin, result);
    }
}

// Returning false leaves the task in kWaiting for another try, as when no client is free. A
// request the client refuses to start is published as failed instead, so Update reports it to the
// page.
bool UserImageMgr::StartLoad(UserImageTask& task) {
    if (mFolder.empty() || HttpClientMgr::self == nullptr) {
        return false;
    }
    NPHTTPClient* client = HttpClientMgr::self->GetHttpClient();
    if (client == nullptr) {
        return false;
    }
    task.picturePrefix = PathPrefix(task.uin, task.flag);
    task.sidePath = SidePath(task.uin, task.flag);
    // Each download has a file of its own: two requests for one id may be in flight at once.
    // A temporary name the start-up sweep knows: a kill before the rename leaves nothing for good.
    task.downloadPath = host::TemporaryPath(mFolder, "picture");
    // Taken when the download starts, so the age of the picture counts from here and not from its
    // arrival.
    task.saveTime = static_cast<int32_t>(mSeconds());
    task.client = client;
    // The state changes before the request goes out, because the completion may run on the
    // client's thread straight away. Storing kDownloading afterwards could overwrite its
    // kDownloaded and leave the task stuck.
    task.state.store(UserImageTask::kDownloading, std::memory_order_release);
    if (!client->HttpGetToFile(task.url, task.downloadPath, kMaxBodyBytes, &UserImageMgr::HTTP_CallBack,
                               &task)) {
        Publish(task, -1);
    }
    return true;
}

// Each way out publishes exactly once, as its last step, and a failure first removes the temporary
// file. Nothing here touches the manager's maps or records; the main thread updates those in
// TakeDownload.
void UserImageMgr::HTTP_CallBack(uint32_t status, void* /*data*/, uint32_t length, void* user) {
    UserImageTask& task = *static_cast<UserImageTask*>(user);
    if (status != 0 || task.client == nullptr) {
        std::remove(task.downloadPath.c_str());
        Publish(task, -1);
        return;
    }
    std::string announced;
    task.client->GetHeader("Content-Length", announced);
    uint8_t head[2] = {0, 0};
    const uint32_t got = ReadHead(task.downloadPath, length, head);
    // The upper bound also keeps the cast of length to the signed size below from turning
    // negative.
    if (!LengthAgrees(announced, length) || length > static_cast<uint32_t>(INT32_MAX)) {
        r3aLog("UserImageMgr: %s announced %s bytes and sent %u; dropped", task.url.c_str(),
               announced.c_str(), length);
        std::remove(task.downloadPath.c_str());
        Publish(task, -1);
        return;
    }
    // The format comes from the body's own bytes, not from the url or a response header.
    task.ext = UserImageInfo::ExtOfBody(head, got);
    task.size = static_cast<int32_t>(length);
    const std::string picturePath = task.picturePrefix + task.ext;
    // The side file is written only once the picture has its final name, so a failed rename never
    // leaves a record for a picture that did not arrive.
    if (std::rename(task.downloadPath.c_str(), picturePath.c_str()) != 0 ||
        !r3a::WriteWholeFile(task.sidePath, UserImageInfo::Format(task.saveTime, task.ext, task.size))) {
        r3aLog("UserImageMgr: the picture of %s could not be kept", task.url.c_str());
        std::remove(task.downloadPath.c_str());
        Publish(task, -1);
        return;
    }
    Publish(task, 0);
}

void UserImageMgr::TakeDownload(UserImageTask& task) {
    // A picture that came in another format before leaves no file behind.
    for (const char* ext : UserImageInfo::kExts) {
        if (task.ext != ext) {
            std::remove((task.picturePrefix + ext).c_str());
        }
    }
    RefreshInfo(task);
}

UserImageMgr::CallBack UserImageMgr::Finish(UserImageTask& task, int32_t result) {
    task.result = result;
    // Traffic is counted for failed downloads too, but not for pictures from the cache, which have
    // no client. This has to happen before Update returns the client to the pool.
    if (task.client != nullptr) {
        CountTraffic(*task.client);
    }
    task.state.store(UserImageTask::kFinished, std::memory_order_release);
    CallBack callBack = std::move(task.callBack);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    task.callBack = nullptr;
    return callBack;
}

void UserImageMgr::RefreshInfo(const UserImageTask& task) {
    std::vector<UserImageInfo>& infos = Infos(task.flag);
    auto found = std::find_if(infos.begin(), infos.end(),
                              [&task](const UserImageInfo& info) { return info.uin == task.uin; });
    if (found == infos.end()) {
        infos.emplace_back();
        // emplace_back may move the vector's storage, so the iterator is taken afresh.
        found = infos.end() - 1;
    }
    found->uin = task.uin;
    found->url = task.url;
    found->ext = task.ext;
    found->saveTime = task.saveTime;
    found->size = task.size;
    // A new picture replaces the one held.
    if (task.flag < 0) {
        // Until KeepTexture stores the new picture, lookups for this id return null, and they go
        // on doing so if the decode fails.
        mTextures.erase(task.uin);
    } else {
        mHDTextures.erase(HDKey(task.uin, task.flag));
    }
}

void UserImageMgr::CountTraffic(const NPHTTPClient& client) {
    const uint32_t up = client.GetRequestSize();
    const double body = client.GetContextSize();
    // The body size is a double and is range-checked first, since converting a negative or too
    // large value to uint32_t is undefined. A 300-byte header with a 5000-byte body counts 5300;
    // with a body size of -1 it counts 300.
    const uint32_t down =
        client.GetHeaderSize() + (body > 0 && body < 4294967295.0 ? static_cast<uint32_t>(body) : 0u);
    // The network type is the one set when the task finishes, not when its download began. Types
    // other than these two, such as the initial -1, are not counted.
    if (mNetworkType == NPNetWorkUtils::kNetworkMobile) {
        mMobileUp += up;
        mMobileDown += down;
    } else if (mNetworkType == NPNetWorkUtils::kNetworkWiFi) {
        mWifiUp += up;
        mWifiDown += down;
    }
}

void UserImageMgr::ResetNetData() {
    mMobileUp = 0;
    mMobileDown = 0;
    mWifiUp = 0;
    mWifiDown = 0;
}

// Leaves the control as it was when no picture is held. Unlike setHDPic it never changes the
// control's visibility.
int32_t UserImageMgr::SetPictureContent(NPGUIRemotePicture* picture, const std::string& uin) const {
    const UserImageTexture* texture = GetTextureByUin(uin);
    if (picture == nullptr || texture == nullptr) {
        return 0;
    }
    picture->CreateTexture(texture->GetWidth(), texture->GetHeight(), texture->GetPixelFormat(),
                           texture->GetTexData(), texture->GetPath());
    picture->SetSrcRT(
        NPRect(0, 0, static_cast<int32_t>(texture->GetWidth()), static_cast<int32_t>(texture->GetHeight())));
    return 1;
}

int32_t UserImageMgr::setHDPic(const std::string& uin, int32_t flag, NPGUIRemotePicture* picture) const {
    if (picture == nullptr) {
        return 0;
    }
    const UserImageTexture* texture = GetHDTextureByUinFlag(uin, flag);
    if (texture == nullptr) {
        picture->SetVisible(false);
        return 0;
    }
    picture->CreateTexture(texture->GetWidth(), texture->GetHeight(), texture->GetPixelFormat(),
                           texture->GetTexData(), texture->GetPath());
    picture->SetSrcRT(
        NPRect(0, 0, static_cast<int32_t>(texture->GetWidth()), static_cast<int32_t>(texture->GetHeight())));
    picture->SetVisible(true);
    return 1;
}

// The map keeps ownership. The pointer is good until the entry is replaced, erased by a newer
// download or cleared, so fetch it again rather than holding it across frames.
UserImageTexture* UserImageMgr::GetTextureByUin(const std::string& uin) const {
    auto found = mTextures.find(uin);
    return found != mTextures.end() ? found->second.get() : nullptr;
}

UserImageTexture* UserImageMgr::GetHDTextureByUinFlag(const std::string& uin, int32_t flag) const {
    auto found = mHDTextures.find(HDKey(uin, flag));
    return found != mHDTextures.end() ? found->second.get() : nullptr;
}

void UserImageMgr::StoreTexture(const std::string& uin, std::unique_ptr<UserImageTexture> texture) {
    // A null texture is ignored, so it cannot push out a picture already held.
    if (texture) {
        mTextures[uin] = std::move(texture);
    }
}

// Clears memory only. The cached files stay on disk, and requests in mTasks carry on and may store
// their pictures afterwards.
void UserImageMgr::Reset() {
    ClearUserImageTexture();
    ClearUserImageHDTexture();
    mInfos.clear();
    mHDInfos.clear();
}

void UserImageMgr::ClearUserImageTexture() {
    mTextures.clear();
}

void UserImageMgr::ClearUserImageHDTexture() {
    mHDTextures.clear();
}

} // namespace HalvornGame
