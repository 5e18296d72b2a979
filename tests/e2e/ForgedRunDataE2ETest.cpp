// Whole-program tests of forged run data in the update folder: difficulty tables, courses and
// integrity lists made the way the content tools make them. Each forged file is refused at load
// with a log line, the shipped one is kept, and the run starts and goes on.

#include "E2ESupport.h"
#include "TableListCodec.h"
#include "TestSupport.h"
#include "r3aHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace ForgedRunDataE2ETestCases {

namespace {

namespace codec = HalvornGame::TableListCodec;

using Files = std::map<std::string, std::string>; // content path -> bytes

constexpr const char* kDigestList = "Module/BackGround/bg001.npModule.bin";
constexpr const char* kHashList = "Sprite/Character/Chara_Test.npSprite.bin";
constexpr const char* kNormalTable = "Config/DifficultyInfo.bin";
constexpr const char* kAdvancedTable = "Config/AdvanceDifficultyInfo.bin";

// The table layout (tools/content/tabletool/README.md): 136 header bytes, 909-byte sections.
constexpr size_t kHeaderSize = 136;
constexpr size_t kSectionSize = 909;
constexpr size_t kSpeedAt = 5;
constexpr size_t kLevelsAt = 9;
constexpr size_t kLevelsWidth = 384;

std::string Shipped(const std::string& path) {
    std::ifstream in(std::string(HALVORN_CONTENT) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutLE32(std::string& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// A table file of the records: "SORM", version 1, record size, count, reserved zeros, the data
// offset, the records and the trailing 0.
std::string TableOf(const std::string& records, uint32_t count) {
    std::string bytes(kHeaderSize, '\0');
    bytes.replace(0, 4, "SORM");
    PutLE32(bytes, 4, 1);
    PutLE32(bytes, 8, static_cast<uint32_t>(kSectionSize));
    PutLE32(bytes, 12, count);
    PutLE32(bytes, 132, static_cast<uint32_t>(kHeaderSize));
    return bytes + records + '\0';
}

// The shipped table with one section's speed changed.
std::string WithSpeed(const char* path, size_t section, uint32_t speed) {
    std::string bytes = Shipped(path);
    PutLE32(bytes, kHeaderSize + section * kSectionSize + kSpeedAt, speed);
    return bytes;
}

// Integrity lists naming every shipped table, with the forged tables' digests where they differ,
// as the table tool writes them over a changed source folder.
void AddListsFor(Files& files) {
    std::vector<codec::ListEntry> entries;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(HALVORN_CONTENT) + "/Config")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".bin") {
            continue;
        }
        const std::string path = "Config/" + name;
        const auto forged = files.find(path);
        const std::string bytes = forged != files.end() ? forged->second : Shipped(path);
        codec::ListEntry listed{};
        listed.pathHash =
            r3aMurmurHash64(path.data(), static_cast<int32_t>(path.size()), codec::kPathHashSeed);
        r3aMD5(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
               listed.digest.data());
        entries.push_back(listed);
    }
    codec::BuildLists(entries, files[kDigestList], files[kHashList]);
}

// Course bytes (tools/content/coursetool/README.md): little-endian, strings as a u32 count and
// the bytes.
class Course {
public:
    Course(uint16_t layers, uint32_t length) { U16(layers).U32(0).U32(0).U32(length).U32(0); }
    Course& Layer(const std::string& name, uint16_t blocks) {
        return U32(static_cast<uint32_t>(name.size())).Raw(name).U16(blocks).U32(0).U32(0);
    }
    Course& Block(int32_t x, int32_t y) {
        // reserved, reserved, frame, x, y, width 1.0, height 1.0, no parameters
        return U32(0)
            .U32(0)
            .U32(0)
            .U32(static_cast<uint32_t>(x))
            .U32(static_cast<uint32_t>(y))
            .U32(0x3F800000u)
            .U32(0x3F800000u)
            .U16(0);
    }
    const std::string& Bytes() const { return mBytes; }

private:
    Course& U16(uint16_t v) { return Raw(std::string{static_cast<char>(v), static_cast<char>(v >> 8)}); }
    Course& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
    Course& Raw(const std::string& bytes) {
        mBytes += bytes;
        return *this;
    }
    std::string mBytes;
};

// The first distinct course names of the shipped normal table's sections, in order.
std::vector<std::string> ShippedCourseNames(size_t wanted) {
    const std::string table = Shipped(kNormalTable);
    std::vector<std::string> names;
    for (size_t at = kHeaderSize + kLevelsAt; at + kLevelsWidth < table.size() && names.size() < wanted;
         at += kSectionSize) {
        std::string list = table.substr(at, kLevelsWidth);
        list.resize(list.find('\0') == std::string::npos ? list.size() : list.find('\0'));
        size_t start = 0;
        while (start <= list.size() && names.size() < wanted) {
            const size_t end = std::min(list.find(';', start), list.size());
            const std::string name = list.substr(start, end - start);
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(name);
            }
            start = end + 1;
        }
    }
    return names;
}

// Lays the files into the update folder of dir's home and names them in its Upgrade.list.
void LayUpdate(const testsupport::TempDir& dir, const Files& files) {
    std::string list;
    for (const auto& [path, bytes] : files) {
        dir.Write("home/Library/Caches/Upgrade/" + path, bytes);
        list += path + "\n";
    }
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", list);
}

