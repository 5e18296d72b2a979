#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "AnaObject.h"
#include "QuellStructBase.h"

namespace analyticsvmr {
class QuellInputStream;
class QuellOutputStream;
} // namespace analyticsvmr

namespace strategy {

/// One host target on the wire.
struct VundHostSource : analyticsvmr::QuellStructBase {
    std::string ip;
    int32_t port = 0;
    std::string url;
    std::string host;

    void resetDefautlt();
    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Every tag is required.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace strategy

/// One host target: an HTTP GET of url sent to ip:port, naming the server of host.
class NSHostSource : public virtual AnaObject {
public:
    NSHostSource() = default;

    /// The port goes as its low 32 bits; the protocol type is not carried.
    void createPOVAModel(strategy::VundHostSource* model) const;
    void initWithPOVAHostModel(const strategy::VundHostSource& model);

    /// A URL whose host part names the server.
    const std::optional<std::string>& host() const { return mHost; }
    void setHost(std::optional<std::string> host) { mHost = std::move(host); }
    /// The address to connect to.
    const std::optional<std::string>& ip() const { return mIp; }
    void setIp(std::optional<std::string> ip) { mIp = std::move(ip); }
    /// The request target.
    const std::optional<std::string>& url() const { return mUrl; }
    void setUrl(std::optional<std::string> url) { mUrl = std::move(url); }
    int64_t port() const { return mPort; }
    void setPort(int64_t port) { mPort = port; }
    int32_t protocolType() const { return mProtocolType; }
    void setProtocolType(int32_t protocolType) { mProtocolType = protocolType; }

private:
    std::optional<std::string> mHost;
    std::optional<std::string> mIp;
    std::optional<std::string> mUrl;
    int64_t mPort = 0;
    int32_t mProtocolType = 0;
};
