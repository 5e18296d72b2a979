#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ServiceStandIn.h"
#include "UserImageTexture.h"

namespace HalvornGame {

// Downloads and caches the players' pictures, keyed by the player's id (uin). Until the download
// arrives the service files the requests and holds no pictures, so every page shows its default
// head.
// TODO(UserImageMgr): the HTTP download, the cache folder with its side files and the per-frame
// texture building.
class UserImageMgr : public Zudad::Singleton<UserImageMgr>, private TracedService {
public:
    // Told (uin, result) once a requested picture is ready (0) or failed (-1).
    using CallBack = std::function<void(const std::string& uin, int32_t result)>;

    // Request states.
    static constexpr int32_t kStateWaiting = 0;
    static constexpr int32_t kStateFinished = 3;

    UserImageMgr();
    ~UserImageMgr() override;

    void Init(const char* name);

    // Files a picture request; 0 and nothing filed when uin or url is empty. Returns the request's
    // state: kStateFinished when the picture is held (the callback has then been told already),
    // kStateWaiting when it waits for its download.
    int32_t SetContent(CallBack callBack, const std::string& uin, const std::string& url);
    // The picture held for uin, or null.
    UserImageTexture* GetTextureByUin(const std::string& uin) const;
    // Keeps a decoded picture for uin, replacing an older one: the step a finished download ends
    // with.
    void StoreTexture(const std::string& uin, std::unique_ptr<UserImageTexture> texture);
    // Frees every picture and forgets the requests (logout).
    void Reset();

    // The requests filed and not finished, oldest first.
    struct Request {
        std::string uin;
        std::string url;
        CallBack callBack;
    };
    const std::vector<Request>& GetRequests() const { return mRequests; }

private:
    std::map<std::string, std::unique_ptr<UserImageTexture>> mTextures;
    std::vector<Request> mRequests;
};

} // namespace HalvornGame
