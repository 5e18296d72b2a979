#include "UserImageMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "GameUtils.h"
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

void Publish(UserImageTask& task, int32_t result) {
    task.result = result;
    task.state.store(UserImageTask::kDownloaded, std::memory_order_release);
}

} // namespace

UserImageMgr::UserImageMgr() : TracedService("UserImageMgr"), mSeconds(&ImageWallClockSeconds) {
    Zudad::Singleton<HttpClientMgr>::Create();
    HttpClientMgr::self->Init(kTransferTimeoutMs);
}

UserImageMgr::~UserImageMgr() {
    // Abandoning a request waits for a completion under way and stops any later one, so no
    // download reaches a task freed below.
    for (const auto& task : mTasks) {
        if (task->client != nullptr) {
            task->client->ResetData();
        }
    }
    mTasks.clear();
    Zudad::Singleton<HttpClientMgr>::DestroyInstance();
}

void UserImageMgr::Init(const char* name) {
    ServiceTrace::Note(std::string("UserImageMgr::Init ") + name);
    if (mInitialized) {
        return;
    }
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
    if (owner == nullptr) {
        return;
    }
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        UserImageTask& task = **it;
        if (task.owner != owner) {
            ++it;
            continue;
        }
        if (task.state.load(std::memory_order_acquire) == UserImageTask::kWaiting) {
            it = mTasks.erase(it);
            continue;
        }
        task.owner = nullptr;
        task.callBack = nullptr;
        ++it;
    }
}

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
    if (mSeconds() - info.saveTime >= kMaxAgeSeconds && mNetworkType == NPNetWorkUtils::kNetworkWiFi) {
        return 0;
    }
    task.ext = info.ext;
    if (info.ext == ".un") {
        return 1;
    }
    return task.flag < 0 ? StartExchange(task.uin, info.ext, info.size)
                         : StartHDExchange(task.uin, task.flag, info.ext, info.size);
}

std::unique_ptr<UserImageTexture> UserImageMgr::LoadPicture(const std::string& prefix, const std::string& ext,
                                                            int32_t size) const {
    if (mFolder.empty() || size < 0 || ext == ".un" || NPImageLoader::sInstance == nullptr) {
        return nullptr;
    }
    const std::string path = prefix + ext;
    NPFile file;
    if (!file.Open(path, NPFile::OpenRead | NPFile::OpenBinary) ||
        file.Size() < static_cast<uint64_t>(size)) {
        return nullptr;
    }
    std::unique_ptr<NPPixelBuffer> pixels = NPImageLoader::sInstance->ReadImageStream(path, &file);
    if (!pixels) {
        return nullptr;
    }
    return std::make_unique<UserImageTexture>(std::move(pixels), path);
}

int32_t UserImageMgr::StartExchange(const std::string& uin, const std::string& ext, int32_t size) {
    if (GetTextureByUin(uin) != nullptr) {
        return 1;
    }
    std::unique_ptr<UserImageTexture> texture = LoadPicture(PathPrefix(uin, -1), ext, size);
    if (!texture) {
        return 0;
    }
    mTextures[uin] = std::move(texture);
    return 1;
}

int32_t UserImageMgr::StartHDExchange(const std::string& uin, int32_t flag, const std::string& ext,
                                      int32_t size) {
    const HDKey key(uin, flag);
    if (mHDTextures.count(key) != 0) {
        return 1;
    }
    std::unique_ptr<UserImageTexture> texture = LoadPicture(PathPrefix(uin, flag), ext, size);
    if (!texture) {
        return 0;
    }
    // Large pictures are big: two are kept at most.
    if (mHDTextures.size() > 1) {
        mHDTextures.clear();
    }
    mHDTextures[key] = std::move(texture);
    return 1;
}

