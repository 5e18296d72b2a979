#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// The bridge's token slots. The game-server login fills 1 to 4 from its reply and sends them back
// at the next login; 0 is never filled.
enum TTokenType : int32_t {
    TTokenTypeNone = 0,
    TTokenTypeOstrellCode = 1,
    TTokenTypeOstrellToken = 2,
    TTokenTypeZimoAccess = 3,
    TTokenTypeZimoPay = 4,
    TTokenTypeCount = 5
};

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

    // The distribution channel the login reports.
    // TODO(NuboPlatform): the wrapper's channel id.
    int32_t GetChannelID() const { return 0; }

    // The player's open id and the token slots, as the last login left them.
    // TODO(NuboPlatform): hand both to the platform wrapper as well.
    void SetOpenId(const std::string& openId) { mOpenId = openId; }
    const std::string& GetOpenId() const { return mOpenId; }
    // Types outside the slots are refused.
    void SetToken(int32_t type, const std::string& value, int32_t expiry);
    struct Token {
        std::string value;
        int32_t expiry = 0;
    };

    // Read directly by the game's network and page code.
    int32_t mLoginPlatform = kPlatformNone;
    Token mTokens[TTokenTypeCount];

private:
    TPlatformUtil();

    std::string mOpenId;
    bool mInitialized = false;
    uint32_t mUpdateCount = 0;
};

} // namespace HalvornGame
