/*
 * Passes the game's platform requests to the NuboPlatform singleton and keeps the login state that
 * other game code reads. Requests go out at once, but results come back through the observer owned
 * by the bridge: it holds a result, Update polls it, and a successful login is then written back
 * through DelTokens, SetLoginPlatform, SetOpenId and SetToken. That order matters, because
 * SetToken reads both the open id and the login platform. A launch record takes the place of the
 * wrapper's saved record in GetPlatformRecord and in a Zimo login until logout clears it.
 */
#include "TPlatformUtil.h"

#include <limits>
#include <utility>

#include "HostBundleInfo.h"
#include "NuboPlatform.h"
#include "TPlatformObserver.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The wrapper's start-up permissions: user info, friends and the message interface.
constexpr uint32_t kPermissionMask = 0x800084;

NuboPlatform* Wrapper() {
    return NuboPlatform::GetInstance();
}

// The slots go back to the wrapper as the platform's token types; slot 3 is the Zimo access token
// after a Zimo login and the interchangeable type 3 otherwise.
int32_t PlatformTokenOfSlot(int32_t slot, int32_t loginPlatform) {
    switch (slot) {
        case TTokenTypeOstrellCode:
            return eNuboToken_OstrellCode;
        case TTokenTypeOstrellToken:
            return eNuboToken_OstrellToken;
        case TTokenTypeZimoAccess:
            return loginPlatform == ePlatform_Zimo ? eNuboToken_ZimoAccess : eNuboToken_ZimoAccessOther;
        case TTokenTypeZimoPay:
            return eNuboToken_ZimoPay;
        default:
            return 0;
    }
}

} // namespace

TPlatformUtil* TPlatformUtil::GetIns() {
    // Deliberately never deleted: platform callbacks may arrive until the process ends.
    static TPlatformUtil* instance = new TPlatformUtil();
    return instance;
}

TPlatformUtil::TPlatformUtil() : mObserver(std::make_unique<TPlatformObserver>()) {}

// Defined here, where TPlatformObserver is complete: the header only forward-declares it, and the
// unique_ptr member could not delete it there.
TPlatformUtil::~TPlatformUtil() = default;

void TPlatformUtil::InitPlatform() {
    mInitialized = true;
    NuboPlatform* wrapper = Wrapper();
    // The wrapper receives a plain pointer. It stays valid because this object owns the observer
    // and is itself never destroyed.
    wrapper->NuboSetObserver(mObserver.get());
    wrapper->NuboSetPermission(kPermissionMask);
    wrapper->NuboEnableCrashReport(true, true);
}

void TPlatformUtil::Update(float dt) {
    (void)dt;
    // Counted first, so the receivers of an event delivered by this poll already see the current
    // call in GetUpdateCount.
    ++mUpdateCount;
    mObserver->OnDataPolling();
}

// The failure is only recorded as a login result here and goes out at the next Update. A share or
// wake-up still held is delivered at once, because the kind of result changes. Without an awaited
// login nothing happens.
void TPlatformUtil::KillWaitProcess() {
    mObserver->KillWait();
}

bool TPlatformUtil::HasInstalled(int32_t platform) {
    return Wrapper()->NuboIsPlatformInstalled(platform);
}

int32_t TPlatformUtil::GetPlatformRecord(LoginRet& loginRet) {
    if (HasLaunchRecord()) {
        // Reset first, so that tokens or texts left in the caller's object do not survive into the
        // answer.
        loginRet = LoginRet();
        loginRet.flag = eNuboResult_Succ;
        loginRet.platform = kPlatformZimo;
        loginRet.open_id = mLaunchOpenId;
        return kPlatformZimo;
    }
    return Wrapper()->NuboGetLoginRecord(loginRet);
}

void TPlatformUtil::LoginPlatform(int32_t platform) {
    mWakeupPlatform = kPlatformNone;
    // Armed first: the wrapper may answer before NuboLogin returns (a saved record, no app).
    mObserver->WaitLoginBack(platform);
    if (HasLaunchRecord() && platform == kPlatformZimo) {
        // Answered as the wrapper answers from a saved record.
        LoginRet record;
        GetPlatformRecord(record);
        // Accepted because the wait was armed above; otherwise the observer would drop it. The
        // event still waits for the next Update.
        mObserver->OnLoginNotify(record);
        return;
    }
    Wrapper()->NuboLogin(platform);
}

void TPlatformUtil::LogoutPlatform() {
    mLaunchOpenId.clear();
    // Goes through the setter so that the listener hears of the change; it runs while the open id
    // and the tokens are still in place.
    SetLoginPlatform(kPlatformNone);
    mOpenId.clear();
    DelTokens();
    Wrapper()->NuboLogout();
}

void TPlatformUtil::SetLoginPlatform(int32_t platform) {
    // Setting the same platform again stays silent. On a change the value is stored before the
    // call, so the listener, which gets no argument, can read the new platform.
    if (platform == mLoginPlatform) {
        return;
    }
    mLoginPlatform = platform;
    if (sLoginPlatformListener != nullptr) {
        sLoginPlatformListener();
    }
}

