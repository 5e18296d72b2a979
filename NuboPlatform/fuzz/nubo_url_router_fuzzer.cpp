// Feeds arbitrary launch URLs through the router to the two messaging-app adapters, with the
// observer registered or not (a Zimo wake-up then goes into the user defaults). What reaches the
// observer must be a wake-up of a known platform: with no request pending, no login or share
// answer may be taken. The query parser's pairs must come from the URL. The first byte chooses
// whether the observer is registered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzBundle.h"
#include "HostBundleInfo.h"
#include "HostPaths.h"
#include "NuboCommonMethods.h"
#include "NuboInterface.h"
#include "NuboInterfaceImpl.h"
#include "NuboPlatform.h"
#include "OstrellInterface.h"
#include "ZimoInterface.h"

namespace {

class CheckingObserver final : public NuboPlatformObserver {
public:
    void OnLoginNotify(LoginRet&) override { std::abort(); }
    void OnShareNotify(ShareRet&) override { std::abort(); }
    void OnWakeupNotify(WakeupRet& wakeupRet) override {
        if (wakeupRet.flag != 0 ||
            (wakeupRet.platform != ePlatform_Zimo && wakeupRet.platform != ePlatform_Ostrell) ||
            (wakeupRet.platform == ePlatform_Zimo && wakeupRet.open_id.empty())) {
            std::abort();
        }
    }
};

CheckingObserver gObserver;

void SetUp() {
    static const bool ready = [] {
        const std::string& folder = fuzzsupport::Bundle();
        const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>ZimoAppID</key><string>1000001</string>"
                                  "<key>OstrellAppID</key><string>ost2718281828</string></dict></plist>\n";
        fuzzsupport::WriteFile("Info.plist", plist.data(), plist.size());
        host::SetBundleInfoPathForTesting(folder + "Info.plist");
        host::SetHomeOverride(folder + "home");
        // No app is registered in this empty handler folder.
        setenv("HALVORN_URL_REGISTRY", (folder + "registry").c_str(), 1);
        NuboInterfaceImpl::SetInstancesForTesting(std::make_unique<OstrellInterface>(),
                                                  std::make_unique<ZimoInterface>());
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    SetUp();
    NuboPlatform::GetInstance()->NuboSetObserver((data[0] & 1) != 0 ? &gObserver : nullptr);
    const std::string url(reinterpret_cast<const char*>(data + 1), size - 1);
    if (const auto pairs = NuboCommonMethods::getKeyValueDictinonaryFromUrlString(url)) {
        for (const auto& [key, value] : *pairs) {
            // Neither part of a pair may be empty or longer than the URL.
            if (key.empty() || value.empty() || key.size() + value.size() >= url.size()) {
                std::abort();
            }
        }
    }
    NuboInterface::HandleOpenURL(url);
    return 0;
}
