/*
 * Answers HTTP/1.1 requests on a loopback port with built-in pages, pictures and responses set
 * beforehand, and records what clients asked for. One server thread polls the listening socket and
 * a wake pipe and gives each accepted connection a thread, which reads one request, answers it and
 * closes. A single mutex guards the responses, logs, counters and release flags that these threads
 * share with the caller; its condition variable wakes held answers and waiting callers. Start must
 * succeed before a URL is of use. Stop joins the server thread, which first joins its connection
 * threads, so no handler outlives it.
 */
#include "HttpTestPeer.h"
#include "PeerLoopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

// After <cstdio>: the JPEG header uses FILE without including it.
#include <jpeglib.h>
#include <zlib.h>

namespace testpeers {

namespace {

// Checked before each read of at most 1024 bytes, so a request's buffer can end a little above
// this: 8191 bytes still allow one more read.
constexpr size_t kMaxRequestBytes = 8192;
// Far above what a feedback form may be, so that a client that fails to cap its form is seen.
constexpr size_t kMaxFeedbackBytes = 1024 * 1024;
// The slow answer is 100 chunks of 1024 bytes, 102400 in all. With 99 pauses of 50 ms between them
// it takes about five seconds, which leaves a client time to cancel midway.
constexpr size_t kSlowChunk = 1024;
constexpr int kSlowChunks = 100;
constexpr std::chrono::milliseconds kSlowPace(50);

// Binds to port 0, so the system picks a free port, which getsockname then reads back. The socket
// does not listen yet: Start adds that, and ClosedLoopbackPort leaves it out on purpose. The
// caller owns the descriptor; on failure the result is -1 and port is unchanged.
int BindLoopback(uint16_t& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// The headers are either empty or complete lines, each with its own line end, because
// Content-Length follows them directly. The length counts the body's bytes: "hello from the peer"
// gives 19.
std::string Response(const std::string& statusLine, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Most significant byte first, as PNG wants its numbers: 0x01020304 is written as 01 02 03 04.
void PutBig32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// Least significant byte first, as GIF and BMP want it: 58 in four bytes is 3A 00 00 00.
void PutLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A PNG chunk: length, type, data, CRC of type and data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    // The length covers the data alone, while the CRC below also covers the four type characters;
    // a decoder rejects the chunk if the two are mixed up.
    PutBig32(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBig32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                              static_cast<uInt>(typed.size()))));
}

// An 8-bit RGB PNG of side x side grey pixels: signature, IHDR, one zlib IDAT, IEND.
std::string Png(uint32_t side) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBig32(header, side);
    PutBig32(header, side);
    // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace method 0. The
    // explicit length keeps the zero bytes, which would otherwise end the string early.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    PutChunk(out, "IHDR", header);
    std::string raw;
    for (uint32_t y = 0; y < side; ++y) {
        raw.push_back('\0'); // no filter
        // Three equal bytes make a grey pixel, and each row is one step lighter than the last.
        // PictureBytes caps the side at 64, so the value runs from 0x80 to 0xBF at most.
        raw += std::string(3 * side, static_cast<char>(0x80 + y));
    }
    // The buffer starts at zlib's worst case; compress then stores the true size in packedSize,
    // and the resize below drops the unused tail so that it does not end up in the chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", "");
    return out;
}

