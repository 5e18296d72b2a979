#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

/// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) that tests start in-process. Every
/// response closes its connection. Routes:
///   /ok             200, body "hello from the peer", header X-Dup twice ("first", "second")
///   /body/TEXT      200, body TEXT
///   /redirect/N     302 to /redirect/N-1; /redirect/0 redirects to /ok
///   /redirect-file  302 to a file: URL
///   /slow           200 with a 100 KiB body sent 1 KiB every 50 ms (about 5 s in all)
///   /cut            200 announcing a 1000-byte body, of which 100 bytes are sent before the
///                   connection closes
///   /picture/UIN    the picture set for UIN by SetPicture (also with a size suffix: /picture/UIN/40)
///   POST /feedback  records the body (up to 1 MiB) and answers 200, or the status set by
///                   SetFeedbackStatus
///   paths given to SetBody, SetHeldBody, SetCutBody or SetRedirect, as given there (a GET
///                   with a query not given there also matches its path alone; a POST to a path
///                   given to SetBody is answered the same and its body kept)
///   anything else   404, body "no such page"
/// Sends never raise SIGPIPE: a client that hangs up only ends its response.
/// The peer stops by itself once its lifetime has passed, or on Stop / destruction.
class HttpTestPeer {
public:
    /// How a /slow response ended.
    enum class SlowEnd { Pending, Completed, ClientClosed };

    explicit HttpTestPeer(std::chrono::milliseconds lifetime = std::chrono::milliseconds(60000));
    ~HttpTestPeer();
    HttpTestPeer(const HttpTestPeer&) = delete;
    HttpTestPeer& operator=(const HttpTestPeer&) = delete;

    /// Binds, listens and starts serving; false when the socket could not be set up.
    bool Start();
    /// Stops serving and joins every thread; unfinished slow responses end at once.
    void Stop();

    uint16_t Port() const { return mPort; }
    /// "http://127.0.0.1:PORT" followed by path.
    std::string Url(const std::string& path) const;

    /// From now on path (exact) answers 200 with body; without announceLength the response has
    /// no Content-Length and its end is the connection's close.
    void SetBody(const std::string& path, std::string body, bool announceLength = true);
    /// From now on path answers 200 with body, but only once ReleaseHeld(path) is called or
    /// kHoldLimit has passed, whichever comes first: far longer than any client waits for an answer.
    void SetHeldBody(const std::string& path, std::string body);
    void ReleaseHeld(const std::string& path);
    static constexpr std::chrono::seconds kHoldLimit{60};
    /// From now on path answers 200 announcing body's length, sends only its first `sent` bytes
    /// and closes.
    void SetCutBody(const std::string& path, const std::string& body, size_t sent);
    /// The number of GET requests path (exact) received.
    uint32_t Requests(const std::string& path);
    /// The number of GET requests of paths beginning with prefix whose whole answer has been
    /// written and the connection closed: once it counts one, the client's socket holds it all.
    uint32_t Answered(const std::string& prefix);
    /// Waits until path has received at least n GET requests.
    bool WaitForRequests(const std::string& path, uint32_t n, std::chrono::milliseconds timeout);

    /// One element of a notice list: the attributes and the children, each written only when not
    /// empty.
    struct Notice {
        std::string ver, plat, area;
        std::string title, content, url;
    };
    /// A "NoticeList" document of the notices in order, with the texts escaped for XML.
    static std::string NoticeListXml(const std::vector<Notice>& notices);

    /// From now on path answers 302 to location.
    void SetRedirect(const std::string& path, const std::string& location);

    /// How /picture/UIN answers: a small picture of the kind (Png, Jpeg, Gif, Bmp; 200 with its
    /// Content-Length), an HTML page, 404, an empty body, one byte (0x89), a PNG that sends its
    /// head and first byte and the rest only after ReleasePicture (Slow), a PNG without
    /// Content-Length, or a chunked PNG whose Content-Length says 5 (WrongLength).
    enum class Picture { Png, Jpeg, Gif, Bmp, Html, NotFound, Empty, OneByte, Slow, NoLength, WrongLength };
    /// side sets the PNG's width and height (1 to 64), so pictures of one kind differ in size.
    void SetPicture(const std::string& uin, Picture kind, uint32_t side = 2);
    /// A Slow picture of uin sends the rest of its body.
    void ReleasePicture(const std::string& uin);
    /// The picture bytes a kind is served with (Png, Jpeg, Gif, Bmp; empty for the others).
    static std::string PictureBytes(Picture kind, uint32_t side = 2);
    /// Number of /picture/ requests received.
    uint32_t PictureRequests();

    /// The bodies posted to /feedback, in order of arrival.
    std::vector<std::string> FeedbackBodies();
    /// Every GET and POST received, in order, as the method, a blank and the path with its query.
    std::vector<std::string> RequestLog();
    /// The bodies posted to paths given to SetBody, in order of arrival.
    std::vector<std::string> PostBodies();
    /// The status /feedback answers from now on.
    void SetFeedbackStatus(int32_t status);

    /// Waits until a /slow response has sent its headers and first part of the body.
    bool WaitSlowStarted(std::chrono::milliseconds timeout);
    /// Waits until the last /slow response has ended; Pending when it has not within timeout.
    SlowEnd WaitSlowEnded(std::chrono::milliseconds timeout);

private:
    void Serve();
    void Handle(int fd);
    bool SendAll(int fd, const std::string& bytes);
    void ServeSlow(int fd);
    void SetSlowEnd(SlowEnd end);
    void ServePicture(int fd, const std::string& uin);
    void ServeFeedback(int fd, std::string request);
    // The body of a POST whose head is in request (up to 1 MiB); nullopt after answering 413 or
    // when the client hangs up.
    std::optional<std::string> ReadPostBody(int fd, std::string request);

    int mListenFd = -1;
    int mWakeFds[2] = {-1, -1};
    uint16_t mPort = 0;
    std::chrono::milliseconds mLifetime;
    std::thread mServer;

    std::mutex mMutex; // guards everything below
    std::condition_variable mChanged;
    std::vector<std::thread> mConnections;
    bool mStopping = false;
    bool mSlowStarted = false;
    std::map<std::string, std::string> mResponses; // path -> whole response, set by the test
    std::map<std::string, bool> mHeldPaths;        // path -> released
    std::map<std::string, uint32_t> mRequests;     // path -> GET requests received
    std::map<std::string, uint32_t> mAnswered;     // path -> GET answers written whole
    SlowEnd mSlowEnd = SlowEnd::Pending;
    std::map<std::string, std::pair<Picture, uint32_t>> mPictures; // uin -> kind, side
    std::map<std::string, bool> mReleased;                         // uin -> its Slow picture may end
    uint32_t mPictureRequests = 0;
    std::vector<std::string> mFeedbackBodies;
    std::vector<std::string> mLog;
    std::vector<std::string> mPostBodies;
    int32_t mFeedbackStatus = 200;
};

/// A loopback port that refuses connections: bound but never listening, held while the object lives
/// so no one else can take it.
class ClosedLoopbackPort {
public:
    ClosedLoopbackPort();
    ~ClosedLoopbackPort();
    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;

    uint16_t Port() const { return mPort; }

private:
    int mFd = -1;
    uint16_t mPort = 0;
};

} // namespace testpeers
