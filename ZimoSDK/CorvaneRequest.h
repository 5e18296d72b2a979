#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

// One parameter of a request: a text, or bytes (a picture or other data) that only a multipart
// POST carries.
struct CorvaneParam {
    std::string key;
    std::string value;
    bool isData = false;
};
using CorvaneParams = std::vector<CorvaneParam>;

// An error of domain "corvaneErrDomain" (code 10000 or the server's code) or of the transfer
// (code from the URL error table, the info's "error_msg" its text).
struct CorvaneError {
    int64_t code = 0;
    std::string domain;
    std::string message;
};

class CorvaneRequest;

// Every operation is optional: the defaults do nothing. Called on the main thread.
class CorvaneRequestDelegate {
public:
    virtual ~CorvaneRequestDelegate() = default;
    virtual void requestLoading(CorvaneRequest&) {}
    virtual void didReceiveResponse(CorvaneRequest&, long /*status*/) {}
    virtual void didFailWithError(CorvaneRequest&, const CorvaneError&) {}
    // result: the parsed answer, or null when the parse gave nothing (raw holds the bytes).
    virtual void didLoad(CorvaneRequest&, const Json::Value* /*result*/, const std::string& /*raw*/) {}
    virtual void didLoadRawResponse(CorvaneRequest&, const std::string& /*raw*/) {}
    // Body bytes of a POST: sent since the last report, sent in all, to send in all.
    virtual void didSendBodyData(CorvaneRequest&, int64_t /*sent*/, int64_t /*totalWritten*/,
                                 int64_t /*totalExpected*/) {}
    // Whether didLoad and didFailWithError are offered: without either the answer is not parsed.
    virtual bool wantsParsedAnswer() const { return true; }
};

// One HTTP request of the open API: a GET with its query or a POST with a form or multipart body.
// The transfer runs on a worker thread with libcurl (60 s time-out, peers verified for https);
// its events reach the delegate on the main thread's run loop (host::RunDueTasks).
class CorvaneRequest {
public:
    static constexpr const char* kUserAgent = "CorvaneConnect";
    static constexpr const char* kBoundary = "cl3US7xjnms368MX25zy3d48h1L6fUc1fW59EZQ5";
    static constexpr const char* kErrorDomain = "corvaneErrDomain";
    static constexpr long kTimeoutSeconds = 60;
    // The largest answer kept; a longer one fails as a server error.
    static constexpr size_t kMaxAnswerBytes = 8 * 1024 * 1024;

    CorvaneRequest(CorvaneParams params, std::string httpMethod, CorvaneRequestDelegate* delegate,
                   std::string url);
    ~CorvaneRequest();
    CorvaneRequest(const CorvaneRequest&) = delete;
    CorvaneRequest& operator=(const CorvaneRequest&) = delete;

    // The address with its query: "&" when it already has one, else "?"; data parameters are
    // left out; values escaped with the escape set, keys as they are.
    static std::string serializeURL(const std::string& url, const CorvaneParams& params,
                                    const std::string& httpMethod = "GET");
    // UTF-8 percent escaping of everything but letters, digits, "-._~" and the bytes of keep.
    static std::string escapeValue(const std::string& value, const char* keep = "");
    static std::string generatePostBody(const CorvaneParams& params);
    static std::string generateOtherPostBody(const CorvaneParams& params);
    // The answer bytes as text: UTF-8 as they are, else read as GB 18030 (nullopt when neither).
    static std::optional<std::string> answerText(const std::string& bytes);
    // The answer parsed; error (when given) set for the server's error forms.
    static std::optional<Json::Value> parseJsonResponse(const std::string& bytes, CorvaneError* error);
    // The JSON inside a "callback( ... );" wrapper: from index 10, the length less 13; nullopt
    // for a text that does not begin with "callback" or is too short to hold a wrapper.
    static std::optional<std::string> cutJsonp(const std::string& text);

    // How often a POST tells its progress.
    static constexpr double kStatusSeconds = 0.25;
    struct Shared;
    using SharedState = Shared;
    // The transfer's thread: the body's progress.
    static void NoteUpload(SharedState& shared, int64_t written, int64_t expected);

    void connect();
    // Waits until no transfer thread runs (one outlives its request, cancelled or destroyed, until
    // its transfer ends); false when some still run after timeout.
    static bool waitForTransfers(std::chrono::milliseconds timeout);
    // Stops the transfer's delivery and forgets the delegate; the request is idle again.
    void cancel();
    bool loading() const { return mLoading; }
    const std::string& url() const { return mUrl; }
    const std::string& httpMethod() const { return mHttpMethod; }

private:
    void finish(long status, int curlCode, std::string body);
    // A progress report when the body moved on since the last.
    void updateStatus();
    void scheduleStatus();

    CorvaneParams mParams;
    std::string mHttpMethod;
    CorvaneRequestDelegate* mDelegate; // not owned
    std::string mUrl;
    bool mLoading = false;
    std::shared_ptr<Shared> mShared;
    int64_t mLastWritten = 0;
};
