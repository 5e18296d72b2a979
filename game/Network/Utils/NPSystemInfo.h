#pragma once

#include <cstdint>
#include <string>

// The device facts the game-server login reports, read from the host layer. Every text operation
// copies at most n bytes into buffer (the text's end included when it fits; a text that fills the
// buffer is not terminated) and leaves the buffer untouched when there is nothing to report, so the
// caller's defaults stand.
class NPSystemInfo {
public:
    // Keeps the GL renderer and version strings (the framework start-up hands them over once).
    static void GetSystemInfo(const std::string& renderer, const std::string& version);
    // The screen in points and its scale (pixels per point; 0 counts as 1).
    static void SetMainScreen(float width, float height, float scale);

    static void GetTermSoftVer(char* buffer, int32_t n);
    static void GetTermHardVer(char* buffer, int32_t n);
    static void GetAppVersion(char* buffer, int32_t n);
    // No carrier on this platform: nothing is copied.
    static void GetTelecomOper(char* buffer, int32_t n);
    // "WIFI", "2G" or "3G" by the network status; no network clears the buffer.
    static void GetNetworkType(char* buffer, int32_t n);
    static void GetCpuHardware(char* buffer, int32_t n);
    // Physical memory in MiB.
    static int32_t GetMemory();
    static void GetGLRender(char* buffer, int32_t n);
    static void GetGLVersion(char* buffer, int32_t n);
    static int32_t GetScreenWidth();
    static int32_t GetScreenHeight();
    static int32_t GetDensity() { return 0; }
    // The device's UUID, kept in the keychain; a new one is made when the entry is missing.
    static void GetUUID(char* buffer, int32_t n);

    // Account and service name of the UUID's keychain entry.
    static constexpr const char* kKeychainName = "com.halvorn.game";
};
