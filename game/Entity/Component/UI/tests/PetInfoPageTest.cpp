// The pet information page on its shipped layout: the bonus lines of a pet (at most three, the rest
// keeping their text), the choice panels for another pet and for the pet already taken, and the
// taken pet's Keep closing the page without a request.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ConfigCenter.h"
#include "MenuPagesFixture.h"
#include "NPGUILabel.h"
#include "PetInfoGUIComp.h"
#include "PetInfoGUIImpl.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "ProfileManager.h"

namespace PetInfoPageTestCases {

namespace {

using namespace HalvornGame;

// Opens the pet page through a PetInfoGUIComp and checks what it shows for one owned pet of one
// configured type. The fixture puts the layout in the bundle, then adds the configuration and the
// pet, and only then adopts the component that supplies the page. Tests set the current pet id
// before calling ShowPetInfo, because the choice panels depend on it, and then read controls back
// by name.
class PetInfoPageTest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        tables.Files().Bundle().Write(PetInfoGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(PetInfoGUIImpl::kLayoutFile));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        PkgCS::PetConfig config{};
        config.petType = 4;
        std::snprintf(config.resName, sizeof(config.resName), "Pup");
        // The coin bonus is a fraction shown as a percentage, 0.15 giving "15%", while the sprint
        // bonus is shown as it stands, 2.5 giving "2.5s". The zeroed config leaves no third bonus.
        config.coinAddition = 0.15f;
        config.sprintAddition = 2.5f;
        ConfigCenter::self->GetPetModel()->InsertInfo(config);
        PetData pet;
        // The id needs more than 32 bits; cut to 32 it would be 5 and fail the comparison with
        // GetShownPetId.
        pet.petId = 0x100000005ull;
        pet.petType = 4;
        ProfileManager::self->GetPlayerData().GetPets().push_back(pet);
        owner = Adopt(new PetInfoGUIComp());
        page = NPDynamicCast<PetInfoGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->IsBare());
    }
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : std::string("<none>");
    }
    bool Shown(const char* name) const {
        const NPGUIControl* control = page->RecChildByName(name);
        // A missing control counts as not shown, so a false result alone does not prove that the
        // control exists.
        return control != nullptr && control->GetVisible();
    }

    PetInfoGUIComp* owner = nullptr;
    PetInfoGUIImpl* page = nullptr;
};

TEST_F(PetInfoPageTest, BonusLinesAndTheChoiceFollowThePet) {
    struct Case {
        const char* name;
        uint64_t current;
        bool oneButton;
    };
    for (const Case& c : {Case{"another pet", 0, true}, Case{"the pet taken", 0x100000005ull, false}}) {
        SCOPED_TRACE(c.name);
        ProfileManager::self->GetPlayerData().SetCurrentPetId(c.current);
        // Two bonuses fill lab1 and lab2, so this text must survive ShowPetInfo.
        NPDynamicCast<NPGUILabel>(page->RecChildByName("lab3"))->SetTextA("earlier");
        page->ShowPetInfo(0x100000005ull);
        EXPECT_EQ(page->GetShownPetId(), 0x100000005ull);
        EXPECT_EQ(Text("lab1"), "Coin bonus: 15%");
        EXPECT_EQ(Text("lab2"), "Sprint time bonus: 2.5s");
        EXPECT_EQ(Text("lab3"), "earlier");
        EXPECT_EQ(Shown("onebtnPanel"), c.oneButton);
        EXPECT_EQ(Shown("TwobtnPanel"), !c.oneButton);
    }
}

TEST_F(PetInfoPageTest, KeepingTheTakenPetClosesThePageWithoutARequest) {
    ProfileManager::self->GetPlayerData().SetCurrentPetId(0x100000005ull);
    page->ShowPetInfo(0x100000005ull);
    page->Show(false);
    // Without this check a page that never opened would pass the final one.
    ASSERT_TRUE(page->GetVisible());
    page->SelectPet(0x100000005ull);
    Advance(1.0f, page);
    EXPECT_FALSE(page->GetVisible());
}

} // namespace

} // namespace PetInfoPageTestCases
