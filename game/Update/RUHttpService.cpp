/*
 * Lends HTTP clients to downloads and takes them back, moving each between an idle queue and a
 * busy list under one mutex. The lists keep ownership throughout, so a borrower holds a plain
 * pointer and gives it up through RetrieveHttpClient. Progress is summed over busy clients alone,
 * so a client's bytes leave the total once it is handed back.
 */
#include "RUHttpService.h"

#include <algorithm>

#include "NPHTTPClient.h"

namespace client_update_protocpl_old {

namespace {

constexpr int kIdleClients = 3;

} // namespace

RUHttpService& RUHttpService::GetInstance() {
    // Never destroyed: a download's completion may still reach the service from its own thread
    // while the process exits.
    static RUHttpService* sInstance = new RUHttpService;
    return *sInstance;
}

RUHttpService::RUHttpService() {
    for (int i = 0; i < kIdleClients; ++i) {
        mIdle.push_back(std::make_unique<NPHTTPClient>());
    }
}

RUHttpService::~RUHttpService() = default;

NPHTTPClient* RUHttpService::GetHttpClient() {
    std::lock_guard<std::mutex> lock(mMutex);
    std::unique_ptr<NPHTTPClient> client;
    if (mIdle.empty()) {
        // There is no upper limit: with three clients out, a fourth is made here and later joins
        // the idle queue, so the pool never shrinks.
        client = std::make_unique<NPHTTPClient>();
    } else {
        client = std::move(mIdle.front());
        mIdle.pop_front();
    }
    mBusy.push_back(std::move(client));
    return mBusy.back().get();
}

void RUHttpService::RetrieveHttpClient(NPHTTPClient* client) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (std::none_of(mBusy.begin(), mBusy.end(),
                         [client](const auto& busy) { return busy.get() == client; })) {
            return;
        }
    }
    // Outside the lock: the reset waits for a completion under way, which may itself be handing
    // its client back.
    client->ResetData();
    std::lock_guard<std::mutex> lock(mMutex);
    // Searched afresh, since another thread may have handed the same client back or changed mBusy
    // while the lock was released.
    const auto found =
        std::find_if(mBusy.begin(), mBusy.end(), [client](const auto& busy) { return busy.get() == client; });
    if (found != mBusy.end()) {
        mIdle.push_back(std::move(*found));
        mBusy.erase(found);
    }
}

uint32_t RUHttpService::GetCurDownloadSize() const {
    std::lock_guard<std::mutex> lock(mMutex);
    uint64_t total = 0;
    for (const auto& client : mBusy) {
        total += client->ContentReceived();
    }
    // A total past 32 bits reads as UINT32_MAX instead of wrapping to a small number.
    return static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
}

size_t RUHttpService::IdleCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mIdle.size();
}

size_t RUHttpService::BusyCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mBusy.size();
}

} // namespace client_update_protocpl_old
