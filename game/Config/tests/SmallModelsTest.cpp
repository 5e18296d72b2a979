/*
 * Runs each small configuration reader against tables made on the spot: a test writes binary, CSV
 * or XML bytes into a sandbox, builds the model, and compares what it hands back with the bytes
 * that went in. Binary records are put together first, then wrapped by Table with a record size
 * and written under the file name the model asks for. The file has to be written before the model
 * loads it. The share texts and the language tests also depend on process-wide state, which they
 * set up before reading and put back at their end.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "ConfigAssistant.h"
#include "ConfigCenter.h"
#include "GameDifficultyModel.h"
#include "GameTables.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"
#include "QAndAConfig.h"
#include "RatingModel.h"
#include "ShareModel.h"
#include "TestSupport.h"
#include "TranslationConfig.h"
#include "TutorialModel.h"
#include "WhiteModel.h"

namespace SmallModelsTestCases {

namespace {

using gametables::PutText;
using gametables::PutU32;
using gametables::Table;
using namespace HalvornGame;

// A record of size bytes whose first value is id and whose last byte is mark.
std::string Record(size_t size, uint32_t id, char mark) {
    std::string r(size, '\0');
    PutU32(r, 0, id);
    // The mark shows that a record was copied to its very end. A 5-byte rating record has its id
    // in bytes 0 to 3 and the mark in byte 4, so 5 is the smallest size at which the mark leaves
    // the id whole.
    r[size - 1] = mark;
    return r;
}

class SmallModels : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test starts with the sandbox
    // object of another.
    gametables::TableSandbox tables;
};

TEST_F(SmallModels, VectorModelsCopyEveryRecordOfTheirSize) {
    tables.Write("DifficultyInfo.bin", Table({Record(909, 1, 'a'), Record(909, 2, 'b')}, 909));
    tables.Write("RatingInfo.bin", Table({Record(5, 0, 'r')}, 5));
    // The table is built with a record size of 200 while the model wants 260; the refusal checked
    // at the end of this test depends on that mismatch.
    tables.Write("WhiteInfo.bin", Table({Record(260, 0, 'w'), Record(260, 0, 'x')}, 200));

    GameDifficultyModel difficulty;
    difficulty.Init("DifficultyInfo.bin");
    ASSERT_EQ(difficulty.GetCount(), 2u);
    EXPECT_EQ(difficulty.GetSectionInfo(1)->bytes[0], 2);
    EXPECT_EQ(difficulty.GetSectionInfo(1)->bytes[908], 'b');
    // With two records held, -1 is just below the range, 2 is the first index past it, and 32767
    // is the largest value an int16_t can carry.
    for (int16_t outside : {-1, 2, 32767}) {
        EXPECT_EQ(difficulty.GetSectionInfo(outside), nullptr) << outside;
    }
    // A second table is appended to what the model holds; a missing one changes nothing.
    difficulty.Init("AdvanceDifficultyInfo.bin");
    // Written only after the call above, which therefore met a missing file. The count of 3 below
    // is the 2 records already held plus this one, so the earlier failure neither dropped them nor
    // blocked a second try.
    tables.Write("AdvanceDifficultyInfo.bin", Table({Record(909, 3, 'c')}, 909));
    difficulty.Init("AdvanceDifficultyInfo.bin");
    ASSERT_EQ(difficulty.GetCount(), 3u);
    EXPECT_EQ(difficulty.GetSectionInfo(2)->bytes[908], 'c');

    EXPECT_EQ(RatingModel().GetSectionInfo(0)->bytes[4], 'r');
    // White records of another size are refused as a whole, never read past.
    testsupport::LogCapture log;
    EXPECT_EQ(WhiteModel().GetCount(), 0u);
    EXPECT_TRUE(log.Contains("expected 260-byte records"));
}

TEST_F(SmallModels, RecordsByIdKeepTheLaterOfTwo) {
    // Id 5 comes twice, with id 6 between, so the second 5 must replace the first without
    // disturbing its neighbour.
    tables.Write("TutorialInfo.bin",
                 Table({Record(328, 5, 'a'), Record(328, 6, 'b'), Record(328, 5, 'c')}, 328));
    tables.Write("ShareInfo.bin", Table({Record(1412, 9, 's')}, 1412));
    TutorialModel tutorial;
    ASSERT_NE(tutorial.GetTutorialInfo(5), nullptr);
    EXPECT_EQ(tutorial.GetTutorialInfo(5)->bytes[327], 'c');
    EXPECT_EQ(tutorial.GetTutorialInfo(6)->bytes[327], 'b');
    EXPECT_EQ(tutorial.GetTutorialInfo(7), nullptr);
    ShareModel share;
    // The picture path is the last field: it starts at 4 + 3 * 128 + 2 * 256 = 900, and 900 + 511
    // = 1411 is the byte that Record marked.
    EXPECT_EQ(share.GetShareInfo(9)->imagePath[511], 's');
    // Id 5 is in the tutorial table only, so the null also shows that the two models do not mix
    // their records.
    EXPECT_EQ(share.GetShareInfo(5), nullptr);
}

TEST_F(SmallModels, HelpSkipsAndroidAndMarkedRecords) {
    // Lays out one 512-byte help record: the number at 0, a 10-byte tag at 4 and a 50-byte text at
    // 14. The cast keeps the bit pattern of -1, which is what marks a record to be skipped.
    auto help = [](int32_t value, const std::string& tag, const std::string& text) {
        std::string r(512, '\0');
        PutU32(r, 0, static_cast<uint32_t>(value));
        PutText(r, 4, tag, 10);
        PutText(r, 14, text, 50);
        return r;
    };
    tables.Write("QandAText.bin", Table({help(1, "ios", "Q1"), help(2, "android", "Q2"), help(-1, "", "Q3"),
                                         help(4, "", "Q4"), help(5, "androidx", "Q5")},
                                        512));
    QAndAConfig qa;
    // Q2 goes because of its tag and Q3 because of its -1. Q5 stays: the tag has to equal
    // "android", not merely begin with it. The rest keep their order in the table.
    EXPECT_EQ(qa.GetQA(), (std::vector<std::string>{"Q1", "Q4", "Q5"}));
    tables.Write("QandAText.bin", Table({}, 512));
    RatingModel missing; // another table in between, so that the loader reads the new one
    // Loading replaces the list instead of adding to it: a table without records gives false and
    // also clears the three texts held until now.
    EXPECT_FALSE(qa.LoadCfg());
    EXPECT_TRUE(qa.GetQA().empty());
}

TEST_F(SmallModels, ShareFailureTexts) {
    tables.Write("TextInfo.bin", Table({gametables::Text("TEXT_ShareZimo_NotSupportApi", "no api"),
                                        gametables::Text("TEXT_ShareOstrell_NotInstall", "not installed"),
                                        gametables::Text("TEXT_Share_Failed", "failed")},
                                       640));
    tables.UseCenterChecker();
    // The failure texts are looked up through this shared instance, so it is created and
    // initialised after the text table is written and before the first lookup.
    Zudad::Singleton<ConfigCenter>::Create();
    ConfigCenter::self->PreInit();
    // 1005 and 2000 have texts of their own, while 0 and -7 fall back to the general failure text.
    // 1004 shows that a code whose key is not in the table gives an empty text, not the general
    // one. 1001, 2001 and 2002 give no text.
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {{1001, ""},
                 {2002, ""},
                 {1004, ""} /* key missing */,
                 {1005, "no api"},
                 {2000, "not installed"},
                 {2001, ""},
                 {0, "failed"},
                 {-7, "failed"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShareModel::GetShareFailedDesc(c.code), c.text) << c.code;
    }
    // The loop above uses EXPECT, not ASSERT, so a wrong text cannot end the test early and leave
    // the shared instance to later tests.
    Zudad::Singleton<ConfigCenter>::DestroyInstance();
}

