/*
 * Plays the analytics server over loopback HTTP, collecting a connection's bytes until one whole
 * request is in, decoding its body, logging it and answering from a script. Tests set the scripts
 * and read the log from their own threads while requests are handled, so the scripts, the log and
 * the list of silent connections are all guarded by mMutex. Functions ending in Locked expect the
 * caller to hold that mutex already. A body that fails to decode is logged with its problem and
 * still gets its scripted answer, so a test sees the refusal in the log and not in the response.
 */
#include "AnalyticsHttpPeer.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace testpeers {

namespace {

// Bodies above this are refused: no request of the client comes near it.
constexpr size_t kAnalyticsHttpPeerMaxBody = 8 * 1024 * 1024;

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// above 127 can give.
std::string AnalyticsHttpLower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string AnalyticsHttpTrim(const std::string& text) {
    size_t start = 0;
    size_t end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) {
        --end;
    }
    return text.substr(start, end - start);
}

const char* AnalyticsHttpReason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Each line in extra must carry its own "\r\n", since the blank line that ends the head follows
// directly. length is only announced, so a caller may promise a body it never sends.
std::string AnalyticsHttpHead(int status, size_t length, const std::string& extra = std::string()) {
    return "HTTP/1.1 " + std::to_string(status) + " " + AnalyticsHttpReason(status) +
           "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n" + extra + "\r\n";
}

} // namespace

AnalyticsHttpPeer::AnalyticsHttpPeer(std::string uploadKey, std::string storeKey)
    : LoopbackServer("analytics"), mUploadKey(std::move(uploadKey)), mStoreKey(std::move(storeKey)) {}

// Stops the server while this class's members still exist; by the time the base destructor runs,
// the scripts and the log that HandleInputLocked uses are gone.
AnalyticsHttpPeer::~AnalyticsHttpPeer() {
    Stop();
}

std::string AnalyticsHttpPeer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

void AnalyticsHttpPeer::SetDefaultScript(const Script& script) {
    std::lock_guard<std::mutex> lock(mMutex);
    mDefault = script;
}

void AnalyticsHttpPeer::QueueScript(const Script& script) {
    std::lock_guard<std::mutex> lock(mMutex);
    mQueued.push_back(script);
}

void AnalyticsHttpPeer::SetPathScript(const std::string& path, const Script& script) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPathScripts[path] = script;
}

void AnalyticsHttpPeer::SetCommandScript(int64_t cmd, const Script& script) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCommandScripts[cmd] = script;
}

std::vector<AnalyticsHttpPeer::Logged> AnalyticsHttpPeer::Requests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLog;
}

// Counts requests since the peer was made, not since this call, as the log only grows. Returns
// false if the timeout passes with fewer than n.
bool AnalyticsHttpPeer::WaitForRequests(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [this, n] { return mLog.size() >= n; });
}

// Matches held requests to live connections by id and skips those already closed or closing. The
// held list is emptied either way, so a request whose connection has gone is forgotten.
void AnalyticsHttpPeer::AnswerSilent(const Script& script) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto& connection : mConnections) {
        for (const auto& silent : mSilent) {
            if (connection->id == silent.first && !connection->closed && !connection->closing) {
                const std::string reply = ResponseLocked(script, silent.second);
                connection->out.assign(reply.begin(), reply.end());
                connection->closing = true;
                LineLocked("connection " + std::to_string(silent.first) + " answered at last");
            }
        }
    }
    mSilent.clear();
    Wake();
}

