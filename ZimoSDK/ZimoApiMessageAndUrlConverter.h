#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ZimoApiMessage.h"

// Query pairs in the order they are written.
using ZimoQueryItems = std::vector<std::pair<std::string, std::string>>;

class ZimoApiURLEncoder {
public:
    // scheme "://" host path, then "?" and the pairs as key=value joined by "&" (values as they
    // are, never escaped); nullopt for an empty scheme.
    static std::optional<std::string> urlWithScheme(const std::string& scheme, const std::string& host,
                                                    const std::string& path, const ZimoQueryItems& query);
};

class ZimoApiURLDecoder {
public:
    // The URL's scheme, host, path and query pairs, each split at its first "="; parts without
    // "=" are skipped; nullopt for an empty text or one without "://".
    static std::optional<ZimoApiURLDecoder> decoderWithUrl(const std::string& url);
    // The value of the first pair with key, or null.
    const std::string* value(const std::string& key) const;

    std::string scheme;
    std::string host;
    std::string path;
    ZimoQueryItems queryItem;
};

// A message to the launch URL of the Zimo app (its large data on the pasteboard) and an answer URL
// of the app back to a message.
class ZimoApiMessageAndUrlConverter {
public:
    static constexpr size_t kMaxTitle = 128;
    static constexpr size_t kMaxDescription = 512;
    static constexpr size_t kMaxText = 1536;
    static constexpr size_t kMaxFileBytes = 5242880;
    static constexpr size_t kMaxPreviewBytes = 1048576;
    static constexpr size_t kMaxURL = 512;

    // The share URL (or the chat URL of a chat opener); nullopt when a check fails (logged).
    static std::optional<std::string> urlWithMessage(const ZimoApiMessage* message);
    // The decoded answer; null when the URL is no answer of the app.
    static std::shared_ptr<ZimoApiMessage> messageWithUrl(const std::string& url);
    // The message stored on the message pasteboard when the query's "NeedToGetData" is "true".
    static std::shared_ptr<ZimoApiMessage> messageWithUrlUsedClipboard(const std::string& url);
    // The object whose cflag the next conversion on this thread adds (null: none).
    static void setCurrentConversionObject(const ZimoApiObject* object);
    // Length as the app counts it: UTF-16 units of the UTF-8 text.
    static size_t textLength(const std::string& text);
};
