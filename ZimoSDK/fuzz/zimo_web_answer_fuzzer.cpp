// Feeds arbitrary text to the web login's navigation watch and to its decoder of the browser's
// answers, as a login page or a launch URL from another process would bring it. The first byte
// chooses which; a browser login is waiting, so answers reach the token decoding. Nothing may read
// outside the text, fail, or start a load or a browser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <vector>

#include "HostBundleInfo.h"
#include "HostOpenURL.h"
#include "HostRunLoop.h"
#include "VundLoginViewKit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/zimo-web-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::abort();
    }
    const std::string info = std::string(dir) + "/Info.plist";
    std::ofstream(info) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>CFBundleURLTypes</key><array><dict><key>CFBundleURLSchemes</key><array>"
                           "<string>corvane1000001</string></array></dict></array></dict></plist>\n";
    host::SetBundleInfoPathForTesting(info);
    host::SetURLSpawnerForTesting([](const std::vector<std::string>&) { return false; });
    setenv("HALVORN_PASTEBOARDS", (std::string(dir) + "/boards").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string url(reinterpret_cast<const char*>(data) + 1, size - 1);
    {
        // A page address no load can fetch: the window's loads fail at once, on this thread.
        VundLoginViewKit kit("1000001", "www.example.test", {"get_user_info"}, nullptr);
        kit.setPageAddress("fuzz://login.example.test/oauth2.0/m_authorize");
        kit.setSerial("1001");
        kit.openWithSafari();
        if ((data[0] & 1) == 0) {
            kit.webViewKitShouldStartLoad(kit, url, host::WebNavigationType::Other);
        } else {
            kit.handleOpenURL(url);
        }
        host::RunDueTasks();
    }
    host::RunDueTasks();
    host::ClearRunLoop();
    return 0;
}
