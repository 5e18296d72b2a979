#include "NSSpeedMonitorSource.h"

#include <exception>

#include "AnalyticsPersistObjectRegister.h"
#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "SpeedWireText.h"
#include "r3aLog.h"

namespace strategy {

void SpeedMonitorSource::resetDefautlt() {
    *this = SpeedMonitorSource();
}

void SpeedMonitorSource::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(ipList, 0);
    out.write(domainUrls, 1);
    out.write(domainList, 2);
    out.write(hostList, 3);
}

void SpeedMonitorSource::readFrom(analyticsvmr::QuellInputStream& in) {
    resetDefautlt();
    in.read(ipList, 0, true);
    in.read(domainUrls, 1, true);
    in.read(domainList, 2, false);
    in.read(hostList, 3, false);
}

} // namespace strategy

namespace {

constexpr int32_t kDomainByUrl = 0;
constexpr int32_t kDomainByStruct = 1;

} // namespace

NSSpeedMonitorSource::NSSpeedMonitorSource() {
    setType(kPersistType);
}

std::shared_ptr<AnalyticsPersistObject> NSSpeedMonitorSource::makeForStore() {
    return std::make_shared<NSSpeedMonitorSource>();
}

void NSSpeedMonitorSource::registerPersistType() {
    AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(
        &NSSpeedMonitorSource::makeForStore, kPersistType);
}

void NSSpeedMonitorSource::createPOVAModel(strategy::SpeedMonitorSource* model) const {
    if (model == nullptr) {
        return;
    }
    model->ipList.clear();
    model->domainUrls.clear();
    model->domainList.clear();
    model->hostList.clear();
    if (mIpList) {
        for (const auto& source : *mIpList) {
            model->ipList.emplace_back();
            if (source) {
                source->createPOVAModel(&model->ipList.back());
            }
        }
    }
    if (mDomainList) {
        for (const auto& source : *mDomainList) {
            if (!source) {
                continue;
            }
            strategy::DomainSource entry;
            source->createPOVAModel(&entry);
            if (entry.protocolType == kDomainByStruct) {
                model->domainList.push_back(std::move(entry));
            } else if (entry.protocolType == kDomainByUrl) {
                model->domainUrls.push_back(std::move(entry.url));
            }
        }
    }
    if (mHostList) {
        for (const auto& source : *mHostList) {
            model->hostList.emplace_back();
            if (source) {
                source->createPOVAModel(&model->hostList.back());
            }
        }
    }
}

namespace {

template <typename List> void SpeedTargetsCapped(List& list, const char* kind) {
    if (list.size() > NSSpeedMonitorSource::kMaxTargetsPerKind) {
        r3aLog("ERROR: the speed target set names %zu %s targets, the first %zu are kept", list.size(), kind,
               NSSpeedMonitorSource::kMaxTargetsPerKind);
        list.resize(NSSpeedMonitorSource::kMaxTargetsPerKind);
    }
}

} // namespace

void NSSpeedMonitorSource::initWithPOVABuffer(analyticsvmr::QuellInputStream& in) {
    strategy::SpeedMonitorSource model;
    model.readFrom(in);

    IpList ipList;
    ipList.reserve(model.ipList.size());
    for (const auto& entry : model.ipList) {
        auto source = std::make_shared<NSIPSource>();
        source->initWithPOVAIPModel(entry);
        ipList.push_back(std::move(source));
    }
    HostList hostList;
    hostList.reserve(model.hostList.size());
    for (const auto& entry : model.hostList) {
        auto source = std::make_shared<NSHostSource>();
        source->initWithPOVAHostModel(entry);
        hostList.push_back(std::move(source));
    }
    DomainList domainList;
    domainList.reserve(model.domainUrls.size() + model.domainList.size());
    for (const auto& url : model.domainUrls) {
        if (!speedwiretext::IsUtf8(url)) {
            continue;
        }
        auto source = std::make_shared<NSDomainSource>();
        source->setUrl(url);
        source->setProtocolType(kDomainByUrl);
        domainList.push_back(std::move(source));
    }
    for (const auto& entry : model.domainList) {
        auto source = std::make_shared<NSDomainSource>();
        source->initWithPOVADomain2Model(entry);
        domainList.push_back(std::move(source));
    }
    SpeedTargetsCapped(ipList, "IP");
    SpeedTargetsCapped(domainList, "domain");
    SpeedTargetsCapped(hostList, "host");
    mIpList = std::move(ipList);
    mDomainList = std::move(domainList);
    mHostList = std::move(hostList);
}

void NSSpeedMonitorSource::initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) {
    try {
        if (in == nullptr) {
            throw analyticsvmr::QuellDecodeException("no speed strategy buffer");
        }
        initWithPOVABuffer(*in);
    } catch (const std::exception& e) {
        r3aLog("ERROR: got speed strategy processResponse exception %s", e.what());
        mDecodeFailed = true;
    }
}

std::optional<std::vector<uint8_t>> NSSpeedMonitorSource::encodeData() {
    strategy::SpeedMonitorSource model;
    createPOVAModel(&model);
    analyticsvmr::QuellOutputStream out;
    model.writeTo(out);
    return out.getBytes();
}

bool NSSpeedMonitorSource::setEncodeData(const std::vector<uint8_t>& data) {
    analyticsvmr::QuellInputStream in(data.data(), data.size());
    initWithPOVABuffer(in);
    return true;
}