std::string AnalyticsHttpPeer::ResponseLocked(const Script& script, const Logged& logged) const {
    switch (script.mode) {
    case Mode::kAnswer: {
        AnalyticsPeerAnswer answer = script.answer;
        // The reply must echo the id of the request it answers, so an id set in the script is
        // overwritten, in a copy.
        answer.requestId = logged.request.requestId;
        const std::string body = AnalyticsPeerEnvelope::BuildAnswer(answer, mStoreKey);
        return AnalyticsHttpHead(script.status != 0 ? script.status : 200, body.size()) + body;
    }
    case Mode::kEmptyBody:
        return AnalyticsHttpHead(script.status != 0 ? script.status : 200, 0);
    case Mode::kRawBytes:
        return AnalyticsHttpHead(script.status != 0 ? script.status : 200, script.raw.size()) + script.raw;
    case Mode::kCloseAfterHead:
    case Mode::kHeadThenSilence:
        // Announces 1000 bytes and sends none. The two modes give the same bytes here and differ
        // only in whether HandleInputLocked then marks the connection as closing.
        return AnalyticsHttpHead(script.status != 0 ? script.status : 200, 1000);
    case Mode::kRedirect: {
        const std::string location = script.location.rfind("/", 0) == 0 ? Url(script.location) : script.location;
        return AnalyticsHttpHead(script.status != 0 ? script.status : 307, 0, "Location: " + location + "\r\n");
    }
    case Mode::kSilence:
        break;
    }
    return std::string();
}

