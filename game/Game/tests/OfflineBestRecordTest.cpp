// The best of the offline runs is kept in the home's caches folder: raised only by a better run,
// read back by a later launch, and a damaged or foreign file counts as no best.

#include "OfflineBestRecord.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace OfflineBestRecordTestCases {

namespace {

using HalvornGame::OfflineBestRecord;

const char* const kOfflineBestPath = "Library/Caches/OfflineBest.dat";

// The file as the format is described: the version 1, then the best, both 32-bit little-endian.
std::string OfflineBestBytes(uint32_t version, uint32_t best) {
    std::string bytes;
    for (uint32_t value : {version, best}) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    return bytes;
}

TEST(OfflineBestRecordTest, ABetterRunRaisesTheBestAndALaterLaunchReadsIt) {
    testsupport::FileSandbox files;
    EXPECT_EQ(OfflineBestRecord().RecordRun(6888), 6888u);
    EXPECT_EQ(files.Home().Read(kOfflineBestPath), OfflineBestBytes(1, 6888));
    // A later launch: a new record reads the file; a weaker run leaves it alone.
    EXPECT_EQ(OfflineBestRecord().RecordRun(195), 6888u);
    EXPECT_EQ(files.Home().Read(kOfflineBestPath), OfflineBestBytes(1, 6888));
    EXPECT_EQ(OfflineBestRecord().RecordRun(7574), 7574u);
    EXPECT_EQ(files.Home().Read(kOfflineBestPath), std::string("\x01\0\0\0\x96\x1d\0\0", 8));
}

TEST(OfflineBestRecordTest, ADamagedOrForeignFileCountsAsNoBest) {
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"cut", OfflineBestBytes(1, 900).substr(0, 6)},
        {"longer", OfflineBestBytes(1, 900) + "x"},
        {"another version", OfflineBestBytes(2, 900)},
        {"empty", std::string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FileSandbox files;
        files.Home().Write(kOfflineBestPath, c.content);
        EXPECT_EQ(OfflineBestRecord().RecordRun(300), 300u);
        EXPECT_EQ(files.Home().Read(kOfflineBestPath), OfflineBestBytes(1, 300));
    }
}

} // namespace

} // namespace OfflineBestRecordTestCases