// A 2 x 2 grey baseline JPEG through the reference library.
std::string Jpeg() {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the compressor is created, since creation itself
    // may report through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates this buffer and may replace it while writing, so pointer and size are
    // final only after jpeg_finish_compress. It then belongs to the caller, hence the copy and the
    // free below.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 2;
    info.image_height = 2;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // The defaults are derived from the input colour space, so that must be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    unsigned char row[2] = {0x40, 0xC0};
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

// A 1 x 1 GIF89a: header, logical screen with a two-colour table, image descriptor, LZW data of
// minimum code size 2 (clear, index 0, end), trailer.
std::string Gif() {
    std::string out = "GIF89a";
    PutLittle(out, 1, 2);
    PutLittle(out, 1, 2);
    out += std::string("\x80\x00\x00", 3);             // global table of 2 colours
    out += std::string("\x00\x00\x00\xff\xff\xff", 6); // black, white
    // The separator 0x2C, left and top 0, width and height 1, and flags 0: no local colour table
    // and no interlacing.
    out += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    // Codes fill each byte from its low bits. 0x44 is 01000100: its low three bits give 4, the
    // next three 0, and its top two bits (01) join the low bit of 0x01 to give 5. The bytes around
    // them are the minimum code size, the block's length 2 and the closing empty block.
    out += std::string("\x02\x02\x44\x01\x00", 5); // codes 4, 0, 5 in 3 bits each
    out += ";";
    return out;
}

// A 1 x 1 24-bit BMP: file header, 40-byte info header, one row padded to four bytes.
std::string Bmp() {
    std::string out = "BM";
    // The whole file's size, 58 bytes; the pixel data's offset below is 54, just after the two
    // headers.
    PutLittle(out, 14 + 40 + 4, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 14 + 40, 4);
    PutLittle(out, 40, 4);
    PutLittle(out, 1, 4); // width
    PutLittle(out, 1, 4); // height
    PutLittle(out, 1, 2); // planes
    PutLittle(out, 24, 2);
    PutLittle(out, 0, 4); // no compression
    PutLittle(out, 4, 4);
    PutLittle(out, 2835, 4);
    PutLittle(out, 2835, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, 0, 4);
    // Blue, green, red, then one byte that pads the three-byte row to four.
    out += std::string("\x10\x20\x30\x00", 4);
    return out;
}

} // namespace

HttpTestPeer::HttpTestPeer(std::chrono::milliseconds lifetime) : mLifetime(lifetime) {}

HttpTestPeer::~HttpTestPeer() {
    Stop();
}

// Everything that can fail comes before the thread starts. After a false result, descriptors
// already opened stay in the members, where Stop closes them.
bool HttpTestPeer::Start() {
    mListenFd = BindLoopback(mPort);
    if (mListenFd < 0 || listen(mListenFd, 16) != 0 || pipe2(mWakeFds, O_CLOEXEC) != 0) {
        return false;
    }
    mServer = std::thread(&HttpTestPeer::Serve, this);
    return true;
}

void HttpTestPeer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set under the mutex, so a handler that has just tested the flag and is about to sleep
        // cannot miss the notification.
        mStopping = true;
    }
    mChanged.notify_all();
    if (mWakeFds[1] >= 0) {
        // The condition variable cannot wake a thread inside poll; a byte in the pipe can.
        const char byte = 0;
        (void)!write(mWakeFds[1], &byte, 1);
    }
    // The join comes before the closing, because the server thread polls these descriptors until
    // it ends. Marking them -1 afterwards makes a second Stop, such as the destructor's, do
    // nothing.
    if (mServer.joinable()) {
        mServer.join();
    }
    for (int* fd : {&mListenFd, &mWakeFds[0], &mWakeFds[1]}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

// The path starts with a slash, and the port is known only after Start.
std::string HttpTestPeer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

void HttpTestPeer::Serve() {
    const auto deadline = std::chrono::steady_clock::now() + mLifetime;
    for (;;) {
        // Worked out afresh on each turn, so neither connections nor interrupted polls extend the
        // lifetime.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd fds[2] = {{mListenFd, POLLIN, 0}, {mWakeFds[0], POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            break;
        }
        // Looked at before the listening socket, so a stop wins over a connection that arrives at
        // the same moment.
        if (fds[1].revents != 0) {
            break;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            const int fd = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                std::lock_guard<std::mutex> lock(mMutex);
                mConnections.emplace_back(&HttpTestPeer::Handle, this, fd);
            }
        }
    }
    {
        // The loop may also end because the lifetime ran out, without Stop. The flag must be set
        // then too, or handlers waiting for a release would keep the joins below waiting.
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The threads are moved out and joined without the mutex. Handlers take it to finish, so
        // joining while holding it would deadlock.
        connections.swap(mConnections);
    }
    for (std::thread& connection : connections) {
        connection.join();
    }
}

bool HttpTestPeer::SendAll(int fd, const std::string& bytes) {
    // The qualified name reaches the free function; a plain SendAll would call this member again
    // without end.
    return testpeers::SendAll(fd, bytes);
}

