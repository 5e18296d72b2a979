#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PetData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "StartReply.h"

namespace StartReplyTestCases {

namespace {

using HalvornGame::PopupGUI;
using HalvornGame::ProfileManager;

// The messages raised while the start reply was told, read off the dialog service.
class StartReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        PopupGUI::Create();
        ProfileManager::Create();
    }
    void TearDown() override {
        ProfileManager::DestroyInstance();
        PopupGUI::DestroyInstance();
    }
    uint64_t Raised() const { return PopupGUI::GetRaisedCount(); }
    std::string Last() const { return PopupGUI::self->GetShownMessages().back().GetText(); }
    void RefuseEveryKindOnce(const std::string& session);
};

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Every refusal tells the player exactly once: through the forced expiry of the trial in use when
// there is one, else through the refusal's own text with its code. Also in a long session, after
// more boxes than the dialog service keeps.
TEST_F(StartReplyTest, EveryRefusedStartTellsThePlayerOnce) {
    for (const size_t earlier : {size_t{0}, PopupGUI::kShownKept + 6}) {
        for (size_t i = 0; i < earlier; ++i) {
            PopupGUI::ShowMessage("earlier box " + std::to_string(i));
        }
        RefuseEveryKindOnce("after " + std::to_string(earlier) + " earlier boxes");
    }
}

void StartReplyTest::RefuseEveryKindOnce(const std::string& session) {
    const struct {
        const char* what;
        int32_t code;
        bool currentTrialPet;
        bool ownText; // the refusal's own text, not the forced expiry's
    } cases[] = {
        {"a pet trial the hall's check ended already", -4, false, true},
        {"a pet trial still in use", -4, true, false},
        {"no mount in use", -3, false, true},
        {"a role trial", -2, false, false},
        {"a refusal the pages do not know", 7, false, true},
        {"a negative refusal", -9, false, true},
    };
    for (const auto& c : cases) {
        HalvornGame::PlayerData& player = ProfileManager::self->GetPlayerData();
        player.GetPets().clear();
        player.SetCurrentPetId(0);
        if (c.currentTrialPet) {
            HalvornGame::PetData pet;
            pet.petId = 5;
            pet.petType = 2;
            pet.state = 1;
            pet.expireTime = 100;
            player.GetPets().push_back(pet);
            player.SetCurrentPetId(5);
        }
        const size_t before = Raised();
        EXPECT_TRUE(HalvornGame::ForceTrialExpiryOfStartReply(c.code)) << session << ", " << c.what;
        ASSERT_EQ(Raised(), before + 1) << session << ", " << c.what;
        EXPECT_EQ(EndsWith(Last(), "(" + std::to_string(c.code) + ")"), c.ownText)
            << session << ", " << c.what << ": " << Last();
    }
}

// An accepted start, wings short (the caller's purchase box) and network codes (the retry box
// told already) are the caller's: nothing is shown here.
TEST_F(StartReplyTest, AcceptedWingsShortAndNetworkCodesAreTheCallers) {
    for (const int32_t code : {0, 1, 10001, 10005}) {
        const size_t before = Raised();
        EXPECT_FALSE(HalvornGame::ForceTrialExpiryOfStartReply(code)) << code;
        EXPECT_EQ(Raised(), before) << code;
    }
}

} // namespace

} // namespace StartReplyTestCases