// Empties the slots of this object only; the wrapper is not told. A login calls it before storing
// its own tokens, so a slot that the new result does not fill cannot keep a token of the previous
// account.
void TPlatformUtil::DelTokens() {
    for (Token& token : mTokens) {
        token = Token();
    }
}

void TPlatformUtil::InviteFriendWith(const std::string& title, const std::string& desc,
                                     const std::string& url, const std::string& mediaTag,
                                     const uint8_t* imgData, uint32_t imgDataLen) {
    if (!mInitialized) {
        return;
    }
    // The scenes of a share to friends.
    if (mLoginPlatform == kPlatformOstrell) {
        SendMsg2Ostrell(0, title, desc, url, mediaTag, imgData, imgDataLen);
    } else {
        // Every login platform other than Ostrell ends up here, including none.
        SendMsg2Zimo(2, title, desc, url, mediaTag, imgData, imgDataLen);
    }
}

void TPlatformUtil::SendMsg2Ostrell(int32_t scene, const std::string& title, const std::string& desc,
                                    const std::string& url, const std::string& mediaTag,
                                    const uint8_t* imgData, uint32_t imgDataLen) {
    if (!mInitialized) {
        return;
    }
    Wrapper()->NuboSendToOstrell(scene, title.c_str(), desc.c_str(), url.c_str(), mediaTag.c_str(), imgData,
                                 imgDataLen);
}

void TPlatformUtil::SendMsg2Zimo(int32_t scene, const std::string& title, const std::string& desc,
                                 const std::string& url, const std::string& mediaTag, const uint8_t* imgData,
                                 uint32_t imgDataLen) {
    (void)mediaTag;
    if (!mInitialized) {
        return;
    }
    Wrapper()->NuboSendToZimo(scene, title.c_str(), desc.c_str(), url.c_str(), imgData, imgDataLen);
}

void TPlatformUtil::SendPhoto2Ostrell(int32_t scene, const std::string& mediaTag, const uint8_t* imgData,
                                      uint32_t imgDataLen) {
    if (!mInitialized) {
        return;
    }
    Wrapper()->NuboSendToOstrellWithPhoto(scene, mediaTag.c_str(), imgData, imgDataLen);
}

void TPlatformUtil::SendPhoto2Zimo(int32_t scene, const std::string& mediaTag, const uint8_t* imgData,
                                   uint32_t imgDataLen) {
    (void)mediaTag;
    // Not guarded: the picture share of a Zimo login goes out even before start-up finished.
    Wrapper()->NuboSendToZimoWithPhoto(scene, imgData, imgDataLen);
}

bool TPlatformUtil::SupportPhotoMsg() const {
    return mLoginPlatform == kPlatformOstrell || mLoginPlatform == kPlatformZimo;
}

void TPlatformUtil::SendFeedback(const std::string& gameId, const std::string& text,
                                 NuboFeedbackCallBack done) {
    Wrapper()->NuboFeedback(gameId.c_str(), text.c_str(), std::move(done));
}

void TPlatformUtil::DoReportEvent(const std::string& name, const std::string& body, bool realTime) {
    Wrapper()->NuboReportEvent(name.c_str(), body.c_str(), realTime);
}

int32_t TPlatformUtil::GetChannelID() {
    const std::string channel = Wrapper()->NuboGetChannelId();
    // The bundle's text: a channel too large for the field saturates rather than wraps.
    int64_t value = 0;
    for (char c : channel) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        // Checked after each digit, so value stays below ten times the int32_t maximum plus 10 and
        // cannot overflow its 64 bits. "2147483648" returns 2147483647, while "12a3" stops at the
        // letter and returns 12.
        if (value > std::numeric_limits<int32_t>::max()) {
            return std::numeric_limits<int32_t>::max();
        }
    }
    return static_cast<int32_t>(value);
}

std::string TPlatformUtil::GetAppID() const {
    const char* key = mLoginPlatform == kPlatformOstrell ? "OstrellAppID" : "ZimoAppID";
    // A bundle without the key gives an empty string.
    return host::BundleInfoString(key).value_or(std::string());
}

void TPlatformUtil::SetOpenId(const std::string& openId) {
    mOpenId = openId;
    Wrapper()->NuboSetOpenID(mOpenId.c_str());
}

void TPlatformUtil::SetToken(int32_t type, const std::string& value, int32_t expiry) {
    // The type indexes mTokens directly, so a negative number or anything from 5 up must stop
    // here. Neither the slots nor the wrapper are touched then.
    if (type < TTokenTypeNone || type >= TTokenTypeCount) {
        r3aLog("TPlatformUtil: token type %d refused", type);
        return;
    }
    mTokens[type].value = value;
    mTokens[type].expiry = expiry;
    // Uses the open id and login platform as they are now, so both must be set before the tokens:
    // slot 3 stored ahead of a Zimo login platform would go out as eNuboToken_ZimoAccessOther.
    Wrapper()->NuboSetToken(mOpenId.c_str(), PlatformTokenOfSlot(type, mLoginPlatform), value.c_str(),
                            expiry);
}

} // namespace HalvornGame
