#pragma once

#include <pthread.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "NPObjectRef.h"

/// Completion of a request, called on the request's own thread: status 0 with the body (owned by
/// the client, valid until it is reset or reused; for HttpGetToFile null, the body being in its
/// file) only when the whole body of a 200 response arrived; otherwise status 1 with null data and length 0,
/// also for a 200 response whose body was cut short (the response code stays readable).
typedef void (*NPHTTPCallback)(uint32_t status, void* data, uint32_t length, void* user);

/// One HTTP GET at a time, each on a detached thread of its own. The callback must only store
/// results (files, fields, flags) that main-thread code polls; it must not render or touch the GUI.
///
/// A request succeeds only when the transfer completes with response code 200; anything else
/// (no connection, too many redirects, an error page) is a failure whose code stays readable
/// through GetResponseCode. A cancelled or reset request never calls back, and the client may be
/// destroyed at any time: the request thread keeps only its own state alive, never the client.
class NPHTTPClient : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    NPHTTPClient();
    ~NPHTTPClient() override;
    NPHTTPClient(const NPHTTPClient&) = delete;
    NPHTTPClient& operator=(const NPHTTPClient&) = delete;

    /// Starts a GET of url; false, with nothing changed, while a request is running (also from
    /// inside its own callback) or when no thread could be started. extra is kept when given.
    bool HttpGet(const std::string& url, NPHTTPCallback callback, void* user, const char* extra);
    /// As HttpGet, but the body is written to path as it arrives, at most maxBytes of it: on
    /// success the callback gets null data and the number of bytes now at path. A body that grows
    /// past maxBytes, or that cannot be written, fails (status 1); a failed or abandoned request
    /// leaves nothing of its own at path (the file is written beside it and renamed over it at
    /// the end). False for an empty path.
    bool HttpGetToFile(const std::string& url, const std::string& path, uint32_t maxBytes,
                       NPHTTPCallback callback, void* user);
    /// From the next request on, a transfer still running transferMs after its start on the engine
    /// clock (r3aTimerGetUST) is abandoned and fails (status 1); 0, the default, sets no limit.
    /// A reset keeps it.
    void SetTransferTimeout(uint32_t transferMs);
    /// Abandons any running request and returns the client to its fresh state (response code 200).
    void ResetData();
    /// Abandons the running request, if any; no callback follows. Returns only once a callback
    /// already under way on another thread has finished.
    void CancelRequest();

    /// Copies the value of response header name (exact, case-sensitive) into value; leaves value
    /// unchanged when the last completed response had no such header.
    void GetHeader(const std::string& name, std::string& value) const;
    /// Body bytes received so far while a request runs; 0 otherwise.
    uint32_t ContentReceived() const;
    /// Sizes the library reported for the last successful transfer; 0 after a reset.
    double GetContextSize() const;
    uint32_t GetRequestSize() const;
    uint32_t GetHeaderSize() const;
    /// Why the last completed request failed, in a few words for a log line (such as "the server
    /// sent 100 bytes of the 1000 it announced" or "the server answered 404"); empty after a
    /// success, before a request's callback and after a reset.
    std::string GetFailureReason() const;
    /// The last response code (0 when no response arrived); 200 after a reset.
    int32_t GetResponseCode() const;
    /// True from HttpGet until its callback has returned (or the request was abandoned).
    bool IsRunning() const;

    /// Waits until every request thread of the process has ended, up to timeoutMs; true when none
    /// is left. For orderly shut-down and tests.
    static bool WaitForAllRequests(uint32_t timeoutMs);

    /// State of one request, shared by the client and the request's thread.
    struct Request;

private:
    bool Start(std::shared_ptr<Request> request, const char* extra);
    void Abandon();

    mutable std::mutex mMutex; // guards mRequest and mExtra against the callback thread
    std::shared_ptr<Request> mRequest;
    std::string mExtra; // kept for callers; nothing reads it
    uint32_t mTimeoutMs = 0;
    pthread_t mThread;
};
