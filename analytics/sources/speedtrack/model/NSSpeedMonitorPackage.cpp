#include "NSSpeedMonitorPackage.h"

#include "AnaRecordList.h"
#include "QuellOutputStream.h"
#include "r3aLog.h"

namespace speedmonitor {

void SpeedMonitorPackage::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(ipList, 0);
    out.write(domainList, 1);
    out.write(hostList, 2);
}

} // namespace speedmonitor

void NSSpeedMonitorPackage::addPkgElements(const std::vector<std::shared_ptr<AnaObject>>& records) {
    if (records.empty()) {
        return;
    }
    ipList = anarecordlist::RecordsOfClass<NSIPMonitor>(records);
    hostList = anarecordlist::RecordsOfClass<NSHostMonitor>(records);
    domainList.clear();
    for (auto& record : anarecordlist::RecordsOfClass<NSDomainMonitor>(records)) {
        if (dynamic_cast<NSHostMonitor*>(record.get()) == nullptr) {
            domainList.push_back(std::move(record));
        }
    }
}

std::vector<std::shared_ptr<AnaObject>> NSSpeedMonitorPackage::getPkgElements() const {
    std::vector<std::shared_ptr<AnaObject>> records;
    records.reserve(ipList.size() + domainList.size() + hostList.size());
    records.insert(records.end(), ipList.begin(), ipList.end());
    records.insert(records.end(), domainList.begin(), domainList.end());
    records.insert(records.end(), hostList.begin(), hostList.end());
    return records;
}

void NSSpeedMonitorPackage::createPOVAModel(speedmonitor::SpeedMonitorPackage* model) const {
    if (model == nullptr) {
        return;
    }
    model->ipList.clear();
    model->domainList.clear();
    model->hostList.clear();
    anarecordlist::AppendModels(ipList, &model->ipList);
    anarecordlist::AppendModels(domainList, &model->domainList);
    anarecordlist::AppendModels(hostList, &model->hostList);
}

void NSSpeedMonitorPackage::setDataToBuffer(analyticsvmr::QuellOutputStream* out) {
    if (out == nullptr) {
        r3aLog("ERROR: NSSpeedMonitorPackage setDataToBuffer meet nil qout");
        return;
    }
    speedmonitor::SpeedMonitorPackage model;
    createPOVAModel(&model);
    model.writeTo(*out);
}
