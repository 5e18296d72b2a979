#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class NPHTTPClient;

namespace client_update_protocpl_old {

// The HTTP clients of the package downloads: a queue of idle ones and a list of busy ones. A
// download completes on its client's own thread while the main thread reads the progress, so
// every operation is safe from any thread.
class RUHttpService {
public:
    static RUHttpService& GetInstance();

    // The front idle client, or a new one when none is idle; it is busy until handed back.
    NPHTTPClient* GetHttpClient();
    // Resets a busy client (its request, if any, is abandoned) and makes it idle again; a client
    // this service did not hand out, or one handed back already, is left alone.
    void RetrieveHttpClient(NPHTTPClient* client);
    // The body bytes the busy clients have received so far.
    uint32_t GetCurDownloadSize() const;

    size_t IdleCount() const;
    size_t BusyCount() const;

private:
    RUHttpService();
    ~RUHttpService();

    mutable std::mutex mMutex; // guards both lists
    std::deque<std::unique_ptr<NPHTTPClient>> mIdle;
    std::vector<std::unique_ptr<NPHTTPClient>> mBusy;
};

} // namespace client_update_protocpl_old