// Owns the descriptor and closes it on every way out; the Serve functions it calls only send.
// Responses set by the caller are preferred to the built-in pages, except for POST /feedback,
// which is dealt with first.
void HttpTestPeer::Handle(int fd) {
    // A client that never finishes its request must not keep the peer from stopping.
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::string request;
    char buffer[1024];
    // A read may go past the blank line. Those extra bytes are the start of the body and stay in
    // request, where ReadPostBody picks them up.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            close(fd);
            return;
        }
        request.append(buffer, static_cast<size_t>(n));
    }
    const size_t pathStart = request.find(' ');
    // Without a first space the search is skipped, since npos + 1 would wrap to 0 and start again
    // from the beginning.
    const size_t pathEnd = pathStart == std::string::npos ? pathStart : request.find(' ', pathStart + 1);
    if (request.compare(0, 15, "POST /feedback ") == 0) {
        ServeFeedback(fd, request);
        close(fd);
        return;
    }
    if (request.compare(0, 5, "POST ") == 0 && pathEnd != std::string::npos) {
        const std::string path = request.substr(pathStart + 1, pathEnd - pathStart - 1);
        std::string set;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // A POST is looked up without its query, though the log keeps the full path. It
            // neither waits for a release nor adds to the request and answer counters.
            const auto found = mResponses.find(path.substr(0, path.find('?')));
            if (found != mResponses.end()) {
                set = found->second;
            }
        }
        // No body can mean two things: nothing is set for the path, or reading failed. Only the
        // first gets the 404 below, because ReadPostBody has already answered an oversized body
        // and a broken connection gets no answer.
        auto body = set.empty() ? std::nullopt : ReadPostBody(fd, request);
        if (body) {
            {
                std::lock_guard<std::mutex> lock(mMutex);
                // Path and body are stored under one lock, so the nth body belongs to the nth POST
                // in the log, and before the answer, so a client that has its answer finds them
                // recorded.
                mLog.push_back("POST " + path);
                mPostBodies.push_back(std::move(*body));
                mChanged.notify_all();
            }
            SendAll(fd, set);
        } else if (set.empty()) {
            SendAll(fd, Response("404 Not Found", "Content-Type: text/plain\r\n", "no such page"));
        }
        close(fd);
        return;
    }
    if (request.compare(0, 4, "GET ") != 0 || pathEnd == std::string::npos) {
        SendAll(fd, Response("400 Bad Request", "", ""));
        close(fd);
        return;
    }
    const std::string path = request.substr(pathStart + 1, pathEnd - pathStart - 1);
    std::string set;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        // Counted before any hold, so WaitForRequests can return while the answer is still held
        // and the test can then release it.
        ++mRequests[path];
        mLog.push_back("GET " + path);
        mChanged.notify_all();
        std::string key = path;
        // A response set for the exact path with its query wins; otherwise the query is dropped.
        // "/list?page=2" is tried first, then "/list".
        if (mResponses.count(key) == 0 && path.find('?') != std::string::npos) {
            key = path.substr(0, path.find('?'));
        }
        const auto found = mResponses.find(key);
        if (found != mResponses.end()) {
            // Copied before the hold, so a response replaced during the wait does not change this
            // answer.
            set = found->second;
        }
        if (mHeldPaths.count(key) != 0) {
            // Past the limit it answers anyway, so that a forgotten release cannot hang a test.
            mChanged.wait_for(lock, kHoldLimit, [&] { return mStopping || mHeldPaths[key]; });
        }
        if (mStopping) {
            lock.unlock();
            close(fd);
            return;
        }
    }

    // A set response is never empty even when its body is, as it holds at least the status line.
    // Empty therefore means that none was set.
    if (!set.empty()) {
        SendAll(fd, set);
    } else if (path.compare(0, 9, "/picture/") == 0) {
        // The size suffix the client appends ("/40") names no other picture.
        const std::string rest = path.substr(9);
        ServePicture(fd, rest.substr(0, rest.find('/')));
    } else if (path == "/ok") {
        SendAll(fd, Response("200 OK", "Content-Type: text/plain\r\nX-Dup: first\r\nX-Dup: second\r\n",
                             "hello from the peer"));
    } else if (path.compare(0, 6, "/body/") == 0) {
        SendAll(fd, Response("200 OK", "", path.substr(6)));
    } else if (path.compare(0, 10, "/redirect/") == 0) {
        // "/redirect/2" leads to "/redirect/1", "/redirect/0" and then "/ok": three redirects,
        // with X-Hop 2, 1 and 0. Text that is no number counts as 0.
        const int hops = std::atoi(path.c_str() + 10);
        const std::string next = hops <= 0 ? "/ok" : "/redirect/" + std::to_string(hops - 1);
        SendAll(fd, Response("302 Found", "Location: " + next + "\r\nX-Hop: " + std::to_string(hops) + "\r\n",
                             ""));
    } else if (path == "/redirect-file") {
        // Leaves HTTP for a local file, which shows whether the client follows a redirect to
        // another scheme.
        SendAll(fd, Response("302 Found", "Location: file:///etc/hostname\r\n", ""));
    } else if (path == "/cut") {
        // Announces 1000 bytes, sends 100 and closes, so the client sees a transfer that breaks
        // off.
        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
                        std::string(100, 'c'));
    } else if (path == "/slow") {
        ServeSlow(fd);
    } else {
        SendAll(fd, Response("404 Not Found", "Content-Type: text/plain\r\n", "no such page"));
    }
    close(fd);
    std::lock_guard<std::mutex> lock(mMutex);
    // Raised after the close, so a client may have its whole answer shortly before this count
    // shows it. Requests dropped by a stop during the hold are not counted.
    ++mAnswered[path];
}