// A fixed-width text field: the text, then NULs up to width bytes.
std::string ShareField(const std::string& text, size_t width) {
    // The text must not be longer than width, because the subtraction is unsigned. A text of
    // exactly width characters gets no NUL at all.
    return text + std::string(width - text.size(), '\0');
}

TEST_F(SmallModels, ShareRecordFieldsFollowTheTableLayout) {
    // Written out field by field: id 0x00000104 little-endian, title, content, media tag, the two
    // links and the picture path. The Ostrell link fills its 256 bytes without a terminator.
    const std::string ostrell(256, 'o');
    // The length 4 is needed because the id contains zero bytes; without it the string would end
    // after two. The fields then start at 4, 132, 260, 388, 644 and 900.
    const std::string record = std::string("\x04\x01\x00\x00", 4) + ShareField("TEXT_T", 128) +
                               ShareField("TEXT_C", 128) + ShareField("MSG_TAG", 128) +
                               ShareField("https://z.example/p", 256) + ostrell +
                               ShareField("Texture/Share/p.jpg", 512);
    ASSERT_EQ(record.size(), 1412u);
    tables.Write("ShareInfo.bin", Table({record}, 1412));
    ShareModel share;
    // 0x104 uses two bytes of the id, 4 + 1 * 256, so a reader that took the first byte only or
    // swapped the order would not find the record.
    const ShareInfo* info = share.GetShareInfo(0x104);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->id, 0x104u);
    EXPECT_EQ(info->GetTitleKey(), "TEXT_T");
    EXPECT_EQ(info->GetContentKey(), "TEXT_C");
    EXPECT_EQ(info->GetMediaTag(), "MSG_TAG");
    EXPECT_EQ(info->GetZimoLink(), "https://z.example/p");
    // The next byte in the record is the 'T' of the picture path, so a read past 256 bytes would
    // show up as extra text.
    EXPECT_EQ(info->GetOstrellLink(), ostrell) << "an unterminated field stops at its width";
    EXPECT_EQ(info->GetImagePath(), "Texture/Share/p.jpg");
}

