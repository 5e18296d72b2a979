#include "NPHTTPClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>

#include "HostNumbers.h"
#include "HostPaths.h"
#include "NPNetwork.h"
#include "m3ethread.h"
#include "r3aLog.h"
#include "r3aTimer.h"

#include <unistd.h>

NP_IMPLEMENT_RTTI(NPHTTPClient, NPObjectRef)

namespace {

constexpr long kMaxRedirects = 2;
// No overall time-out unless the caller sets one, but a host that never answers must not pin a
// thread.
constexpr long kConnectTimeoutSeconds = 20;
// The body and header text come from the network: both are capped (update packages stay far below).
constexpr size_t kMaxBodyBytes = 256u * 1024u * 1024u;
constexpr size_t kMaxHeaderBytes = 256u * 1024u;
constexpr size_t kMaxHeaderLine = 255;

uint32_t ClampToU32(long value) {
    return host::SaturatedInteger<uint32_t>(value);
}

// Counts the request threads still alive. Never destroyed: detached threads may outlive main().
struct ThreadCount {
    std::mutex mutex;
    std::condition_variable idle;
    uint32_t running = 0;
};

ThreadCount& Threads() {
    static ThreadCount* sCount = new ThreadCount;
    return *sCount;
}

} // namespace

struct NPHTTPClient::Request {
    std::string url;
    NPHTTPCallback callback = nullptr;
    void* user = nullptr;
    // Set by the client when it abandons the request; stops the transfer and the callback.
    std::atomic<bool> cancelled{false};
    // The engine-clock moment past which the transfer is given up; 0 for none. Set before the start.
    int64_t deadlineMs = 0;
    // Held while the callback runs, so abandoning waits for a callback already under way. Recursive
    // because the callback may reset or cancel its own client.
    std::recursive_mutex callbackGate;

    mutable std::mutex mutex; // guards everything below
    std::string body;
    std::string rawHeaders;
    std::map<std::string, std::string> headers;
    int32_t responseCode = 200;
    double downloadSize = 0;
    uint32_t requestSize = 0;
    uint32_t headerSize = 0;
    bool running = true;
    bool overflow = false;

    // HttpGetToFile: the body goes to a file beside path as it arrives, renamed over path only
    // once the whole body is there, so a failed or abandoned transfer leaves nothing at path.
    // path and maxBytes are set before the thread starts, tempPath and fd are the thread's own;
    // fileBytes and writeFailed are guarded by the mutex.
    std::string path; // empty: the body is kept in memory
    std::string tempPath;
    int fd = -1;
    uint32_t maxBytes = 0;
    uint32_t fileBytes = 0;
    bool writeFailed = false;
    int writeErrno = 0;
    // Why the request failed, for the caller's log; set before the callback.
    std::string failure;
};

