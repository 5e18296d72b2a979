#include "NPSystemInfo.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "HostDevice.h"
#include "HostKeychain.h"
#include "HostNetwork.h"
#include "ResourceUpdateServiceCTS.h"
#include "r3aLog.h"

namespace {

std::string gGLRenderer;
std::string gGLVersion;
float gScreenWidth = 0.0f;
float gScreenHeight = 0.0f;
float gScreenScale = 1.0f;

void CopyText(const std::string& text, char* buffer, int32_t n) {
    if (buffer == nullptr || n <= 0) {
        return;
    }
    const size_t count = std::min(text.size() + 1, static_cast<size_t>(n));
    std::memcpy(buffer, text.c_str(), count);
}

// A random version 4 UUID in its text form.
std::string NewUUID() {
    std::random_device source;
    uint8_t bytes[16];
    for (size_t i = 0; i < sizeof(bytes); i += 4) {
        const uint32_t word = source();
        std::memcpy(bytes + i, &word, 4);
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

} // namespace

void NPSystemInfo::GetSystemInfo(const std::string& renderer, const std::string& version) {
    gGLRenderer = renderer;
    gGLVersion = version;
}

void NPSystemInfo::SetMainScreen(float width, float height, float scale) {
    gScreenWidth = width;
    gScreenHeight = height;
    gScreenScale = scale > 0.0f ? scale : 1.0f;
}

void NPSystemInfo::GetTermSoftVer(char* buffer, int32_t n) {
    const host::DeviceFacts facts = host::GetDeviceFacts();
    if (!facts.systemVersion.empty()) {
        CopyText(facts.systemVersion, buffer, n);
    }
}

void NPSystemInfo::GetTermHardVer(char* buffer, int32_t n) {
    const host::DeviceFacts facts = host::GetDeviceFacts();
    if (!facts.model.empty()) {
        CopyText(facts.model, buffer, n);
    }
}

void NPSystemInfo::GetAppVersion(char* buffer, int32_t n) {
    CopyText(client_update_protocpl_old::ResourceUpdateServiceCTS::GetInstance()->GetCurrentVersion(), buffer,
             n);
}

void NPSystemInfo::GetTelecomOper(char* buffer, int32_t n) {
    (void)buffer;
    (void)n;
}

void NPSystemInfo::GetNetworkType(char* buffer, int32_t n) {
    switch (host::GetNetworkStatus()) {
        case host::kNetworkStatusNone:
            if (buffer != nullptr && n > 0) {
                std::memset(buffer, 0, static_cast<size_t>(n));
            }
            break;
        case host::kNetworkStatusWiFi:
            CopyText("WIFI", buffer, n);
            break;
        case 2:
            CopyText("2G", buffer, n);
            break;
        case host::kNetworkStatusCellular:
            CopyText("3G", buffer, n);
            break;
        default:
            break;
    }
}

void NPSystemInfo::GetCpuHardware(char* buffer, int32_t n) {
    char text[32];
    std::snprintf(text, sizeof(text), "null,0,%u", host::GetDeviceFacts().processors);
    CopyText(text, buffer, n);
}

int32_t NPSystemInfo::GetMemory() {
    return static_cast<int32_t>(host::GetDeviceFacts().memoryBytes >> 20);
}

void NPSystemInfo::GetGLRender(char* buffer, int32_t n) {
    CopyText(gGLRenderer, buffer, n);
}

void NPSystemInfo::GetGLVersion(char* buffer, int32_t n) {
    CopyText(gGLVersion, buffer, n);
}

int32_t NPSystemInfo::GetScreenWidth() {
    return static_cast<int32_t>(gScreenWidth * gScreenScale);
}

int32_t NPSystemInfo::GetScreenHeight() {
    return static_cast<int32_t>(gScreenHeight * gScreenScale);
}

void NPSystemInfo::GetUUID(char* buffer, int32_t n) {
    std::string uuid;
    if (!host::KeychainRead(kKeychainName, kKeychainName, uuid) || uuid.empty()) {
        uuid = NewUUID();
        std::string why;
        if (!host::KeychainStore(kKeychainName, kKeychainName, uuid, &why)) {
            r3aLog("save uuid error: %s", why.c_str());
        }
    }
    CopyText(uuid, buffer, n);
}
