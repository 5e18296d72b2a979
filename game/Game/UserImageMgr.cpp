#include "UserImageMgr.h"

#include <utility>

#include "NPPixelBuffer.h"

namespace HalvornGame {

UserImageTexture::UserImageTexture(std::unique_ptr<NPPixelBuffer> pixels, const std::string& path)
    : mPixels(std::move(pixels)), mPath(path) {}

UserImageTexture::~UserImageTexture() = default;

uint32_t UserImageTexture::GetSrcWidth() const {
    return mPixels ? mPixels->GetWidth(0) : 0;
}

uint32_t UserImageTexture::GetSrcHeight() const {
    return mPixels ? mPixels->GetHeight(0) : 0;
}

NPPixelFormat UserImageTexture::GetPixelFormat() const {
    return mPixels ? mPixels->GetFormat() : NPPixelFormat();
}

const void* UserImageTexture::GetTexData() const {
    return mPixels ? mPixels->GetLevelData(0) : nullptr;
}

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