namespace {

using Request = NPHTTPClient::Request;

size_t WriteBody(char* data, size_t size, size_t count, void* argument) {
    Request& request = *static_cast<Request*>(argument);
    const size_t bytes = size * count;
    if (request.cancelled.load()) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(request.mutex);
    if (request.fd >= 0) {
        if (request.fileBytes + static_cast<uint64_t>(bytes) > request.maxBytes) {
            request.overflow = true;
            return 0;
        }
        size_t written = 0;
        while (written < bytes) {
            const ssize_t n = write(request.fd, data + written, bytes - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                request.writeFailed = true;
                request.writeErrno = n < 0 ? errno : ENOSPC;
                return 0;
            }
            written += static_cast<size_t>(n);
        }
        request.fileBytes += static_cast<uint32_t>(bytes);
        return bytes;
    }
    if (request.body.size() + bytes > kMaxBodyBytes) {
        request.overflow = true;
        return 0;
    }
    request.body.append(data, bytes);
    return bytes;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* argument) {
    Request& request = *static_cast<Request*>(argument);
    const size_t bytes = size * count;
    std::lock_guard<std::mutex> lock(request.mutex);
    // Each response of a redirect chain starts with its status line: keep only the last block, so
    // the headers read afterwards belong to the body that was delivered.
    if (bytes >= 5 && std::equal(data, data + 5, "HTTP/")) {
        request.rawHeaders.clear();
    }
    if (request.rawHeaders.size() + bytes > kMaxHeaderBytes) {
        request.overflow = true;
        return 0;
    }
    request.rawHeaders.append(data, bytes);
    return bytes;
}

// The library calls this often while data flows and about once a second while it waits, so a
// stalled transfer still meets its deadline.
int TransferProgress(void* argument, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const Request& request = *static_cast<Request*>(argument);
    if (request.cancelled.load()) {
        return 1;
    }
    return request.deadlineMs != 0 && r3aTimerGetUST() >= request.deadlineMs ? 1 : 0;
}

// Header lines end at carriage returns; the status line is skipped and the first blank line ends
// the block. A name seen twice keeps its first value.
void ParseHeaders(Request& request) {
    const std::string& text = request.rawHeaders;
    size_t pos = text.find('\r');
    while (pos != std::string::npos) {
        size_t start = pos + 1;
        while (start < text.size() && (text[start] == '\r' || text[start] == '\n')) {
            ++start;
        }
        size_t end = text.find('\r', start);
        std::string line = text.substr(start, (end == std::string::npos ? text.size() : end) - start);
        if (line.size() > kMaxHeaderLine) {
            line.resize(kMaxHeaderLine);
        }
        if (line.empty()) {
            return;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            return;
        }
        size_t valueStart = colon;
        while (valueStart < line.size() && (line[valueStart] == ':' || line[valueStart] == ' ')) {
            ++valueStart;
        }
        request.headers.emplace(line.substr(0, colon), line.substr(valueStart));
        pos = end;
    }
}

void SetOptions(CURL* curl, Request& request) {
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
    // The progress hook is how a cancel reaches a transfer that is waiting for data; with a hook of
    // our own the library prints no meter.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, TransferProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // A body announced larger than the cap is refused before its first byte.
    const size_t maxBody = request.path.empty() ? kMaxBodyBytes : request.maxBytes;
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // A server must not redirect us to files or other schemes.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
}

// Opens the file a streamed body is written to; false, with a log line, when it cannot be made.
bool OpenBodyFile(Request& request) {
    std::string why;
    request.fd = host::CreateFileBeside(request.path, "download", request.tempPath, &why);
    if (request.fd < 0) {
        r3aLog("NPHTTPClient: %s cannot be written (%s)", request.path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// Closes the streamed body's file: renamed over its path when the transfer succeeded and the
// request still stands, removed otherwise. Returns whether the body is at its path.
bool FinishBodyFile(Request& request, bool succeeded) {
    if (request.fd < 0) {
        return false;
    }
    const bool closed = close(request.fd) == 0;
    request.fd = -1;
    if (succeeded && closed && !request.cancelled.load() &&
        rename(request.tempPath.c_str(), request.path.c_str()) == 0) {
        return true;
    }
    unlink(request.tempPath.c_str());
    return false;
}

// Why a transfer that ran did not succeed, in a few words; the request's mutex is held.
std::string FailureOf(CURL* curl, CURLcode result, long code, const Request& request) {
    if (request.overflow) {
        return request.path.empty() ? "the answer grew past its bound"
                                    : "the body grew past the " + std::to_string(request.maxBytes) + " bytes expected";
    }
    if (request.writeFailed) {
        return "the body could not be written (" + std::string(strerror(request.writeErrno)) + ")";
    }
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        return request.cancelled.load() ? "it was abandoned" : "it took longer than its time limit";
    }
    if (result == CURLE_PARTIAL_FILE) {
        curl_off_t received = 0;
        curl_off_t announced = -1;
        curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced >= 0) {
            return "the server sent " + std::to_string(static_cast<long long>(received)) + " bytes of the " +
                   std::to_string(static_cast<long long>(announced)) + " it announced";
        }
    }
    if (result != CURLE_OK) {
        return curl_easy_strerror(result);
    }
    if (code != 200) {
        return "the server answered " + std::to_string(code);
    }
    return std::string();
}

// Runs the transfer and the callback; touches only the request, never the client.
void Perform(Request& request) {
    bool succeeded = false;
    bool performed = false;
    const bool toFile = !request.path.empty();
    if (toFile && !OpenBodyFile(request)) {
        performed = true;
        std::lock_guard<std::mutex> lock(request.mutex);
        request.failure = "its file could not be made";
    } else if (CURL* curl = curl_easy_init()) {
        SetOptions(curl, request);
        const CURLcode result = curl_easy_perform(curl);
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        std::lock_guard<std::mutex> lock(request.mutex);
        request.responseCode = static_cast<int32_t>(code);
        succeeded = result == CURLE_OK && code == 200 && !request.overflow && !request.writeFailed;
        if (!succeeded) {
            request.failure = FailureOf(curl, result, code, request);
        }
        if (succeeded) {
            curl_off_t downloaded = 0;
            long requestSize = 0;
            long headerSize = 0;
            if (curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &downloaded) == CURLE_OK) {
                request.downloadSize = static_cast<double>(downloaded);
            }
            if (curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestSize) == CURLE_OK) {
                request.requestSize = ClampToU32(requestSize);
            }
            if (curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &headerSize) == CURLE_OK) {
                request.headerSize = ClampToU32(headerSize);
            }
            ParseHeaders(request);
        }
        curl_easy_cleanup(curl);
        performed = true;
    }

    std::lock_guard<std::recursive_mutex> gate(request.callbackGate);
    if (toFile) {
        // Under the gate: once a client has abandoned the request, nothing more reaches the path.
        const bool wasComplete = succeeded;
        succeeded = FinishBodyFile(request, succeeded);
        if (wasComplete && !succeeded) {
            std::lock_guard<std::mutex> lock(request.mutex);
            request.failure = "its file could not be put in place";
        }
    }
    if (performed && !request.cancelled.load() && request.callback != nullptr) {
        if (succeeded && toFile) {
            request.callback(0, nullptr, request.fileBytes, request.user);
        } else if (succeeded) {
            // The body is no longer written: it is read here without the lock.
            request.callback(0, request.body.empty() ? nullptr : &request.body[0],
                             static_cast<uint32_t>(request.body.size()), request.user);
        } else {
            request.callback(1, nullptr, 0, request.user);
        }
    }
    std::lock_guard<std::mutex> lock(request.mutex);
    request.running = false;
}

