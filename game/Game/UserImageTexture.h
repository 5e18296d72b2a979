#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NPPixelFormat.h"

class NPPixelBuffer;

namespace HalvornGame {

// One player's decoded picture, ready to become a texture.
class UserImageTexture {
public:
    UserImageTexture(std::unique_ptr<NPPixelBuffer> pixels, const std::string& path);
    ~UserImageTexture();
    UserImageTexture(const UserImageTexture&) = delete;
    UserImageTexture& operator=(const UserImageTexture&) = delete;

    uint32_t GetSrcWidth() const;
    uint32_t GetSrcHeight() const;
    uint32_t GetWidth() const { return GetSrcWidth(); }
    uint32_t GetHeight() const { return GetSrcHeight(); }
    NPPixelFormat GetPixelFormat() const;
    // Tightly packed rows of the first level; null without pixels.
    const void* GetTexData() const;
    // The file the picture was decoded from (reloaded after a lost GL context).
    const std::string& GetPath() const { return mPath; }

private:
    std::unique_ptr<NPPixelBuffer> mPixels;
    std::string mPath;
};

} // namespace HalvornGame
