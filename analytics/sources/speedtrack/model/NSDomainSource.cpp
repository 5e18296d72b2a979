#include "NSDomainSource.h"

#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "SpeedWireText.h"

namespace strategy {

void DomainSource::resetDefautlt() {
    *this = DomainSource();
}

void DomainSource::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(url, 0);
    out.write(protocolType, 1);
}

void DomainSource::readFrom(analyticsvmr::QuellInputStream& in) {
    resetDefautlt();
    in.read(url, 0, true);
    in.read(protocolType, 1, false);
}

} // namespace strategy

void NSDomainSource::createPOVAModel(strategy::DomainSource* model) const {
    if (model == nullptr) {
        return;
    }
    model->url = speedwiretext::ToWire(mUrl);
    model->protocolType = mProtocolType;
}

void NSDomainSource::initWithPOVADomain2Model(const strategy::DomainSource& model) {
    mUrl = speedwiretext::FromWire(model.url);
    mProtocolType = model.protocolType;
}
