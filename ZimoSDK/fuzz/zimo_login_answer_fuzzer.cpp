// Feeds the app switch's answer as another process could shape it: the first line is the launch
// URL, the rest the archive found on the general pasteboard. Neither may make the reader read
// outside them, loop or fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdlib.h>
#include <string>

#include "HostPasteboard.h"
#include "OpenApi.h"

namespace {

class ZimoFuzzSession : public OpenApiSession {
public:
    const std::string& appId() const override { return mAppId; }
    void setOpenId(const std::string&) override {}
    void setAccessToken(const std::string&) override {}
    void setExpirationDate(double) override {}
    void setEncryToken(const std::optional<std::string>&) override {}
    void setPayToken(const std::string&) override {}
    bool hasLogin() const override { return false; }
    bool handleOpenURL(const std::string&) override { return false; }

private:
    std::string mAppId = "1000001";
};

class ZimoFuzzDelegate : public CorvaneSessionDelegate {
public:
    void corvaneDidLogin() override {}
    void corvaneDidNotLogin(bool) override {}
    void corvaneDidNotNetWork() override {}
};

ZimoFuzzSession gZimoFuzzSession;
ZimoFuzzDelegate gZimoFuzzDelegate;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/zimo-login-fuzz-XXXXXX";
    if (mkdtemp(dir) != nullptr) {
        setenv("HALVORN_PASTEBOARDS", (std::string(dir) + "/boards").c_str(), 1);
    }
    OpenApi::registerApp("1000001", &gZimoFuzzDelegate, &gZimoFuzzSession);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string url = input.substr(0, newline);
    const std::string archive = newline == std::string::npos ? "" : input.substr(newline + 1);
    OpenApi::readDictionary(archive);
    OpenApi::saveDictionaryByGeneralPastboard({{"x", "y"}});
    host::SetPasteboardData(host::kGeneralPasteboard, "com.corvane.corvane1000001", archive);
    OpenApi::handleOpenURL(url);
    return 0;
}