void* RequestThread(void* argument) {
    {
        std::unique_ptr<std::shared_ptr<Request>> request(static_cast<std::shared_ptr<Request>*>(argument));
        Perform(**request);
    }
    ThreadCount& threads = Threads();
    {
        std::lock_guard<std::mutex> lock(threads.mutex);
        --threads.running;
    }
    threads.idle.notify_all();
    return nullptr;
}

} // namespace

NPHTTPClient::NPHTTPClient() : mThread() {}

NPHTTPClient::~NPHTTPClient() {
    Abandon();
}

bool NPHTTPClient::HttpGet(const std::string& url, NPHTTPCallback callback, void* user, const char* extra) {
    auto request = std::make_shared<Request>();
    request->url = url;
    request->callback = callback;
    request->user = user;
    return Start(std::move(request), extra);
}

bool NPHTTPClient::HttpGetToFile(const std::string& url, const std::string& path, uint32_t maxBytes,
                                 NPHTTPCallback callback, void* user) {
    if (path.empty()) {
        return false;
    }
    auto request = std::make_shared<Request>();
    request->url = url;
    request->callback = callback;
    request->user = user;
    request->path = path;
    request->maxBytes = static_cast<uint32_t>(std::min<size_t>(maxBytes, kMaxBodyBytes));
    return Start(std::move(request), nullptr);
}

