#include "CrashReportData.h"

CrashReportData& CrashReportData::expData() {
    static CrashReportData* const currentHandler = new CrashReportData();
    return *currentHandler;
}

void CrashReportData::appendLogString(const Text& text, bool newLine) {
    if (!crashlog) {
        crashlog = std::string();
    }
    crashlog->append(text ? *text : std::string("nil"));
    if (newLine) {
        crashlog->push_back('\n');
    }
}

void CrashReportData::setAppInfo(const std::string& name, const std::string& arch,
                                 const std::string& binUuid) {
    processArch = arch;
    processName = name;
    processUUID = binUuid;
}

void CrashReportData::addCrashBinInfo(const std::string& name, const std::string& arch,
                                      const std::string& binUuid) {
    if (!crashBinInfos) {
        crashBinInfos.emplace();
    }
    crashBinInfos->emplace_back(name, arch, binUuid);
}

void CrashReportData::clear() {
    type.reset();
    error.reset();
    address.reset();
    errorStack.reset();
    thread.reset();
    IMEI.reset();
    processName.reset();
    processUUID.reset();
    processArch.reset();
    crashBinInfos.reset();
    crashStackShortNames.reset();
    exp = nullptr;
    addresses.reset();
    crashlog.reset();
}
