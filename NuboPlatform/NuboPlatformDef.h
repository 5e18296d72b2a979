#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The records that travel from the platform wrapper to the game, and the interface it reports
// through. Platform numbers are plain signed 32-bit integers everywhere.
enum _ePlatform : int32_t {
    ePlatform_None = 0,
    ePlatform_Ostrell = 1,
    ePlatform_Zimo = 2,
};

// Result codes (flag values of LoginRet and ShareRet).
enum eNuboResult : int32_t {
    eNuboResult_Succ = 0,
    eNuboResult_ZimoNoToken = 1000,      // the login object holds no access token after the login
    eNuboResult_ZimoCancel = 1001,       // login or share cancelled; no answer while one was awaited
    eNuboResult_ZimoFailed = 1002,       // login failed without being cancelled
    eNuboResult_ZimoNoNetwork = 1003,    // login without network; share ended with another result
    eNuboResult_ZimoNotInstalled = 1004, // share: the app is not installed
    eNuboResult_ZimoNotSupported = 1005, // share: the installed app is too old
    eNuboResult_OstrellNotInstalled = 2000,
    eNuboResult_OstrellNotSupported = 2001,
    eNuboResult_OstrellCancel = 2002, // cancelled (answer -2); a failed share; no answer awaited
    eNuboResult_OstrellDenied = 2003, // authorisation denied (answer -4)
    eNuboResult_OstrellError = 2004,  // any other authorisation error
};

// Platform token types (TokenRet::type).
enum eNuboTokenType : int32_t {
    eNuboToken_ZimoAccess = 1,
    eNuboToken_ZimoPay = 2,
    eNuboToken_ZimoAccessOther = 3, // accepted and mapped like 1
    eNuboToken_OstrellCode = 4,
    eNuboToken_OstrellToken = 5, // the only type the login record keeps for Ostrell
};

struct TokenRet {
    int32_t type = 0;
    std::string value;
    int32_t expiration = 0;
};

struct LoginRet {
    int32_t flag = 0;
    std::string desc;
    int32_t platform = ePlatform_None;
    std::string open_id;
    std::vector<TokenRet> token;
    // Kept in the login record and never read elsewhere.
    std::string user_id;
    std::string pf;
    std::string pf_key;
};

struct ShareRet {
    int32_t platform = ePlatform_None;
    int32_t flag = 0;
    std::string desc;
};

struct WakeupRet {
    int32_t flag = 0;
    int32_t platform = ePlatform_None;
    std::string messageExt;
    std::string open_id;
    std::string lang;
};

// What the wrapper reports through; registered by the game's bridge. Called on the main thread.
class NuboPlatformObserver {
public:
    virtual void OnLoginNotify(LoginRet& loginRet) = 0;
    virtual void OnShareNotify(ShareRet& shareRet) = 0;
    virtual void OnWakeupNotify(WakeupRet& wakeupRet) = 0;
    // Whether a login result of platform would be taken now; an adapter keeps the login record of a
    // successful login only when it is, so that a late answer after a given-up wait leaves none.
    virtual bool AwaitsLogin(int32_t platform) const {
        (void)platform;
        return true;
    }

protected:
    ~NuboPlatformObserver() = default;
};

// How a feedback form fared. Told once, on the main thread, never before the call that sent it returns.
struct NuboFeedbackResult {
    enum Kind : int32_t {
        kNoRecord,   // no login record: nothing was sent
        kNoEndpoint, // the bundle names no feedback address: nothing was sent
        kRefused,    // the form is larger than a feedback form may be: nothing was sent
        kAnswered,   // the server answered with status
        kFailed,     // no answer (connection failed or timed out)
    };
    Kind kind = kFailed;
    int32_t status = 0;
};
using NuboFeedbackCallBack = std::function<void(const NuboFeedbackResult&)>;
