#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Singleton.h"

class NPHTTPClient;

namespace HalvornGame {

// The HTTP clients of the picture downloads: a fixed pool, so at most that many pictures are in
// flight at once. Main thread only.
class HttpClientMgr : public Zudad::Singleton<HttpClientMgr> {
public:
    static constexpr uint32_t kClientCount = 3;

    HttpClientMgr();
    ~HttpClientMgr();

    // Fills the pool once; each client gives up a transfer after transferMs on the engine clock.
    void Init(uint32_t transferMs);
    // The first idle client, or null when all are lent.
    NPHTTPClient* GetHttpClient();
    // Abandons the client's request, if any, and makes it idle again; a client not lent by the
    // pool is left alone.
    void RetrieveHttpClient(NPHTTPClient* client);
    size_t IdleCount() const { return mIdle.size(); }

private:
    std::vector<std::unique_ptr<NPHTTPClient>> mClients;
    std::deque<NPHTTPClient*> mIdle;
};

} // namespace HalvornGame