TEST_F(SmallModels, SharePictureBytes) {
    // The explicit length keeps the zero byte and the 1 after it; a picture is bytes, not text,
    // and must not be cut at a NUL.
    const std::string picture = tables.Files().Bundle().Write("share.png", std::string("\x89PNG\0\1", 6));
    ShareImgSrcData data;
    ASSERT_TRUE(ShareModel::LoadImgSrcData(picture, data));
    EXPECT_EQ(data.size, 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data.get()), 6), std::string("\x89PNG\0\1", 6));
    // The same object is passed again while it still holds six bytes, to show that a failed load
    // empties it instead of leaving the old picture.
    EXPECT_FALSE(ShareModel::LoadImgSrcData("missing.png", data));
    EXPECT_EQ(data.data, nullptr);
    EXPECT_EQ(data.size, 0);
}

// The help texts and the numbered titles may name keys of the language table: they are kept in the
// player's language, and a text that is no key stays as it is.
TEST_F(SmallModels, HelpTextsAndTitlesNamingAKeySpeakThePlayersLanguage) {
    tables.Files().Bundle().Write("GUI/Language.csv", "Key,Number,English,Chinese\n"
                                                      "TEXT_QA_Q,1,Q: Why?,\xE9\x97\xAE\n"
                                                      "TEXT_Title,2,Runner,\xE8\xB7\x91\xE8\x80\x85\n");
    // The number 0 and the empty tag are left as they are, so neither record is skipped.
    std::string help(512, '\0');
    PutText(help, 14, "TEXT_QA_Q", 50);
    std::string plain(512, '\0');
    PutText(plain, 14, "As it is", 50);
    tables.Write("QandAText.bin", Table({help, plain}, 512));
    tables.Files().Bundle().Write("Config/translation_cfg.xml", "<Data><TranslationList>"
                                                                "<Translation ID=\"1\" Title=\"TEXT_Title\"/>"
                                                                "<Translation ID=\"2\" Title=\"Plain\"/>"
                                                                "</TranslationList></Data>");
    const uint16_t language = NPConfig::mGlobalLang;
    const struct {
        // Counts the languages after Key and Number: 0 picks English and 1 picks Chinese.
        uint16_t column;
        const char* question;
        const char* title;
    } cases[] = {{0, "Q: Why?", "Runner"}, {1, "\xE9\x97\xAE", "\xE8\xB7\x91\xE8\x80\x85"}};
    for (const auto& c : cases) {
        // The language is chosen first, then the language table is loaded, then new readers are
        // built. The order matters because the readers keep texts already translated, so one built
        // in the first round would still speak English in the second.
        NPConfig::mGlobalLang = c.column;
        NPGUILanguage::sInstance = new NPGUILanguage("GUI/Language.csv");
        EXPECT_EQ(QAndAConfig().GetQA(), (std::vector<std::string>{c.question, "As it is"}));
        TranslationConfig titles;
        ASSERT_TRUE(titles.LoadCfg("Config/translation_cfg.xml"));
        EXPECT_EQ(titles.GetTitle(1), c.title);
        EXPECT_EQ(titles.GetTitle(2), "Plain");
        NPGUILanguage::ShutDown();
    }
    // Other tests in the same process read this global too, so the value found at the start goes
    // back.
    NPConfig::mGlobalLang = language;
}

