#pragma once

#include <cstdint>

namespace HalvornGame {

// Told how a login started by NPPylonSocketService::ReqAuth ends.
class NPPylonSocketServiceCallBack {
public:
    virtual void OnAuthSuccess() = 0;
    // The text may be empty; it is never null.
    virtual void OnAuthFailed(int32_t code, const char* text) = 0;
    virtual void OnAuthFailed(int32_t code) { (void)code; }
    virtual void DoUpdateSig() = 0;
    virtual ~NPPylonSocketServiceCallBack() = default;
};

} // namespace HalvornGame
