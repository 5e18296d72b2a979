#pragma once

#include <cstdint>

namespace HalvornGame {

// The game's bridge to the messaging-app platforms: login state, sharing and the per-frame
// delivery of platform results. One instance for the life of the process.
class TPlatformUtil {
public:
    // Login platforms.
    static constexpr int32_t kPlatformNone = 0;
    static constexpr int32_t kPlatformOstrell = 1;
    static constexpr int32_t kPlatformZimo = 2;

    // The bridge, created on first use and never destroyed.
    static TPlatformUtil* GetIns();

    TPlatformUtil(const TPlatformUtil&) = delete;
    TPlatformUtil& operator=(const TPlatformUtil&) = delete;

    // Registers the bridge with the platform wrapper; the guarded send operations work after it.
    void InitPlatform();
    // Delivers the pending platform result, if any; dt is not read.
    void Update(float dt);
    // Gives up a login answer that the platform never sent (the application came back).
    void KillWaitProcess();

    // 0 none, 1 Ostrell, 2 Zimo.
    int32_t GetLoginPlatform() const { return mLoginPlatform; }
    bool IsInitialized() const { return mInitialized; }
    // Update calls since the process started; the frame-loop checks read it.
    uint32_t GetUpdateCount() const { return mUpdateCount; }

    // Read directly by the game's network and page code.
    int32_t mLoginPlatform = kPlatformNone;

private:
    TPlatformUtil();

    bool mInitialized = false;
    uint32_t mUpdateCount = 0;
};

} // namespace HalvornGame
