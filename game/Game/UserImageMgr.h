#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ServiceStandIn.h"
#include "UserImageInfo.h"
#include "UserImageTask.h"
#include "UserImageTexture.h"

class NPGUIRemotePicture;

namespace HalvornGame {

// Downloads and caches the players' pictures, keyed by the player's id (uin): a pool of HTTP
// clients fetches them into home + "/Library/Caches/UserImage/" (a picture and a ".cfg" side file
// per id), and the main thread turns them into textures, one download started and one texture
// built per frame, and tells the asking page.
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

    UserImageMgr();
    ~UserImageMgr() override;

    // Once: builds and creates the cache folder.
    void Init(const char* name);
    // Walks the requests once; called every frame.
    void Update();

    // Files a picture request; 0 and nothing filed when uin or url is empty. Returns the request's
    // state: kStateFinished when the picture is held or was loaded from the cache (the callback has
    // then been told already), kStateWaiting when it waits for its download. A request of an
    // owner stays its owner's until RemoveTasksOf.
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
    int32_t StartExchange(const std::string& uin, const std::string& ext, int32_t size);
    int32_t StartHDExchange(const std::string& uin, int32_t flag, const std::string& ext, int32_t size);
    std::unique_ptr<UserImageTexture> LoadPicture(const std::string& prefix, const std::string& ext,
                                                  int32_t size) const;
    std::string PathPrefix(const std::string& uin, int32_t flag) const;
    std::string SidePath(const std::string& uin, int32_t flag) const;
    bool StartLoad(UserImageTask& task);
    // Builds the texture of a downloaded task and returns what its page is told.
    int32_t FinishDownload(UserImageTask& task);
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
    uint32_t mDownloadSerial = 0;
    uint32_t mMobileUp = 0;
    uint32_t mMobileDown = 0;
    uint32_t mWifiUp = 0;
    uint32_t mWifiDown = 0;
    int32_t mNetworkType = -1;
};

} // namespace HalvornGame
