#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "NPSfnt.h"
#include "TestSupport.h"

namespace NPSfntTestCases {

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool Exists(const char* path) {
    return std::ifstream(path).good();
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    return std::vector<uint8_t>(text.begin(), text.end());
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

struct DirectoryCase {
    uint16_t tables;
    uint16_t searchRange;
    uint16_t entrySelector;
    uint16_t rangeShift;
};

class NPSfntDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(NPSfntDirectoryTest, HeaderValuesFollowTheTableCount) {
    const DirectoryCase c = GetParam();
    const NPSfnt::Directory d = NPSfnt::GetDirectory(c.tables);
    EXPECT_EQ(d.mSearchRange, c.searchRange);
    EXPECT_EQ(d.mEntrySelector, c.entrySelector);
    EXPECT_EQ(d.mRangeShift, c.rangeShift);

    // The same values land big-endian at offsets 6, 8 and 10 of a built file.
    std::vector<NPSfnt::Table> tables(c.tables);
    const std::vector<uint8_t> file = NPSfnt::BuildFontFile(tables);
    ASSERT_EQ(file.size(), 12u + 16u * c.tables);
    EXPECT_EQ(file[4], c.tables >> 8);
    EXPECT_EQ(file[5], c.tables & 0xFF);
    EXPECT_EQ(file[6], c.searchRange >> 8);
    EXPECT_EQ(file[7], c.searchRange & 0xFF);
    EXPECT_EQ(file[9], c.entrySelector);
    EXPECT_EQ(file[10], c.rangeShift >> 8);
    EXPECT_EQ(file[11], c.rangeShift & 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Counts, NPSfntDirectoryTest,
                         ::testing::Values(DirectoryCase{16, 256, 4, 0}, DirectoryCase{9, 128, 3, 16},
                                           DirectoryCase{1, 16, 0, 0}, DirectoryCase{17, 256, 4, 16},
                                           DirectoryCase{0, 0, 0, 0}));

TEST(NPSfntTest, BuildsTheFileByteForByte) {
    // A five-byte table and a "CFF " table of two bytes; every byte spelled by hand.
    std::vector<NPSfnt::Table> tables(2);
    tables[0].mTag = NPSfnt::MakeTag('A', 'B', 'C', 'D');
    tables[0].mData = {0x01, 0x02, 0x03, 0x04, 0x05};
    tables[1].mTag = NPSfnt::MakeTag('C', 'F', 'F', ' ');
    tables[1].mData = {0xFF, 0xFE};
    const std::vector<uint8_t> expected = {
        'O',  'T',  'T',  'O',  0x00, 0x02, 0x00, 0x20, 0x00, 0x01, 0x00, 0x00, // header
        'A',  'B',  'C',  'D',  0x06, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
        0x00, 0x05, 'C',  'F',  'F',  ' ',  0xFF, 0xFE, 0x00, 0x00, 0x00, 0x00, 0x00, 0x34,
        0x00, 0x00, 0x00, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x00, 0x00, // first table, padded
        0xFF, 0xFE, 0x00, 0x00,                                                 // second table, padded
    };
    EXPECT_EQ(NPSfnt::BuildFontFile(tables), expected);

    // Without a "CFF " table the version is 1.0.
    tables[1].mTag = NPSfnt::MakeTag('g', 'l', 'y', 'f');
    const std::vector<uint8_t> truetype = NPSfnt::BuildFontFile(tables);
    ASSERT_GE(truetype.size(), 4u);
    EXPECT_EQ(Be32(truetype, 0), 0x00010000u);
}

TEST(NPSfntTest, ChecksumWrapsAndPadsTheLastWord) {
    const uint8_t wrap[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02};
    EXPECT_EQ(NPSfnt::GetChecksum(wrap, sizeof wrap), 0x00000001u);
    const uint8_t tail[] = {0x10, 0x20, 0x30, 0x40, 0xAB};
    EXPECT_EQ(NPSfnt::GetChecksum(tail, sizeof tail), 0x10203040u + 0xAB000000u);
    EXPECT_EQ(NPSfnt::GetChecksum(tail, 0), 0u);
}

TEST(NPSfntTest, AnUnreadableFontIsReportedAndWritesNothing) {
    testsupport::TempDir dir;
    const std::string garbage = dir.Write("garbage.ttf", "not a font at all");
    const std::string out = dir.Path() + "/out.ttf";
    testsupport::LogCapture log;
    EXPECT_FALSE(NPSfnt::ExportFontFile(dir.Path() + "/missing.ttf", 0, out));
    EXPECT_FALSE(NPSfnt::ExportFontFile(garbage, 0, out));
    EXPECT_TRUE(log.Contains("NPSfnt: cannot open font"));
    EXPECT_FALSE(Exists(out.c_str()));
}

class NPSfntExportTest : public ::testing::TestWithParam<const char*> {};

TEST_P(NPSfntExportTest, ExportedFileHoldsTheSameTablesAndReopens) {
    if (!Exists(GetParam())) {
        GTEST_SKIP() << GetParam() << " is not installed";
    }
    std::vector<NPSfnt::Table> source;
    ASSERT_TRUE(NPSfnt::ReadFontTables(GetParam(), 0, source));
    ASSERT_GE(source.size(), 9u);

    testsupport::TempDir dir;
    const std::string out = dir.Path() + "/Exported";
    ASSERT_TRUE(NPSfnt::ExportFontFile(GetParam(), 0, out));
    EXPECT_FALSE(Exists((out + ".tmp").c_str()));
    const std::vector<uint8_t> file = ReadAll(out);

    // Directory and records checked against the layout, independently of the writer.
    const size_t n = source.size();
    ASSERT_GE(file.size(), 12 + 16 * n);
    EXPECT_EQ(size_t(file[4]) << 8 | file[5], n);
    size_t expectedOffset = 12 + 16 * n;
    for (size_t i = 0; i < n; ++i) {
        const size_t record = 12 + 16 * i;
        EXPECT_EQ(Be32(file, record), source[i].mTag);
        const uint32_t offset = Be32(file, record + 8);
        const uint32_t length = Be32(file, record + 12);
        EXPECT_EQ(offset, expectedOffset);
        ASSERT_EQ(length, source[i].mData.size());
        ASSERT_LE(size_t(offset) + ((length + 3) & ~3u), file.size());
        uint32_t sum = 0;
        for (uint32_t w = 0; w < ((length + 3) & ~3u); w += 4) {
            sum += Be32(file, offset + w);
        }
        EXPECT_EQ(Be32(file, record + 4), sum) << "table " << i;
        EXPECT_TRUE(std::equal(source[i].mData.begin(), source[i].mData.end(), file.begin() + offset));
        expectedOffset += (length + 3) & ~3u;
    }
    EXPECT_EQ(file.size(), expectedOffset);

    // FreeType opens the written file and lists the same tables.
    std::vector<NPSfnt::Table> again;
    ASSERT_TRUE(NPSfnt::ReadFontTables(out, 0, again));
    ASSERT_EQ(again.size(), n);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(again[i].mTag, source[i].mTag);
        EXPECT_EQ(again[i].mData, source[i].mData);
    }
}

INSTANTIATE_TEST_SUITE_P(InstalledFonts, NPSfntExportTest, ::testing::Values(kDejaVu, kMicroHei));

} // namespace

} // namespace NPSfntTestCases
