#include "TPlatformObserver.h"

#include <string>

#include "EntityEvent.h"
#include "RunEventPost.h"
#include "TPlatformUtil.h"

namespace HalvornGame {

namespace {

constexpr int32_t kEventLoginSucceeded = 211;
constexpr int32_t kEventLoginFailed = 212;
constexpr int32_t kEventShareSucceeded = 213;
constexpr int32_t kEventShareFailed = 214;
constexpr int32_t kEventWakeup = 350;

// The platform's token types land in these slots; the slots travel back by SetToken's map.
TTokenType SlotOfPlatformToken(int32_t type) {
    switch (type) {
        case eNuboToken_ZimoAccess:
        case eNuboToken_ZimoAccessOther:
            return TTokenTypeZimoAccess;
        case eNuboToken_ZimoPay:
            return TTokenTypeZimoPay;
        case eNuboToken_OstrellCode:
            return TTokenTypeOstrellCode;
        case eNuboToken_OstrellToken:
            return TTokenTypeOstrellToken;
        default:
            return TTokenTypeNone;
    }
}

void Post(int32_t id, void* payload) {
    PostToEntityManager(EVENT_CATEGORY_ENTITY, id, payload);
}

} // namespace

void TPlatformObserver::OnLoginNotify(LoginRet& loginRet) {
    // Nobody asked, or the wait was given up: a late answer must not log the player in.
    if (mAwaitedPlatform == ePlatform_None) {
        return;
    }
    mAwaitedPlatform = ePlatform_None;
    SetLastRetType(kRetLogin);
    mLoginRet = loginRet;
}

void TPlatformObserver::OnShareNotify(ShareRet& shareRet) {
    SetLastRetType(kRetShare);
    mShareRet = shareRet;
}

void TPlatformObserver::OnWakeupNotify(WakeupRet& wakeupRet) {
    SetLastRetType(kRetWakeup);
    mWakeupRet = wakeupRet;
}

void TPlatformObserver::OnDataPolling() {
    SetLastRetType(kRetNone);
}

void TPlatformObserver::SetLastRetType(RetType type) {
    if (type == mLastRetType) {
        return;
    }
    // The kind changes before the held result goes out: a result that a receiver causes while it
    // handles this one is then held for the next frame instead of being lost.
    const RetType held = mLastRetType;
    mLastRetType = type;
    Deliver(held);
}

void TPlatformObserver::Deliver(RetType type) {
    switch (type) {
        case kRetWakeup:
            NotifyWakeupReally();
            break;
        case kRetShare:
            NotifyShareReally();
            break;
        case kRetLogin:
            NotifyLoginReally();
            break;
        case kRetNone:
            break;
    }
}

void TPlatformObserver::NotifyLoginReally() {
    if (mLoginRet.flag != eNuboResult_Succ) {
        Post(kEventLoginFailed, &mLoginRet);
        return;
    }
    // The receivers of 211 read the login state, so it is complete before the event.
    TPlatformUtil* platform = TPlatformUtil::GetIns();
    platform->DelTokens();
    platform->SetLoginPlatform(mLoginRet.platform);
    platform->SetOpenId(mLoginRet.open_id);
    for (const TokenRet& token : mLoginRet.token) {
        platform->SetToken(SlotOfPlatformToken(token.type), token.value, token.expiration);
    }
    Post(kEventLoginSucceeded, &mLoginRet);
}

void TPlatformObserver::NotifyShareReally() {
    if (mShareRet.flag != eNuboResult_Succ) {
        Post(kEventShareFailed, &mShareRet);
        return;
    }
    Post(kEventShareSucceeded, nullptr);
}

void TPlatformObserver::NotifyWakeupReally() {
    TPlatformUtil* platform = TPlatformUtil::GetIns();
    platform->SetWakeupPlatform(mWakeupRet.platform);
    // A receiver may start something that replaces the copy; the report names this wake-up.
    const std::string text = mWakeupRet.messageExt;
    Post(kEventWakeup, &mWakeupRet);
    platform->DoReportEvent(text, text, true);
}

void TPlatformObserver::WaitLoginBack(int32_t platform) {
    mAwaitedPlatform = platform;
}

void TPlatformObserver::KillWait() {
    if (mAwaitedPlatform == ePlatform_None) {
        return;
    }
    LoginRet failed;
    failed.flag = mAwaitedPlatform == ePlatform_Ostrell ? eNuboResult_OstrellCancel : eNuboResult_ZimoCancel;
    failed.desc = kNoCallbackText;
    OnLoginNotify(failed);
}

} // namespace HalvornGame
