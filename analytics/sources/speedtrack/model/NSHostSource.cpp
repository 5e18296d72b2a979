#include "NSHostSource.h"

#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "SpeedWireText.h"

namespace strategy {

void VundHostSource::resetDefautlt() {
    *this = VundHostSource();
}

void VundHostSource::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(ip, 0);
    out.write(port, 1);
    out.write(url, 2);
    out.write(host, 3);
}

void VundHostSource::readFrom(analyticsvmr::QuellInputStream& in) {
    resetDefautlt();
    in.read(ip, 0, true);
    in.read(port, 1, true);
    in.read(url, 2, true);
    in.read(host, 3, true);
}

} // namespace strategy

void NSHostSource::createPOVAModel(strategy::VundHostSource* model) const {
    if (model == nullptr) {
        return;
    }
    model->ip = speedwiretext::ToWire(mIp);
    model->port = static_cast<int32_t>(mPort);
    model->url = speedwiretext::ToWire(mUrl);
    model->host = speedwiretext::ToWire(mHost);
}

void NSHostSource::initWithPOVAHostModel(const strategy::VundHostSource& model) {
    mIp = speedwiretext::FromWire(model.ip);
    mPort = model.port;
    mUrl = speedwiretext::FromWire(model.url);
    mHost = speedwiretext::FromWire(model.host);
}
