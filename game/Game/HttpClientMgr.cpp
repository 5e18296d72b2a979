/*
 * Lends HTTP clients from a pool it owns: they are built once, taken from the front of the idle
 * queue and put back at its end after a reset. A lent client still belongs to the pool, so the
 * borrower returns it and never deletes it.
 */
#include "HttpClientMgr.h"

#include <algorithm>

#include "NPHTTPClient.h"

namespace HalvornGame {

HttpClientMgr::HttpClientMgr() = default;

// Each client abandons its request as it goes, so no completion reaches a freed task afterwards.
HttpClientMgr::~HttpClientMgr() = default;

void HttpClientMgr::Init(uint32_t transferMs) {
    if (!mClients.empty()) {
        return;
    }
    for (uint32_t i = 0; i < kClientCount; ++i) {
        mClients.push_back(std::make_unique<NPHTTPClient>());
        mClients.back()->SetTransferTimeout(transferMs);
        mIdle.push_back(mClients.back().get());
    }
}

NPHTTPClient* HttpClientMgr::GetHttpClient() {
    if (mIdle.empty()) {
        return nullptr;
    }
    NPHTTPClient* client = mIdle.front();
    mIdle.pop_front();
    return client;
}

void HttpClientMgr::RetrieveHttpClient(NPHTTPClient* client) {
    const bool ours = std::any_of(mClients.begin(), mClients.end(),
                                  [client](const auto& owned) { return owned.get() == client; });
    // Queued twice, one client would be lent to two borrowers at once.
    if (!ours || std::find(mIdle.begin(), mIdle.end(), client) != mIdle.end()) {
        return;
    }
    client->ResetData();
    mIdle.push_back(client);
}

} // namespace HalvornGame
