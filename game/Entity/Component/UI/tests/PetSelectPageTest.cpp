// The pet selection page on its shipped layout: pets come highest rarity first keeping their order
// among equals, each entry's product is growing, ripe (a period of 0 hours is ripe at once) or
// absent, a harvest tap on a pet without a product sends nothing, an ended trial whose pet is gone
// removes no entry, a growing product ripens with its entry's frame time, and the hand book counts
// the owned pets and greys out the others.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "ConfigCenter.h"
#include "MenuPagesFixture.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIListBoxRow.h"
#include "PetBoxItem.h"
#include "PetModel.h"
#include "PetSelectGUIImpl.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "StrUtils.h"
#include "TimeWraper.h"

namespace PetSelectPageTestCases {

namespace {

using namespace HalvornGame;

constexpr unsigned int kNow = 1700000000u;
unsigned int PetSelectFakeSeconds() {
    return kNow;
}

NPGUIWindow* NewPetSelectPage() {
    return new PetSelectGUIImpl();
}

class PetSelectPageTest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        tables.Files().Bundle().Write(PetSelectGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(PetSelectGUIImpl::kLayoutFile));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        TimeWraper::SetSecondsClock(&PetSelectFakeSeconds);
        TimeWraper::SetLocalServerDiff(0);
        // type: rarity, harvest period in hours (-1 no product)
        struct Config {
            uint32_t type;
            uint32_t rarity;
            int32_t period;
        };
        for (const Config& c :
             {Config{1, 1, 0}, Config{2, 3, 1}, Config{3, 3, -1}, Config{4, 1, 1}, Config{5, 5, -1}}) {
            PkgCS::PetConfig config{};
            config.petType = c.type;
            config.rarity = c.rarity;
            std::snprintf(config.resName, sizeof(config.resName), "Pup");
            std::snprintf(config.displayName, sizeof(config.displayName), "Pet%u", c.type);
            config.produceKind = c.period < 0 ? -1 : 0;
            config.produceItems[0] = 9999;
            config.produceAmounts[0] = c.period < 0 ? 0 : 5;
            config.producePeriodHours = c.period < 0 ? 0 : static_cast<uint32_t>(c.period);
            ConfigCenter::self->GetPetModel()->InsertInfo(config);
        }
        // Listed in this order; pet 20 ripened an hour ago, pet 40 started growing now.
        std::vector<PetData>& pets = ProfileManager::self->GetPlayerData().GetPets();
        for (const auto& [id, type, start] : std::vector<std::tuple<uint64_t, uint32_t, uint32_t>>{
                 {10, 1, kNow}, {20, 2, kNow - 7200}, {30, 3, 0}, {40, 4, kNow}}) {
            PetData pet;
            pet.petId = id;
            pet.petType = type;
            pet.rarity = ConfigCenter::self->GetPetModel()->GetPetDataByType(type)->rarity;
            pet.extraAttribute = start;
            pets.push_back(pet);
        }
        page = NPDynamicCast<PetSelectGUIImpl>(
            GameGUIWinInterface::LoadPage(PetSelectGUIImpl::kLayoutFile, &NewPetSelectPage, "PetTest"));
        ASSERT_NE(page, nullptr);
        page->Hide(false);
        page->Show(false);
        list = NPDynamicCast<NPGUIListBoxRow>(page->RecChildByName("PetsList"));
        ASSERT_NE(list, nullptr);
        for (uint32_t i = 0; i < list->GetItemCount(); ++i) {
            list->ItemAllocate(i);
        }
    }
    void TearDown() override {
        TimeWraper::SetSecondsClock(nullptr);
        MenuPagesFixture::TearDown();
    }
    static bool Shown(const NPGUIControl* parent, const char* name) {
        const NPGUIControl* part = parent != nullptr ? parent->RecChildByName(name) : nullptr;
        return part != nullptr && part->GetVisible();
    }
    static std::string Text(const NPGUIControl* parent, const char* name) {
        const auto* label =
            NPDynamicCast<NPGUILabel>(parent != nullptr ? parent->RecChildByName(name) : nullptr);
        return label != nullptr ? label->GetTextA() : std::string();
    }
    PetSelectGUIImpl* page = nullptr;
    NPGUIListBoxRow* list = nullptr;
};

