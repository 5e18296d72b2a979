#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TracedService.h"
#include "UserImageDecoder.h"
#include "UserImageInfo.h"
#include "UserImageTask.h"
#include "UserImageTexture.h"

class NPGUIRemotePicture;

namespace HalvornGame {

// Downloads and caches the players' pictures, keyed by the player's id (uin): a pool of HTTP
// clients fetches them into home + "/Library/Caches/UserImage/" (a picture and a ".cfg" side file
// per id), a thread of their own decodes them, and the main thread keeps the pictures and tells
// the asking page, one download started and one picture handed out per frame.
class UserImageMgr : public Zudad::Singleton<UserImageMgr>, private TracedService {
public:
    // Told (uin, result) once a requested picture is ready (0) or failed (-1).
    using CallBack = std::function<void(const std::string& uin, int32_t result)>;

    static constexpr int32_t kStateWaiting = UserImageTask::kWaiting;
    static constexpr int32_t kStateFinished = UserImageTask::kFinished;
    // A cached picture this old is fetched again on Wi-Fi.
    static constexpr int32_t kMaxAgeSeconds = 86400;
    // Bodies above this are refused while they arrive.
    static constexpr uint32_t kMaxBodyBytes = 4u * 1024u * 1024u;
    // A transfer still running this long (engine clock) is given up.
    static constexpr uint32_t kTransferTimeoutMs = 30000;
    static constexpr const char* kFolder = "UserImage/";
    // The pages draw players at most this wide and high: a bigger picture is refused from its
    // header, before anything is decoded.
    static constexpr uint32_t kMaxPictureSide = 512;

    UserImageMgr();
    ~UserImageMgr() override;

    // Once: builds and creates the cache folder.
    void Init(const char* name);
    // Walks the requests once; called every frame.
    void Update();

    // Files a picture request; 0 and nothing filed when uin or url is empty. Returns the request's
    // state: kStateFinished when the picture is held (the callback has then been told already),
    // kStateWaiting when it waits for its download or for the decode of its cached file. A
    // request of an owner stays its owner's until RemoveTasksOf.
    int32_t SetContent(CallBack callBack, const std::string& uin, const std::string& url,
                       const void* owner = nullptr);
    // The same for the high-definition picture of flag (not negative).
    int32_t SetHDContent(CallBack callBack, const std::string& uin, int32_t flag, const std::string& url,
                         const void* owner = nullptr);
    // The owner goes away: its waiting requests are dropped and its downloads are never reported
    // to it (they still fill the cache).
    void RemoveTasksOf(const void* owner);

    // Puts the picture held for uin into the control: 1, else 0.
    int32_t SetPictureContent(NPGUIRemotePicture* picture, const std::string& uin) const;
    // The same with the high-definition picture; the control is shown, or hidden when there is
    // none (0).
    int32_t setHDPic(const std::string& uin, int32_t flag, NPGUIRemotePicture* picture) const;

    // The picture held for uin, or null.
    UserImageTexture* GetTextureByUin(const std::string& uin) const;
    UserImageTexture* GetHDTextureByUinFlag(const std::string& uin, int32_t flag) const;
    // Keeps a decoded picture for uin, replacing an older one.
    void StoreTexture(const std::string& uin, std::unique_ptr<UserImageTexture> texture);
    // Frees every picture of both kinds and forgets the side files read (logout).
    void Reset();
    void ClearUserImageTexture();
    void ClearUserImageHDTexture();

    // The traffic counters of the downloads, by the network they went over.
    void SetNetWorkType(int32_t type) { mNetworkType = type; }
    uint32_t GetUpMobileSize() const { return mMobileUp; }
    uint32_t GetDownMobileSize() const { return mMobileDown; }
    uint32_t GetUpWifiSize() const { return mWifiUp; }
    uint32_t GetDownWifiSize() const { return mWifiDown; }
    void ResetNetData();

    // The cache folder (ends in '/'); empty before Init or when it could not be made.
    const std::string& GetCacheFolder() const { return mFolder; }
    // The name a picture's files take for id: the id itself when it is 1 to 63 characters of
    // [A-Za-z0-9_-], else '~' and the id's MD5 in hexadecimal, so that no id reaches a path.
    static std::string FileStem(const std::string& id);
    // The clock of save times and ages, in seconds since 1970 (tests replace it).
    void SetClock(int64_t (*seconds)()) { mSeconds = seconds; }
    // Decodes a picture file of at least size bytes, refusing one whose header is not a known
    // picture or exceeds kMaxPictureSide; runs on the decoder's thread (any thread may call it).
    std::unique_ptr<NPPixelBuffer> DecodePicture(const std::string& path, int32_t size) const;
    // Pictures decoded so far, and those of them decoded on the thread that made the manager.
    uint32_t GetDecodeCount() const { return mDecodes.load(); }
    uint32_t GetMainThreadDecodeCount() const { return mMainThreadDecodes.load(); }
    // Blocks until the decoder has no picture left (tests).
    void WaitForDecodes();
    // The requests not finished yet, oldest first.
    const std::vector<std::unique_ptr<UserImageTask>>& GetTasks() const { return mTasks; }
    // The download's completion, on the client's thread; user is the task.
    static void HTTP_CallBack(uint32_t status, void* data, uint32_t length, void* user);

private:
    using HDKey = std::pair<std::string, int32_t>;

    int32_t FileTask(CallBack callBack, const std::string& uin, int32_t flag, const std::string& url,
                     const void* owner);
    // 1 when the task's picture is held or loaded from the cache, 0 when it must be downloaded.
    int32_t GetImage(UserImageTask& task);
    UserImageInfo GetImageInfo(const std::string& uin, int32_t flag, const std::string& url);
    std::vector<UserImageInfo>& Infos(int32_t flag) { return flag < 0 ? mInfos : mHDInfos; }
    // Hands the task's picture file to the decoder.
    void BeginDecode(UserImageTask& task);
    // Keeps the decoded picture of the task; false when it has none.
    bool KeepTexture(UserImageTask& task);
    std::string PathPrefix(const std::string& uin, int32_t flag) const;
    std::string SidePath(const std::string& uin, int32_t flag) const;
    bool StartLoad(UserImageTask& task);
    // A download arrived: files of the picture's other formats go and its entry is refreshed.
    void TakeDownload(UserImageTask& task);
    // Ends a task with the result its page is told; takes its callback out.
    CallBack Finish(UserImageTask& task, int32_t result);
    void RefreshInfo(const UserImageTask& task);
    void CountTraffic(const NPHTTPClient& client);

    std::vector<UserImageInfo> mInfos;
    std::vector<UserImageInfo> mHDInfos;
    std::map<std::string, std::unique_ptr<UserImageTexture>> mTextures;
    std::map<HDKey, std::unique_ptr<UserImageTexture>> mHDTextures;
    std::vector<std::unique_ptr<UserImageTask>> mTasks;
    std::string mFolder;
    bool mInitialized = false;
    int64_t (*mSeconds)();
    uint32_t mMobileUp = 0;
    uint32_t mMobileDown = 0;
    uint32_t mWifiUp = 0;
    uint32_t mWifiDown = 0;
    int32_t mNetworkType = -1;
    std::thread::id mMainThread;
    mutable std::atomic<uint32_t> mDecodes{0};
    mutable std::atomic<uint32_t> mMainThreadDecodes{0};
    // Declared last, destroyed first: its thread stops before anything it reads goes.
    std::unique_ptr<UserImageDecoder> mDecoder;
};

} // namespace HalvornGame
