#include "UserImageMgr.h"

#include <utility>

namespace HalvornGame {

UserImageMgr::UserImageMgr() : TracedService("UserImageMgr") {}

UserImageMgr::~UserImageMgr() = default;

void UserImageMgr::Init(const char* name) {
    ServiceTrace::Note(std::string("UserImageMgr::Init ") + name);
}

int32_t UserImageMgr::SetContent(CallBack callBack, const std::string& uin, const std::string& url) {
    if (uin.empty() || url.empty()) {
        return 0;
    }
    if (GetTextureByUin(uin) != nullptr) {
        if (callBack) {
            callBack(uin, 0);
        }
        return kStateFinished;
    }
    mRequests.push_back(Request{uin, url, std::move(callBack)});
    return kStateWaiting;
}

UserImageTexture* UserImageMgr::GetTextureByUin(const std::string& uin) const {
    auto found = mTextures.find(uin);
    return found != mTextures.end() ? found->second.get() : nullptr;
}

void UserImageMgr::StoreTexture(const std::string& uin, std::unique_ptr<UserImageTexture> texture) {
    if (texture) {
        mTextures[uin] = std::move(texture);
    }
}

void UserImageMgr::Reset() {
    mTextures.clear();
    mRequests.clear();
}

} // namespace HalvornGame
