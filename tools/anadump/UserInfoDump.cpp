// anadump's view of a user information upload (command 110): the device's identity and the
// crash reporting counters, their values shown as the texts they are.

#include <cstdio>
#include <exception>

#include "AnaUserInfoPackage.h"
#include "QuellInputStream.h"
#include "UserInfoDump.h"

void PrintUserInfo(const std::vector<uint8_t>& body, const std::string& indent,
                   std::string (*quote)(const std::string&)) {
    userinfo::UserInfoPackage info;
    try {
        analyticsvmr::QuellInputStream in(body.data(), body.size());
        info.readFrom(in);
    } catch (const std::exception& e) {
        std::printf("%snot user information: %s\n", indent.c_str(), e.what());
        return;
    }
    std::printf("%suser info:\n", indent.c_str());
    std::printf("%s  guid %s  proceName %s  imei %s  mac %s\n", indent.c_str(), quote(info.guid).c_str(),
                quote(info.proceName).c_str(), quote(info.imei).c_str(), quote(info.mac).c_str());
    std::printf("%s  valueMap (%zu):\n", indent.c_str(), info.valueMap.size());
    for (const auto& [key, value] : info.valueMap) {
        std::printf("%s    %s = %s\n", indent.c_str(), quote(key).c_str(),
                    quote(std::string(value.begin(), value.end())).c_str());
    }
}
