/*
 * Checks the writing of font files: header values, table records, checksums and padding, first on
 * tables built in memory and then on whole exports. The main path reads the tables of a source
 * font, exports it to a temporary directory and parses the result with small helpers here, so that
 * a mistake in the writer is not repeated in the check. Expected bytes are written out for a tiny
 * font made in this code, while installed fonts cover real sizes. The remaining tests deal with
 * unreadable input, a write that fails half way, and the cost of a large export.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>

#include "NPSfnt.h"
#include "TestSupport.h"

namespace NPSfntTestCases {

namespace {

// Installed system fonts; tests that need one are skipped when it is missing.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool Exists(const char* path) {
    return std::ifstream(path).good();
}

// A missing file gives an empty vector, so size checks must come before any indexing.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The bytes are widened to uint32_t before the shift, since a byte of 0x80 or more moved up by 24
// would not fit a signed int. There is no bounds check: callers make sure that at + 3 lies inside
// the vector.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// The search range is 16 times the largest power of two not above the table count, the selector is
// that power's exponent, and the shift is the rest of the record bytes. Nine tables give 8 * 16 =
// 128, exponent 3 and 144 - 128 = 16.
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
    // The tables are empty, so the file is just the 12-byte header and 16 bytes a record: 284
    // bytes for 17 tables.
    ASSERT_EQ(file.size(), 12u + 16u * c.tables);
    EXPECT_EQ(file[4], c.tables >> 8);
    EXPECT_EQ(file[5], c.tables & 0xFF);
    EXPECT_EQ(file[6], c.searchRange >> 8);
    EXPECT_EQ(file[7], c.searchRange & 0xFF);
    EXPECT_EQ(file[9], c.entrySelector);
    EXPECT_EQ(file[10], c.rangeShift >> 8);
    EXPECT_EQ(file[11], c.rangeShift & 0xFF);
}

// Covers exact powers of two, where the shift is 0, and counts one above a power, where it is 16.
// Zero tables have no power of two below them and must give zeros.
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
    // The first checksum is 0x01020304 + 0x05000000 = 0x06020304, with the fifth byte filled up by
    // zeros. Data starts at 12 + 2 * 16 = 44 (0x2C), and the second table at 52 (0x34), after the
    // padding. The length field stays 5, without padding.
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

// Words are added modulo 2^32, so 0xFFFFFFFF + 2 gives 1. A lone last byte 0xAB counts as the top
// byte of its word, and no data gives 0.
TEST(NPSfntTest, ChecksumWrapsAndPadsTheLastWord) {
    const uint8_t wrap[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02};
    EXPECT_EQ(NPSfnt::GetChecksum(wrap, sizeof wrap), 0x00000001u);
    const uint8_t tail[] = {0x10, 0x20, 0x30, 0x40, 0xAB};
    EXPECT_EQ(NPSfnt::GetChecksum(tail, sizeof tail), 0x10203040u + 0xAB000000u);
    EXPECT_EQ(NPSfnt::GetChecksum(tail, 0), 0u);
}

// Covers a path that does not exist and a file FreeType cannot parse. Both must return false and
// leave no output file.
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
    // The temporary name beside the target must be gone once the export has succeeded.
    EXPECT_FALSE(Exists((out + ".tmp").c_str()));
    const std::vector<uint8_t> file = ReadAll(out);

    // Directory and records checked against the layout, independently of the writer.
    const size_t n = source.size();
    // An ASSERT, because the record reads below index into the file without further checks.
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
        // Tables are rounded up to whole words, 5 bytes to 8. This must hold before the checksum
        // loop reads up to that rounded end.
        ASSERT_LE(size_t(offset) + ((length + 3) & ~3u), file.size());
        // Adds the words as they stand in the file, padding included, and lets the sum wrap.
        uint32_t sum = 0;
        for (uint32_t w = 0; w < ((length + 3) & ~3u); w += 4) {
            sum += Be32(file, offset + w);
        }
        EXPECT_EQ(Be32(file, record + 4), sum) << "table " << i;
        EXPECT_TRUE(std::equal(source[i].mData.begin(), source[i].mData.end(), file.begin() + offset));
        // The next table must follow directly on the padded end of this one, in record order; the
        // size check after the loop rules out extra bytes at the end.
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

// Export and in-memory build are two ways to the same bytes. This holds them together on real
// fonts, so a change to the layout in one must be made in the other.
TEST_P(NPSfntExportTest, ExportedFileIsTheBuiltFile) {
    if (!Exists(GetParam())) {
        GTEST_SKIP() << GetParam() << " is not installed";
    }
    std::vector<NPSfnt::Table> tables;
    ASSERT_TRUE(NPSfnt::ReadFontTables(GetParam(), 0, tables));
    const std::vector<uint8_t> built = NPSfnt::BuildFontFile(tables);
    ASSERT_FALSE(built.empty());

    testsupport::TempDir dir;
    const std::string out = dir.Path() + "/Exported";
    ASSERT_TRUE(NPSfnt::ExportFontFile(GetParam(), 0, out));
    const std::vector<uint8_t> file = ReadAll(out);
    // Sizes are compared first because std::mismatch walks the built data for the full length of
    // the file. On failure the message then names the first differing byte.
    ASSERT_EQ(file.size(), built.size());
    EXPECT_TRUE(file == built) << "first difference at byte "
                               << (std::mismatch(file.begin(), file.end(), built.begin()).first -
                                   file.begin());
}

// The second font is a collection; index 0 picks its first face, and the export writes that face
// as a file of its own.
INSTANTIATE_TEST_SUITE_P(InstalledFonts, NPSfntExportTest, ::testing::Values(kDejaVu, kMicroHei));

// Tables of a font FreeType opens (head, hhea, hmtx, loca and maxp with one empty glyph) and two
// more of 7 and 5 bytes; head and maxp (54 and 6 bytes) are not whole words either. The shorter
// table follows the longer, so padding left unwritten would show the longer one's bytes.
struct SourceTable {
    // The four characters are copied straight into the record as its tag.
    const char* tag;
    std::vector<uint8_t> data;
};

std::vector<SourceTable> OddTables() {
    // Listed in ascending byte order of the tags, capitals before small letters, which is the
    // order of the records in the expected file. The zero bytes left in head also select short
    // loca offsets, matching the two 16-bit zeros in loca.
    std::vector<uint8_t> head(54, 0);
    head[1] = 0x01;  // version 1.0
    head[12] = 0x5F; // magicNumber
    head[13] = 0x0F;
    head[14] = 0x3C;
    head[15] = 0xF5;
    head[18] = 0x04; // 1024 units per em
    std::vector<uint8_t> hhea(36, 0);
    hhea[1] = 0x01;  // version 1.0
    hhea[35] = 0x01; // one horizontal metric
    return {
        {"ABCD", {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70}},
        {"EFGH", {0x01, 0x02, 0x03, 0x04, 0x05}},
        {"head", head},
        {"hhea", hhea},
        {"hmtx", {0x02, 0x00, 0x00, 0x00}},             // advance 512, bearing 0
        {"loca", {0x00, 0x00, 0x00, 0x00}},             // short offsets: one empty glyph
        {"maxp", {0x00, 0x00, 0x50, 0x00, 0x00, 0x01}}, // version 0.5, one glyph
    };
}

// The source file lays the tables out back to front with 0xEE between them and wrong checksums,
// so that the export can only get the layout, the padding and the checksums right by itself.
std::string OddSourceFile() {
    const std::vector<SourceTable> tables = OddTables();
    std::string file;
    // Big-endian writers; the cast to char keeps the low eight bits, so the upper half of a larger
    // value is dropped.
    auto u16 = [&file](uint32_t v) {
        file.push_back(static_cast<char>(v >> 8));
        file.push_back(static_cast<char>(v));
    };
    auto u32 = [&u16](uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    };
    // Header for seven tables: 4 * 16 = 64, exponent 2, and 112 - 64 = 48.
    u32(0x00010000);
    u16(7);
    u16(64);
    u16(2);
    u16(48);
    std::vector<uint32_t> offsets(tables.size());
    // Data starts three bytes behind the directory, at 127, so that even the first table is not on
    // a word boundary.
    uint32_t at = 12 + 16 * 7 + 3;
    // Runs from the last table to the first: maxp at 127, loca at 136, hmtx at 143, up to ABCD at
    // 254. After the loop the value is 264, the size of the whole file.
    for (size_t i = tables.size(); i-- > 0;) {
        offsets[i] = at;
        at += static_cast<uint32_t>(tables[i].data.size()) + 3;
    }
    for (size_t i = 0; i < tables.size(); ++i) {
        file.append(tables[i].tag, 4);
        // The same made-up checksum for all seven tables; an exporter that copied it would fail
        // the byte comparison.
        u32(0xDEADBEEF);
        u32(offsets[i]);
        u32(static_cast<uint32_t>(tables[i].data.size()));
    }
    // Fills the whole data area first; the copies below then overwrite the tables and leave 0xEE
    // in the gaps.
    file.resize(at, '\xEE');
    for (size_t i = 0; i < tables.size(); ++i) {
        std::copy(tables[i].data.begin(), tables[i].data.end(), file.begin() + offsets[i]);
    }
    return file;
}

TEST(NPSfntTest, ExportsTablesOfOddLengthsByteForByte) {
    testsupport::TempDir dir;
    const std::string source = dir.Write("odd.ttf", OddSourceFile());
    const std::string out = dir.Path() + "/Exported";
    // The sums come from the real data: head adds 0x00010000, 0x5F0F3CF5 and 0x00000400 to
    // 0x5F1040F5. Offsets run from 124 in steps of the padded lengths, and the file ends at 248.
    ASSERT_TRUE(NPSfnt::ExportFontFile(source, 0, out));
    // clang-format off
    const std::vector<uint8_t> expected = {
        0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x40, 0x00, 0x02, 0x00, 0x30, // 7 tables: 64, 2, 48
        // tag                 checksum                offset                  length
        'A',  'B',  'C',  'D',  0x60, 0x80, 0xA0, 0x40, 0x00, 0x00, 0x00, 0x7C, 0x00, 0x00, 0x00, 0x07,
        'E',  'F',  'G',  'H',  0x06, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x84, 0x00, 0x00, 0x00, 0x05,
        'h',  'e',  'a',  'd',  0x5F, 0x10, 0x40, 0xF5, 0x00, 0x00, 0x00, 0x8C, 0x00, 0x00, 0x00, 0x36,
        'h',  'h',  'e',  'a',  0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xC4, 0x00, 0x00, 0x00, 0x24,
        'h',  'm',  't',  'x',  0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x00, 0x00, 0x00, 0x04,
        'l',  'o',  'c',  'a',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEC, 0x00, 0x00, 0x00, 0x04,
        'm',  'a',  'x',  'p',  0x00, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x06,
        0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x00,                         // ABCD at 124
        0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x00, 0x00,                         // EFGH at 132
        0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // head at 140
        0x5F, 0x0F, 0x3C, 0xF5, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                         // 54 bytes + 2 padding
        0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // hhea at 196
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
        0x02, 0x00, 0x00, 0x00,                                                 // hmtx at 232
        0x00, 0x00, 0x00, 0x00,                                                 // loca at 236
        0x00, 0x00, 0x50, 0x00, 0x00, 0x01, 0x00, 0x00,                         // maxp at 240
    };
    // clang-format on
    EXPECT_EQ(ReadAll(out), expected);

    // The in-memory form of the same tables is the same file.
    std::vector<NPSfnt::Table> tables;
    // Takes the tables from the literals and not from ReadFontTables, so this comparison does not
    // depend on FreeType.
    for (const SourceTable& t : OddTables()) {
        tables.push_back({NPSfnt::MakeTag(t.tag[0], t.tag[1], t.tag[2], t.tag[3]), t.data});
    }
    EXPECT_EQ(NPSfnt::BuildFontFile(tables), expected);
}

TEST(NPSfntTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    testsupport::TempDir dir;
    // Both files are written before the limit is lowered, so the setup cannot run into it.
    const std::string source = dir.Write("odd.ttf", OddSourceFile());
    const std::string out = dir.Write("Exported", "old");
    // Files may grow to 200 bytes: the 248-byte export fails part way through its tables.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so an ordinary process may raise the
    // soft limit again afterwards. Byte 200 falls inside hhea, which covers 196 to 232.
    small.rlim_cur = 200;
    // Passing the limit raises SIGXFSZ, which ends the process by default. When it is ignored, the
    // write returns an error instead and the export can report it.
    void (*const oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testsupport::LogCapture log;
    // The result is kept and checked later: an ASSERT here would leave the test with the small
    // limit still set for the whole process.
    const bool exported = NPSfnt::ExportFontFile(source, 0, out);
    // The limit goes back before the signal handler, so no write can meet the low limit with the
    // default action in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(exported);
    EXPECT_TRUE(log.Contains("NPSfnt: writing"));
    // The target must still hold its old text, so a failed export may not have opened it for
    // writing.
    EXPECT_EQ(dir.Read("Exported"), "old");
    std::vector<std::string> names;
    // Lists the whole directory, so a leftover file is found whatever its name is.
    if (DIR* d = opendir(dir.Path().c_str())) {
        while (const dirent* e = readdir(d)) {
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") {
                names.push_back(e->d_name);
            }
        }
        closedir(d);
    }
    // readdir returns entries in no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Exported", "odd.ttf"}));
}

// Not a check: prints what one export of the large font costs this thread, for comparing builds.
TEST(NPSfntTest, ExportOfTheLargeFontReportsItsCost) {
    if (!Exists(kMicroHei)) {
        GTEST_SKIP() << kMicroHei << " is not installed";
    }
    testsupport::TempDir dir;
    rusage before{};
    rusage after{};
    // RUSAGE_THREAD counts the calling thread only, so work done by other threads does not show up
    // in the figures.
    getrusage(RUSAGE_THREAD, &before);
    ASSERT_TRUE(NPSfnt::ExportFontFile(kMicroHei, 0, dir.Path() + "/Exported"));
    getrusage(RUSAGE_THREAD, &after);
    // Seconds are widened before the multiplication, so the product does not overflow where long
    // has 32 bits. 2 s and 5 us give 2000005.
    auto micros = [](const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; };
    // The counters run from the start of the thread, so the differences are what belongs to the
    // export. No limit is set on them; the test fails only when the export does.
    std::printf("export: %ld minor faults, %ld major faults, %lld us user, %lld us system\n",
                after.ru_minflt - before.ru_minflt, after.ru_majflt - before.ru_majflt,
                micros(after.ru_utime) - micros(before.ru_utime),
                micros(after.ru_stime) - micros(before.ru_stime));
}

} // namespace

} // namespace NPSfntTestCases
