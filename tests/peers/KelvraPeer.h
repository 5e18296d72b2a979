#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "LoopbackServer.h"

namespace testpeers {

/// RC4 as published (key schedule, then the key stream XORed over data), written for the peer
/// alone. key: 1 to 256 bytes.
void KelvraPeerRC4(std::string& data, const std::string& key);
/// The bytes of exactly one gzip member, inflated; false when data is not one whole member or
/// inflates past maxBytes.
bool KelvraPeerGunzip(const std::string& data, size_t maxBytes, std::string& plain);

/// The small client's report server over HTTP/1.1 on 127.0.0.1, in-process: every POST is checked
/// (path "/mstat/report", "Connection: keep-alive", "Content-Type: json", "Content-Encoding" "rc4"
/// below 256 plain bytes and "rc4,gzip" from 256 on, the 4-byte big-endian length of a compressed
/// body), deciphered with the report key and read as a JSON array of events. Every request is
/// logged; the answer follows a script.
class KelvraPeer : public LoopbackServer {
public:
    enum class Mode {
        kEmpty,   // status (200 unless set) without a body
        kConfig,  // 200 with the answer object enciphered, "Content-Encoding: RC4"
        kBody,    // status (404 unless set) with body as plain text
        kSilence, // nothing at all; the connection stays open
    };
    struct Script {
        Mode mode = Mode::kEmpty;
        int status = 0;   // 0: the mode's usual status
        std::string body; // kConfig: the answer object's JSON text; kBody: the text sent
    };
    struct Logged {
        int connection = 0;
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;                           // as it came
        bool decoded = false;
        std::string problem; // why the request was refused; empty when decoded
        bool compressed = false;
        uint32_t announcedLength = 0;    // the length ahead of a compressed body
        std::string plain;               // P: the JSON array's text
        std::vector<std::string> events; // each element of the array, its text as it came
        std::vector<int64_t> types;      // each element's "et" (-1 when missing)
    };

    /// key: the 32-character report key the client was built with.
    explicit KelvraPeer(std::string key);
    ~KelvraPeer() override;

    /// "http://127.0.0.1:PORT" followed by path.
    std::string Url(const std::string& path = "/mstat/report") const;
    /// The script for requests with no queued one.
    void SetDefaultScript(const Script& script);
    /// The next request gets script.
    void QueueScript(const Script& script);
    std::vector<Logged> Requests() const;
    /// Waits until at least n requests have been read.
    bool WaitForRequests(size_t n, std::chrono::milliseconds timeout) const;
    /// An answer object carrying "cfg" with the given configurations ("1" and/or "2", each
    /// {"c": content, "v": version, "m": md5}); an empty content leaves that type out.
    static std::string ConfigAnswer(const std::string& sdkContent, uint32_t sdkVersion,
                                    const std::string& appContent = std::string(), uint32_t appVersion = 0);

protected:
    void HandleInputLocked(Connection& connection) override;

private:
    void DecodeLocked(Logged& logged) const;
    std::string ResponseLocked(const Script& script) const;

    const std::string mKey;
    Script mDefault;
    std::deque<Script> mQueued;
    std::vector<Logged> mLog;
};

} // namespace testpeers
