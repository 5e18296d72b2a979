#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "NPPixelBuffer.h"

class NPHTTPClient;

namespace HalvornGame {

// One picture request. The download's completion runs on the client's thread and writes ext,
// size and result, then state last (release); the main thread reads them only after it has seen
// state kDownloaded (acquire). The picture is then decoded on the decoder's thread (kDecoding),
// which writes pixels, then decoded last (release). callBack and owner are the main thread's alone.
struct UserImageTask {
    static constexpr int32_t kWaiting = 0;
    static constexpr int32_t kDownloading = 1;
    static constexpr int32_t kDownloaded = 2;
    static constexpr int32_t kFinished = 3;
    static constexpr int32_t kDecoding = 4;

    std::string uin;
    std::string url;
    std::string ext;
    std::atomic<int32_t> state{kWaiting};
    std::function<void(const std::string& uin, int32_t result)> callBack;
    // The page that asked; a page that goes away removes its requests by it.
    const void* owner = nullptr;
    NPHTTPClient* client = nullptr;
    int32_t flag = -1; // -1 a normal picture, 0 the high-definition one
    int32_t result = 0;
    int32_t size = -1;
    // Set on the main thread before the download starts: the picture's file, its side file, where
    // the body is received and the save time the side file records.
    std::string picturePrefix; // the picture's path without its extension
    std::string sidePath;
    std::string downloadPath;
    int32_t saveTime = 0;
    // A picture found in the cache at filing time: decoded without a download.
    bool fromCache = false;
    // The file the decoder reads, and what it made of it.
    std::string decodePath;
    std::unique_ptr<NPPixelBuffer> pixels;
    std::atomic<bool> decoded{false};
};

} // namespace HalvornGame
