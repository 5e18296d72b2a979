#include "NSIPMonitor.h"

#include "AnaModel.h"
#include "AnalyticsPersistObjectRegister.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "SpeedRecordCodec.h"
#include "SpeedEventParams.h"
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
    setPriority(0);
    setTime(0);
}

std::shared_ptr<NSIPMonitor> NSIPMonitor::initWithApn(const std::string& apn, const std::string& srcIp,
                                                      const std::string& destIp, int64_t destPort, int64_t conT,
                                                      int64_t time) {
    auto record = std::make_shared<NSIPMonitor>();
    record->mApn = apn;
    record->mSrcIp = srcIp;
    record->mDestIp = destIp;
    record->mDestPort = destPort;
    record->mConnectTime = conT;
    record->mTestTime = time;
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
    model->apn = speedwiretext::ToWire(mApn);
    model->srcIp = speedwiretext::ToWire(mSrcIp);
    model->destIp = speedwiretext::ToWire(mDestIp);
    model->destPort = static_cast<int32_t>(mDestPort);
    model->connectTime = mConnectTime;
    model->testTime = mTestTime;
    model->reqSendTime = mReqSendTime;
    model->rspWaitTime = mRspWaitTime;
    model->rspReadTime = mRspReadTime;
    model->protocolType = mProtocolType;
    model->resultCode = mResultCode;
    model->errorInfo = mErrorInfo ? *mErrorInfo : std::vector<uint8_t>();
}

void NSIPMonitor::initWithPOVAModel(const speedmonitor::IpMonitor& model) {
    mApn = speedwiretext::FromWire(model.apn);
    mSrcIp = speedwiretext::FromWire(model.srcIp);
    mDestIp = speedwiretext::FromWire(model.destIp);
    mDestPort = model.destPort;
    mConnectTime = model.connectTime;
    mTestTime = model.testTime;
    mReqSendTime = model.reqSendTime;
    mRspWaitTime = model.rspWaitTime;
    mRspReadTime = model.rspReadTime;
    mProtocolType = model.protocolType;
    mResultCode = model.resultCode;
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
    return mConnectTime + mReqSendTime + mRspWaitTime + mRspReadTime;
}

EventParams NSIPMonitor::createSpeedIpEventParams(AnaModel& facts) const {
    EventParams params = speedeventparams::Common(facts, mResultCode, getTestElapse(), mNetFlowUsed);
    speedeventparams::PutText(params, "A29", mDestIp);
    return params;
}

EventParams NSIPMonitor::createSpeedIpEventParams() const {
    return createSpeedIpEventParams(AnaModel::getDefualtAnaModel());
}