void UserImageMgr::Update() {
    bool started = false;
    CallBack callBack;
    std::string uin;
    int32_t result = 0;
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        UserImageTask& task = **it;
        const int32_t state = task.state.load(std::memory_order_acquire);
        if (state == UserImageTask::kWaiting && !started) {
            started = true;
            StartLoad(task);
        } else if (state == UserImageTask::kDownloaded && uin.empty()) {
            uin = task.uin;
            result = FinishDownload(task);
            callBack = std::move(task.callBack);
            task.callBack = nullptr;
        } else if (state == UserImageTask::kFinished) {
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
    task.downloadPath = mFolder + ".download-" + std::to_string(++mDownloadSerial);
    task.saveTime = static_cast<int32_t>(mSeconds());
    task.client = client;
    task.state.store(UserImageTask::kDownloading, std::memory_order_release);
    if (!client->HttpGetToFile(task.url, task.downloadPath, kMaxBodyBytes, &UserImageMgr::HTTP_CallBack,
                               &task)) {
        Publish(task, -1);
    }
    return true;
}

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
    if (!LengthAgrees(announced, length) || length > static_cast<uint32_t>(INT32_MAX)) {
        r3aLog("UserImageMgr: %s announced %s bytes and sent %u; dropped", task.url.c_str(),
               announced.c_str(), length);
        std::remove(task.downloadPath.c_str());
        Publish(task, -1);
        return;
    }
    task.ext = UserImageInfo::ExtOfBody(head, got);
    task.size = static_cast<int32_t>(length);
    const std::string picturePath = task.picturePrefix + task.ext;
    if (std::rename(task.downloadPath.c_str(), picturePath.c_str()) != 0 ||
        !r3a::WriteWholeFile(task.sidePath, UserImageInfo::Format(task.saveTime, task.ext, task.size))) {
        r3aLog("UserImageMgr: the picture of %s could not be kept", task.url.c_str());
        std::remove(task.downloadPath.c_str());
        Publish(task, -1);
        return;
    }
    Publish(task, 0);
}

int32_t UserImageMgr::FinishDownload(UserImageTask& task) {
    int32_t result = task.result;
    if (result == 0) {
        // A picture that came in another format before leaves no file behind.
        for (const char* ext : UserImageInfo::kExts) {
            if (task.ext != ext) {
                std::remove((task.picturePrefix + ext).c_str());
            }
        }
        RefreshInfo(task);
        const int32_t made = task.flag < 0 ? StartExchange(task.uin, task.ext, task.size)
                                           : StartHDExchange(task.uin, task.flag, task.ext, task.size);
        result = made == 1 ? 0 : -1;
    }
    if (task.client != nullptr) {
        CountTraffic(*task.client);
    }
    task.state.store(UserImageTask::kFinished, std::memory_order_release);
    return result;
}

void UserImageMgr::RefreshInfo(const UserImageTask& task) {
    std::vector<UserImageInfo>& infos = Infos(task.flag);
    auto found = std::find_if(infos.begin(), infos.end(),
                              [&task](const UserImageInfo& info) { return info.uin == task.uin; });
    if (found == infos.end()) {
        infos.emplace_back();
        found = infos.end() - 1;
    }
    found->uin = task.uin;
    found->url = task.url;
    found->ext = task.ext;
    found->saveTime = task.saveTime;
    found->size = task.size;
    // A new picture replaces the one held.
    if (task.flag < 0) {
        mTextures.erase(task.uin);
    } else {
        mHDTextures.erase(HDKey(task.uin, task.flag));
    }
}

void UserImageMgr::CountTraffic(const NPHTTPClient& client) {
    const uint32_t up = client.GetRequestSize();
    const double body = client.GetContextSize();
    const uint32_t down =
        client.GetHeaderSize() + (body > 0 && body < 4294967295.0 ? static_cast<uint32_t>(body) : 0u);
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

UserImageTexture* UserImageMgr::GetTextureByUin(const std::string& uin) const {
    auto found = mTextures.find(uin);
    return found != mTextures.end() ? found->second.get() : nullptr;
}

UserImageTexture* UserImageMgr::GetHDTextureByUinFlag(const std::string& uin, int32_t flag) const {
    auto found = mHDTextures.find(HDKey(uin, flag));
    return found != mHDTextures.end() ? found->second.get() : nullptr;
}

void UserImageMgr::StoreTexture(const std::string& uin, std::unique_ptr<UserImageTexture> texture) {
    if (texture) {
        mTextures[uin] = std::move(texture);
    }
}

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
