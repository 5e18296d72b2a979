#pragma once

#include <cstdint>
#include <vector>

#include "NPHostInfo.h"
#include "NPSocketCallBack.h"

namespace HalvornGame {

// A client socket with a list of server addresses. The platform socket derives from it and
// reports to the callback from its Update, on the main thread.
class NPBaseSocket {
public:
    // The callback is not owned and must outlive the socket's last Update.
    explicit NPBaseSocket(NPSocketCallBack* callBack);
    NPBaseSocket(const NPBaseSocket&) = delete;
    NPBaseSocket& operator=(const NPBaseSocket&) = delete;

    // Appends one entry (the host cut to 255 characters) to the host list, then Connect().
    virtual void Connect(const char* host, int32_t port, int32_t timeout);
    // Replaces the host list, then Connect().
    virtual void Connect(const std::vector<NPHostInfo>& hosts);
    // Queues bytes for writing; bytes sent before the connection is up go out once it is.
    virtual void SendData(const uint8_t* bytes, uint32_t length) = 0;
    // Closes the connection at once; no callback follows.
    virtual void CloseSocket() = 0;

protected:
    // Opens the platform connection to one address; the time-out is in seconds.
    virtual void InternalConnect(const char* host, int32_t port, int32_t timeout) = 0;

public:
    // Starts again at the first entry of the host list; nothing when the list is empty.
    virtual void Connect();
    virtual ~NPBaseSocket();

    virtual void OnConnect();
    virtual void OnRecvData();
    // Polls the platform connection; called once per frame by NPSocketManager.
    virtual void Update();
    // Moves on to the next host while not connected and one is left; otherwise reports the error.
    virtual void Error(NPSocketError error);

    // Closes, then opens the connection to the entry at the host index.
    void ConnectWithNextHost();

    bool IsConnected() const { return mConnected; }
    int32_t GetHostIndex() const { return mHostIndex; }
    const std::vector<NPHostInfo>& GetHosts() const { return mHosts; }
    NPSocketCallBack* GetCallBack() const { return mCallBack; }

protected:
    int32_t mHostIndex = 0;
    std::vector<NPHostInfo> mHosts;
    NPSocketCallBack* mCallBack; // not owned
    bool mConnected = false;
};

} // namespace HalvornGame
