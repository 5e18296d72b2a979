// Feeds the connect service's policy answer, as the network could bring it, through the JSON
// reader into the settings. Nothing may read outside it or fail, and no period below the floor
// may be kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdlib.h>
#include <string>

#include "ConfigManager.h"
#include "CorvaneRequest.h"
#include "HostPaths.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/zimo-policy-fuzz-XXXXXX";
    if (mkdtemp(dir) != nullptr) {
        host::SetHomeOverride(dir);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CorvaneError error;
    const auto parsed = CorvaneRequest::parseJsonResponse(bytes, &error);
    APIResponse response;
    response.retCode = parsed && error.domain.empty() ? 0 : 1;
    response.jsonResponse = parsed.value_or(Json::Value());
    ConfigManager& config = ConfigManager::GetInstance();
    config.requestConfigResponse(response);
    if (config.frequencyHours() < ConfigManager::kMinFrequencyHours) {
        std::abort();
    }
    config.isDataReportEnable();
    return 0;
}