void HttpTestPeer::ServeFeedback(int fd, std::string request) {
    auto body = ReadPostBody(fd, std::move(request));
    if (!body) {
        return;
    }
    int32_t status = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mFeedbackBodies.push_back(std::move(*body));
        status = mFeedbackStatus;
    }
    SendAll(fd, Response(std::to_string(status) + " Feedback", "", ""));
}

// Returns exactly the announced number of bytes, or nothing. An oversized or unannounced length is
// answered here with 413; a client that closes or stalls early gets no answer.
std::optional<std::string> HttpTestPeer::ReadPostBody(int fd, std::string request) {
    const size_t headEnd = request.find("\r\n\r\n");
    std::string head = headEnd == std::string::npos ? "" : request.substr(0, headEnd + 2);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The head was lowercased because header names ignore case, and it keeps its last line end.
    // The leading line break ties the match to the start of a line, so "X-Content-Length:" does
    // not match.
    const size_t lengthAt = head.find("\r\ncontent-length:");
    // A missing length counts as one byte too many and so takes the 413 path. Otherwise the number
    // starts 17 characters on, after the line break and the 15 characters of the name and colon.
    const size_t length = lengthAt == std::string::npos
                              ? kMaxFeedbackBytes + 1
                              : std::strtoull(head.c_str() + lengthAt + 17, nullptr, 10);
    if (length > kMaxFeedbackBytes) {
        SendAll(fd, Response("413 Payload Too Large", "", ""));
        return std::nullopt;
    }
    // Larger bodies are announced and held back until the server agrees to take them.
    if (head.find("\r\nexpect: 100-continue") != std::string::npos) {
        SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    // The end of the head was certainly found here: without it no length was found either, and the
    // function has already returned.
    std::string body = request.substr(headEnd + 4);
    char buffer[4096];
    while (body.size() < length) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            return std::nullopt;
        }
        body.append(buffer, static_cast<size_t>(n));
    }
    // Drops bytes received beyond the announced length.
    body.resize(length);
    return body;
}

std::vector<std::string> HttpTestPeer::FeedbackBodies() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mFeedbackBodies;
}

void HttpTestPeer::SetFeedbackStatus(int32_t status) {
    std::lock_guard<std::mutex> lock(mMutex);
    mFeedbackStatus = status;
}

// Without an announced length, only the closing of the connection marks the end of the body. A
// later call for the same path replaces the response.
void HttpTestPeer::SetBody(const std::string& path, std::string body, bool announceLength) {
    std::string response =
        announceLength ? Response("200 OK", "", body) : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
    std::lock_guard<std::mutex> lock(mMutex);
    mResponses[path] = std::move(response);
}

void HttpTestPeer::SetHeldBody(const std::string& path, std::string body) {
    // SetBody takes the mutex itself, so it has to run before the lock below. Setting the path
    // again also holds it again after an earlier release.
    SetBody(path, std::move(body));
    std::lock_guard<std::mutex> lock(mMutex);
    mHeldPaths[path] = false;
}

void HttpTestPeer::ReleaseHeld(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The release lasts: later requests for the path pass at once until SetHeldBody is called
        // for it again.
        mHeldPaths[path] = true;
    }
    mChanged.notify_all();
}

