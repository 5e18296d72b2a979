#include "NSIPMonitor.h"

#include "AnaModel.h"
#include "AnalyticsPersistObjectRegister.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "SpeedEventParams.h"
#include "SpeedRecordCodec.h"
#include "SpeedWireText.h"

namespace speedmonitor {

void IpMonitor::resetDefautlt() {
    *this = IpMonitor();
}

void IpMonitor::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(apn, 0);
    out.write(srcIp, 1);
    out.write(destIp, 2);
    out.write(destPort, 3);
    out.write(connectTime, 4);
    out.write(testTime, 5);
    out.write(reqSendTime, 6);
    out.write(rspWaitTime, 7);
    out.write(rspReadTime, 8);
    out.write(protocolType, 9);
    out.write(resultCode, 10);
    out.write(errorInfo, 11);
}

void IpMonitor::readFrom(analyticsvmr::QuellInputStream& in) {
    resetDefautlt();
    in.read(apn, 0, true);
    in.read(srcIp, 1, true);
    in.read(destIp, 2, true);
    in.read(destPort, 3, true);
    in.read(connectTime, 4, true);
    in.read(testTime, 5, true);
    in.read(reqSendTime, 6, false);
    in.read(rspWaitTime, 7, false);
    in.read(rspReadTime, 8, false);
    in.read(protocolType, 9, false);
    in.read(resultCode, 10, false);
    in.read(errorInfo, 11, false);
}

} // namespace speedmonitor

NSIPMonitor::NSIPMonitor() {
    setType(kPersistType);
}

std::shared_ptr<NSIPMonitor> NSIPMonitor::initWithApn(const std::string& apn, const std::string& srcIp,
                                                      const std::string& destIp, int64_t destPort,
                                                      int64_t conT, int64_t time) {
    auto record = std::make_shared<NSIPMonitor>();
    record->setApn(apn);
    record->setSrcIp(srcIp);
    record->mDestIp = destIp;
    record->mDestPort = destPort;
    record->mConnectTime = conT;
    record->setTestTime(time);
    record->setTime(time);
    return record;
}

std::shared_ptr<AnalyticsPersistObject> NSIPMonitor::makeForStore() {
    return std::make_shared<NSIPMonitor>();
}

void NSIPMonitor::registerPersistType() {
    AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(&NSIPMonitor::makeForStore,
                                                                               kPersistType);
}

void NSIPMonitor::createPOVAModel(speedmonitor::IpMonitor* model) const {
    if (model == nullptr) {
        return;
    }
    model->apn = speedwiretext::ToWire(apn());
    model->srcIp = speedwiretext::ToWire(srcIp());
    model->destIp = speedwiretext::ToWire(mDestIp);
    model->destPort = static_cast<int32_t>(mDestPort);
    model->connectTime = mConnectTime;
    model->testTime = testTime();
    model->reqSendTime = reqSendTime();
    model->rspWaitTime = mRspWaitTime;
    model->rspReadTime = mRspReadTime;
    model->protocolType = protocolType();
    model->resultCode = resultCode();
    model->errorInfo = mErrorInfo ? *mErrorInfo : std::vector<uint8_t>();
}

void NSIPMonitor::initWithPOVAModel(const speedmonitor::IpMonitor& model) {
    setApn(speedwiretext::FromWire(model.apn));
    setSrcIp(speedwiretext::FromWire(model.srcIp));
    mDestIp = speedwiretext::FromWire(model.destIp);
    mDestPort = model.destPort;
    mConnectTime = model.connectTime;
    setTestTime(model.testTime);
    setReqSendTime(model.reqSendTime);
    mRspWaitTime = model.rspWaitTime;
    mRspReadTime = model.rspReadTime;
    setProtocolType(model.protocolType);
    setResultCode(model.resultCode);
    mErrorInfo = model.errorInfo;
    setTime(model.testTime);
}

std::optional<std::vector<uint8_t>> NSIPMonitor::encodeData() {
    return speedrecordcodec::Encode<speedmonitor::IpMonitor>(*this);
}

bool NSIPMonitor::setEncodeData(const std::vector<uint8_t>& data) {
    speedrecordcodec::Decode<speedmonitor::IpMonitor>(*this, data);
    return true;
}

int64_t NSIPMonitor::getTestElapse() const {
    return mConnectTime + reqSendTime() + mRspWaitTime + mRspReadTime;
}

EventParams NSIPMonitor::createSpeedIpEventParams(AnaModel& facts) const {
    EventParams params = speedeventparams::Common(facts, *this);
    speedeventparams::PutText(params, "A29", mDestIp);
    return params;
}

EventParams NSIPMonitor::createSpeedIpEventParams() const {
    return createSpeedIpEventParams(AnaModel::getDefualtAnaModel());
}
