#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnaOperationQueue;
class KelvraEvent;

/// Posts the smaller analytics client's events to the report endpoint: one POST per batch, the
/// events' JSON texts in one JSON array, enciphered with the report key and, from 256 bytes on,
/// gzip-compressed first behind their 4-byte big-endian length. Requests run one at a time on the
/// serial queue "HttpDispatcher"; only status 200 counts as delivered.
class KelvraDispatcher {
public:
    /// YES when the events count as delivered (or are to be dropped), NO to keep them.
    using Callback = std::function<void(bool)>;

    static constexpr size_t kCompressFrom = 256;
    static constexpr long kTimeoutSeconds = 10;

    static KelvraDispatcher& getInstance();
    KelvraDispatcher();
    ~KelvraDispatcher();
    KelvraDispatcher(const KelvraDispatcher&) = delete;
    KelvraDispatcher& operator=(const KelvraDispatcher&) = delete;

    void close() {}

    /// Sends one event; an oversized one (not an error event) is refused at once with YES.
    void sendEvent(std::shared_ptr<KelvraEvent> event, Callback callback);
    /// Queues one request carrying texts; an empty list sends nothing and never calls back.
    void send(std::vector<std::string> texts, Callback callback);
    /// Builds, posts and checks one request on the calling thread. body is P; answer gets the
    /// answer's bytes (deciphered when marked "rc4"), or stays empty when none came.
    bool nsRequest(const std::vector<uint8_t>& body, std::optional<std::vector<uint8_t>>& answer);

    /// P: "[" + texts joined with "," + "]".
    static std::vector<uint8_t> joinTexts(const std::vector<std::string>& texts);
    /// The request body for P and its "Content-Encoding"; nullopt when compression fails.
    struct Body {
        std::vector<uint8_t> bytes;
        std::string contentEncoding;
    };
    static std::optional<Body> buildBody(const std::vector<uint8_t>& plain);
    /// An accepted answer's bytes as the reader takes them: deciphered when its "Content-Encoding"
    /// names "rc4" (in any case), never decompressed.
    static std::vector<uint8_t> readAnswer(std::vector<uint8_t> body, const std::string& contentEncoding);
    /// Reads an accepted answer's (already deciphered) bytes: a JSON object goes to the online
    /// configuration. False when the bytes are not a JSON object.
    static bool applyAnswer(const std::vector<uint8_t>& bytes);

    /// Where requests go: the configured report URL, else the built-in endpoint.
    static std::string reportURL();

    /// Waits until every request queued so far has been answered (not from the queue itself).
    void waitUntilIdleForTesting();

private:
    std::unique_ptr<AnaOperationQueue> mTaskQueue;
};
