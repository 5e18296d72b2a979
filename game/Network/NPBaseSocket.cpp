/*
 * Walks a list of server addresses until one connects. Connect starts at index 0,
 * ConnectWithNextHost opens the entry at the index through the derived class's InternalConnect,
 * and Error advances the index while mConnected is false.
 */
#include "NPBaseSocket.h"

#include <cstring>

namespace HalvornGame {

NPBaseSocket::NPBaseSocket(NPSocketCallBack* callBack) : mCallBack(callBack) {}

NPBaseSocket::~NPBaseSocket() = default;

void NPBaseSocket::Connect(const char* host, int32_t port, int32_t timeout) {
    NPHostInfo info;
    if (host != nullptr) {
        // strnlen keeps the copy inside the entry even for an unterminated or overlong text.
        size_t length = strnlen(host, NPHostInfo::kHostSize - 1);
        std::memcpy(info.host, host, length);
        info.host[length] = '\0';
    }
    info.port = port;
    info.timeout = timeout;
    mHosts.push_back(info);
    Connect();
}

void NPBaseSocket::Connect(const std::vector<NPHostInfo>& hosts) {
    mHosts = hosts;
    Connect();
}

void NPBaseSocket::Connect() {
    mHostIndex = 0;
    if (!mHosts.empty()) {
        ConnectWithNextHost();
    }
}

void NPBaseSocket::OnConnect() {
    mConnected = true;
}

void NPBaseSocket::OnRecvData() {}

void NPBaseSocket::Update() {}

void NPBaseSocket::Error(NPSocketError error) {
    // With three hosts, failures at index 0 and 1 move on without a callback and the one at 2 is
    // reported; once connected, an error is reported at once.
    if (!mConnected && static_cast<size_t>(mHostIndex) + 1 < mHosts.size()) {
        ++mHostIndex;
        ConnectWithNextHost();
        return;
    }
    if (mCallBack != nullptr) {
        mCallBack->OnSocketError(this, error);
    }
}

void NPBaseSocket::ConnectWithNextHost() {
    CloseSocket();
    if (mHostIndex < 0 || static_cast<size_t>(mHostIndex) >= mHosts.size()) {
        return;
    }
    // A copy: InternalConnect may be handed an entry of a list that changes under it.
    NPHostInfo info = mHosts[static_cast<size_t>(mHostIndex)];
    info.host[NPHostInfo::kHostSize - 1] = '\0';
    // Cleared before the attempt, so a failure after an earlier connection still lets Error try
    // the next host.
    mConnected = false;
    InternalConnect(info.host, info.port, info.timeout);
}

} // namespace HalvornGame
