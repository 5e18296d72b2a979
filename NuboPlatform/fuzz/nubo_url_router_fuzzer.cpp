// Feeds arbitrary launch URLs to the router, whose stand-in adapters run the query parser on what
// they get, as the messaging apps' adapters do. The home and Info.plist are throw-away ones.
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

namespace {

class ParsingAdapter : public NuboInterfaceImpl {
public:
    bool doHandleOpenURL(const std::string& url) override {
        const auto pairs = NuboCommonMethods::getKeyValueDictinonaryFromUrlString(url);
        if (!pairs) {
            return false;
        }
        for (const auto& [key, value] : *pairs) {
            // Every pair comes from the URL: neither part may be empty or longer than the URL.
            if (key.empty() || value.empty() || key.size() + value.size() >= url.size()) {
                std::abort();
            }
        }
        return !pairs->empty();
    }
};

void SetUp() {
    static const bool ready = [] {
        const std::string& folder = fuzzsupport::Bundle();
        const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>ZimoAppID</key><string>1000001</string>"
                                  "<key>OstrellAppID</key><string>ost2718281828</string></dict></plist>\n";
        fuzzsupport::WriteFile("Info.plist", plist.data(), plist.size());
        host::SetBundleInfoPathForTesting(folder + "Info.plist");
        host::SetHomeOverride(folder + "home");
        NuboInterfaceImpl::SetInstancesForTesting(std::make_unique<ParsingAdapter>(),
                                                  std::make_unique<ParsingAdapter>());
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUp();
    NuboInterface::HandleOpenURL(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
