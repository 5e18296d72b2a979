#pragma once

#include <cstdint>

namespace HalvornGame {

// Told by the login service about an account login. Nothing in the game sets one today.
class NPLoginServiceCallBack {
public:
    virtual ~NPLoginServiceCallBack() = default;
    virtual void LoginSuccess(uint32_t account, const uint8_t* signature, uint32_t length) = 0;
    virtual void LoginFailed(int32_t code, const char* text) = 0;
    virtual void ShowVerifyCodeImage(const uint8_t* bytes, uint32_t length) = 0;
};

} // namespace HalvornGame
