#include "NSIPSource.h"

#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "SpeedWireText.h"

namespace strategy {

void IpSource::resetDefautlt() {
    *this = IpSource();
}

void IpSource::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(ip, 0);
    out.write(port, 1);
    out.write(protocolType, 2);
}

void IpSource::readFrom(analyticsvmr::QuellInputStream& in) {
    resetDefautlt();
    in.read(ip, 0, true);
    in.read(port, 1, true);
    in.read(protocolType, 2, false);
}

} // namespace strategy

std::shared_ptr<NSIPSource> NSIPSource::initWithIP(const std::string& ip, int64_t port) {
    auto source = std::make_shared<NSIPSource>();
    source->mIp = ip;
    source->mPort = port;
    return source;
}

void NSIPSource::createPOVAModel(strategy::IpSource* model) const {
    if (model == nullptr || !mIp) {
        return;
    }
    model->ip = *mIp;
    model->port = static_cast<int32_t>(mPort);
    model->protocolType = mProtocolType;
}

void NSIPSource::initWithPOVAIPModel(const strategy::IpSource& model) {
    mIp = speedwiretext::FromWire(model.ip);
    mPort = model.port;
    mProtocolType = model.protocolType;
    mCmd = 0;
}
