#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class NPPixelBuffer;

namespace HalvornGame {

struct UserImageTask;

// Decodes the players' pictures on a thread of its own, one after another, so that no picture
// holds up a frame. The thread starts with the first picture; a task handed over is written by
// the thread (its pixels, then decoded) and must outlive the decoder's use of it: the owner
// destroys the decoder before the tasks.
class UserImageDecoder {
public:
    // Decodes one picture file of at least size bytes; null when it is refused or does not decode.
    using Decode = std::function<std::unique_ptr<NPPixelBuffer>(const std::string& path, int32_t size)>;

    explicit UserImageDecoder(Decode decode);
    // Finishes the picture under way and drops the others.
    ~UserImageDecoder();
    UserImageDecoder(const UserImageDecoder&) = delete;
    UserImageDecoder& operator=(const UserImageDecoder&) = delete;

    // Queues the task's picture (its decodePath and size).
    void Submit(UserImageTask* task);
    // Blocks until every queued picture is decoded (tests and shutdown paths).
    void WaitIdle();

private:
    void Run();

    Decode mDecode;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<UserImageTask*> mQueue;
    bool mBusy = false;
    bool mStop = false;
    std::thread mThread;
};

} // namespace HalvornGame
