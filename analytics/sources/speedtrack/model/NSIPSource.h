#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "AnaObject.h"
#include "QuellStructBase.h"

namespace analyticsvmr {
class QuellInputStream;
class QuellOutputStream;
} // namespace analyticsvmr

namespace strategy {

/// One IP target on the wire: an address and port, and how to probe it.
struct IpSource : analyticsvmr::QuellStructBase {
    std::string ip;
    int32_t port = 0;
    int32_t protocolType = 0;

    void resetDefautlt();
    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Tags 0 and 1 are required.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace strategy

/// One IP target: a TCP connection to ip:port, followed by an echo exchange when the protocol
/// type is kProtocolEcho.
class NSIPSource : public virtual AnaObject {
public:
    /// Connection only (also every type but kProtocolEcho).
    static constexpr int32_t kProtocolConnect = 0;
    /// Connection, then the 22-byte echo exchange.
    static constexpr int32_t kProtocolEcho = 1;

    /// Command 0, protocol type 0, no address.
    NSIPSource() = default;

    /// A new target with this address and port.
    static std::shared_ptr<NSIPSource> initWithIP(const std::string& ip, int64_t port);

    /// Fills the wire struct; a target without an address fills nothing. The port goes as its low
    /// 32 bits; cmd and expRet are not carried.
    void createPOVAModel(strategy::IpSource* model) const;
    /// Takes address, port and protocol type; cmd becomes 0.
    void initWithPOVAIPModel(const strategy::IpSource& model);

    const std::optional<std::string>& ip() const { return mIp; }
    void setIp(std::optional<std::string> ip) { mIp = std::move(ip); }
    int64_t port() const { return mPort; }
    void setPort(int64_t port) { mPort = port; }
    int32_t protocolType() const { return mProtocolType; }
    void setProtocolType(int32_t protocolType) { mProtocolType = protocolType; }
    /// The answer the server expects; nothing reads it.
    const std::optional<std::string>& expRet() const { return mExpRet; }
    void setExpRet(std::optional<std::string> expRet) { mExpRet = std::move(expRet); }
    /// The echo request's command.
    uint32_t cmd() const { return mCmd; }
    void setCmd(uint32_t cmd) { mCmd = cmd; }

private:
    std::optional<std::string> mIp;
    int64_t mPort = 0;
    int32_t mProtocolType = kProtocolConnect;
    std::optional<std::string> mExpRet;
    uint32_t mCmd = 0;
};
