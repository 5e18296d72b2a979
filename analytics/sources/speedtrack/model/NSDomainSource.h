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

/// One domain target on the wire with its protocol type (the target set carries type-1 targets
/// this way; type-0 targets go as their bare URL).
struct DomainSource : analyticsvmr::QuellStructBase {
    std::string url;
    int32_t protocolType = 0;

    void resetDefautlt();
    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Tag 0 is required.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace strategy

/// One domain target: the URL's host is resolved, then the URL is fetched with an HTTP GET.
class NSDomainSource : public virtual AnaObject {
public:
    /// Protocol type 0, no URL.
    NSDomainSource() = default;

    void createPOVAModel(strategy::DomainSource* model) const;
    void initWithPOVADomain2Model(const strategy::DomainSource& model);

    const std::optional<std::string>& url() const { return mUrl; }
    void setUrl(std::optional<std::string> url) { mUrl = std::move(url); }
    int32_t protocolType() const { return mProtocolType; }
    void setProtocolType(int32_t protocolType) { mProtocolType = protocolType; }

private:
    std::optional<std::string> mUrl;
    int32_t mProtocolType = 0;
};
