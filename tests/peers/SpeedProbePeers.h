#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

/// The listening half of the speed probe peers: listens on 127.0.0.1 (ephemeral port) and serves
/// every connection on a thread of its own, so a connection held open never stops the next one.
/// Waits inside a connection end at once on Stop. A derived peer calls Stop in its destructor,
/// before its own members go.
class SpeedPeerServer {
public:
    /// logName leads every log line.
    explicit SpeedPeerServer(std::string logName);
    virtual ~SpeedPeerServer();
    SpeedPeerServer(const SpeedPeerServer&) = delete;
    SpeedPeerServer& operator=(const SpeedPeerServer&) = delete;

    /// Binds, listens and starts accepting; false when the socket could not be set up.
    bool Start();
    /// Closes every connection and the listening socket; joins every thread.
    void Stop();
    uint16_t Port() const { return mPort; }
    /// Connections accepted so far.
    int Connections() const;
    /// The requests read, in order of arrival, as their bytes.
    std::vector<std::string> Requests() const;
    /// Waits until count requests have been read; false when they have not within timeoutMs or
    /// the peer stopped first.
    bool WaitForRequests(size_t count, int timeoutMs);
    /// The log lines so far, and a sink that also receives each one as it is written.
    std::vector<std::string> Lines() const;
    void SetLineSink(std::function<void(const std::string&)> sink);

protected:
    /// Serves one connection on its own thread; the connection is closed when it returns.
    virtual void Serve(int fd, int id) = 0;

    /// Appends up to `max` bytes that arrive within timeoutMs to out; false on time-out, the
    /// other end's close, an error or Stop.
    bool ReadSome(int fd, std::string& out, size_t max, int timeoutMs);
    /// Reads until out holds `size` bytes; false when that fails before.
    bool ReadExactly(int fd, std::string& out, size_t size, int timeoutMs);
    /// Sends all of bytes without SIGPIPE; false when the other end hung up.
    static bool Send(int fd, const std::string& bytes);
    /// Sleeps ms unless Stop comes first (then false).
    bool Pause(int ms);
    /// Holds the connection (and its thread) until Stop or the other end's close; what arrives
    /// meanwhile is dropped.
    void HoldUntilStop(int fd);
    void Line(const std::string& line);
    void AddRequest(const std::string& request);

    mutable std::mutex mMutex; // guards what the derived peers keep, and the state below
    std::condition_variable mChanged;

private:
    void Accept();

    std::string mLogName;
    int mListenFd = -1;
    int mWakeFds[2] = {-1, -1}; // readable once Stop begins
    uint16_t mPort = 0;
    std::thread mAcceptor;
    std::vector<std::thread> mServers;
    bool mStopping = false;
    int mConnections = 0;
    std::vector<std::string> mRequests;
    std::vector<std::string> mLines;
    std::function<void(const std::string&)> mSink;
};

/// The fields of a speed echo request: a 4-byte big-endian length that counts the whole request, a
/// 4-byte command, 4 bytes of 0, then the application's short name and the SDK version, each after
/// a length byte that counts itself.
struct SpeedEchoRequest {
    uint32_t length = 0;
    uint32_t cmd = 0;
    uint32_t reserved = 0;
    std::string app;
    std::string version;
};
/// The request parsed from exactly the bytes of one request; nullopt, with why in *problem, when
/// they do not have that shape.
std::optional<SpeedEchoRequest> ParseSpeedEchoRequest(const std::string& bytes, std::string* problem);

/// A TCP echo server for the speed probe's 22-byte exchange. Reads one request (its length field
/// says how many bytes, at most 1024), logs it and answers in the mode set.
class SpeedEchoPeer : public SpeedPeerServer {
public:
    enum class Mode {
        Exact,        // the request back in one send
        AlterOneByte, // the request back with its last byte changed (low bit flipped)
        Split,        // the request back in sends of 1, 10 and the rest, with pauses between
        CutShort,     // the first CutBytes() bytes of the request back, then close
        Silent,       // no answer; the connection stays open until Stop
    };

    explicit SpeedEchoPeer(Mode mode = Mode::Exact);
    ~SpeedEchoPeer() override;

    void SetMode(Mode mode);
    /// How many bytes CutShort sends before it closes (1 unless set).
    void SetCutBytes(size_t bytes);
    /// The answers sent, in order (for CutShort the bytes sent before the close).
    std::vector<std::string> Answers() const;

    /// The pause between the pieces of a Split answer, long enough for each to arrive on its own.
    static constexpr int kSplitPauseMs = 30;

private:
    void Serve(int fd, int id) override;

    Mode mMode;
    size_t mCutBytes = 1;
    std::vector<std::string> mAnswers;
};

/// An HTTP/1.1 server for the speed probe's GET: reads each request up to its empty line (at most
/// 16 KiB), logs its raw text, its request line and its Host, and then answers in the mode set.
class SpeedHttpPeer : public SpeedPeerServer {
public:
    enum class Mode {
        AnswerAndClose, // the answer bytes, then close
        AnswerAndHold,  // the answer bytes; the connection stays open until Stop
        Dribble,        // the answer one byte every kDribbleMs, then close
        Silent,         // no answer; the connection stays open until Stop
    };

    explicit SpeedHttpPeer(Mode mode = Mode::AnswerAndClose);
    ~SpeedHttpPeer() override;

    void SetMode(Mode mode);
    /// The whole answer, status line and headers included, sent as given.
    void SetAnswer(std::string bytes);
    /// A "200 OK" answer announcing and carrying body, that asks to close.
    static std::string OkAnswer(const std::string& body);

    static constexpr int kDribbleMs = 20;

private:
    void Serve(int fd, int id) override;

    Mode mMode;
    std::string mAnswer;
};

} // namespace testpeers
