#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "NP2DSFileIO.h"
#include "NPBinaryStream.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace NPGUILanguageTestCases {

namespace {

using namespace std::string_literals;

// A bundle to hold the table's files and a configuration put back afterwards.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        NPConfig::ResetDefaults();
        NPConfig::mGUILanguagePath = "GUI/";
    }
    void TearDown() override {
        NPGUILanguage::ShutDown();
        NPConfig::ResetDefaults();
    }

    void WriteBundle(const std::string& name, const std::string& bytes) {
        mSandbox.Bundle().Write(name, bytes);
    }

    static std::wstring TextIn(const NPGUILanguage& table, const std::string& key, uint16_t column) {
        NPConfig::mGlobalLang = column;
        return table.GetText(key);
    }

    testsupport::FileSandbox mSandbox;
};

// A one-line table, built by hand from the binary form: K, number 7, texts "Hello" and "你".
const std::string kOneLineBin = std::string("\x04\x01\x00\x00\x00", 5) +        // line count 1
                                std::string("\x01\x00\x00\x00K", 5) +           // key
                                std::string("\x04\x07\x00\x00\x00", 5) +        // number 7
                                std::string("\x04\x02\x00\x00\x00", 5) +        // text count 2
                                std::string("\x05\x00\x00\x00Hello", 9) +       // first text
                                std::string("\x03\x00\x00\x00\xE4\xBD\xA0", 7); // "你" in UTF-8
const std::string kOneLineCsv = "Key,Number,English,Chinese\nK,7,Hello,\xE4\xBD\xA0\n";

TEST_F(LanguageTest, TextFormRules) {
    WriteBundle("GUI/Language.csv", "H,0,Header,Entete\n" // the header, though it looks like a line
                                    "K,7,Hello,Bonjour\n"
                                    "\n"                  // blank: skipped
                                    "E,3,,Vide\n"         // empty first text
                                    "T,4,Only,\n"         // trailing empty field dropped
                                    "C,5,a,b,c\n"         // no quoting: a comma splits the text
                                    "S,6\n"               // fewer than three fields
                                    " Sp ,2, spaced ,x\n" // nothing trimmed
                                    "Z,1,zero\0tail,x\n"  // a zero byte ends the line, not the file
                                    "K,8,Hi,Salut"s);     // later key wins; no final line feed
    NPGUILanguage::Init();
    ASSERT_NE(NPGUILanguage::sInstance, nullptr);
    const NPGUILanguage& table = *NPGUILanguage::sInstance;

    struct Case {
        const char* key;
        uint16_t column;
        std::wstring text;
    };
    const Case cases[] = {
        {"K", 0, L"Hi"}, {"K", 1, L"Salut"}, {"E", 0, L""},  {"E", 1, L"Vide"}, {"T", 0, L"Only"},
        {"T", 1, L""},   {"C", 0, L"a"},     {"C", 1, L"b"}, {"C", 2, L"c"},    {" Sp ", 0, L" spaced "},
        {"Sp", 0, L""},  {"Z", 0, L"zero"},  {"H", 0, L""},  {"S", 0, L""},     {"missing", 0, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextIn(table, c.key, c.column), c.text) << c.key << " column " << c.column;
    }
    EXPECT_EQ(table.GetLines().at("K").number, 8u);
    EXPECT_EQ(table.GetLines().at("T").texts.size(), 1u);
    EXPECT_EQ(table.GetLines().size(), 6u); // K, E, T, C, " Sp ", Z
}

TEST_F(LanguageTest, CrLfLeavesTheCarriageReturnInTheLastText) {
    WriteBundle("GUI/Language.csv", "Key,N,En,Fr\r\nK,7,Hello,Bonjour\r\nJ,1,One\r\n");
    NPGUILanguage::Init();
    const NPGUILanguage& table = *NPGUILanguage::sInstance;
    EXPECT_EQ(TextIn(table, "K", 0), L"Hello");
    EXPECT_EQ(TextIn(table, "K", 1), L"Bonjour\r");
    EXPECT_EQ(TextIn(table, "J", 0), L"One\r");
}

TEST_F(LanguageTest, MissingFileGivesAnEmptyTable) {
    NPGUILanguage::Init();
    ASSERT_NE(NPGUILanguage::sInstance, nullptr);
    EXPECT_TRUE(NPGUILanguage::sInstance->GetLines().empty());
    EXPECT_EQ(TextIn(*NPGUILanguage::sInstance, "K", 0), L"");

    NPGUILanguage* first = NPGUILanguage::sInstance;
    NPGUILanguage::Init();
    EXPECT_EQ(NPGUILanguage::sInstance, first);
    NPGUILanguage::ShutDown();
    EXPECT_EQ(NPGUILanguage::sInstance, nullptr);
}

