/*
 * Tests the integrity check on table files, from the encoding of its two lists up to the verdict
 * on a table. The codec tests use vectors worked out by hand, so that storing and resolving cannot
 * share one mistake unnoticed. The DataEncryptor tests write a digest list and a path-hash list
 * into a sandbox, construct a checker that reads them, and pass it a path with table bytes. A
 * table is accepted only if its path is listed and its bytes match the listed digest. Lists are
 * read when a checker is constructed, so files have to be in place before that.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "../../Game/tests/WaitingMessages.h"
#include "DataEncryptor.h"
#include "PopupGUI.h"
#include "SormTableFormat.h"
#include "SormTableTestSupport.h"
#include "TableListCodec.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace DataEncryptorTestCases {

namespace {

using HalvornGame::DataEncryptor;
namespace codec = HalvornGame::TableListCodec;

// The pointer is valid only as long as the string is. With a temporary, as in Bytes(Table(0)),
// that is until the end of the full expression, so it must not be kept.
const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The orders are sorted like words. Six of them begin with 0, so selector 6 is the first that
// begins with 1, and 23 is the full reversal. Larger selectors wrap around: 24 gives the order of
// 0.
TEST(TableListCodecTest, BlockOrdersAreTheTwentyFourPermutations) {
    EXPECT_EQ(codec::BlockOrder(0), (std::array<uint8_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(codec::BlockOrder(1), (std::array<uint8_t, 4>{0, 1, 3, 2}));
    EXPECT_EQ(codec::BlockOrder(6), (std::array<uint8_t, 4>{1, 0, 2, 3}));
    EXPECT_EQ(codec::BlockOrder(23), (std::array<uint8_t, 4>{3, 2, 1, 0}));
    EXPECT_EQ(codec::BlockOrder(24), codec::BlockOrder(0));
}

// Byte 0x01 is written "10" and 0x0C "C0". In plain order the third block would be 8090A0B0;
// selector 1 has the order 0, 1, 3, 2, so C0D0E0F0 comes before it.
TEST(TableListCodecTest, DigestTextHandVector) {
    uint8_t digest[16];
    for (uint8_t i = 0; i < 16; ++i) {
        digest[i] = i;
    }
    // Each byte low nibble first; key 1 swaps the last two 8-character blocks.
    const std::string stored = "00102030"
                               "40506070"
                               "C0D0E0F0"
                               "8090A0B0";
    EXPECT_EQ(codec::StoreDigestText(1, digest), stored);
    const auto resolved = codec::ResolveDigestText(1, Bytes(stored));
    EXPECT_EQ(std::memcmp(resolved.data(), digest, 16), 0);
    // Lower case reads the same; a character outside the hex digits counts as 0.
    const std::string lower = "00102030405060708090a0b0c0d0e0f0";
    // Selector 0 leaves the blocks where they are, so this text is written in plain order.
    EXPECT_EQ(codec::ResolveDigestText(0, Bytes(lower)), resolved);
    const std::string odd = "z0102030405060708090A0B0C0D0E0Fz";
    const auto damaged = codec::ResolveDigestText(0, Bytes(odd));
    // The first pair is "z0": low digit z counts as 0 and high digit 0 stays, giving 0x00. The
    // last pair is "Fz": low digit F and high digit 0 give 0x0F. A damaged character therefore
    // changes the digest but does not stop the decoding.
    EXPECT_EQ(damaged[0], 0x00);
    EXPECT_EQ(damaged[15], 0x0F);
}

TEST(TableListCodecTest, PathHashListHandVectorAndRoundTrips) {
    // One text: four 8-character blocks, each stored reversed, in selector order.
    const std::string logical = "12345###"
                                "ABCDEFGH"
                                "########"
                                "abcdefgh";
    // "12345###" turns into "###54321". A block of only '#' looks the same reversed, so the other
    // three blocks show the reversal.
    EXPECT_EQ(codec::StorePathHashes(0, logical), "###54321HGFEDCBA########hgfedcba");
    // Selector 1 swaps the last two blocks, after the same reversal within each.
    EXPECT_EQ(codec::StorePathHashes(1, logical), "###54321HGFEDCBAhgfedcba########");
    // A one-digit and a twenty-digit number cover the shortest and the longest text. Selectors up
    // to 29 also go past the 24 orders, so storing and resolving must wrap in the same way.
    const std::string two = codec::HashText(7) + codec::HashText(UINT64_MAX);
    for (uint16_t selector = 0; selector < 30; ++selector) {
        const std::string stored = codec::StorePathHashes(selector, two);
        EXPECT_EQ(codec::ResolvePathHashes(selector, Bytes(stored), stored.size()), two) << selector;
    }
}

// Parsing stops at the first character that is not a digit, which lets '#' filling follow the
// number. At least one digit must come first, so "#123" and the empty text fail.
TEST(TableListCodecTest, HashTextsParseTheirLeadingDigits) {
    uint64_t value = 0;
    EXPECT_TRUE(codec::ParseHashText(codec::HashText(18446744073709551615ull), value));
    EXPECT_EQ(value, 18446744073709551615ull);
    EXPECT_TRUE(codec::ParseHashText("42abc", value));
    EXPECT_EQ(value, 42u);
    EXPECT_FALSE(codec::ParseHashText("18446744073709551616", value)); // one past 64 bits
    EXPECT_FALSE(codec::ParseHashText("#123", value));
    EXPECT_FALSE(codec::ParseHashText("", value));
}

TEST(TableListCodecTest, DigestListHasTheDocumentedLayout) {
    codec::ListEntry entry{};
    entry.pathHash = 99;
    std::string digestList;
    std::string hashList;
    // The filler length may differ, so the test reads it from the list and works out the other
    // positions from it.
    codec::BuildLists({entry, entry}, digestList, hashList);
    // filler length, selector, filler, count, then 34 bytes a record.
    const size_t filler = static_cast<uint8_t>(digestList[0]) | static_cast<uint8_t>(digestList[1]) << 8;
    // Two bytes each for filler length, selector and count make the 6. With a filler of 10 bytes,
    // two records would give 6 + 10 + 68 = 84.
    ASSERT_EQ(digestList.size(), 6 + filler + 34 * 2);
    // The count is stored low byte first, right after the filler.
    EXPECT_EQ(digestList[4 + filler], 2);
    EXPECT_EQ(digestList[5 + filler], 0);
    // Each record has a text of 32 characters in the path-hash list.
    EXPECT_EQ(hashList.size(), 64u);
}

// A table, its integrity lists and the checker built from them, in a sandboxed bundle.
class DataEncryptorTest : public ::testing::Test {
protected:
    // Two records of 20 bytes each, with a chosen last byte in the file. Equal arguments give
    // equal bytes, so a test can build the same table again instead of keeping it.
    static std::string Table(char trailing) {
        return HalvornGame::SormTable::BuildTable(std::string(40, 'r'), 2, 20,
                                                  static_cast<uint8_t>(trailing));
    }

    void SetUp() override {
        mSandbox.Bundle().Write("Config/TipsText.xml",
                                "<TipsText><Tip Text=\"Data damaged\"/><Tip Text=\"second\"/></TipsText>");
        mListed = Table(0);
        // The lists are made from the bytes given here. Config/Other.bin exists only as an entry,
        // and tests pass its table in memory.
        sormtest::WriteLists(mSandbox, {{"Config/Other.bin", Table(5)}, {"Config/Listed.bin", mListed}});
    }
    // A rejection's message waits for the message boxes; it is taken here, so that no later test's
    // boxes start with it.
    void TearDown() override { popuptest::TakeWaitingMessages(); }

    // A new checker for each call picks up the lists as they are in the sandbox at that moment.
    bool Judge(const std::string& path, const std::string& bytes) {
        DataEncryptor checker;
        return checker.Decrypt(path, Bytes(bytes), bytes.size());
    }

    testsupport::FileSandbox mSandbox;
    std::string mListed;
};

TEST_F(DataEncryptorTest, TablesAreJudgedByTheirListedDigest) {
    std::string changed = mListed;
    // Flipping one bit is enough to change the digest.
    changed[150] ^= 1;
    std::string trailingChanged = mListed;
    trailingChanged.back() = 1;
    struct Case {
        const char* what;
        std::string path;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"listed and exact", "Config/Listed.bin", mListed, true},
        {"listed with a trailing byte that is not 0", "Config/Other.bin", Table(5), true},
        {"one changed record byte", "Config/Listed.bin", changed, false},
        {"changed trailing byte", "Config/Listed.bin", trailingChanged, false},
        // A trailing zero proves nothing: every table, forged or not, ends in one.
        {"unlisted ending in 0", "Config/Unlisted.bin", Table(0), false},
        {"unlisted ending in 1", "Config/Unlisted.bin", Table(1), false},
        {"listed bytes under another resource path", "Other/Listed.bin", mListed, false},
        {"empty file", "Config/Unlisted.bin", std::string(), false},
    };
    for (const Case& c : cases) {
        // Messages of earlier cases stay in the queue until TearDown, so only the growth during
        // this case is compared.
        const size_t pending = HalvornGame::PopupGUI::GetPendingCount();
        EXPECT_EQ(Judge(c.path, c.bytes), c.accepted) << c.what;
        // A rejection shows the message once.
        EXPECT_EQ(HalvornGame::PopupGUI::GetPendingCount() - pending, c.accepted ? 0u : 1u) << c.what;
    }
}

// The XML in SetUp holds two tips, and the second must not be taken. The two records are the
// tables SetUp listed.
TEST_F(DataEncryptorTest, MessageIsTheFirstTipsText) {
    DataEncryptor checker;
    EXPECT_TRUE(checker.IsValid());
    EXPECT_EQ(checker.GetMessageText(), "Data damaged");
    EXPECT_EQ(checker.GetRecords().size(), 2u);
}

// If either list is missing or has the wrong size, the checker is invalid and rejects listed
// tables too, so damage to the lists cannot switch the check off.
TEST_F(DataEncryptorTest, DamagedListsRejectEveryTable) {
    const std::string digestName = "Module/BackGround/bg001.npModule.bin";
    const std::string hashName = "Sprite/Character/Chara_Test.npSprite.bin";
    const std::string digestList = mSandbox.Bundle().Read(digestName);
    const std::string hashList = mSandbox.Bundle().Read(hashName);
    // A negative filler length that the size rule alone would accept: with L = -2 the count is read
    // from the selector's bytes (1) and the size 6 + L + 34 x 1 matches a 38-byte file.
    std::string negative = std::string("\xFE\xFF\x01\x00", 4) + digestList.substr(digestList.size() - 34);
    // Four header bytes and one record of 34. The path-hash list for this case is cut to 32
    // characters to fit one record, so the negative length is what remains to refuse.
    ASSERT_EQ(negative.size(), 38u);
    struct Case {
        const char* what;
        std::string digest; // empty: missing
        std::string hashes;
    } cases[] = {
        {"digest list one byte long", digestList + '\0', hashList},
        {"digest list one byte short", digestList.substr(0, digestList.size() - 1), hashList},
        {"path-hash list one byte short", digestList, hashList.substr(1)},
        {"digest list missing", "", hashList},
        {"path-hash list missing", digestList, ""},
        {"negative filler", negative, hashList.substr(0, 32)},
        {"three bytes", "\x00\x00\x00", hashList},
    };
    // Both files are removed first, as a case with an empty string stands for a missing file and
    // would otherwise find the one left by the case before.
    for (const Case& c : cases) {
        ::remove((mSandbox.Bundle().Path() + "/" + digestName).c_str());
        ::remove((mSandbox.Bundle().Path() + "/" + hashName).c_str());
        if (!c.digest.empty()) {
            mSandbox.Bundle().Write(digestName, c.digest);
        }
        if (!c.hashes.empty()) {
            mSandbox.Bundle().Write(hashName, c.hashes);
        }
        DataEncryptor checker;
        EXPECT_FALSE(checker.IsValid()) << c.what;
        EXPECT_FALSE(checker.Decrypt("Config/Listed.bin", Bytes(mListed), mListed.size())) << c.what;
        EXPECT_FALSE(checker.Decrypt("Config/Unlisted.bin", Bytes(Table(0)), Table(0).size())) << c.what;
    }
    // Lists that name no table accept none.
    const auto [noDigests, noHashes] = sormtest::BuildLists({});
    // These lists are well formed but have no records, which makes the checker invalid just as
    // damage does.
    mSandbox.Bundle().Write(digestName, noDigests);
    mSandbox.Bundle().Write(hashName, noHashes);
    DataEncryptor checker;
    EXPECT_FALSE(checker.IsValid());
    EXPECT_FALSE(checker.Decrypt("Config/Unlisted.bin", Bytes(Table(0)), Table(0).size()));
}

// Updated lists that would reject every table are refused; the shipped ones judge the tables.
TEST_F(DataEncryptorTest, UpdatedListsThatRejectEverythingGiveWayToTheShippedOnes) {
    const std::string digestName = "Module/BackGround/bg001.npModule.bin";
    const std::string hashName = "Sprite/Character/Chara_Test.npSprite.bin";
    const auto [emptyDigests, emptyHashes] = sormtest::BuildLists({});
    const std::string digestList = mSandbox.Bundle().Read(digestName);
    struct Case {
        const char* what;
        std::string digest;
        std::string hashes;
    } cases[] = {
        {"lists naming no table", emptyDigests, emptyHashes},
        {"a digest list one byte short", digestList.substr(1), mSandbox.Bundle().Read(hashName)},
    };
    // Naming both files once is enough for the loop: each case writes new contents to the same two
    // paths, and each checker reads them anew.
    mSandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", digestName + "\n" + hashName + "\n");
    r3aFileReloadUpdateList();
    for (const Case& c : cases) {
        mSandbox.Home().Write("Library/Caches/Upgrade/" + digestName, c.digest);
        mSandbox.Home().Write("Library/Caches/Upgrade/" + hashName, c.hashes);
        // Starts before the checker is constructed, to catch what is logged while the lists are
        // read.
        testsupport::LogCapture log;
        DataEncryptor checker;
        EXPECT_TRUE(checker.IsValid()) << c.what;
        // Two records can only come from the shipped lists, since neither updated pair yields a
        // usable one.
        EXPECT_EQ(checker.GetRecords().size(), 2u) << c.what;
        EXPECT_TRUE(log.Contains("the shipped lists are used")) << c.what;
        EXPECT_TRUE(checker.Decrypt("Config/Listed.bin", Bytes(mListed), mListed.size())) << c.what;
        // Falling back still means judging: an unlisted table is rejected under the shipped lists
        // as well.
        EXPECT_FALSE(checker.Decrypt("Config/Unlisted.bin", Bytes(Table(0)), Table(0).size())) << c.what;
    }
}

TEST_F(DataEncryptorTest, UpdatedListsWin) {
    // The update ships a changed table together with lists that name its digest.
    std::string updated = mListed;
    // One changed byte stands for a new table version; the shipped lists hold another digest for
    // this path.
    updated[140] = 'u';
    sormtest::WriteLists(mSandbox, {{"Config/Listed.bin", updated}}, "Library/Caches/Upgrade/");
    mSandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list",
                          "Module/BackGround/bg001.npModule.bin\nSprite/Character/Chara_Test.npSprite.bin\n");
    r3aFileReloadUpdateList();
    EXPECT_TRUE(Judge("Config/Listed.bin", updated));
    // The updated lists replace the shipped ones and are not merged with them, so the table as
    // shipped no longer passes.
    EXPECT_FALSE(Judge("Config/Listed.bin", mListed));
}

} // namespace

} // namespace DataEncryptorTestCases
