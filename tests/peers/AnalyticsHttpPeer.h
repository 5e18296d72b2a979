#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AnalyticsPeerCrash.h"
#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerEvents.h"
#include "AnalyticsPeerSpeed.h"
#include "AnalyticsPeerUserInfo.h"
#include "LoopbackServer.h"

namespace testpeers {

/// The analytics server over HTTP/1.1 on 127.0.0.1, in-process: every POST body is checked as a
/// request envelope (framing, packet version 2, servant "upload", function "access", type name
/// "common.RequestPackage") and decoded down to its buffer; the answer follows a script. Every
/// request is logged, the envelope's bytes kept as they came.
class AnalyticsHttpPeer : public LoopbackServer {
public:
    /// What one request gets.
    enum class Mode {
        kAnswer,         // status (200 unless set) with the answer envelope
        kSilence,        // nothing at all; the connection stays open
        kCloseAfterHead, // a head announcing a body, then the connection closes
        kHeadThenSilence, // a head announcing a body, then nothing; the connection stays open
        kEmptyBody,      // status with an empty body
        kRawBytes,       // status with raw as the body
        kRedirect,       // status (307 unless set) to location
    };
    struct Script {
        Mode mode = Mode::kAnswer;
        int status = 0; // 0: the mode's usual status
        AnalyticsPeerAnswer answer; // its requestId follows the request's
        std::string raw;
        std::string location; // a path of this peer, or a whole address
    };
    struct Logged {
        int connection = 0;
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
        bool decoded = false;
        std::string problem; // why the envelope was refused; empty when decoded
        AnalyticsPeerRequest request;
        std::vector<AnalyticsPeerEvent> events; // the event records the request carries
        std::string eventsProblem;              // why they could not be read; empty when they could
        std::optional<AnalyticsPeerSpeedPackage> speed; // the speed results the request carries
        std::string speedProblem;                       // why they could not be read
        std::optional<std::vector<AnalyticsPeerCrash>> crashes; // the crashes a crash upload carries
        std::string crashesProblem;                              // why they could not be read
        std::optional<AnalyticsPeerUserInfo> userInfo;  // the user information the request carries
        std::string userInfoProblem;                    // why it could not be read
    };

    AnalyticsHttpPeer(std::string uploadKey, std::string storeKey);
    ~AnalyticsHttpPeer() override;

    /// "http://127.0.0.1:PORT" followed by path.
    std::string Url(const std::string& path = "/analytics/upload") const;
    /// The script for requests with no queued one.
    void SetDefaultScript(const Script& script);
    /// The next request (to any path) gets script.
    void QueueScript(const Script& script);
    /// Requests to path always get script, ahead of the queue.
    void SetPathScript(const std::string& path, const Script& script);
    /// Decoded requests of this command always get script, ahead of the queue (a path script
    /// still comes first).
    void SetCommandScript(int64_t cmd, const Script& script);
    std::vector<Logged> Requests() const;
    /// Waits until at least n requests have been read.
    bool WaitForRequests(size_t n, std::chrono::milliseconds timeout) const;
    /// Every connection held silent gets script's response at last.
    void AnswerSilent(const Script& script);

protected:
    void HandleInputLocked(Connection& connection) override;

private:
    // The head and the body of a response.
    std::string ResponseLocked(const Script& script, const Logged& logged) const;

    const std::string mUploadKey;
    const std::string mStoreKey;
    Script mDefault;
    std::deque<Script> mQueued;
    std::map<std::string, Script> mPathScripts;
    std::map<int64_t, Script> mCommandScripts;
    std::vector<Logged> mLog;
    std::vector<std::pair<int, Logged>> mSilent; // connection id, its request
};

} // namespace testpeers
