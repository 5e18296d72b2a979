// The start-up login of the command line: what an accepted or refused login leaves behind.

#include <gtest/gtest.h>

#include "GameConfig.h"
#include "NPCSSocketService.h"
#include "NPLaunchLogin.h"
#include "NetworkOpManager.h"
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

// After an accepted login the account's data is asked for; the role list's answer decides whether
// the game stays online. The requests wait at a connection that never connects.
TEST(NPLaunchLoginTest, ARefusedRoleListLeavesTheGameOffline) {
    GameConfig::Create();
    HalvornGame::ProfileManager::Create();
    HalvornGame::NetworkOpManager::Create();
    HalvornGame::NPCSSocketService::GetInstance()->SetOpenId("tester");
    NPLaunchLogin& login = *NPLaunchLogin::GetInstance();
    for (const int32_t result : {-5, 0}) {
        SCOPED_TRACE(result);
        login.OnAuthSuccess();
        EXPECT_TRUE(GameConfig::self->IsOnline());
        login.OnUpdateCharacterList(result);
        EXPECT_EQ(GameConfig::self->IsOnline(), result == 0);
        // A second answer changes nothing.
        login.OnUpdateCharacterList(result == 0 ? -5 : 0);
        EXPECT_EQ(GameConfig::self->IsOnline(), result == 0);
    }
    HalvornGame::NetworkOpManager::DestroyInstance();
    HalvornGame::ProfileManager::DestroyInstance();
    GameConfig::DestroyInstance();
    HalvornGame::NPCSSocketService::DestroyInstance();
}

} // namespace

} // namespace NPLaunchLoginTestCases
