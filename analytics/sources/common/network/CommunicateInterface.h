#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AnaError.h"
#include "AnaTimerService.h"

class NSRequestPackage;
class NSResponsePackage;

/// Hears the one outcome of a request. Both are called on the thread that saw the outcome (the
/// network thread, the timer thread or the caller's), under the transport's lock, never both for
/// one request, never twice.
class AnaCommunicationRequestDelegate {
public:
    virtual ~AnaCommunicationRequestDelegate() = default;
    virtual void failWithError(const AnaError& error) { (void)error; }
    virtual void succeedWithResponse(std::shared_ptr<NSResponsePackage> response) { (void)response; }
};

/// Hears the traffic of every exchange once it has ended (the traffic recorder).
class AnaCommunicationNetFlowDelegate {
public:
    virtual ~AnaCommunicationNetFlowDelegate() = default;
    /// status: "FINISH", "FAIL" or "TIMEOUT"; elapse in whole seconds; reqTime in seconds since 1970.
    virtual void onNetFlowHappened(const std::string& url, const std::string& status, int64_t elapse, bool isWiFi,
                                   int64_t upFlowBytes, int64_t downFlowBytes, double reqTime) = 0;
    /// The day's mobile bytes up went past the daily limit: day "yyyy-MM-dd", its mobile
    /// exchanges, bytes up and bytes down.
    virtual void onDayNetFlowOverload(const std::string& day, int64_t counts, int64_t upFlow, int64_t downFlow) {
        (void)day;
        (void)counts;
        (void)upFlow;
        (void)downFlow;
    }
};

/// Something that sends a request model and tells its delegate the outcome.
class CommunicateMethod {
public:
    virtual ~CommunicateMethod() = default;
    /// delegate null keeps the previous one; timeout 0 lets the transport choose (15 s on Wi-Fi,
    /// else 30 s). Never blocks: the outcome comes later through the delegate.
    virtual void communicateWithSeverAsync(std::shared_ptr<NSRequestPackage> request,
                                           AnaCommunicationRequestDelegate* delegate, int32_t timeout) = 0;
    /// The delegate goes away: it hears nothing more. Waits for a callback under way.
    virtual void detachDelegate() {}
};

class AnaHttpConnection;

/// The analytics client's one way to its server: the request model goes out as envelope bytes in
/// the body of one HTTP POST (no header fields of its own), the answer comes back as a response
/// model. Its own one-second tick on the SDK timer service decides the time-out: 1.5 times the
/// base until the response head, then the base between chunks; the HTTP client's own time-out
/// is a second later and only a backstop. One request at a time; always owned by a shared_ptr.
class CommunicateInterface : public CommunicateMethod, public std::enable_shared_from_this<CommunicateInterface> {
public:
    /// Domains of the transport's own errors (the client's domain is AnaErrorPopulator::kDomain).
    static constexpr const char* kNetworkDomain = "AnalyticsNetworkDomainError";
    static constexpr const char* kTimeOutDomain = "AnalyticsNetworkTimeOutError";
    static constexpr int32_t kTimeOutCode = -1005;
    /// A redirect this client does not follow: to another host, to a scheme other than http or
    /// https, or one too many.
    static constexpr int32_t kRedirectRefusedCode = -1007;
    /// The domain of the HTTP client's own failures; their codes are the client's.
    static constexpr const char* kHttpClientDomain = "AnalyticsHttpClientDomain";
    /// The most redirects one request follows.
    static constexpr int kMaxRedirects = 5;
    /// The most bytes an answer may carry: strategies and target sets are a few kilobytes. A
    /// longer answer is dropped, with a log line, and the request fails with this code.
    static constexpr size_t kMaxAnswerBytes = 1u << 20;
    static constexpr int32_t kAnswerTooLargeCode = -1103;
    /// The estimates the traffic report rests on: request overhead and response head.
    static constexpr int64_t kRequestOverheadBytes = 430;
    static constexpr int64_t kResponseHeadBytes = 66;

