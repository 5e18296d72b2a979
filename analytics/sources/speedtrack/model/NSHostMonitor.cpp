#include "NSHostMonitor.h"

#include "AnaModel.h"
#include "AnalyticsPersistObjectRegister.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "SpeedRecordCodec.h"
#include "SpeedWireText.h"

namespace speedmonitor {

void VundHostMonitor::resetDefautlt() {
    *this = VundHostMonitor();
}

void VundHostMonitor::writeTo(analyticsvmr::QuellOutputStream& out) const {
    DomainMonitor::writeTo(out);
    out.write(hostIp, 14);
    out.write(destUrl, 15);
    out.write(destPort, 16);
}

void VundHostMonitor::readFrom(analyticsvmr::QuellInputStream& in) {
    resetDefautlt();
    DomainMonitor::readFrom(in);
    in.read(hostIp, 14, false);
    in.read(destUrl, 15, false);
    in.read(destPort, 16, false);
}

} // namespace speedmonitor

NSHostMonitor::NSHostMonitor() {
    setType(kPersistType);
}

std::shared_ptr<AnalyticsPersistObject> NSHostMonitor::makeForStore() {
    return std::make_shared<NSHostMonitor>();
}

void NSHostMonitor::registerPersistType() {
    AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(&NSHostMonitor::makeForStore,
                                                                               kPersistType);
}

void NSHostMonitor::createPOVAModel(speedmonitor::VundHostMonitor* model) const {
    if (model == nullptr) {
        return;
    }
    NSDomainMonitor::createPOVAModel(model);
    model->hostIp = speedwiretext::ToWire(mHostIp);
    model->destUrl = speedwiretext::ToWire(mDestUrl);
    model->destPort = static_cast<int32_t>(mDestPort);
}

void NSHostMonitor::initWithPOVAModel(const speedmonitor::VundHostMonitor& model) {
    NSDomainMonitor::initWithPOVAModel(model);
    mHostIp = speedwiretext::FromWire(model.hostIp);
    mDestUrl = speedwiretext::FromWire(model.destUrl);
    mDestPort = model.destPort;
}

std::optional<std::vector<uint8_t>> NSHostMonitor::encodeData() {
    return speedrecordcodec::Encode<speedmonitor::VundHostMonitor>(*this);
}

bool NSHostMonitor::setEncodeData(const std::vector<uint8_t>& data) {
    speedrecordcodec::Decode<speedmonitor::VundHostMonitor>(*this, data);
    return true;
}

EventParams NSHostMonitor::createHostIpEventParams(AnaModel& facts) const {
    return createDomainEventParams(facts);
}

EventParams NSHostMonitor::createHostIpEventParams() const {
    return createDomainEventParams(AnaModel::getDefualtAnaModel());
}
