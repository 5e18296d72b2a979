#include <gtest/gtest.h>

#include <cstring>

#include "ConfigCenter.h"
#include "GameTables.h"
#include "LocalSaveHelper.h"
#include "MountsModel.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"
#include "PetModel.h"
#include "PlayerModel.h"
#include "StrUtils.h"
#include "TestSupport.h"
#include "TextModel.h"

namespace TextModelTestCases {

namespace {

using gametables::Table;
using gametables::Tip;
using HalvornGame::LocalSaveHelper;
using HalvornGame::TextModel;

class TextModelTest : public ::testing::Test {
protected:
    void SetUp() override { Zudad::Singleton<LocalSaveHelper>::Create(); }
    void TearDown() override { Zudad::Singleton<LocalSaveHelper>::DestroyInstance(); }

    // Loading tips "t0", "t1", ... of the given kinds.
    void Kinds(std::initializer_list<uint32_t> kinds) {
        std::vector<std::string> records;
        for (uint32_t kind : kinds) {
            records.push_back(Tip(0, "t" + std::to_string(records.size()), kind));
        }
        tables.Write(TextModel::BINFILENAME_TIPSTEXT, Table(records, 208));
    }
    void Texts(const std::vector<std::pair<std::string, std::string>>& texts) {
        std::vector<std::string> records;
        for (const auto& t : texts) {
            records.push_back(gametables::Text(t.first, t.second));
        }
        tables.Write(TextModel::BINFILENAME_TEXTINFO, Table(records, TextModel::kTextInfoSize));
    }
    static LocalSaveHelper& Options() { return *LocalSaveHelper::self; }