    static std::shared_ptr<CommunicateInterface> create();
    ~CommunicateInterface() override;
    CommunicateInterface(const CommunicateInterface&) = delete;
    CommunicateInterface& operator=(const CommunicateInterface&) = delete;

    void communicateWithSeverAsync(std::shared_ptr<NSRequestPackage> request,
                                   AnaCommunicationRequestDelegate* delegate, int32_t timeout) override;
    /// Forgets the delegate (its owner goes away); a running request ends without an outcome.
    void detachDelegate() override;

    std::optional<std::string> servUrl() const;
    void setServUrl(std::optional<std::string> url);
    std::string requestServant() const;
    void setRequestServant(const std::string& servant);
    std::string requestFunc() const;
    void setRequestFunc(const std::string& func);
    std::string requestKey() const;
    void setRequestKey(const std::string& key);
    int32_t zipAlg() const;
    void setZipAlg(int32_t zipAlg);
    int32_t encAlg() const;
    void setEncAlg(int32_t encAlg);
    /// Key texts are secrets: kept, never logged.
    std::optional<std::string> encKey() const;
    void setEncKey(std::optional<std::string> key);
    std::optional<std::string> encPubKey() const;
    void setEncPubKey(std::optional<std::string> key);
    double reqTime() const;
    double finishTime() const;
    bool isWiFi() const;
    int64_t upFlow() const;
    int64_t downFlow() const;
    std::vector<uint8_t> retryPostData() const;

    bool isRunning() const;
    bool isFinish() const;
    /// The tick limit in force and the ticks counted since the last sign of life.
    int32_t doTimeOut() const;
    int32_t timeOutCount() const;

private:
    friend class AnaHttpConnection;
    CommunicateInterface();

    // The network thread's reports about the connection of generation gen; stale ones are dropped.
    void onResponseHead(uint64_t gen);
    void onBodyChunk(uint64_t gen, const uint8_t* bytes, size_t length);
    void onRedirect(uint64_t gen, const std::string& target);
    void onFailed(uint64_t gen, const AnaError& error);
    void onFinished(uint64_t gen);
    void handleTimer();

    void clearState();
    void clearTimer();
    void dropConnection();
    // Opens a connection posting mRetryPostData to mServUrl; false when none could be made.
    bool openConnection();
    // The request ends with this failure: the connection and the tick stop and the transport
    // is idle again. Gives the delegate to tell, which the caller tells once the lock is left.
    AnaCommunicationRequestDelegate* endRequestLocked();
    // Tells delegate a failure (under the transport's lock).
    static void tell(AnaCommunicationRequestDelegate* delegate, const AnaError& error);

    mutable std::recursive_mutex mMutex;
    std::optional<std::string> mServUrl;
    std::string mRequestServant = "upload";
    std::string mRequestFunc = "access";
    std::string mRequestKey = "detail";
    int32_t mZipAlg = -1;
    int32_t mEncAlg = -1;
    std::optional<std::string> mEncKey;
    std::optional<std::string> mEncPubKey;
    bool mIsFinish = false;
    bool mIsRunning = false;
    AnaCommunicationRequestDelegate* mDelegate = nullptr;
    std::optional<std::vector<uint8_t>> mRespData;
    std::shared_ptr<AnaHttpConnection> mConnection;
    uint64_t mGeneration = 0;
    int mRedirects = 0;
    AnaTimerService::TimerId mTimer = 0;
    int32_t mNTimeOut = 0;
    int32_t mNDoTimeOut = 0;
    int32_t mNTimeOutCount = 0;
    bool mCancelled = false;
    double mReqTime = 0;
    double mFinishTime = 0;
    bool mIsWiFi = false;
    int64_t mUpFlow = 0;
    int64_t mDownFlow = 0;
    std::vector<uint8_t> mRetryPostData;
};