// Parses from the first byte again each time, leaving connection.in untouched until head and body
// are complete. A bad request line or Content-Length is answered with 400 and never reaches the
// request log.
void AnalyticsHttpPeer::HandleInputLocked(Connection& connection) {
    const std::string in(connection.in.begin(), connection.in.end());
    const size_t headEnd = in.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return;
    }
    Logged logged;
    logged.connection = connection.id;
    const size_t lineEnd = in.find("\r\n");
    const std::string requestLine = in.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    // For "POST /x HTTP/1.1" the spaces are at 4 and 7, giving the method "POST" and the path
    // "/x".
    const size_t secondSpace = requestLine.find(' ', firstSpace == std::string::npos ? 0 : firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
        LineLocked("a request line that is not HTTP");
        connection.out.clear();
        const std::string reply = AnalyticsHttpHead(400, 0);
        connection.out.assign(reply.begin(), reply.end());
        connection.closing = true;
        connection.in.clear();
        return;
    }
    logged.method = requestLine.substr(0, firstSpace);
    logged.path = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    size_t pos = lineEnd + 2;
    // The last header line ends at headEnd itself, so the search for "\r\n" always succeeds, and
    // pos then lands at headEnd + 2, which ends the loop. With no headers the loop is not entered.
    while (pos < headEnd) {
        const size_t end = in.find("\r\n", pos);
        const std::string line = in.substr(pos, end - pos);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            logged.headers[AnalyticsHttpLower(line.substr(0, colon))] = AnalyticsHttpTrim(line.substr(colon + 1));
        }
        pos = end + 2;
    }
    size_t length = 0;
    auto contentLength = logged.headers.find("content-length");
    if (contentLength != logged.headers.end()) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(contentLength->second.c_str(), &end, 10);
        // Refuses an empty value, trailing characters and anything above the limit. An overflowing
        // number comes back as the largest value and "-1" wraps to it, so both fail the limit too.
        if (end == contentLength->second.c_str() || *end != '\0' || value > kAnalyticsHttpPeerMaxBody) {
            LineLocked("a Content-Length it will not read: " + contentLength->second);
            const std::string reply = AnalyticsHttpHead(400, 0);
            connection.out.assign(reply.begin(), reply.end());
            connection.closing = true;
            connection.in.clear();
            return;
        }
        length = static_cast<size_t>(value);
    }
    // With headEnd at 100 and a length of 20, the request is whole at 124 bytes: the head, its
    // four-byte terminator and the body.
    if (in.size() < headEnd + 4 + length) {
        return; // the body is still arriving
    }
    logged.body = in.substr(headEnd + 4, length);
    connection.in.clear();
    try {
        if (logged.method != "POST") {
            throw std::runtime_error("peer: method " + logged.method + " is not POST");
        }
        logged.request = AnalyticsPeerEnvelope::DecodeRequest(logged.body, mUploadKey);
        if (logged.request.version != 2) {
            throw std::runtime_error("peer: packet version " + std::to_string(logged.request.version));
        }
        if (logged.request.servant != "upload" || logged.request.function != "access") {
            throw std::runtime_error("peer: servant " + logged.request.servant + " function " +
                                     logged.request.function);
        }
        if (logged.request.typeName != "common.RequestPackage") {
            throw std::runtime_error("peer: type name " + logged.request.typeName);
        }
        // Set only after every check has passed. A request refused for its version, say, may have
        // its fields filled in, so later steps test this flag before using them.
        logged.decoded = true;
    } catch (const std::exception& e) {
        logged.problem = e.what();
    }
    std::string eventNames;
    if (logged.decoded) {
        // Each kind of content is read in its own try block, so one unreadable part leaves its own
        // problem text and the others are still read.
        try {
            logged.events = AnalyticsPeerUploadEvents(logged.request);
        } catch (const std::exception& e) {
            logged.eventsProblem = e.what();
        }
        for (const AnalyticsPeerEvent& event : logged.events) {
            eventNames += (eventNames.empty() ? ", events " : " ") + event.eventName;
        }
        if (!logged.eventsProblem.empty()) {
            eventNames = ", events unreadable: " + logged.eventsProblem;
        }
        try {
            logged.speed = AnalyticsPeerUploadSpeed(logged.request);
            if (logged.speed) {
                eventNames += AnalyticsPeerSpeedText(*logged.speed);
            }
        } catch (const std::exception& e) {
            logged.speedProblem = e.what();
            eventNames += ", speed results unreadable: " + logged.speedProblem;
        }
        try {
            logged.crashes = AnalyticsPeerUploadCrashes(logged.request);
            if (logged.crashes) {
                eventNames += AnalyticsPeerCrashText(*logged.crashes);
            }
        } catch (const std::exception& e) {
            logged.crashesProblem = e.what();
            eventNames += ", crashes unreadable: " + logged.crashesProblem;
        }
        try {
            logged.userInfo = AnalyticsPeerUploadUserInfo(logged.request);
            if (logged.userInfo) {
                eventNames += AnalyticsPeerUserInfoText(*logged.userInfo);
            }
        } catch (const std::exception& e) {
            logged.userInfoProblem = e.what();
            eventNames += ", user info unreadable: " + logged.userInfoProblem;
        }
    }
    Script script = mDefault;
    auto pathScript = mPathScripts.find(logged.path);
    // A request that was not decoded has no command to trust, so it can match only a path script,
    // the queue or the default.
    auto commandScript = logged.decoded ? mCommandScripts.find(logged.request.cmd) : mCommandScripts.end();
    if (pathScript != mPathScripts.end()) {
        script = pathScript->second;
    } else if (commandScript != mCommandScripts.end()) {
        script = commandScript->second;
    } else if (!mQueued.empty()) {
        // A queued script is used up only when no path or command script matched, so requests
        // caught by those leave the queue as it was.
        script = mQueued.front();
        mQueued.pop_front();
    }
    LineLocked(logged.method + " " + logged.path + " " + std::to_string(logged.body.size()) + " bytes, " +
               (logged.decoded ? "request id " + std::to_string(logged.request.requestId) + " cmd " +
                                     std::to_string(logged.request.cmd) + eventNames
                               : logged.problem));
    mLog.push_back(logged);
    if (script.mode == Mode::kSilence) {
        // Keeps a copy of the request with the connection id, because AnswerSilent needs its
        // request id to build the late answer.
        mSilent.emplace_back(connection.id, logged);
        return;
    }
    std::string reply;
    // Building the answer envelope can throw; the client then gets a 500 and the reason goes to
    // the peer's output lines.
    try {
        reply = ResponseLocked(script, logged);
    } catch (const std::exception& e) {
        LineLocked(std::string("the scripted answer cannot be built: ") + e.what());
        reply = AnalyticsHttpHead(500, 0);
    }
    connection.out.assign(reply.begin(), reply.end());
    connection.closing = script.mode != Mode::kHeadThenSilence;
}

} // namespace testpeers