void HttpTestPeer::SetCutBody(const std::string& path, const std::string& body, size_t sent) {
    // The full length is announced but only the first part sent: a body of 1000 with sent 300
    // breaks off after 300. A larger sent than the body gives the whole body.
    std::string response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n\r\n" + body.substr(0, std::min(sent, body.size()));
    std::lock_guard<std::mutex> lock(mMutex);
    mResponses[path] = std::move(response);
}

uint32_t HttpTestPeer::Answered(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(mMutex);
    uint32_t count = 0;
    // The map is ordered, so paths sharing the prefix are neighbours, and the walk stops at the
    // first that lacks it. "/picture/" sums the answers for every picture and size.
    for (auto it = mAnswered.lower_bound(prefix); it != mAnswered.end() && it->first.rfind(prefix, 0) == 0; ++it) {
        count += it->second;
    }
    return count;
}

uint32_t HttpTestPeer::Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mRequests.find(path);
    return found == mRequests.end() ? 0 : found->second;
}

bool HttpTestPeer::WaitForRequests(const std::string& path, uint32_t n, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    // Compares the total so far, not new arrivals, so it returns at once if n requests have
    // already come. Only GET requests are counted, under the full path with its query.
    return mChanged.wait_for(lock, timeout, [&] { return mRequests[path] >= n; });
}

std::string HttpTestPeer::NoticeListXml(const std::vector<Notice>& notices) {
    // Works character by character, so the ampersand of a replacement is not escaped again: a<b
    // becomes a&lt;b.
    const auto escape = [](const std::string& text) {
        std::string out;
        for (const char c : text) {
            switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                default:
                    out.push_back(c);
            }
        }
        return out;
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NoticeList>\n";
    for (const Notice& notice : notices) {
        xml += "  <Notice";
        // Pointers spare copies of the texts. Empty fields are left out entirely, so a notice
        // without an area has no Area attribute rather than an empty one.
        for (const auto& [name, value] : {std::pair<const char*, const std::string*>{"Ver", &notice.ver},
                                          {"Plat", &notice.plat},
                                          {"Area", &notice.area}}) {
            if (!value->empty()) {
                xml += std::string(" ") + name + "=\"" + escape(*value) + "\"";
            }
        }
        xml += ">";
        for (const auto& [name, value] : {std::pair<const char*, const std::string*>{"Title", &notice.title},
                                          {"Content", &notice.content},
                                          {"Url", &notice.url}}) {
            if (!value->empty()) {
                xml += std::string("<") + name + ">" + escape(*value) + "</" + name + ">";
            }
        }
        xml += "</Notice>\n";
    }
    return xml + "</NoticeList>\n";
}

void HttpTestPeer::SetRedirect(const std::string& path, const std::string& location) {
    std::string response = Response("302 Found", "Location: " + location + "\r\n", "");
    std::lock_guard<std::mutex> lock(mMutex);
    mResponses[path] = std::move(response);
}

void HttpTestPeer::ServeSlow(int fd) {
    const std::string chunk(kSlowChunk, 's');
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kSlowChunk * kSlowChunks) +
        "\r\nConnection: close\r\n\r\n";
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSlowEnd = SlowEnd::Pending;
    }
    // The first chunk goes out together with the head, so once mSlowStarted is set, body bytes
    // have been sent.
    if (!SendAll(fd, head + chunk)) {
        SetSlowEnd(SlowEnd::ClientClosed);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSlowStarted = true;
    }
    mChanged.notify_all();
    for (int i = 1; i < kSlowChunks; ++i) {
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // One wait serves as the pause between chunks and as the check for a stop, so stopping
            // need not sit out the rest of the answer.
            if (mChanged.wait_for(lock, kSlowPace, [this] { return mStopping; })) {
                // SetSlowEnd takes the same mutex, so the lock has to go first. A stop is reported
                // like a client that closed.
                lock.unlock();
                SetSlowEnd(SlowEnd::ClientClosed);
                return;
            }
        }
        // Loopback answers a write to a closed socket with a reset, so the next send fails.
        if (!SendAll(fd, chunk)) {
            SetSlowEnd(SlowEnd::ClientClosed);
            return;
        }
    }
    SetSlowEnd(SlowEnd::Completed);
}

void HttpTestPeer::SetSlowEnd(SlowEnd end) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSlowEnd = end;
    }
    mChanged.notify_all();
}

