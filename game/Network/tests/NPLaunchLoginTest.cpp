// The start-up login of the command line: what an accepted or refused login leaves behind.

#include <gtest/gtest.h>

#include "GameConfig.h"
#include "NPCSSocketService.h"
#include "NPLaunchLogin.h"
#include "ProfileManager.h"

namespace NPLaunchLoginTestCases {

namespace {

using HalvornGame::GameConfig;
using HalvornGame::NPLaunchLogin;

TEST(NPLaunchLoginTest, OnlyAnAcceptedLoginMakesTheGameOnline) {
    GameConfig::Create();
    HalvornGame::ProfileManager::Create();
    HalvornGame::NPCSSocketService::GetInstance()->SetOpenId("tester");
    NPLaunchLogin::GetInstance()->OnAuthFailed(-3, nullptr);
    EXPECT_FALSE(GameConfig::self->IsOnline());
    NPLaunchLogin::GetInstance()->OnAuthSuccess();
    EXPECT_EQ(GameConfig::self->GetGameVersion(), HalvornGame::GameVersionZimo);
    EXPECT_EQ(HalvornGame::ProfileManager::self->GetAccountId(), "tester");
    HalvornGame::ProfileManager::DestroyInstance();
    GameConfig::DestroyInstance();
    HalvornGame::NPCSSocketService::DestroyInstance();
}

} // namespace

} // namespace NPLaunchLoginTestCases
