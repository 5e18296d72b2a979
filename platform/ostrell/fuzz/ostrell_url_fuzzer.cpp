// Feeds arbitrary URLs to the Ostrell library's handling of the app's login answers and to its
// query parsing: launch URLs come from any application on the machine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "OstrellApi.h"
#include "OstrellTransport.h"

namespace {

struct FuzzDelegate : ostrell::OstrellApiDelegate {
    void onReq(const ostrell::BaseReq&) override {}
    void onResp(const ostrell::BaseResp& resp) override {
        // Only the three answers a login URL can give.
        if (resp.errCode != 0 && resp.errCode != -1 && resp.errCode != -4) {
            abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        // The registry pasteboard of a fuzz run goes to a folder of its own.
        setenv("HALVORN_PASTEBOARDS", "/tmp/halvorn-ostrell-url-fuzzer", 1);
        return ostrell::OstrellApi::registerApp("ost1");
    }();
    (void)registered;
    const std::string url(reinterpret_cast<const char*>(data), size);
    FuzzDelegate delegate;
    const bool handled = ostrell::OstrellApi::handleAuthOpenUrl(url, &delegate);
    if (handled && url.compare(0, 12, "ost1://oauth") != 0) {
        abort();
    }
    ostrell::OstrellApi::parseURLParams(url);
    ostrell::OstrellApiUtil::isAppOpenUrl(url, "ost1");
    return 0;
}
