#pragma once

#include "UpdateServerPeerCodec.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

// What the peer does with a request.
struct UpdatePeerAnswer {
    enum class Action { Reply, Silence, Close, Raw };
    Action action = Action::Reply;
    UpdatePeerReply reply; // Reply: built under the request's sequence
    Bytes raw;             // Raw: written as it stands

    // An offer of packages; moreFlag non-zero tells the client to ask again past the last one.
    static UpdatePeerAnswer Offer(std::vector<UpdatePeerPackage> packages, uint16_t moreFlag = 0);
    // A head and a non-zero result alone (104, 105, ...).
    static UpdatePeerAnswer Result(uint16_t result);
    static UpdatePeerAnswer Silence();
    // The connection is closed without an answer.
    static UpdatePeerAnswer Close();
    static UpdatePeerAnswer Raw(Bytes bytes);
};

/// An update server on 127.0.0.1 (ephemeral port) for tests. It reads the client's requests, checks
/// each one against the request layout (lengths, magic, version, type, tag, text, tail), logs it and
/// answers by the request's version text: each text can have an answer of its own, so the pages of
/// a moreFlag offer follow the versions the client asks with; other texts get the default answer
/// (an empty offer). A request with a problem is logged and its connection closed. It runs either
/// polled by the test (`Poll`, deterministic) or on a thread of its own (`StartThread`).
class UpdateServerPeer {
public:
    UpdateServerPeer();
    ~UpdateServerPeer();
    UpdateServerPeer(const UpdateServerPeer&) = delete;
    UpdateServerPeer& operator=(const UpdateServerPeer&) = delete;

    /// Binds and listens; false when the socket could not be set up.
    bool Start();
    /// Start, then serves on a thread of its own until Stop.
    bool StartThread();
    /// Closes every connection and the listening socket; joins the thread.
    void Stop();
    uint16_t Port() const { return mPort; }
    /// One round: accepts, reads and answers what has arrived, writes what is due. Waits at most
    /// timeoutMs for something to happen. Polled mode only.
    void Poll(int timeoutMs = 0);

    /// Requests whose version text is versionText get answer.
    void SetAnswer(const std::string& versionText, const UpdatePeerAnswer& answer);
    /// Every other request gets answer.
    void SetDefaultAnswer(const UpdatePeerAnswer& answer);

    /// The requests read, in order (those with a problem included).
    std::vector<UpdatePeerRequest> Requests() const;
    size_t RequestCount() const;
    /// Connections accepted so far.
    int Connections() const;
    /// Waits until at least n requests were read (thread mode).
    bool WaitForRequests(size_t n, std::chrono::milliseconds timeout) const;
    /// Receives one line per request read, answer written and connection event.
    void SetLineSink(std::function<void(const std::string&)> sink);
    static std::string Describe(const UpdatePeerRequest& request);

private:
    struct Connection {
        int id = 0;
        int fd = -1;
        Bytes in;
        Bytes out;
        bool closed = false;
    };

    void Serve();
    void Wake();
    void AcceptLocked();
    void ReadLocked(Connection& connection);
    void AnswerLocked(Connection& connection, const UpdatePeerRequest& request);
    void WriteLocked(Connection& connection);
    void CloseLocked(Connection& connection);
    void LineLocked(const std::string& line);

    int mListenFd = -1;
    int mWakeFds[2] = {-1, -1};
    uint16_t mPort = 0;
    std::thread mServer;

    mutable std::mutex mMutex; // guards everything below
    mutable std::condition_variable mChanged;
    bool mStopping = false;
    int mNextConnection = 1;
    std::vector<std::unique_ptr<Connection>> mConnections;
    std::vector<UpdatePeerRequest> mRequests;
    std::map<std::string, UpdatePeerAnswer> mAnswers;
    UpdatePeerAnswer mDefault;
    std::function<void(const std::string&)> mSink;
};

} // namespace testpeers
