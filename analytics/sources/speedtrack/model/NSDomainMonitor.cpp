#include "NSDomainMonitor.h"

#include "AnaModel.h"
#include "AnalyticsPersistObjectRegister.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "SpeedRecordCodec.h"
#include "SpeedEventParams.h"
#include "SpeedWireText.h"

namespace speedmonitor {

void DomainMonitor::resetDefautlt() {
    *this = DomainMonitor();
}

void DomainMonitor::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(apn, 0);
    out.write(srcIp, 1);
    out.write(destDomain, 2);
    out.write(dnsTime, 3);
    out.write(tcpTime, 4);
    out.write(reqSendTime, 5);
    out.write(netWaitTime, 6);
    out.write(rspRecvTime, 7);
    out.write(targetIp, 8);
    out.write(dnsServerIp, 9);
    out.write(testTime, 10);
    out.write(protocolType, 11);
    out.write(spareInt, 12);
    out.write(spareBytes, 13);
}

void DomainMonitor::readFrom(analyticsvmr::QuellInputStream& in) {
    resetDefautlt();
    in.read(apn, 0, true);
    in.read(srcIp, 1, true);
    in.read(destDomain, 2, true);
    in.read(dnsTime, 3, true);
    in.read(tcpTime, 4, true);
    in.read(reqSendTime, 5, true);
    in.read(netWaitTime, 6, true);
    in.read(rspRecvTime, 7, true);
    in.read(targetIp, 8, false);
    in.read(dnsServerIp, 9, false);
    in.read(testTime, 10, true);
    in.read(protocolType, 11, false);
    in.read(spareInt, 12, false);
    in.read(spareBytes, 13, false);
}

} // namespace speedmonitor

NSDomainMonitor::NSDomainMonitor() {
    setType(kPersistType);
    setPriority(0);
    setTime(0);
}

std::shared_ptr<NSDomainMonitor> NSDomainMonitor::initWithApn(const std::string& apn, const std::string& srcIp,
                                                              const std::string& destDomain, int64_t dnsT,
                                                              int64_t tcpT, int64_t reqT, int64_t rspT,
                                                              int64_t netwT, const std::string& tarIP,
                                                              const std::string& dnsSerIp, int64_t time) {
    auto record = std::make_shared<NSDomainMonitor>();
    record->mApn = apn;
    record->mSrcIp = srcIp;
    record->mDestDomain = destDomain;
    record->mDnsTime = dnsT;
    record->mTcpTime = tcpT;
    record->mReqSendTime = reqT;
    record->mRspRecvTime = rspT;
    record->mNetWaitTime = netwT;
    record->mTargetIp = tarIP;
    record->mDnsServerIp = dnsSerIp;
    record->mTestTime = time;
    record->setTime(time);
    return record;
}

std::shared_ptr<AnalyticsPersistObject> NSDomainMonitor::makeForStore() {
    return std::make_shared<NSDomainMonitor>();
}

void NSDomainMonitor::registerPersistType() {
    AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(&NSDomainMonitor::makeForStore,
                                                                               kPersistType);
}

void NSDomainMonitor::createPOVAModel(speedmonitor::DomainMonitor* model) const {
    if (model == nullptr) {
        return;
    }
    model->apn = speedwiretext::ToWire(mApn);
    model->srcIp = speedwiretext::ToWire(mSrcIp);
    model->destDomain = speedwiretext::ToWire(mDestDomain);
    model->dnsTime = mDnsTime;
    model->tcpTime = mTcpTime;
    model->reqSendTime = mReqSendTime;
    model->netWaitTime = mNetWaitTime;
    model->rspRecvTime = mRspRecvTime;
    model->targetIp = speedwiretext::ToWire(mTargetIp);
    model->dnsServerIp = speedwiretext::ToWire(mDnsServerIp);
    model->testTime = mTestTime;
    model->protocolType = mProtocolType;
}

void NSDomainMonitor::initWithPOVAModel(const speedmonitor::DomainMonitor& model) {
    mApn = speedwiretext::FromWire(model.apn);
    mSrcIp = speedwiretext::FromWire(model.srcIp);
    mDestDomain = speedwiretext::FromWire(model.destDomain);
    mDnsTime = model.dnsTime;
    mTcpTime = model.tcpTime;
    mReqSendTime = model.reqSendTime;
    mNetWaitTime = model.netWaitTime;
    mRspRecvTime = model.rspRecvTime;
    mTargetIp = speedwiretext::FromWire(model.targetIp);
    mDnsServerIp = speedwiretext::FromWire(model.dnsServerIp);
    mTestTime = model.testTime;
    mProtocolType = model.protocolType;
    setTime(model.testTime);
}

std::optional<std::vector<uint8_t>> NSDomainMonitor::encodeData() {
    return speedrecordcodec::Encode<speedmonitor::DomainMonitor>(*this);
}

bool NSDomainMonitor::setEncodeData(const std::vector<uint8_t>& data) {
    speedrecordcodec::Decode<speedmonitor::DomainMonitor>(*this, data);
    return true;
}

int64_t NSDomainMonitor::getTestElapse() const {
    return mDnsTime + mTcpTime + mReqSendTime + mNetWaitTime + mRspRecvTime;
}

EventParams NSDomainMonitor::createDomainEventParams(AnaModel& facts) const {
    EventParams params = speedeventparams::Common(facts, mResultCode, getTestElapse(), mNetFlowUsed);
    speedeventparams::PutText(params, "A34", mDnsServerIp);
    params["A35"] = mDnsTime;
    params["A36"] = mReqSendTime;
    params["A37"] = mNetWaitTime;
    params["A38"] = mRspRecvTime;
    speedeventparams::PutText(params, "A39", mTargetIp);
    params["A40"] = mTcpTime;
    return params;
}

EventParams NSDomainMonitor::createSpeedDomainEventParams(AnaModel& facts) const {
    return createDomainEventParams(facts);
}

EventParams NSDomainMonitor::createSpeedDomainEventParams() const {
    return createDomainEventParams(AnaModel::getDefualtAnaModel());
}