bool NPHTTPClient::Start(std::shared_ptr<Request> request, const char* extra) {
    NPNetwork::Init();
    std::lock_guard<std::mutex> lock(mMutex);
    if (mRequest) {
        std::lock_guard<std::mutex> requestLock(mRequest->mutex);
        if (mRequest->running) {
            return false;
        }
    }

    if (mTimeoutMs != 0) {
        request->deadlineMs = r3aTimerGetUST() + mTimeoutMs;
    }
    ThreadCount& threads = Threads();
    {
        std::lock_guard<std::mutex> countLock(threads.mutex);
        ++threads.running;
    }
    auto* handoff = new std::shared_ptr<Request>(request);
    pthread_t thread;
    if (m3ethread_create(&thread, nullptr, RequestThread, handoff) != 0) {
        delete handoff;
        {
            std::lock_guard<std::mutex> countLock(threads.mutex);
            --threads.running;
        }
        threads.idle.notify_all();
        return false;
    }
    pthread_detach(thread);
    mThread = thread;
    mRequest = std::move(request);
    if (extra != nullptr) {
        mExtra = extra;
    }
    return true;
}

void NPHTTPClient::Abandon() {
    std::shared_ptr<Request> request;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        request.swap(mRequest);
    }
    if (!request) {
        return;
    }
    request->cancelled.store(true);
    // Taken without the client's lock: a callback under way may be calling into this client.
    std::lock_guard<std::recursive_mutex> gate(request->callbackGate);
}

void NPHTTPClient::SetTransferTimeout(uint32_t transferMs) {
    std::lock_guard<std::mutex> lock(mMutex);
    mTimeoutMs = transferMs;
}

void NPHTTPClient::ResetData() {
    Abandon();
    std::lock_guard<std::mutex> lock(mMutex);
    mExtra.clear();
}

void NPHTTPClient::CancelRequest() {
    if (IsRunning()) {
        ResetData();
    }
}

void NPHTTPClient::GetHeader(const std::string& name, std::string& value) const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mRequest) {
        return;
    }
    std::lock_guard<std::mutex> requestLock(mRequest->mutex);
    const auto found = mRequest->headers.find(name);
    if (found != mRequest->headers.end()) {
        value = found->second;
    }
}

uint32_t NPHTTPClient::ContentReceived() const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mRequest) {
        return 0;
    }
    std::lock_guard<std::mutex> requestLock(mRequest->mutex);
    if (!mRequest->running) {
        return 0;
    }
    return mRequest->path.empty() ? static_cast<uint32_t>(mRequest->body.size()) : mRequest->fileBytes;
}

double NPHTTPClient::GetContextSize() const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mRequest) {
        return 0;
    }
    std::lock_guard<std::mutex> requestLock(mRequest->mutex);
    return mRequest->downloadSize;
}

uint32_t NPHTTPClient::GetRequestSize() const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mRequest) {
        return 0;
    }
    std::lock_guard<std::mutex> requestLock(mRequest->mutex);
    return mRequest->requestSize;
}

uint32_t NPHTTPClient::GetHeaderSize() const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mRequest) {
        return 0;
    }
    std::lock_guard<std::mutex> requestLock(mRequest->mutex);
    return mRequest->headerSize;
}

std::string NPHTTPClient::GetFailureReason() const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mRequest) {
        return std::string();
    }
    std::lock_guard<std::mutex> requestLock(mRequest->mutex);
    return mRequest->failure;
}

int32_t NPHTTPClient::GetResponseCode() const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mRequest) {
        return 200;
    }
    std::lock_guard<std::mutex> requestLock(mRequest->mutex);
    return mRequest->responseCode;
}

bool NPHTTPClient::IsRunning() const {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mRequest) {
        return false;
    }
    std::lock_guard<std::mutex> requestLock(mRequest->mutex);
    return mRequest->running;
}

bool NPHTTPClient::WaitForAllRequests(uint32_t timeoutMs) {
    ThreadCount& threads = Threads();
    std::unique_lock<std::mutex> lock(threads.mutex);
    return threads.idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&threads] { return threads.running == 0; });
}
