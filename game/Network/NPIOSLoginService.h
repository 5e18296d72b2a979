#pragma once

#include "NPLoginServiceBase.h"

namespace HalvornGame {

// The login service of this platform: the account logins of the base are not used here (the
// platform bridge logs the player in), so they do nothing.
class NPIOSLoginService : public NPLoginServiceBase {
public:
    // Created on first use; lives until the process ends.
    static NPIOSLoginService* GetInstance();

    void Login(const char* name, const char* password, uint32_t id) override;
    void Login(const char* name, const uint8_t* password, uint32_t length, uint32_t id) override;
    void CancelLogin() override {}
    void CommitVerifyCode(const char* text) override { (void)text; }
    void RefreshVerifyCodeImage() override {}
    int32_t LoginByTGT() override { return 0; }
};

} // namespace HalvornGame