TEST_F(PetSelectPageTest, PetsComeByRarityWithTheirHarvestState) {
    const std::vector<PetData>& pets = ProfileManager::self->GetPlayerData().GetPets();
    std::vector<uint64_t> order;
    for (const PetData& pet : pets) {
        order.push_back(pet.petId);
    }
    EXPECT_EQ(order, (std::vector<uint64_t>{20, 30, 10, 40}));
    ASSERT_EQ(list->GetItemCount(), 4u);

    const std::string ripe = StrUtils::GetLocalizetionString("TEXT_Harvest_Prop_Tips3");
    struct Case {
        uint32_t index;
        bool product;
        bool ready;
    };
    // A period of 0 hours (pet 10) is ripe at once, not a division by zero.
    for (const Case& c :
         {Case{0, true, true}, Case{1, false, false}, Case{2, true, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.index);
        NPGUIListBoxAdvItem* entry = list->GetItem(c.index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Shown(entry, "Prop_Icon_Panel"), c.product);
        if (!c.product) {
            continue;
        }
        EXPECT_EQ(entry->RecChildByName("Icon_Prop_Button")->GetEnable(), c.ready);
        EXPECT_EQ(Shown(entry, "Mature_Icon_PictureCondition"), c.ready);
        EXPECT_EQ(Shown(entry, "Growing_PictureCondition"), !c.ready);
        EXPECT_EQ(Text(entry, "Time_Desc_Label") == ripe, c.ready) << Text(entry, "Time_Desc_Label");
    }
}

// A growing product grows with its entry's frame time, once per frame whether the page's update
// reaches the entry or the entry is updated alone, and ripens at the end of its period.
TEST_F(PetSelectPageTest, AGrowingProductRipensWithItsEntrysFrameTime) {
    auto* growing = NPDynamicCast<PetBoxItem>(list->GetItem(3u));
    ASSERT_NE(growing, nullptr);
    EXPECT_EQ(growing->GetPetId(), 40u);
    ASSERT_EQ(growing->GetHarvestState(), PetBoxItem::kGrowing);
    EXPECT_EQ(Text(growing, "Time_Desc_Label"), PetBoxItem::GetTimeDesc("", 3600));
    page->Update(1799.0f);
    EXPECT_EQ(Text(growing, "Time_Desc_Label"), PetBoxItem::GetTimeDesc("", 1801));
    growing->Update(1800.0f);
    EXPECT_EQ(growing->GetHarvestState(), PetBoxItem::kGrowing);
    EXPECT_FALSE(growing->RecChildByName("Icon_Prop_Button")->GetEnable());
    growing->Update(2.0f);
    EXPECT_EQ(growing->GetHarvestState(), PetBoxItem::kRipe);
    EXPECT_TRUE(growing->RecChildByName("Icon_Prop_Button")->GetEnable());
    EXPECT_TRUE(Shown(growing, "Mature_Icon_PictureCondition"));
    EXPECT_FALSE(Shown(growing, "Growing_PictureCondition"));
}

TEST_F(PetSelectPageTest, HarvestNeedsAProductAndAnEndedTrialOfAGonePetRemovesNothing) {
    page->HarvestProps(30);
    EXPECT_EQ(page->GetHarvestPet(), 0u);
    page->HarvestProps(999);
    EXPECT_EQ(page->GetHarvestPet(), 0u);
    page->HarvestProps(20);
    EXPECT_EQ(page->GetHarvestPet(), 20u);

    page->RefreshPetsListAfterCountDown(-1);
    EXPECT_EQ(list->GetItemCount(), 4u);
    page->RefreshPetsListAfterCountDown(7);
    EXPECT_EQ(list->GetItemCount(), 4u);
    page->RefreshPetsListAfterCountDown(1);
    EXPECT_EQ(list->GetItemCount(), 3u);
}

TEST_F(PetSelectPageTest, TheHandBookCountsOwnedPetsAndGreysOutTheOthers) {
    page->ShowHandBook(true);
    EXPECT_TRUE(Shown(page, "Atlas_Panel"));
    EXPECT_FALSE(Shown(page, "PetSelectionPanel"));
    EXPECT_EQ(Text(page, "lab_numPets"), "4/5");
    // Highest rarity first, equals in the configuration's order.
    std::vector<uint32_t> types;
    for (const auto& record : page->GetHandBook()) {
        types.push_back(record.petType);
    }
    EXPECT_EQ(types, (std::vector<uint32_t>{5, 2, 3, 1, 4}));
    auto* book = NPDynamicCast<NPGUIListBoxCol>(page->RecChildByName("handbookList"));
    ASSERT_NE(book, nullptr);
    book->ItemAllocate(0);
    book->ItemAllocate(1);
    NPGUIListBoxAdvItem* unowned = book->GetItem(0u);
    NPGUIListBoxAdvItem* owned = book->GetItem(1u);
    ASSERT_NE(unowned, nullptr);
    ASSERT_NE(owned, nullptr);
    // Entries coming on screen are filled as they come.
    EXPECT_FLOAT_EQ(unowned->RecChildByName("pic_PetAnim")->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(owned->RecChildByName("pic_PetAnim")->GetAlpha(), 1.0f);
    page->ShowHandBook(false);
    EXPECT_TRUE(Shown(page, "PetSelectionPanel"));
}

} // namespace

} // namespace PetSelectPageTestCases