bool HttpTestPeer::WaitSlowStarted(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [this] { return mSlowStarted; });
}

HttpTestPeer::SlowEnd HttpTestPeer::WaitSlowEnded(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait_for(lock, timeout, [this] { return mSlowEnd != SlowEnd::Pending; });
    // After a timeout this is still Pending, which tells the caller that the slow answer has not
    // finished.
    return mSlowEnd;
}

std::string HttpTestPeer::PictureBytes(Picture kind, uint32_t side) {
    switch (kind) {
        case Picture::Jpeg:
            return Jpeg();
        case Picture::Gif:
            return Gif();
        case Picture::Bmp:
            return Bmp();
        case Picture::Png:
        case Picture::Slow:
        case Picture::NoLength:
        case Picture::WrongLength:
            // Slow, NoLength and WrongLength differ only in how ServePicture sends them. The side
            // is kept within 1 to 64, so 0 gives 1 and 100 gives 64; the other formats have a
            // fixed size.
            return Png(side < 1 ? 1 : side > 64 ? 64 : side);
        default:
            return "";
    }
}

void HttpTestPeer::SetPicture(const std::string& uin, Picture kind, uint32_t side) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPictures[uin] = {kind, side};
    // Setting a picture again cancels an earlier release, so a Slow one waits anew.
    mReleased[uin] = false;
}

void HttpTestPeer::ReleasePicture(const std::string& uin) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased[uin] = true;
    }
    mChanged.notify_all();
}

uint32_t HttpTestPeer::PictureRequests() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPictureRequests;
}

void HttpTestPeer::ServePicture(int fd, const std::string& uin) {
    // A picture that was never set is answered with 404.
    Picture kind = Picture::NotFound;
    uint32_t side = 2;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mPictureRequests;
        const auto found = mPictures.find(uin);
        if (found != mPictures.end()) {
            kind = found->second.first;
            side = found->second.second;
        }
    }
    const std::string body = PictureBytes(kind, side);
    switch (kind) {
        case Picture::Html:
            SendAll(fd, Response("200 OK", "Content-Type: text/html\r\n", "<html><body>gone</body></html>"));
            return;
        case Picture::NotFound:
            SendAll(fd, Response("404 Not Found", "", "no such picture"));
            return;
        case Picture::Empty:
            SendAll(fd, Response("200 OK", "", ""));
            return;
        case Picture::OneByte:
            // The first byte of the PNG signature and nothing more, so a check of the format has
            // too little to read.
            SendAll(fd, Response("200 OK", "", "\x89"));
            return;
        case Picture::NoLength:
            SendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
            return;
        case Picture::WrongLength: {
            char size[16];
            // Chunk sizes are hexadecimal: 200 bytes are announced as c8. The chunked framing is
            // right and the Content-Length of 5 is wrong; HTTP lets the chunked framing win.
            std::snprintf(size, sizeof(size), "%zx", body.size());
            SendAll(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n"
                        "Connection: close\r\n\r\n" +
                            std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n");
            return;
        }
        case Picture::Slow: {
            // One byte of the body goes out at once, so the client is in the middle of the
            // transfer while the rest is held.
            if (!SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body.substr(0, 1))) {
                return;
            }
            std::unique_lock<std::mutex> lock(mMutex);
            // Unlike a held path, this wait has no time limit of its own; it ends with the release
            // or when the peer stops. After a stop the rest is not sent and the client sees a
            // short body.
            mChanged.wait(lock, [&] { return mStopping || mReleased[uin]; });
            if (mStopping) {
                return;
            }
            // Sending without the mutex keeps a client that reads slowly from blocking the other
            // handlers.
            lock.unlock();
            SendAll(fd, body.substr(1));
            return;
        }
        default:
            SendAll(fd, Response("200 OK", "", body));
            return;
    }
}

ClosedLoopbackPort::ClosedLoopbackPort() {
    // Bound but never listening, so connections to the port are refused. Keeping the descriptor
    // until destruction stops the system from giving the port to another socket meanwhile.
    mFd = BindLoopback(mPort);
}

ClosedLoopbackPort::~ClosedLoopbackPort() {
    if (mFd >= 0) {
        close(mFd);
    }
}

std::vector<std::string> HttpTestPeer::RequestLog() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLog;
}

std::vector<std::string> HttpTestPeer::PostBodies() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPostBodies;
}

} // namespace testpeers
