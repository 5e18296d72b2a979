#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

/// The socket side of a test peer: it listens on 127.0.0.1 (ephemeral port), accepts connections,
/// reads what arrives into each connection's input and writes its output, either polled by the test
/// (`Poll`, deterministic: nothing happens between two calls) or on a thread of its own
/// (`StartThread`). The peer that derives from it cuts and answers the frames. A derived peer calls
/// Stop in its destructor, before its own members go.
class LoopbackServer {
public:
    struct Connection {
        int id = 0; // 1 for the first connection accepted, 2 for the next, ...
        int fd = -1;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
        uint32_t frames = 0;  // frames read, as the peer counts them
        bool closing = false; // close once out is written
        bool closed = false;
    };

    /// logName leads every log line.
    explicit LoopbackServer(std::string logName);
    virtual ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Binds and listens; false when the socket could not be set up.
    bool Start();
    /// Start, then serves on a thread of its own until Stop.
    bool StartThread();
    /// Closes every connection and the listening socket; joins the thread.
    void Stop();
    uint16_t Port() const { return mPort; }
    /// One round: accepts, reads and handles what has arrived, writes what is due. Waits at most
    /// timeoutMs for something to happen. Polled mode only.
    void Poll(int timeoutMs = 0);
    /// Connections accepted so far.
    int Connections() const;
    /// Receives one line per frame read or written and per connection event.
    void SetLineSink(std::function<void(const std::string&)> sink);

protected:
    /// Bytes have arrived in connection.in: cut, log and answer the whole frames and erase them.
    /// Called under mMutex.
    virtual void HandleInputLocked(Connection& connection) = 0;
    /// True to write one byte per round (under mMutex).
    virtual bool ByteByByteLocked() const { return false; }

    void Wake();
    void CloseLocked(Connection& connection);
    void LineLocked(const std::string& line);
    /// The newest connection still open, or null.
    Connection* NewestLocked();

    mutable std::mutex mMutex;                // guards the connections and everything a derived peer keeps
    mutable std::condition_variable mChanged; // notified after every round
    std::vector<std::unique_ptr<Connection>> mConnections;

private:
    void Serve();
    void AcceptLocked();
    void ReadLocked(Connection& connection);
    void WriteLocked(Connection& connection);

    std::string mLogName;
    int mListenFd = -1;
    int mWakeFds[2] = {-1, -1};
    uint16_t mPort = 0;
    std::thread mServer;
    bool mStopping = false;
    int mNextConnection = 1;
    std::function<void(const std::string&)> mSink;
};

} // namespace testpeers
