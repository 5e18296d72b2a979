#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnaPovaTestSupport.h"
#include "NSMixPackage.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "TestSupport.h"

namespace NSMixPackageTestCases {

using povatest::Hex;
using povatest::TestAnswer;
using povatest::ToHex;

class NSMixPackageTest : public ::testing::Test {
protected:
    povatest::TestTypesScope mTypes;

    static void Read(NSMixPackage& package, const std::vector<uint8_t>& bytes) {
        analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
        package.initLocalObjWithPovaBuffer(&in);
    }
};

// An element that cannot write itself is left out (logged); the others still go.
TEST_F(NSMixPackageTest, WritesEveryElementThatCanWriteItself) {
    NSMixPackage package;
    package.mixMap[1] = std::make_shared<povatest::RequestBody>();
    package.mixMap[2] = std::make_shared<povatest::Plain>();
    testsupport::LogCapture log;
    analyticsvmr::QuellOutputStream out;
    package.setDataToBuffer(&out);
    EXPECT_EQ(ToHex(out.getBytes()), "08 00 01 00 01 1D 00 00 05 00 07 16 01 78");
    EXPECT_TRUE(log.Contains(
        "ERROR: mix data element did not implement protocol AnaNSObjTransToQuellBufferProtocol"));
    package.setDataToBuffer(nullptr);
    EXPECT_TRUE(log.Contains("ERROR: setDataToBuffer meet nil qout"));
}

// Entries are read by their registered classes; unknown numbers are passed over, and a map that
// does not read leaves the package as it was.
TEST_F(NSMixPackageTest, ReadsRegisteredEntriesAndKeepsItsStateOnBadBytes) {
    NSMixPackage package;
    // {300: 00 29 16 02 "on", 399: 0C}
    Read(package, Hex("08 00 02 01 01 2C 1D 00 00 06 00 29 16 02 6F 6E 01 01 8F 1D 00 00 01 0C"));
    ASSERT_EQ(package.mixMap.size(), 1u);
    auto* answer = dynamic_cast<TestAnswer*>(package.mixMap[povatest::kStrategyAnswer].get());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->text, "on");

    testsupport::LogCapture log;
    Read(package, Hex("08 00 02 01 01 2C 1D 00 00 06"));
    EXPECT_EQ(package.mixMap.size(), 1u);
    EXPECT_TRUE(log.Contains("ERROR: got AnaCommonStrategyProcesser processResponse exception"));
}

// Mix answers inside mix answers stop at a fixed depth instead of running the stack out.
TEST_F(NSMixPackageTest, NestedMixAnswersStopAtTheirLimit) {
    std::vector<uint8_t> bytes = Hex("00 29");
    int32_t key = povatest::kStrategyAnswer;
    for (int level = 0; level < NSMixPackage::kMaxNesting + 3; ++level) {
        std::map<int32_t, std::vector<uint8_t>> map{{key, bytes}};
        analyticsvmr::QuellOutputStream out;
        out.write(map, 0);
        bytes = out.getBytes();
        key = povatest::kMixAnswer;
    }
    testsupport::LogCapture log;
    NSMixPackage outer;
    Read(outer, bytes);
    int depth = 1;
    const NSMixPackage* level = &outer;
    while (level->mixMap.count(povatest::kMixAnswer) == 1) {
        level = dynamic_cast<const NSMixPackage*>(level->mixMap.at(povatest::kMixAnswer).get());
        ASSERT_NE(level, nullptr);
        ++depth;
    }
    // The levels within the limit are read; the one beyond it stays empty.
    EXPECT_EQ(depth, NSMixPackage::kMaxNesting + 1);
    EXPECT_TRUE(level->mixMap.empty());
    EXPECT_TRUE(log.Contains("nested too deep"));
}

TEST_F(NSMixPackageTest, UploadElementsGoToTheRegisteredPackages) {
    NSMixPackage package;
    package.addUploadElements({});
    EXPECT_TRUE(package.mixMap.empty());
    EXPECT_TRUE(package.getUploadElements().empty());
    auto a = std::make_shared<povatest::Plain>();
    auto b = std::make_shared<povatest::Plain>();
    package.addUploadElements({a, b});
    ASSERT_EQ(package.mixMap.count(povatest::kTestRecords), 1u);
    const std::vector<std::shared_ptr<AnaObject>> records = package.getUploadElements();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0], a);
    EXPECT_EQ(records[1], b);
}

} // namespace NSMixPackageTestCases
