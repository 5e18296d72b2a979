/*
 * Gathers the device facts for the login into buffers the caller owns. The screen size and the GL
 * strings are kept in file-level variables by the two setters, so they must be set before their
 * getters mean anything; the other facts are asked of the host layer or the update service on each
 * call. Texts go out through one bounded copy. The device's identifier is read from the keychain,
 * and is made and stored when it cannot be had from there.
 */
#include "NPSystemInfo.h"

#include <cstdio>
#include <cstring>

#include "HostDevice.h"
#include "HostKeychain.h"
#include "HostNetwork.h"
#include "HostUUID.h"
#include "ResourceUpdateServiceCTS.h"
#include "r3aLog.h"

namespace {

std::string gGLRenderer;
std::string gGLVersion;
float gScreenWidth = 0.0f;
float gScreenHeight = 0.0f;
float gScreenScale = 1.0f;

// Counts the terminator as part of the text, then cuts at n: "WIFI" copies 5 bytes into a buffer
// of 64, but only its 4 letters when n is 4. An empty text still copies its terminator and so
// wipes the caller's default; getters that must keep that default test for empty first.
void CopyText(const std::string& text, char* buffer, int32_t n) {
    if (buffer == nullptr || n <= 0) {
        return;
    }
    const size_t count = std::min(text.size() + 1, static_cast<size_t>(n));
    std::memcpy(buffer, text.c_str(), count);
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
    // The longest 32-bit count makes 17 characters and the terminator, so the 32 bytes suffice.
    std::snprintf(text, sizeof(text), "null,0,%u", host::GetDeviceFacts().processors);
    CopyText(text, buffer, n);
}

int32_t NPSystemInfo::GetMemory() {
    // Shifting by 20 divides by 1,048,576 and drops any part of a MiB.
    return static_cast<int32_t>(host::GetDeviceFacts().memoryBytes >> 20);
}

void NPSystemInfo::GetGLRender(char* buffer, int32_t n) {
    CopyText(gGLRenderer, buffer, n);
}

void NPSystemInfo::GetGLVersion(char* buffer, int32_t n) {
    CopyText(gGLVersion, buffer, n);
}

int32_t NPSystemInfo::GetScreenWidth() {
    // The cast drops a fraction of a pixel: 375 points at scale 1.5 give 562.
    return static_cast<int32_t>(gScreenWidth * gScreenScale);
}

int32_t NPSystemInfo::GetScreenHeight() {
    return static_cast<int32_t>(gScreenHeight * gScreenScale);
}

void NPSystemInfo::GetUUID(char* buffer, int32_t n) {
    std::string uuid;
    std::string damage;
    // An entry that reads back empty counts as missing. Damage is logged only when it cost the
    // identifier; if the entry was still read, nothing is said.
    if (!host::KeychainRead(kKeychainName, kKeychainName, uuid, &damage) || uuid.empty()) {
        uuid = host::NewUUID();
        if (!damage.empty()) {
            // The server then sees another device: said once, without the file's contents.
            r3aLog("the keychain %s cannot be read whole (%s): the device gets a new identifier",
                   host::KeychainPath().c_str(), damage.c_str());
        }
        std::string why;
        // A failed store is only logged: the caller still gets the new identifier, but the next
        // call that finds no entry makes another.
        if (!host::KeychainStore(kKeychainName, kKeychainName, uuid, &why)) {
            r3aLog("save uuid error: %s", why.c_str());
        }
    }
    CopyText(uuid, buffer, n);
}
