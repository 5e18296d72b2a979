// The pet hatch pop-up on its shipped layout: a pet type the player does not own shows the note
// instead of the equip panel and ignores the equip button, a pet the player owns is shown with its
// details panel by product, and two taps on the close button ask for the closing animation once.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ConfigCenter.h"
#include "MenuPagesFixture.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "PetBornGUIImpl.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"

namespace PetBornPageTestCases {

namespace {

using namespace HalvornGame;

// Global because the page is built by a plain function that takes no arguments, so the test has no
// counter of its own to pass in. It outlives each fixture and has to be zeroed per test.
int gHideRequests = 0;

// Counts each hide request and then forwards it, so the page still closes as the real one does
// while the test can tell one request from two.
class CountingPetBorn : public PetBornGUIImpl {
public:
    void ReqHide() override {
        ++gHideRequests;
        PetBornGUIImpl::ReqHide();
    }
};

NPGUIWindow* NewCountingPetBorn() {
    return new CountingPetBorn();
}

class PetBornPageTest : public menupagestest::MenuPagesFixture {
protected:
    // The layout must be in the sandbox bundle before SetUp loads the page from it.
    void WriteTables() override {
        tables.Files().Bundle().Write(PetBornGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(PetBornGUIImpl::kLayoutFile));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // Type 4 gets the product kind -1 (none) and type 5 gets 0, which already counts as a
        // product. Only type 5 is given to the player below, so the two types differ in both
        // ownership and product.
        for (uint32_t type : {4u, 5u}) {
            PkgCS::PetConfig config{};
            config.petType = type;
            std::snprintf(config.resName, sizeof(config.resName), "Pup");
            std::snprintf(config.displayName, sizeof(config.displayName), "Pet%u", type);
            config.coinAddition = 0.1f;
            config.produceKind = type == 4 ? -1 : 0;
            ConfigCenter::self->GetPetModel()->InsertInfo(config);
        }
        PetData pet;
        pet.petId = 77;
        pet.petType = 5;
        ProfileManager::self->GetPlayerData().GetPets().push_back(pet);
        page = NPDynamicCast<PetBornGUIImpl>(
            GameGUIWinInterface::LoadPage(PetBornGUIImpl::kLayoutFile, &NewCountingPetBorn, "PetBornTest"));
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use page
        // without checking it.
        ASSERT_NE(page, nullptr);
        gHideRequests = 0;
    }
    // A missing control reads as hidden, so a false result alone does not prove that the name
    // exists. The ownership test expects each of its four panels to be shown in one of its two
    // cases, which would expose a wrong name.
    bool Shown(const char* name) const {
        const NPGUIControl* control = page->RecChildByName(name);
        return control != nullptr && control->GetVisible();
    }
    PetBornGUIImpl* page = nullptr;
};

TEST_F(PetBornPageTest, OwnershipAndProductChooseThePanels) {
    struct Case {
        int32_t type;
        bool owned;
        bool product;
        uint64_t petId;
    };
    // Both cases run on the same page, so the second also proves that the panels switch over: type
    // 4 shows SecondPanel and Normal_Panel with pet id 0, then type 5 shows FirstPanel and
    // Advance_Panel with id 77.
    for (const Case& c : {Case{4, false, false, 0}, Case{5, true, true, 77}}) {
        SCOPED_TRACE(c.type);
        page->SetCurrentPetType(c.type);
        EXPECT_EQ(Shown("FirstPanel"), c.owned);
        EXPECT_EQ(Shown("SecondPanel"), !c.owned);
        EXPECT_EQ(Shown("Advance_Panel"), c.product);
        EXPECT_EQ(Shown("Normal_Panel"), !c.product);
        EXPECT_EQ(page->GetPetId(), c.petId);
    }
}

TEST_F(PetBornPageTest, ANotOwnedTypeIgnoresEquipAndTwoClosingTapsHideOnce) {
    page->SetCurrentPetType(4);
    page->Show(false);
    Raise(page->RecChildByName("EquipmentBtn"), NPGUIEventType::ButtonClick);
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    auto* ok = page->RecChildByName("OkBtn");
    // No frame runs between the two clicks, so the second one reaches a page that is already
    // closing and must not raise the count to 2.
    Raise(ok, NPGUIEventType::ButtonClick);
    Raise(ok, NPGUIEventType::ButtonClick);
    EXPECT_TRUE(page->IsClosing());
    EXPECT_EQ(gHideRequests, 1);
}

// A skill with a background index reads over that background ("Skill2" in "BG_Panel"); without one
// it has its own line ("Skill1"). The shine lives on the particle anchor while the pop-up shows.
TEST_F(PetBornPageTest, TheSkillTakesItsBackgroundPathAndTheShineLivesWhileShown) {
    // Index 0 is the smallest that selects a background and -1 means none, so the pair covers both
    // sides of the limit.
    const struct {
        uint32_t type;
        int32_t background;
    } cases[] = {{6, 0}, {7, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PkgCS::PetConfig config{};
        config.petType = c.type;
        std::snprintf(config.resName, sizeof(config.resName), "Pup");
        std::snprintf(config.displayName, sizeof(config.displayName), "Pet%u", c.type);
        std::snprintf(config.skillDesc, sizeof(config.skillDesc), "Shields you now and then");
        config.skillPropType = c.background;
        // Without a product the skill is looked up under Normal_Panel below.
        config.produceKind = -1;
        ConfigCenter::self->GetPetModel()->InsertInfo(config);
        page->SetCurrentPetType(static_cast<int32_t>(c.type));
        NPGUIControl* details = page->RecChildByName("Normal_Panel");
        ASSERT_NE(details, nullptr);
        NPGUIControl* background = details->RecChildByName("BG_Panel");
        NPGUIControl* own = details->RecChildByName("Skill1");
        ASSERT_NE(background, nullptr);
        ASSERT_NE(own, nullptr);
        const bool framed = c.background >= 0;
        EXPECT_EQ(background->GetVisible(), framed);
        EXPECT_EQ(own->GetVisible(), !framed);
        auto* text = NPDynamicCast<NPGUILabel>(framed ? background->RecChildByName("Skill2") : own);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetTextA(), "Shields you now and then");
    }
    EXPECT_NE(page->GetParticle().GetAnchor(), nullptr) << "lab_Anim anchors the shine";
    // Hiding first makes the following Show start from a hidden page, so the effect checked next
    // belongs to that show.
    page->Hide(false);
    page->Show(false);
    EXPECT_NE(page->GetParticle().GetEffect(), nullptr);
    EXPECT_TRUE(page->GetParticle().IsRunning());
    page->Hide(false);
    EXPECT_EQ(page->GetParticle().GetEffect(), nullptr) << "the shine goes with the pop-up";
}

} // namespace

} // namespace PetBornPageTestCases
