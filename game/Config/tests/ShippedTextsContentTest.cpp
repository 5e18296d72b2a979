// The shipped content speaks the player's language everywhere a page reads a text: the tables of
// tips, talk bubbles, messages, help texts and titles, the texts by key and the ages of the mail,
// read through the game's own loaders from the built content folder, in each language of the GUI
// table.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "ConfigCenter.h"
#include "DailyTaskModel.h"
#include "GameUtils.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"
#include "QAndAConfig.h"
#include "ShopModel.h"
#include "SormBinLoader.h"
#include "TestSupport.h"
#include "TextModel.h"
#include "TranslationConfig.h"
#include "r3aAppPath.h"

namespace ShippedTextsContentTestCases {

namespace {

using namespace HalvornGame;

// Whether text holds a character of the Chinese script or of its punctuation (U+2E80 and above,
// below the private use area, or the full-width forms).
bool HasChineseCharacter(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        uint32_t point = lead & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
        for (size_t k = 1; k < length && i + k < text.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if ((point >= 0x2E80 && point < 0xA000) || (point >= 0xFF00 && point < 0xFFF0)) {
            return true;
        }
        i += length;
    }
    return false;
}

// A text a page would show, and where it came from.
struct Shown {
    std::string where;
    std::string text;
};

class ShippedTextsContentTest : public ::testing::TestWithParam<uint16_t> {
protected:
    void SetUp() override {
        mLanguage = NPConfig::mGlobalLang;
        ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
        ASSERT_TRUE(NPConfig::LoadConfig(NPConfig::kFileName));
        NPConfig::mGlobalLang = GetParam();
        NPGUILanguage::Init();
        SormBinLoader::Init();
        SormBinLoader::self->SetResPath("Config/");
        ConfigCenter::Create();
        ConfigCenter::self->PreInit();
    }
    void TearDown() override {
        ConfigCenter::DestroyInstance();
        SormBinLoader::Release();
        NPGUILanguage::ShutDown();
        NPConfig::ResetDefaults();
        NPConfig::mGlobalLang = mLanguage;
    }

    // Every text of the shipped tables that a page shows as it comes from its loader.
    static std::vector<Shown> TableTexts() {
        std::vector<Shown> shown;
        const TextModel* texts = ConfigCenter::self->GetTextModel();
        for (size_t i = 0; i < texts->GetTalkTipsCount(); ++i) {
            shown.push_back(
                {"talk tip " + std::to_string(i), texts->GetTalkTips(static_cast<uint16_t>(i))->text});
        }
        for (const TipsText& tip : texts->GetMatchTips()) {
            shown.push_back({"match tip", tip.text});
        }
        for (uint32_t kind : {0u, 1u, 2u}) {
            for (const TipsText& tip : texts->GetMatchResultTips(kind)) {
                shown.push_back({"match result tip of kind " + std::to_string(kind), tip.text});
            }
        }
        for (uint32_t id = 1; id <= texts->GetMessageCount(); ++id) {
            shown.push_back({"message " + std::to_string(id), texts->GetMessageContent(id)});
        }
        const QAndAConfig help;
        for (const std::string& text : help.GetQA()) {
            shown.push_back({"help text", text});
        }
        TranslationConfig titles;
        EXPECT_TRUE(titles.LoadCfg("Config/translation_cfg.xml"));
        for (int32_t id = 1; id <= static_cast<int32_t>(titles.GetCount()); ++id) {
            shown.push_back({"title " + std::to_string(id), titles.GetTitle(id)});
        }
        // Today's tasks 101 to 110 and the shop's items as shipped: the props, the coin and heart
        // packs, the roles and the mounts by name and description (the point packs' names are
        // their terms, not texts).
        const DailyTaskModel tasks;
        for (uint32_t id = 101; id <= 110; ++id) {
            const DailyTaskDesc* task = tasks.GetDailyTaskDesc(id);
            shown.push_back({"task " + std::to_string(id), task != nullptr ? task->desc : std::string()});
        }
        const ShopModel shop;
        for (uint32_t id : {1u, 25u, 401u, 425u, 3001u, 3007u, 4001u, 4005u, 5001u, 5005u, 6001u, 6009u,
                            7001u, 7008u}) {
            const PkgCS::ItemInfo* item = shop.GetItemInfo(id);
            shown.push_back({"shop item name " + std::to_string(id), item != nullptr ? item->text1 : ""});
            shown.push_back({"shop item text " + std::to_string(id), item != nullptr ? item->text2 : ""});
        }
        return shown;
    }

    uint16_t mLanguage = 0;
    testsupport::FileSandbox mSandbox; // keeps the app path from the later tests
};

TEST_P(ShippedTextsContentTest, EveryShownTextIsInTheLanguageChosen) {
    const bool chinese = GetParam() == 1;
    std::vector<Shown> shown = TableTexts();
    ASSERT_GE(shown.size(), 3u + 3u + 3u + 3u + 26u + 4u + 10u + 28u) << "every table is shipped and read";
    const TextModel* texts = ConfigCenter::self->GetTextModel();
    // The texts by key that once had only their Chinese words: the update page's offers and boxes
    // and the kick-off messages.
    for (const char* key :
         {"TEXT_Get_UpdateInfo_Failure", "TEXT_Update_Resource_Tip_KB", "TEXT_Update_Resource_Tip_MB",
          "TEXT_Update_App_Tip_ios", "TEXT_Retry_Get_Update_Resource", "TEXT_Get_Update_Resource_Failure",
          "TEXT_Kick_Off_For_Account", "TEXT_Kick_Off_For_AuthFail", "TEXT_Kick_Off_For_Relogin"}) {
        shown.push_back({key, texts->GetTextContent(key)});
    }
    shown.push_back({"a loading tip", ConfigCenter::self->GetTextModel()->GetTipsText()});
    const auto now = static_cast<std::time_t>(1700000000);
    shown.push_back({"an age", GetTimeDesc(static_cast<unsigned int>(now - 90), now)});
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.where + ": " + s.text);
        EXPECT_FALSE(s.text.empty());
        EXPECT_NE(s.text.compare(0, 5, "TEXT_"), 0) << "a key left unresolved";
        EXPECT_EQ(HasChineseCharacter(s.text), chinese);
    }
    EXPECT_EQ(GetTimeDesc(static_cast<unsigned int>(now - 2 * 3600), now),
              chinese ? "2\xE5\xB0\x8F\xE6\x97\xB6\xE5\x89\x8D" : "2 hours ago");
}

// The pet beside the points box says a match tip whenever a match page shows, with or without a
// search for a rival under way: no tip may tell of one.
TEST_P(ShippedTextsContentTest, NoMatchTipTellsOfASearchForARival) {
    const TextModel* texts = ConfigCenter::self->GetTextModel();
    const std::string searching = texts->GetTextContent("TEXT_PvpTip_Matching");
    ASSERT_FALSE(searching.empty());
    ASSERT_FALSE(texts->GetMatchTips().empty());
    for (const TipsText& tip : texts->GetMatchTips()) {
        EXPECT_NE(tip.text, searching);
    }
}

INSTANTIATE_TEST_SUITE_P(EnglishAndChinese, ShippedTextsContentTest, ::testing::Values(0, 1));

} // namespace

} // namespace ShippedTextsContentTestCases
