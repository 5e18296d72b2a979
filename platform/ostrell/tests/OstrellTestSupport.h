#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "OstrellApi.h"
#include "OstrellDeviceInfo.h"
#include "TestSupport.h"

// What the Ostrell library's tests share: a private pasteboard and URL folder per case, a system
// version of choice, and binary property lists laid out by hand.
namespace ostrelltest {

// One object of a hand-built list: its marker and bytes.
inline std::string Ascii(const std::string& text) {
    return std::string(1, static_cast<char>(0x50 | text.size())) + text;
}

inline std::string Data(const std::string& bytes) {
    return std::string(1, static_cast<char>(0x40 | bytes.size())) + bytes;
}

// A dictionary of the objects keys and values name (fewer than 15 entries).
inline std::string Dict(std::initializer_list<int> keys, std::initializer_list<int> values) {
    std::string bytes(1, static_cast<char>(0xD0 | keys.size()));
    for (int k : keys) {
        bytes.push_back(static_cast<char>(k));
    }
    for (int v : values) {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

// The list of objects in order, the first the top, with one-byte offsets and references.
inline std::string BinaryList(const std::vector<std::string>& objects) {
    std::string body = "bplist00";
    std::string table;
    for (const std::string& object : objects) {
        table.push_back(static_cast<char>(body.size()));
        body += object;
    }
    const uint64_t tableAt = body.size();
    body += table;
    std::string trailer(6, '\0');
    trailer.push_back(1);
    trailer.push_back(1);
    for (uint64_t value : {uint64_t(objects.size()), uint64_t(0), tableAt}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            trailer.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    return body + trailer;
}

// A case with its own pasteboards and URL-handler folder, on the system version given.
class Scene {
public:
    explicit Scene(const std::string& version = "17.0") {
        setenv("HALVORN_PASTEBOARDS", (mTemp.Path() + "/boards").c_str(), 1);
        setenv("HALVORN_URL_REGISTRY", (mTemp.Path() + "/registry").c_str(), 1);
        ostrell::DeviceInfo::SetSystemVersionOverride(version);
        ostrell::OstrellApi::ResetForTesting();
    }
    ~Scene() {
        ostrell::DeviceInfo::SetSystemVersionOverride("");
        ostrell::OstrellApi::ResetForTesting();
        unsetenv("HALVORN_PASTEBOARDS");
        unsetenv("HALVORN_URL_REGISTRY");
    }
    const testsupport::TempDir& Temp() const { return mTemp; }

private:
    testsupport::TempDir mTemp;
};

} // namespace ostrelltest