// The start loads the table once its frame clocks are set: whatever uses it first finds it
// loaded, as Init loads it, and a table nothing used is never read.
TEST_F(LanguageTest, ATableMadeLaterIsLoadedAtItsFirstUse) {
    WriteBundle("GUI/Language.csv", kOneLineCsv);
    const struct {
        const char* use;
        std::function<void(NPGUILanguage&)> run;
    } uses[] = {
        {"a text", [](NPGUILanguage& t) { EXPECT_EQ(TextIn(t, "K", 0), L"Hello"); }},
        {"the lines", [](NPGUILanguage& t) { EXPECT_EQ(t.GetLines().size(), 1u); }},
        {"the wait's step", [](NPGUILanguage& t) { EXPECT_TRUE(t.LoadWaiting()); }},
        {"lines added",
         [](NPGUILanguage& t) {
             std::string more = "Key\nL,1,Later\n";
             NPBinaryStream stream(static_cast<uint32_t>(more.size()), more.data());
             t.ImportCSV(&stream);
             EXPECT_EQ(t.GetLines().size(), 2u);
         }},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(u.use);
        NPGUILanguage::InitLater();
        ASSERT_NE(NPGUILanguage::sInstance, nullptr);
        NPGUILanguage* table = NPGUILanguage::sInstance;
        u.run(*table);
        EXPECT_FALSE(table->LoadWaiting()) << "loaded once";
        EXPECT_EQ(TextIn(*table, "K", 0), L"Hello");
        NPGUILanguage::Init();
        EXPECT_EQ(NPGUILanguage::sInstance, table);
        NPGUILanguage::ShutDown();
    }

    // A missing file is reported when the table is first used, and gives an empty table.
    testsupport::LogCapture log;
    NPConfig::mGUILanguagePath = "Elsewhere/";
    NPGUILanguage::InitLater();
    EXPECT_FALSE(log.Contains("Elsewhere/Language.csv"));
    EXPECT_EQ(TextIn(*NPGUILanguage::sInstance, "K", 0), L"");
    EXPECT_TRUE(log.Contains("cannot open Elsewhere/Language.csv"));
}

