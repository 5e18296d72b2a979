#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NuboPlatformDef.h"

namespace HalvornGame {

class TPlatformObserver;

// The bridge's token slots. The game-server login fills 1 to 4 from its reply and sends them back
// at the next login; a platform login fills them from its tokens; 0 is never filled.
enum TTokenType : int32_t {
    TTokenTypeNone = 0,
    TTokenTypeOstrellCode = 1,
    TTokenTypeOstrellToken = 2,
    TTokenTypeZimoAccess = 3,
    TTokenTypeZimoPay = 4,
    TTokenTypeCount = 5
};

// The game's only door to the messaging-app platforms: login and logout, sharing, feedback and
// report events, and the login state the rest of the game reads (platform, open id, tokens).
// Platform results reach the game as events from Update (see TPlatformObserver). One instance
// for the life of the process; main thread only.
class TPlatformUtil {
public:
    // Login platforms.
    static constexpr int32_t kPlatformNone = ePlatform_None;
    static constexpr int32_t kPlatformOstrell = ePlatform_Ostrell;
    static constexpr int32_t kPlatformZimo = ePlatform_Zimo;

    // The bridge, created on first use and never destroyed.
    static TPlatformUtil* GetIns();

    TPlatformUtil(const TPlatformUtil&) = delete;
    TPlatformUtil& operator=(const TPlatformUtil&) = delete;

    // Registers the bridge with the platform wrapper; the guarded send operations work after it.
    void InitPlatform();
    // The game has shut down: the guarded send operations are refused again until the next
    // InitPlatform. The wrapper keeps the observer, as platform callbacks may still arrive.
    void ShutDownPlatform() { mInitialized = false; }
    // Delivers the pending platform result, if any; dt is not read.
    void Update(float dt);
    // The application is active again: a login that got no answer fails (event 212).
    void KillWaitProcess();

    // Whether the messaging app of platform is installed.
    bool HasInstalled(int32_t platform);
    // Loads the saved login record into loginRet; its platform, 0 when there is none.
    int32_t GetPlatformRecord(LoginRet& loginRet);
    // Starts a login with platform; its result arrives as event 211 or 212.
    void LoginPlatform(int32_t platform);
    // Forgets platform, open id and tokens and deletes the saved login record (the launch record
    // too).
    void LogoutPlatform();
    // A Zimo login record with this open id and no tokens, kept in memory only: it stands in for
    // the saved record until the next logout (the command line's server login). Empty: none.
    void SetLaunchRecord(const std::string& openId) { mLaunchOpenId = openId; }
    bool HasLaunchRecord() const { return !mLaunchOpenId.empty(); }
    void DelTokens();

    // Messages and pictures to the apps; the caller keeps the bytes (null allowed). The scene is
    // passed through; a media tag is used by the Ostrell calls only.
    void InviteFriendWith(const std::string& title, const std::string& desc, const std::string& url,
                          const std::string& mediaTag, const uint8_t* imgData, uint32_t imgDataLen);
    void SendMsg2Ostrell(int32_t scene, const std::string& title, const std::string& desc,
                         const std::string& url, const std::string& mediaTag, const uint8_t* imgData,
                         uint32_t imgDataLen);
    void SendMsg2Zimo(int32_t scene, const std::string& title, const std::string& desc,
                      const std::string& url, const std::string& mediaTag, const uint8_t* imgData,
                      uint32_t imgDataLen);
    void SendPhoto2Ostrell(int32_t scene, const std::string& mediaTag, const uint8_t* imgData,
                           uint32_t imgDataLen);
    void SendPhoto2Zimo(int32_t scene, const std::string& mediaTag, const uint8_t* imgData,
                        uint32_t imgDataLen);
    // The logged-in app takes picture messages.
    bool SupportPhotoMsg() const;

    // Posts the player's feedback; done (may be empty) is told how it fared.
    void SendFeedback(const std::string& gameId, const std::string& text, NuboFeedbackCallBack done = {});
    void DoReportEvent(const std::string& name, const std::string& body, bool realTime);
    // The distribution channel: the leading digits of the wrapper's channel text, 0 without any.
    int32_t GetChannelID();
    // The game's application id at the logged-in platform (Zimo's when none).
    std::string GetAppID() const;

    // 0 none, 1 Ostrell, 2 Zimo.
    int32_t GetLoginPlatform() const { return mLoginPlatform; }
    // Sets the login platform; a change is told to the listener (the shell's crash report names
    // the platform, before the game server has answered the login). Null: nobody listens.
    void SetLoginPlatform(int32_t platform);
    using LoginPlatformListener = void (*)();
    static void SetLoginPlatformListener(LoginPlatformListener listener) {
        sLoginPlatformListener = listener;
    }
    bool IsInitialized() const { return mInitialized; }
    // Update calls since the process started; the frame-loop checks read it.
    uint32_t GetUpdateCount() const { return mUpdateCount; }
    TPlatformObserver* GetObserver() const { return mObserver.get(); }
    // The platform of the last wake-up delivered; 0 after LoginPlatform.
    int32_t GetWakeupPlatform() const { return mWakeupPlatform; }
    void SetWakeupPlatform(int32_t platform) { mWakeupPlatform = platform; }

    // Stores the open id and hands it to the wrapper (user defaults, analytics, login record).
    void SetOpenId(const std::string& openId);
    const std::string& GetOpenId() const { return mOpenId; }
    // Stores a slot and hands it to the wrapper as the platform's token type; types outside the
    // slots are refused.
    void SetToken(int32_t type, const std::string& value, int32_t expiry);
    struct Token {
        std::string value;
        int32_t expiry = 0;
    };

    // Read directly by the game's network and page code.
    int32_t mLoginPlatform = kPlatformNone;
    Token mTokens[TTokenTypeCount];
    // The basic profile's attribute 37, written by the network layer; nothing reads it.
    int32_t mPfGameValue = -1;

private:
    TPlatformUtil();
    ~TPlatformUtil();

    static inline LoginPlatformListener sLoginPlatformListener = nullptr;

    std::unique_ptr<TPlatformObserver> mObserver;
    std::string mOpenId;
    std::string mLaunchOpenId;
    bool mInitialized = false;
    int32_t mWakeupPlatform = kPlatformNone;
    uint32_t mUpdateCount = 0;
};

} // namespace HalvornGame