// A short run on a fixed step: the run world is built near frame 249 and its first courses spawn;
// by frame 423 the runner runs and the courses stream at the section's speed. A start that freezes
// or streams without end is cut off by the deadline and fails the test.
e2e::RunResult RunBriefly(const testsupport::TempDir& dir, int frames = 303) {
    e2e::Started started = e2e::StartHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed",
                                                             "1", "--frames", std::to_string(frames)}));
    return e2e::WaitHalvorn(started, 180);
}

// The number in "<table>: N sections kept", or -1 when no such line was logged.
long SectionsKept(const std::string& log, const std::string& table) {
    const std::string fragment = table + ": ";
    for (size_t at = log.find(fragment); at != std::string::npos; at = log.find(fragment, at + 1)) {
        long kept = -1;
        char word[16] = {0};
        if (std::sscanf(log.c_str() + at + fragment.size(), "%ld %15s", &kept, word) == 2 &&
            std::string(word) == "sections") {
            return kept;
        }
    }
    return -1;
}

void ExpectTheRunStarted(const e2e::RunResult& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GE(e2e::CountLines(run.err, "SpawnLevel: "), 1u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "DataEncryptor: table"), 0u) << run.err;
}

// 32,769 sections: one more than 16-bit section numbers reach. The run's preload of every
// section's courses once met a missing section there.
TEST(ForgedRunData, ADifficultyTableOfTooManySectionsIsRefused) {
    testsupport::TempDir dir;
    const std::string shipped = Shipped(kNormalTable);
    ASSERT_GT(shipped.size(), kHeaderSize + kSectionSize);
    const std::string section = shipped.substr(kHeaderSize, kSectionSize);
    std::string records;
    records.reserve(32769 * kSectionSize);
    for (int i = 0; i < 32769; ++i) {
        records += section;
    }
    Files files{{kNormalTable, TableOf(records, 32769)}};
    AddListsFor(files);
    LayUpdate(dir, files);

    const e2e::RunResult run = RunBriefly(dir);
    ExpectTheRunStarted(run);
    EXPECT_EQ(e2e::CountLines(run.err, "DifficultyInfo.bin refused: 32769 sections, more than 32768"), 1u)
        << run.err;
    const long kept = SectionsKept(run.err, "DifficultyInfo.bin");
    EXPECT_EQ(static_cast<size_t>(kept), (shipped.size() - kHeaderSize - 1) / kSectionSize) << run.err;
}

// A speed of 2^32 - 1 streamed tens of thousands of courses in a frame; 0 never moved the run.
TEST(ForgedRunData, SectionSpeedsOutOfRangeAreRefused) {
    testsupport::TempDir dir;
    Files files{{kNormalTable, WithSpeed(kNormalTable, 0, 4294967295u)},
                {kAdvancedTable, WithSpeed(kAdvancedTable, 1, 0)}};
    AddListsFor(files);
    LayUpdate(dir, files);

    const e2e::RunResult run = RunBriefly(dir, 423);
    ExpectTheRunStarted(run);
    EXPECT_EQ(e2e::CountLines(run.err, "DifficultyInfo.bin refused: speed 4294967295 in section 0"), 1u)
        << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "AdvanceDifficultyInfo.bin refused: speed 0 in section 1"), 1u)
        << run.err;
    EXPECT_GT(SectionsKept(run.err, "AdvanceDifficultyInfo.bin"), 0) << run.err;
    // Once the runner runs, the shipped speed streams a few courses, not thousands in a frame.
    EXPECT_LE(e2e::CountLines(run.err, "SpawnLevel: "), 10u) << run.err;
}

// Courses too long, with objects too far or too many, and integrity lists that name no table.
TEST(ForgedRunData, ForgedCoursesAndEmptyIntegrityListsAreRefused) {
    testsupport::TempDir dir;
    const std::vector<std::string> names = ShippedCourseNames(3);
    ASSERT_EQ(names.size(), 3u);
    Course endless(1, 0xFFFFFFFFu);
    endless.Layer("Ground", 1).Block(0, 500);
    Course far(1, 2000);
    far.Layer("Ground", 2).Block(0, 500).Block(INT32_MAX, 500);
    Course crowded(1, 2000);
    crowded.Layer("Box", 0xFFFF);
    for (int32_t i = 0; i < 0xFFFF; ++i) {
        crowded.Block(i % 2000, 400);
    }
    std::string emptyDigests;
    std::string emptyHashes;
    codec::BuildLists({}, emptyDigests, emptyHashes);
    const Files files{{"Level/" + names[0] + ".npCourse.bin", endless.Bytes()},
                      {"Level/" + names[1] + ".npCourse.bin", far.Bytes()},
                      {"Level/" + names[2] + ".npCourse.bin", crowded.Bytes()},
                      {kDigestList, emptyDigests},
                      {kHashList, emptyHashes}};
    LayUpdate(dir, files);

    const e2e::RunResult run = RunBriefly(dir);
    ExpectTheRunStarted(run);
    const std::string course = "Course Level/";
    EXPECT_EQ(e2e::CountLines(run.err, course + names[0] + ".npCourse.bin: length 4294967295"), 1u)
        << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, course + names[1] + ".npCourse.bin: a position out of range"), 1u)
        << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, course + names[2] + ".npCourse.bin: more than 4096 objects"), 1u)
        << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "the shipped course is used"), 3u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "Failed to Load Level"), 0u) << run.err;
    EXPECT_GE(
        e2e::CountLines(run.err, "integrity lists are damaged or name no table; the shipped lists are used"),
        1u)
        << run.err;
}

} // namespace

} // namespace ForgedRunDataE2ETestCases
