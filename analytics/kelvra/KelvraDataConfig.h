#pragma once

#include <cstdint>
#include <string>

namespace Json {
class Value;
}

/// One online configuration from the report server: its type, version, digest and content (a
/// JSON object kept as text).
class KelvraDataConfig {
public:
    /// The client's own configuration.
    static constexpr uint32_t kTypeSdk = 1;
    /// The application's properties.
    static constexpr uint32_t kTypeApp = 2;

    /// Takes content, version and digest from the members "c" (an object), "v" (a number) and
    /// "m" (a string) of dict. False, with a log line for a wrong kind, when one is missing or of
    /// the wrong kind.
    bool decode(const Json::Value& dict);
    /// Puts "v" = version into dict.
    void encodeWithNoContent(Json::Value& dict) const;

    uint32_t type() const { return mType; }
    void setType(uint32_t type) { mType = type; }
    uint32_t version() const { return mVersion; }
    void setVersion(uint32_t version) { mVersion = version; }
    const std::string& md5() const { return mMd5; }
    void setMd5(std::string md5) { mMd5 = std::move(md5); }
    const std::string& content() const { return mContent; }
    void setContent(std::string content) { mContent = std::move(content); }

private:
    uint32_t mType = 0;
    uint32_t mVersion = 0;
    std::string mMd5;
    std::string mContent;
};