TEST_F(LanguageTest, ZeroPaddedTablesAreReadUpToTheCap) {
    const struct {
        uint32_t size;
        bool read;
    } cases[] = {{NPGUILanguage::kMaxCSVBytes, true}, {NPGUILanguage::kMaxCSVBytes + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes = kOneLineCsv;
        bytes.resize(c.size, '\0');
        WriteBundle("GUI/Language.csv", bytes);
        testsupport::LogCapture log;
        NPGUILanguage table;
        EXPECT_EQ(table.LoadCSV("GUI/Language.csv"), c.read);
        EXPECT_EQ(TextIn(table, "K", 0), c.read ? L"Hello" : L"");
        EXPECT_EQ(log.Contains("GUI/Language.csv is larger than " + std::to_string(NPGUILanguage::kMaxCSVBytes) +
                               " bytes; not read"),
                  !c.read);
    }
}

// An update-folder copy stands in for the shipped table unless it lacks most of the texts the
// shipped table gives in the selected column; then the update folder's one line refuses it and the
// shipped table serves. Its bound is the update folder's, so a copy the folder takes is read.
TEST_F(LanguageTest, AnUpdateCopyServesUnlessItLacksMostShippedTexts) {
    EXPECT_EQ(int64_t{NPGUILanguage::kMaxCSVBytes}, r3a::UpdateCopyByteLimit("GUI/Language.csv"));
    WriteBundle("GUI/Language.csv", "Key,Number,English,Chinese\nK,7,Hello,Ni\nJ,8,Bye,\nL,9,Later,\nE,9,,Kong\n");
    const std::string header = "Key,Number,English\n";
    const struct {
        const char* what;
        std::string copy;
        const wchar_t* k; // the text served for K
        const char* refusal;
        const wchar_t* l = L"Soon"; // the text served for L
        const wchar_t* kChinese = L"Ni"; // the text served for K's second column
    } cases[] = {
        {"new texts and a new key", header + "K,7,Hi\nJ,8,Later\nL,9,Soon\nN,9,New\n", L"Hi", nullptr},
        {"blank lines past 1 MiB", header + "K,7,Hi\nJ,8,Later\nL,9,Soon\n" + std::string(2u << 20, '\n') + "N,9,New\n",
         L"Hi", nullptr},
        // What a copy lacks keeps the shipped text: a key, or a column of a key.
        {"an older table without one text", header + "K,7,Hi\nJ,8,Later\nN,9,New\n", L"Hi", nullptr, L"Later"},
        {"a table without the second column", header + "K,7,Hi\nJ,8,Later\nL,9,\nN,9,New\n", L"Hi", nullptr,
         L"Later"},
        {"a table of something else", "a,b,c\n1,2,3\nx,y,z\n", L"Hello",
         "it lacks 3 of the 3 texts of the shipped table, J among them", L"Later"},
        {"two shipped texts left empty", header + "K,7,Hi\nJ,8,\nL,9,\nN,9,New\n", L"Hello",
         "it lacks 2 of the 3 texts of the shipped table, J among them", L"Later"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mSandbox.Home().Write("Library/Caches/Upgrade/GUI/Language.csv", c.copy);
        mSandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "GUI/Language.csv\n");
        r3aFileReloadUpdateList();
        testsupport::LogCapture log;
        NPGUILanguage table;
        EXPECT_TRUE(table.LoadCSV("GUI/Language.csv"));
        EXPECT_EQ(TextIn(table, "K", 0), c.k);
        EXPECT_EQ(TextIn(table, "L", 0), c.l);
        EXPECT_EQ(TextIn(table, "K", 1), c.kChinese);
        EXPECT_EQ(table.GetLines().count("N"), c.refusal == nullptr ? 1u : 0u);
        EXPECT_EQ(log.Contains(std::string("the update folder's GUI/Language.csv is refused (") +
                               (c.refusal != nullptr ? c.refusal : "") + "); the shipped copy is read"),
                  c.refusal != nullptr);
    }
}

// The rule judges the English column whatever language is configured: a copy holding only the
// configured language's texts would leave every English page blank, and the configured column of
// the shipped table may be all but empty.
TEST_F(LanguageTest, AnUpdateCopyIsJudgedByItsEnglishTextsInAnyLanguage) {
    WriteBundle("GUI/Language.csv", "Key,Number,English,Chinese\nK,7,Hello,Ni\nJ,8,Bye,\nL,9,Later,\n");
    mSandbox.Home().Write("Library/Caches/Upgrade/GUI/Language.csv",
                          "Key,Number,English,Chinese\nK,7,,Ni2\nJ,8,,Zai\nL,9,,Hou\n");
    mSandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "GUI/Language.csv\n");
    r3aFileReloadUpdateList();
    for (const uint16_t language : {uint16_t{0}, uint16_t{1}}) {
        SCOPED_TRACE(language);
        r3aFileReloadUpdateList();
        NPConfig::mGlobalLang = language;
        testsupport::LogCapture log;
        NPGUILanguage table;
        EXPECT_TRUE(table.LoadCSV("GUI/Language.csv"));
        EXPECT_TRUE(log.Contains("the update folder's GUI/Language.csv is refused (it lacks 3 of the 3 texts of the "
                                 "shipped table, J among them); the shipped copy is read"));
        EXPECT_EQ(TextIn(table, "K", 1), L"Ni");
    }
}

// A line keeps at most kMaxLanguages texts of at most kMaxTextBytes each (a cut never splits a
// character), however many commas or bytes it holds; one line says where the table was cut.
TEST_F(LanguageTest, ALinesTextsAreBounded) {
    const size_t max = NPGUILanguage::kMaxTextBytes;
    const std::string nearBound = std::string(max - 1, 'a') + "\xE4\xBD\xA0"; // the character would cross it
    WriteBundle("GUI/Language.csv", "Key,Number,English\nC,1,first" + std::string(1u << 20, ',') + "\nT,2," +
                                        std::string(max + 1000, 'b') + "\nU,3," + nearBound + "\nS,4,short\n");
    testsupport::LogCapture log;
    NPGUILanguage table;
    EXPECT_TRUE(table.LoadCSV("GUI/Language.csv"));
    const NPGUILanguage::LineMap& lines = table.GetLines();
    ASSERT_EQ(lines.count("C"), 1u);
    EXPECT_EQ(lines.at("C").texts.size(), NPGUILanguage::kMaxLanguages);
    EXPECT_EQ(lines.at("C").texts[0], L"first");
    EXPECT_EQ(TextIn(table, "T", 0), std::wstring(max, L'b'));
    EXPECT_EQ(TextIn(table, "U", 0), std::wstring(max - 1, L'a'));
    EXPECT_EQ(TextIn(table, "S", 0), L"short");
    EXPECT_TRUE(log.Contains("NPGUILanguage: GUI/Language.csv: 3 lines hold more than 16 languages or a text over "
                             "4096 bytes, \"C\" the first; what is past the bounds is dropped"));
}

