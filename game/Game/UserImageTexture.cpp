/*
 * Answers size, format and data queries from level 0 of the owned pixel buffer, or with zero, a
 * default format or null without one.
 */
#include "UserImageTexture.h"

#include <utility>

#include "NPPixelBuffer.h"

namespace HalvornGame {

UserImageTexture::UserImageTexture(std::unique_ptr<NPPixelBuffer> pixels, const std::string& path)
    : mPixels(std::move(pixels)), mPath(path) {}

// Defined here, where NPPixelBuffer is complete; the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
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

} // namespace HalvornGame
