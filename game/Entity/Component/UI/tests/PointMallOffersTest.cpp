// The points mall's role and mount offers on the shipped layout: the offer's introduction goes into
// both prepared entries of its condition label, the only texts such a label draws, with the
// table's "@" turned into line breaks, and the label is shown.

#include <gtest/gtest.h>

#include <string>

#include "ConfigCenter.h"
#include "GameGUIWinInterface.h"
#include "MenuPagesFixture.h"
#include "NPGUILabelCondition.h"
#include "NPStringUtil.h"
#include "PlayerData.h"
#include "PointItemData.h"
#include "PointMallGUIImpl.h"
#include "ProfileManager.h"

namespace PointMallOffersTestCases {

using namespace HalvornGame;

// A description record: the name, and the introduction 64 bytes after it.
std::string Described(uint8_t type, const std::string& name, const std::string& intro) {
    // The name is written at offset 1 with a width of 64, so the introduction starts at 1 + 64 =
    // 65. Its 116 bytes end at 181, inside the 204-byte records of the tables.
    std::string r = menupagestest::DescRecord(type, "", 25);
    gametables::PutText(r, 1, name, 64);
    gametables::PutText(r, 65, intro, 116);
    return r;
}

// LoadPage takes this function as the maker of the window, which is why the loaded page can be
// cast to PointMallGUIImpl.
NPGUIWindow* NewMall() {
    return new PointMallGUIImpl();
}

// Gives the mall one role offer and one mount offer, each with a description record to find, and
// loads the page from its shipped layout. Tables, offers and page come in that order, and the test
// then fills the panels itself.
class PointMallOffersTest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        tables.Write("PlayerDesc.bin",
                     gametables::Table({Described(3, "Jumper", "Springs@every jump")}, 204));
        tables.Write("MountsDesc.bin", gametables::Table({Described(2, "Wolf", "A swift wolf.@Fast")}, 204));
        tables.Files().Bundle().Write(PointMallGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(PointMallGUIImpl::kLayoutFile));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // Kind 4 is the role with figure 3 and kind 5 the mount with figure 2. These figures must
        // equal the types given to Described above, or no introduction is found. The item ids come
        // out as 9104 and 9105.
        for (const auto& [kind, figure] : {std::pair<uint32_t, uint32_t>{4, 3}, {5, 2}}) {
            PointItemData offer;
            offer.kind = kind;
            offer.values[0] = figure;
            offer.values[2] = 900;
            offer.values[3] = 9100 + kind;
            ProfileManager::self->GetPlayerData().GetPointItems().push_back(offer);
        }
        page = NPDynamicCast<PointMallGUIImpl>(
            GameGUIWinInterface::LoadPage(PointMallGUIImpl::kLayoutFile, &NewMall, "PointMallOffersTest"));
        ASSERT_NE(page, nullptr);
    }
    PointMallGUIImpl* page = nullptr;
};

TEST_F(PointMallOffersTest, TheOffersIntroductionIsWrittenWhereTheConditionLabelDrawsIt) {
    // Both panels are filled before either is checked, so an introduction written to the wrong
    // panel would show up.
    page->InitRoleInfo();
    page->InitMountInfo();
    const struct {
        const char* panel;
        const char* intro;
    } cases[] = {{"Pan_Role", "Springs\nevery jump"}, {"Pan_Mount", "A swift wolf.\nFast"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        NPGUIControl* panel = page->RecChildByName(c.panel);
        ASSERT_NE(panel, nullptr);
        auto* desc = NPDynamicCast<NPGUILabelCondition>(panel->RecChildByName("LBC_Desc"));
        ASSERT_NE(desc, nullptr);
        EXPECT_TRUE(desc->GetVisible());
        const auto& entries = desc->GetRenderTextList();
        // Stops the test here when entries are missing, because the loop below indexes 0 and 1
        // directly.
        ASSERT_GE(entries.size(), 2u) << "the layout prepares an entry for each look";
        for (size_t i = 0; i < 2; ++i) {
            // The label keeps its text in a wide form, so it is converted to UTF-8 before the
            // comparison; "Springs@every jump" must arrive with a line break in place of the "@".
            EXPECT_EQ(NPStringUtil::UnicodeToUTF8(entries[i].mText), c.intro) << i;
            EXPECT_TRUE(entries[i].mTextKey.empty()) << "a key would put its own text back";
        }
        // An index at or past the end would select no entry, leaving the label visible but without
        // text.
        EXPECT_LT(desc->GetIndex(), entries.size()) << "an entry is shown";
    }
}

} // namespace PointMallOffersTestCases