    gametables::TableSandbox tables;
};

TEST_F(TextModelTest, TextsByKeyAndMessagesById) {
    Texts({{"TEXT_Tip", "first"}, {"TEXT_Other", "other"}, {"TEXT_Tip", "later"}});
    std::string message;
    gametables::PutU32(message, 0, 7);
    gametables::PutText(message, 4, "seven", 60);
    tables.Write(TextModel::BINFILENAME_MESSAGEINFO, Table({message}, TextModel::kMessageInfoSize));

    TextModel texts;
    EXPECT_EQ(texts.GetTextContent("TEXT_Tip"), "later");
    EXPECT_EQ(texts.GetTextContent("TEXT_Other"), "other");
    EXPECT_EQ(&texts.GetTextContent("TEXT_Missing"), &TextModel::EMPTY);
    EXPECT_EQ(texts.GetMessageContent(7), "seven");
    EXPECT_EQ(texts.GetMessageContent(8), "");
    EXPECT_EQ(texts.GetMessageCount(), 1u);
}

// The text table holds one language; the GUI's language table, where it has the key, speaks the
// player's. Loading tips may name its keys too.
TEST_F(TextModelTest, TheLanguageTableSpeaksThePlayersLanguage) {
    Texts({{"TEXT_Tip", "\xE5\xB0\x8F\xE6\x8F\x90\xE7\xA4\xBA"}, {"TEXT_Only", "only here"}});
    tables.Write(TextModel::BINFILENAME_TIPSTEXT, Table({Tip(0, "Tip_Slide", 0), Tip(1, "plain", 0)}, 208));
    tables.Files().Bundle().Write("GUI/Language.csv", "Key,Number,English,Chinese\n"
                                                      "TEXT_Tip,1,Notice,\xE6\x8F\x90\xE7\xA4\xBA\n"
                                                      "Tip_Slide,2,Hold to slide,\xE6\xBB\x91\n");
    const uint16_t language = NPConfig::mGlobalLang;
    for (uint16_t column : {0, 1}) {
        NPConfig::mGlobalLang = column;
        NPGUILanguage::sInstance = new NPGUILanguage("GUI/Language.csv");
        TextModel texts;
        EXPECT_EQ(texts.GetTextContent("TEXT_Tip"), column == 0 ? "Notice" : "\xE6\x8F\x90\xE7\xA4\xBA");
        EXPECT_EQ(texts.GetTextContent("TEXT_Only"), "only here");
        EXPECT_EQ(&texts.GetTextContent("TEXT_Missing"), &TextModel::EMPTY);
        Options().SetCurTipsTextIndex(0, 0);
        EXPECT_EQ(texts.GetTipsText(), column == 0 ? "Hold to slide" : "\xE6\xBB\x91");
        EXPECT_EQ(texts.GetTipsText(), "plain");
        NPGUILanguage::ShutDown();
    }
    NPConfig::mGlobalLang = language;
    // Without a language table the text table speaks.
    TextModel texts;
    EXPECT_EQ(texts.GetTextContent("TEXT_Tip"), "\xE5\xB0\x8F\xE6\x8F\x90\xE7\xA4\xBA");
}

TEST_F(TextModelTest, UnterminatedFieldsStopAtTheirEnd) {
    // Every byte of key and text set: the scan for a terminator stops at the field's end.
    tables.Write(
        TextModel::BINFILENAME_TEXTINFO,
        Table({gametables::Text(std::string(128, 'K'), std::string(512, 'v'))}, TextModel::kTextInfoSize));
    tables.Write(TextModel::BINFILENAME_TIPSTEXT, Table({Tip(0, std::string(200, 'a'), 0)}, 208));
    TextModel texts;
    EXPECT_EQ(texts.GetTextContent(std::string(128, 'K')), std::string(512, 'v'));
    EXPECT_EQ(texts.GetTipsText(), std::string(TextModel::kMaxTipBytes, 'a'));
}

TEST_F(TextModelTest, MissingOrMisshapenTablesLeaveTheirCollectionsEmpty) {
    testsupport::LogCapture log;
    // Tips of another record size are not read as tips.
    tables.Write(TextModel::BINFILENAME_TIPSTEXT, Table({Tip(0, "t0", 0)}, 100));
    TextModel texts;
    EXPECT_EQ(texts.GetTipsCount(), 0u);
    EXPECT_EQ(texts.GetTipsText(), "");
    EXPECT_EQ(texts.GetTextContent("TEXT_Tip"), "");
    EXPECT_EQ(texts.GetTalkTips(0), nullptr);
    EXPECT_TRUE(log.Contains("expected 208-byte records"));
}

TEST_F(TextModelTest, HiddenTipsAreSkippedAndTheIndexWraps) {
    Kinds({0, 3, 0});
    TextModel texts;
    Options().SetTipsIndexRaw(1);
    EXPECT_EQ(texts.GetTipsText(), "t2");
    EXPECT_EQ(Options().GetCurTipsTextIndex(), 0);
    EXPECT_EQ(texts.GetTipsText(), "t0");
    EXPECT_EQ(texts.GetTipsText(), "t2");

    for (int32_t outOfRange : {7, 3, -1}) {
        Options().SetTipsIndexRaw(outOfRange);
        EXPECT_EQ(texts.GetTipsText(), "t0") << outOfRange;
        EXPECT_EQ(Options().GetCurTipsTextIndex(), 1) << outOfRange;
    }
}

TEST_F(TextModelTest, OnlyHiddenTipsEndTheSearch) {
    Kinds({3, 3});
    TextModel texts;
    Options().SetTipsIndexRaw(1);
    EXPECT_EQ(texts.GetTipsText(), "");
    EXPECT_EQ(Options().GetCurTipsTextIndex(), 1);
    EXPECT_EQ(texts.GetRealPlayedTipsCount(0, 2), 2);
}

TEST_F(TextModelTest, PlayedCountStepsOverHiddenTips) {
    Kinds({0, 3, 0, 0});
    TextModel texts;
    EXPECT_EQ(texts.GetRealPlayedTipsCount(0, 2), 3);
    EXPECT_EQ(texts.GetRealPlayedTipsCount(0, 0), 0);
    // From 3: 0 is shown, 1 passed over, 2 shown.
    EXPECT_EQ(texts.GetRealPlayedTipsCount(3, 2), 3);
    // Whole rounds: three shown tips a round of four steps.
    EXPECT_EQ(texts.GetRealPlayedTipsCount(0, 3 * 1000 + 2), 4 * 1000 + 3);

    // The options move the stored index through the model of the configuration center.
    Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
    HalvornGame::ConfigCenter::self->PreInit();
    EXPECT_EQ(Options().SetCurTipsTextIndex(0, 2), 3);
    EXPECT_EQ(Options().SetCurTipsTextIndex(3, 2), 2);
    EXPECT_EQ(Options().GetCurTipsTextIndex(), 2);
    // A count so large the steps do not fit still lands on the right tip.
    const int32_t far = Options().SetCurTipsTextIndex(0, 2147483647);
    EXPECT_GE(far, 0);
    EXPECT_LT(far, 4);
    Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
}

TEST_F(TextModelTest, MatchTipsResultTipsAndTalkTips) {
    tables.Write(TextModel::BINFILENAME_PVPTIPSTEXT, Table({Tip(1, "m0", 3), Tip(2, "m1", 0)}, 208));
    tables.Write(TextModel::BINFILENAME_PVPRESULTTIPS,
                 Table({Tip(0, "a", 1), Tip(0, "b", 0), Tip(0, "c", 5), Tip(0, "d", 1)}, 208));
    std::string talk(140, '\0');
    gametables::PutU32(talk, 0, 4);
    gametables::PutText(talk, 4, std::string(128, 'x'), 128);
    gametables::PutU32(talk, 132, 11);
    gametables::PutU32(talk, 136, static_cast<uint32_t>(-2));
    tables.Write(TextModel::BINFILENAME_TALKTIPS, Table({talk}, 140));

    TextModel texts;
    ASSERT_EQ(texts.GetMatchTips().size(), 2u);
    EXPECT_EQ(texts.GetMatchTips()[0].text, "m0"); // the kind does not filter match tips
    auto list = [&](uint32_t kind) {
        std::string joined;
        for (const auto& tip : texts.GetMatchResultTips(kind)) {
            joined += tip.text;
        }
        return joined;
    };
    EXPECT_EQ(list(1), "ad");
    EXPECT_EQ(list(0), "b");
    EXPECT_EQ(list(5), "c");
    EXPECT_EQ(list(2), "c");
    ASSERT_NE(texts.GetTalkTips(0), nullptr);
    // An unterminated talk text is cut so that the record's own copy stays terminated.
    EXPECT_EQ(std::string(texts.GetTalkTips(0)->text), std::string(127, 'x'));
    EXPECT_EQ(texts.GetTalkTips(0)->value1, 11);
    EXPECT_EQ(texts.GetTalkTips(0)->value2, -2);
    EXPECT_EQ(texts.GetTalkTips(1), nullptr);
}

// The tables of tips and messages name keys of the language table, so that the pages, which read
// the records as they stand, show them in the player's language; a text that is no key stays.
TEST_F(TextModelTest, TipsAndMessagesNamingAKeySpeakThePlayersLanguage) {
    // Fifty three-byte characters: more than a talk tip holds.
    std::string wide;
    for (int i = 0; i < 50; ++i) {
        wide += "\xE8\xB7\x91";
    }
    tables.Files().Bundle().Write("GUI/Language.csv", "Key,Number,English,Chinese\n"
                                                      "TEXT_Match,1,Finding a match,\xE5\x8C\xB9\n"
                                                      "TEXT_Win,2,You won,\xE8\xB5\xA2\n"
                                                      "TEXT_Talk,3,Keep running,\xE8\xB7\x91\n"
                                                      "TEXT_Long,4,Long," +
                                                          wide +
                                                          "\n"
                                                          "TEXT_Busy,5,Busy,\xE5\xBF\x99\n");
    tables.Write(TextModel::BINFILENAME_PVPTIPSTEXT,
                 Table({Tip(1, "TEXT_Match", 0), Tip(2, "plain", 0)}, 208));
    tables.Write(TextModel::BINFILENAME_PVPRESULTTIPS, Table({Tip(0, "TEXT_Win", 1)}, 208));
    auto talk = [](const std::string& text) {
        std::string record(140, '\0');
        gametables::PutText(record, 4, text, 128);
        return record;
    };
    tables.Write(TextModel::BINFILENAME_TALKTIPS, Table({talk("TEXT_Talk"), talk("TEXT_Long")}, 140));
    std::string message;
    gametables::PutU32(message, 0, 2);
    gametables::PutText(message, 4, "TEXT_Busy", 60);
    tables.Write(TextModel::BINFILENAME_MESSAGEINFO, Table({message}, TextModel::kMessageInfoSize));

    const uint16_t language = NPConfig::mGlobalLang;
    const struct {
        uint16_t column;
        const char* match;
        const char* win;
        const char* talk;
        std::string longTalk;
        const char* busy;
    } cases[] = {
        {0, "Finding a match", "You won", "Keep running", "Long", "Busy"},
        // 42 whole characters fit the 127 bytes of a talk tip; the cut never splits one.
        {1, "\xE5\x8C\xB9", "\xE8\xB5\xA2", "\xE8\xB7\x91", wide.substr(0, 126), "\xE5\xBF\x99"},
    };
    const std::string languagePath = NPConfig::mGUILanguagePath;
    NPConfig::mGUILanguagePath = "GUI/";
    for (const auto& c : cases) {
        NPConfig::mGlobalLang = c.column;
        // The start makes the model before it loads the language table: the tips take the table's
        // texts when they are read.
        NPGUILanguage::InitLater();
        TextModel texts;
        EXPECT_TRUE(NPGUILanguage::sInstance->LoadWaiting()) << "the model's tables never read the language";
        ASSERT_EQ(texts.GetMatchTips().size(), 2u);
        EXPECT_EQ(texts.GetMatchTips()[0].text, c.match);
        EXPECT_EQ(texts.GetMatchTips()[1].text, "plain");
        ASSERT_EQ(texts.GetMatchResultTips(1).size(), 1u);
        EXPECT_EQ(texts.GetMatchResultTips(1)[0].text, c.win);
        ASSERT_NE(texts.GetTalkTips(1), nullptr);
        EXPECT_EQ(std::string(texts.GetTalkTips(0)->text), c.talk);
        EXPECT_EQ(std::string(texts.GetTalkTips(1)->text), c.longTalk);
        EXPECT_EQ(texts.GetMessageContent(2), c.busy);
        NPGUILanguage::ShutDown();
    }
    NPConfig::mGUILanguagePath = languagePath;
    NPConfig::mGlobalLang = language;
}

TEST_F(TextModelTest, LuckyCharmTexts) {
    Texts({{"TEXT_Holy_StartRush", "Rush %d m"},
           {"TEXT_Holy_DoubleGold", "Double gold"},
           {"TEXT_Holy_MonsterScoreTime", "Monsters x%d"},
           {"TEXT_Holy_ScoreAddition", "+%d%%"}});
    TextModel texts;
    const struct {
        uint32_t kind, t;
        const char* text;
    } cases[] = {{10, 200, "Rush 200 m"},
                 {10, 250, "Rush 200 m"},
                 {10, 99, "Rush 0 m"},
                 {11, 0, "Double gold"},
                 {14, 3, "Monsters x3"},
                 {16, 15, "+15%"},
                 {12, 0, ""},
                 {7, 1, ""},
                 {99, 1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(texts.GetLuckyCharmString(c.kind * 65536u + c.t), c.text) << c.kind << "/" << c.t;
    }
}

// The shop charm names the special prop of its item (3002 the shield, 3003 the relay, 3004 the last
// rush, no other); the mount charm the mount of its parameter's high byte from the mount table, at
// the level of its low byte; the pet charm the pet type of its parameter from the pet records.
TEST_F(TextModelTest, TheShopMountAndPetCharmsNameTheirRecords) {
    Texts({{"TEXT_Holy_Shell", "Shield"},
           {"TEXT_Holy_Relay", "Relay"},
           {"TEXT_Holy_DeadRush", "Last rush"},
           {"TEXT_Holy_Mount", "Mount %d: %s"},
           {"TEXT_Holy_Pet", "Pet: %s"}});
    std::string glider(HalvornGame::MountsDesc::kRecordSize, '\0');
    glider[0] = 2;
    gametables::PutText(glider, 1, "Glider", 64);
    tables.Write(HalvornGame::MountsModel::BINFILENAME_MOUNTS_DESC,
                 Table({glider}, HalvornGame::MountsDesc::kRecordSize));
    struct Center {
        Center() {
            Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
            HalvornGame::ConfigCenter::self->Init();
        }
        ~Center() { Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance(); }
    } center;
    PkgCS::PetConfig pup{};
    pup.petType = 7;
    std::strncpy(pup.displayName, "Pup", sizeof(pup.displayName) - 1);
    HalvornGame::ConfigCenter::self->GetPetModel()->InsertInfo(pup);
    const TextModel& texts = *HalvornGame::ConfigCenter::self->GetTextModel();
    const struct {
        uint32_t kind, t;
        const char* text;
    } cases[] = {
        {3, 3002, "Shield"}, {3, 3003, "Relay"}, {3, 3004, "Last rush"},         {3, 3001, ""},
        {3, 3005, ""},       {3, 12, ""},        {5, 0x0204, "Mount 4: Glider"}, {5, 0x2A01, "Mount 1: "},
        {6, 7, "Pet: Pup"},  {6, 8, "Pet: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts.GetLuckyCharmString(c.kind * 65536u + c.t), c.text)
            << c.kind << "/" << std::hex << c.t;
    }
}

// The role charm names the role of its parameter's high byte from the role table, at the level of
// its low byte. Its text, like every text the language table holds, comes from the language
// table's column of the game's language; a key the language table lacks keeps the text table's.
TEST_F(TextModelTest, TheRoleCharmAndTextsInTheGamesLanguage) {
    Texts({{"TEXT_Holy_Role", "\xE8\xA7\x92%d:%s"},
           {"TEXT_Holy_DoubleGold", "\xE9\x87\x91"},
           {"TEXT_Holy_MoreStar", "\xE6\x98\x9F"}});
    std::string jumper(HalvornGame::PlayerDesc::kRecordSize, '\0');
    jumper[0] = 3;
    gametables::PutText(jumper, 1, "Jumper", 150);
    tables.Write(HalvornGame::PlayerModel::BINFILENAME_PLAYER_DESC,
                 Table({jumper}, HalvornGame::PlayerDesc::kRecordSize));
    tables.Files().Bundle().Write("GUI/Language.csv", "Key,Number,English,Other\n"
                                                      "TEXT_Holy_Role,1,Lv.%d %s,R%d %s\n"
                                                      "TEXT_Holy_DoubleGold,2,Double coins,DC\n");
    struct Saved {
        std::string path = NPConfig::mGUILanguagePath;
        uint16_t lang = NPConfig::mGlobalLang;
        ~Saved() {
            NPGUILanguage::ShutDown();
            NPConfig::mGUILanguagePath = path;
            NPConfig::mGlobalLang = lang;
            Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        }
    } saved;
    Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
    HalvornGame::ConfigCenter::self->Init();
    const TextModel& texts = *HalvornGame::ConfigCenter::self->GetTextModel();
    const uint32_t role = (4u << 16) | (3u << 8) | 2u;
    const uint32_t unknownRole = (4u << 16) | (42u << 8) | 1u;
    const uint32_t doubleGold = 11u << 16;
    const uint32_t moreStar = 13u << 16;

    // Without a language table: the text table.
    EXPECT_EQ(texts.GetLuckyCharmString(role), std::string("\xE8\xA7\x92") + "2:Jumper");
    EXPECT_EQ(HalvornGame::StrUtils::GetLocalizetionString("TEXT_Holy_DoubleGold"), "\xE9\x87\x91");

    NPConfig::mGUILanguagePath = "GUI/";
    NPGUILanguage::Init();
    const struct {
        uint16_t lang;
        uint32_t code;
        const char* text;
    } cases[] = {
        {0, role, "Lv.2 Jumper"},        {0, unknownRole, "Lv.1 "}, {0, doubleGold, "Double coins"},
        {0, moreStar, "\xE6\x98\x9F"},   {1, role, "R2 Jumper"},    {1, doubleGold, "DC"},
        {2, doubleGold, "\xE9\x87\x91"},
    };
    for (const auto& c : cases) {
        NPConfig::mGlobalLang = c.lang;
        EXPECT_EQ(texts.GetLuckyCharmString(c.code), c.text) << c.lang << " " << std::hex << c.code;
    }
    NPConfig::mGlobalLang = 0;
    EXPECT_EQ(HalvornGame::StrUtils::GetLocalizetionString("TEXT_Holy_DoubleGold"), "Double coins");
    EXPECT_EQ(HalvornGame::StrUtils::GetLocalizetionStringWithArgs("TEXT_Holy_Role", 4, "Glider"),
              "Lv.4 Glider");
}

TEST_F(TextModelTest, FormatTextsThatDoNotFitTheirArgumentsAreShownUnformatted) {
    Texts({{"TEXT_Holy_StartRush", "Rush %s %n"}});
    testsupport::LogCapture log;
    TextModel texts;
    EXPECT_EQ(texts.GetStartRushStr(300), "Rush %s %n");
    EXPECT_TRUE(log.Contains("does not fit its arguments"));
}

TEST_F(TextModelTest, FormattedTextsAreCutAt255Bytes) {
    // 84 three-byte characters and a number: the cut falls inside a character, which is dropped.
    std::string text;
    for (int i = 0; i < 84; ++i) {
        text += "\xE4\xB8\xAD";
    }
    Texts({{"TEXT_Holy_StartRush", "%d" + text}});
    TextModel texts;
    const std::string rush = texts.GetStartRushStr(12);
    EXPECT_EQ(rush, "12" + text.substr(0, 252));
}

} // namespace

} // namespace TextModelTestCases