TEST(ConfigAssistantTest, SplitsNumberLists) {
    // A piece that is no number still takes its place as 0, so the values after it do not shift.
    EXPECT_EQ(ConfigAssistant::SplitStrToIntVec("1,2,x", ','), (std::vector<int>{1, 2, 0}));
    // A number too large for int stops at INT32_MAX, and the empty piece after the last separator
    // adds no element.
    EXPECT_EQ(ConfigAssistant::SplitStrToIntVec("-3,99999999999,", ','), (std::vector<int>{-3, INT32_MAX}));
    EXPECT_EQ(ConfigAssistant::SplitStrToFloatVec("0.5;2", ';'), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_TRUE(ConfigAssistant::SplitStrToIntVec("", ',').empty());
    // Empty pieces between separators read as 0, blanks do not reach into the next piece, and a
    // piece longer than any number is still read whole.
    EXPECT_EQ(ConfigAssistant::SplitStrToIntVec("1  2", ' '), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(ConfigAssistant::SplitStrToIntVec(";7", ';'), (std::vector<int>{0, 7}));
    // The first piece is 73 characters long; cut anywhere within its zeros it would read as 0
    // instead of 1.5.
    EXPECT_EQ(ConfigAssistant::SplitStrToFloatVec(std::string(70, '0') + "1.5;x", ';'),
              (std::vector<float>{1.5f, 0.0f}));
}

TEST(ConfigAssistantTest, ListsReadIntoKeptRoomDoNotAllocate) {
    std::vector<int> numbers;
    std::vector<float> weights;
    // The first fill makes the room: four numbers, the word counting as 0, and three weights. The
    // later lists have two values each and fit into it.
    ConfigAssistant::SplitStrToIntVec("LoopTimes;1;2;3", ';', numbers);
    ConfigAssistant::SplitStrToFloatVec("0.5;0.25;0.25", ';', weights);
    const uint64_t before = testsupport::AllocationCount();
    ConfigAssistant::SplitStrToIntVec("4;5", ';', numbers);
    ConfigAssistant::SplitStrToFloatVec("1;0", ';', weights);
    // Compared before the expected vectors below are built, since building those allocates.
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    EXPECT_EQ(numbers, (std::vector<int>{4, 5}));
    EXPECT_EQ(weights, (std::vector<float>{1.0f, 0.0f}));
}

TEST(TranslationConfigTest, FirstTitleOfAnIdWins) {
    testsupport::FileSandbox files;
    files.Bundle().Write("Config/translation_cfg.xml", "<Data><TranslationList>"
                                                       "<Translation ID=\"2\" Title=\"two\"/>"
                                                       "<Translation Title=\"no id\"/>"
                                                       "<Translation ID=\"-1\" Title=\"minus one\"/>"
                                                       "<Translation ID=\"2\" Title=\"again\"/>"
                                                       "<Translation ID=\"5\"/>"
                                                       "</TranslationList></Data>");
    TranslationConfig config;
    ASSERT_TRUE(config.LoadCfg("Config/translation_cfg.xml"));
    // Only ids 2 and 5 count. The entry without an id and the one with -1 are left out, and the
    // second entry for 2 does not replace "two".
    EXPECT_EQ(config.GetCount(), 2u);
    EXPECT_EQ(config.GetTitle(2), "two");
    EXPECT_EQ(config.GetTitle(5), "");
    EXPECT_EQ(config.GetTitle(-1), "");
    // Id 5 was loaded without a title and looks just like an unknown id to GetTitle, but it is
    // held, so a later title for it is refused.
    EXPECT_FALSE(config.AddTranslation(5, "later"));
    EXPECT_TRUE(config.AddTranslation(6, "six"));
    EXPECT_FALSE(TranslationConfig().LoadCfg("Config/missing.xml"));
}

} // namespace

} // namespace SmallModelsTestCases
