/*
 * Checks how the account login follows the connection's login: events raised on the service change
 * the login's state and reach the account's callback, with the connection's own error code
 * replaced on the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NPIOSLoginService.h"
#include "NPLoginServiceCallBack.h"
#include "NPSocketManager.h"
#include "ServiceTestDoubles.h"

namespace NPLoginServiceTestCases {

namespace {

using HalvornGame::NPLoginServiceBase;

// Writes each outcome as one line, marking a null text apart from a real one.
class Reports : public HalvornGame::NPLoginServiceCallBack {
public:
    void LoginSuccess(uint32_t account, const uint8_t*, uint32_t length) override {
        lines.push_back("success " + std::to_string(account) + " " + std::to_string(length));
    }
    void LoginFailed(int32_t code, const char* text) override {
        lines.push_back("failed " + std::to_string(code) + (text == nullptr ? " null" : " text"));
    }
    void ShowVerifyCodeImage(const uint8_t*, uint32_t) override {}

    std::vector<std::string> lines;
};

TEST(NPLoginService, FollowsTheConnectionsLoginAndHidesItsCodes) {
    servicedoubles::SocketLog log;
    servicedoubles::TestService service(log);
    HalvornGame::NPIOSLoginService login;
    Reports reports;
    login.SetLoginCallBack(&reports);
    login.SetPylonService(&service);
    // Attaching the service also registers the login as its auth callback, which is how the
    // success raised below gets here.
    EXPECT_EQ(service.GetAuthCallBack(), &login);

    service.OnAuthSuccess();
    EXPECT_EQ(login.GetLoginState(), NPLoginServiceBase::kStateLoggedIn);
    login.DoUpdateSig();
    EXPECT_EQ(login.GetLoginState(), NPLoginServiceBase::kStateRefreshing);
    // The connection's code stays with the connection: the account hears -1 without text.
    login.OnAuthFailed(10005, "refused");
    EXPECT_EQ(login.GetLoginState(), NPLoginServiceBase::kStateIdle);
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"success 0 0", "failed -1 null"}));
    // With the login back in the idle state, this call returns 0.
    EXPECT_EQ(login.LoginByTGT(), 0);

    login.Logout();
    EXPECT_EQ(service.GetState(), HalvornGame::NPSocketService::kClosed);
    // Detached while both are alive: login is declared after service and so is destroyed first.
    login.SetPylonService(nullptr);
    HalvornGame::NPSocketManager::Destroy();
}

} // namespace

} // namespace NPLoginServiceTestCases
