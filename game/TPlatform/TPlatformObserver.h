#pragma once

#include <cstdint>

#include "NuboPlatformDef.h"

namespace HalvornGame {

// Turns the platform wrapper's results into entity events of category 10: 211 (login), 212 (login
// failed), 213 (share), 214 (share failed), 350 (wake-up). A result is never handed on from inside
// the wrapper's callback: the last one is kept and delivered at the next OnDataPolling, except
// that a result of another kind delivers the held one at once. The events' payloads are the
// copies kept here, valid until the next result of the same kind. Main thread only.
class TPlatformObserver final : public NuboPlatformObserver {
public:
    enum RetType : int32_t {
        kRetNone = 0,
        kRetLogin = 1,
        kRetShare = 2,
        kRetWakeup = 3,
    };

    static constexpr const char* kNoCallbackText = "TPlatform Protect: No Callback from Sdk!";

    TPlatformObserver() = default;
    TPlatformObserver(const TPlatformObserver&) = delete;
    TPlatformObserver& operator=(const TPlatformObserver&) = delete;

    // Taken only while a login is awaited; the first one ends the wait.
    void OnLoginNotify(LoginRet& loginRet) override;
    bool AwaitsLogin(int32_t platform) const override { return mAwaitedPlatform == platform; }
    void OnShareNotify(ShareRet& shareRet) override;
    void OnWakeupNotify(WakeupRet& wakeupRet) override;

    // Delivers the held result, if any (every frame).
    void OnDataPolling();
    // Makes type the held kind, delivering the result held until now when the kind changes.
    void SetLastRetType(RetType type);
    void NotifyLoginReally();
    void NotifyShareReally();
    void NotifyWakeupReally();
    // Awaits a login answer of platform (1 Ostrell, 2 Zimo).
    void WaitLoginBack(int32_t platform);
    // The application is active again: a login still awaited got no answer and fails.
    void KillWait();

    int32_t GetAwaitedPlatform() const { return mAwaitedPlatform; }
    RetType GetLastRetType() const { return mLastRetType; }

private:
    void Deliver(RetType type);

    int32_t mAwaitedPlatform = ePlatform_None;
    RetType mLastRetType = kRetNone;
    LoginRet mLoginRet;
    ShareRet mShareRet;
    WakeupRet mWakeupRet;
};

} // namespace HalvornGame