TEST_F(LanguageTest, BinarySwitchReadsOnlyTheTwin) {
    WriteBundle("GUI/Language.csv", kOneLineCsv);
    NPConfig::mBinaryLoad = true;
    NPGUILanguage::Init();
    EXPECT_TRUE(NPGUILanguage::sInstance->GetLines().empty());
    NPGUILanguage::ShutDown();

    WriteBundle("GUI/Language.csv.bin", kOneLineBin);
    NPGUILanguage::Init();
    EXPECT_EQ(TextIn(*NPGUILanguage::sInstance, "K", 0), L"Hello");
    EXPECT_EQ(TextIn(*NPGUILanguage::sInstance, "K", 1), L"\x4F60");
    EXPECT_EQ(NPGUILanguage::sInstance->GetLines().at("K").number, 7u);
}

TEST_F(LanguageTest, WriterProducesTheHandBuiltBytes) {
    WriteBundle("GUI/Language.csv", kOneLineCsv);
    NPGUILanguage table;
    ASSERT_TRUE(table.LoadCSV("GUI/Language.csv"));
    ASSERT_TRUE(table.SaveBin("GUI/Language.csv.bin"));
    EXPECT_EQ(mSandbox.Bundle().Read("GUI/Language.csv.bin"), kOneLineBin);
}

// Whatever the cut, reading stops at the end of the data and stores no line it did not finish.
TEST_F(LanguageTest, TruncatedBinaryKeepsOnlyWholeLines) {
    const std::string twoLines =
        std::string("\x04\x02\x00\x00\x00", 5) + kOneLineBin.substr(5) + std::string("\x01\x00\x00\x00L", 5) +
        std::string("\x04\x01\x00\x00\x00", 5) + std::string("\x04\x01\x00\x00\x00", 5) +
        std::string("\x02\x00\x00\x00Hi", 6);
    for (size_t cut = 0; cut < twoLines.size(); ++cut) {
        std::string bytes = twoLines.substr(0, cut);
        NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
        NPGUILanguage table;
        EXPECT_FALSE(table.ImportBin(&stream)) << cut;
        EXPECT_EQ(table.GetLines().size(), cut < kOneLineBin.size() ? 0u : 1u) << cut;
    }

    // A count far beyond the data: the one line there is read, nothing is invented.
    std::string forged = kOneLineBin;
    forged.replace(1, 4, "\xFF\xFF\xFF\xFF");
    WriteBundle("forged.bin", forged);
    testsupport::LogCapture log;
    NPGUILanguage table;
    EXPECT_FALSE(table.LoadBin("forged.bin"));
    EXPECT_EQ(table.GetLines().size(), 1u);
    EXPECT_TRUE(log.Contains("forged.bin"));
}

TEST_F(LanguageTest, BinaryRoundTripKeepsEveryText) {
    WriteBundle("GUI/Language.csv", "k,n,a,b\nA,1,,x\nB,4294967296,y\nC,x9,\xE4\xBD\xA0\xE5\xA5\xBD,z\r\n");
    NPGUILanguage source;
    ASSERT_TRUE(source.LoadCSV("GUI/Language.csv"));
    NP2DSFileIO::ByteSink sink;
    ASSERT_TRUE(source.ExportBin(&sink));
    std::string bytes = sink.Bytes();
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
    NPGUILanguage copy;
    ASSERT_TRUE(copy.ImportBin(&stream));
    ASSERT_EQ(copy.GetLines().size(), source.GetLines().size());
    for (const auto& [key, line] : source.GetLines()) {
        EXPECT_EQ(copy.GetLines().at(key).texts, line.texts) << key;
        EXPECT_EQ(copy.GetLines().at(key).number, line.number) << key;
    }
    EXPECT_EQ(source.GetLines().at("B").number, 0xFFFFFFFFu); // too large: held at the top
    EXPECT_EQ(source.GetLines().at("C").number, 0u);          // no leading digit
}

} // namespace

namespace {

// The demo table, as shipped: every key has its English and its Chinese text, and no line end
// leaked into a text.
TEST(NPGUILanguageDemoTest, DemoTableHasBothLanguagesForEveryKey) {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "ctest sets HALVORN_SOURCE_DIR";
    std::ifstream in(std::string(source) + "/assets/GUI/Language.csv", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string csv = bytes.str();
    NPBinaryStream stream(static_cast<uint32_t>(csv.size()), csv.data());
    NPGUILanguage table;
    table.ImportCSV(&stream);
    ASSERT_GE(table.GetLines().size(), 3u);
    for (const auto& [key, line] : table.GetLines()) {
        ASSERT_EQ(line.texts.size(), 2u) << key;
        for (const std::wstring& text : line.texts) {
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_EQ(text.find(L'\r'), std::wstring::npos) << key;
        }
        EXPECT_NE(line.texts[0], line.texts[1]) << key;
    }
}

} // namespace

} // namespace NPGUILanguageTestCases
