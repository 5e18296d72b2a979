/*
 * Checks the binary course parser and the table from layer names and frame ids to entity and star
 * kinds. Most course tests build their bytes in memory and pass them to Parse; two write files
 * into a sandbox and go through ReadSceneData, which also covers the choice between an updated and
 * a shipped file. Refusals are checked by the return value and in several tests by a piece of the
 * log text, so rewording a parser message breaks them. kOneGround is the shared good course, kept
 * as plain bytes so that it does not depend on the CourseBytes builders the other cases use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SceneData.h"
#include "SceneLayerTable.h"
#include "SceneTestFixtures.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace SceneDataTestCases {

using HalvornGame::SceneData;
using HalvornGame::SceneLayerTable;
using scenetest::CourseBytes;

namespace {

// One "Ground" layer moved 100 right, one block stored at (0, 500), two cells wide and half a
// cell high, no parameters, course length 1200: 68 bytes, written out from the format.
const std::vector<uint8_t> kOneGround = {
    0x01, 0x00,                                                           // layer count 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                       // two reserved header values
    0xB0, 0x04, 0x00, 0x00,                                               // length 1200
    0x00, 0x00, 0x00, 0x00,                                               // reserved
    0x06, 0x00, 0x00, 0x00, 'G',  'r',  'o',  'u',  'n', 'd', 0x01, 0x00, // block count 1
    0x64, 0x00, 0x00, 0x00,                                               // dx 100
    0x00, 0x00, 0x00, 0x00,                                               // dy 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                       // two reserved block values
    0x00, 0x00, 0x00, 0x00,                                               // frame id 0
    0x00, 0x00, 0x00, 0x00,                                               // x 0
    0xF4, 0x01, 0x00, 0x00,                                               // y 500
    0x00, 0x00, 0x00, 0x40,                                               // width 2.0
    0x00, 0x00, 0x00, 0x3F,                                               // height 0.5
    0x00, 0x00,                                                           // no parameters
};

// Parses from a heap block of exactly the given bytes, so that the sanitizers see any read past it.
bool Parse(SceneData& course, const std::vector<uint8_t>& bytes, size_t size) {
    // A size of 0 still allocates one byte, while the parser is told 0, so the refusal has to come
    // from the size. The size must not exceed bytes.size(), as the copy below reads that many.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size == 0 ? 1 : size]);
    std::memcpy(exact.get(), bytes.data(), size);
    // The block is freed on return, and the tests read names and parameters afterwards, so
    // whatever the course keeps has to be its own copy.
    return course.ParseSceneData(exact.get(), size, "Level/T.npCourse.bin");
}

} // namespace

// Each expected value can be traced to a line of the byte table, which makes this the check of the
// format itself.
TEST(SceneDataTest, ReadsTheOneGroundCourseBuiltByHand) {
    // Header 18 bytes (2 + 8 + 4 + 4), layer 20 (4 + 6 + 2 + 4 + 4), block 30 (seven 4-byte values
    // and the 2-byte parameter count).
    ASSERT_EQ(kOneGround.size(), 68u);
    SceneData course;
    ASSERT_TRUE(Parse(course, kOneGround, kOneGround.size()));
    EXPECT_EQ(course.GetLength(), 1200u);
    EXPECT_EQ(course.GetFileName(), "Level/T.npCourse.bin");
    ASSERT_EQ(course.GetLayers().size(), 1u);
    const auto& layer = course.GetLayers()[0];
    EXPECT_EQ(layer.name, "Ground");
    ASSERT_EQ(layer.blocks.size(), 1u);
    const auto& block = layer.blocks[0];
    // The parser adds the layer offset to the stored position: 0 + 100 in x, 500 + 0 in y.
    EXPECT_EQ(block.x, 100);
    EXPECT_EQ(block.y, 500);
    EXPECT_EQ(block.frameId, 0u);
    EXPECT_FLOAT_EQ(block.widthFactor, 2.0f);
    EXPECT_FLOAT_EQ(block.heightFactor, 0.5f);
    EXPECT_TRUE(block.params.empty());
}

// Cuts the good file at each length from 0 to 67, so that the end falls between and inside fields,
// down to half of the final parameter count. One course object serves all cuts: a refused parse
// must leave the earlier contents in place.
TEST(SceneDataTest, EveryTruncationIsRefusedAndTheCourseKept) {
    SceneData course;
    ASSERT_TRUE(Parse(course, kOneGround, kOneGround.size()));
    for (size_t size = 0; size < kOneGround.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(Parse(course, kOneGround, size));
        // The earlier course stands as it was.
        ASSERT_EQ(course.GetLayers().size(), 1u);
        EXPECT_EQ(course.GetLength(), 1200u);
    }
}

TEST(SceneDataTest, ForgedStringAndBlockCountsAreRefused) {
    // A layer name claiming 0xFFFFFFFF bytes.
    CourseBytes huge;
    // Written field by field because Str would store the true size. Added to a 32-bit offset, such
    // a count wraps round to a smaller offset, so a bound check of that form would let it through.
    huge.Header(1, 10).U32(0xFFFFFFFFu).U16(0).U32(0).U32(0);
    // A parameter value claiming one byte more than there is.
    CourseBytes param;
    // The key is whole; the value claims 4 bytes and has the 3 of "250". It stands last in the
    // file, so the missing byte lies just past the heap block.
    param.Header(1, 10).Layer("Cloud", 1, 0, 0).Block(0, 0, 0, 1, 1, 1).Str("Speed").U32(4).Raw("250");
    SceneData course;
    EXPECT_FALSE(Parse(course, huge.bytes, huge.bytes.size()));
    EXPECT_FALSE(Parse(course, param.bytes, param.bytes.size()));
    // 65535 layers promised, one present.
    CourseBytes many;
    // The one layer is complete and has no blocks, so the file ends exactly where the second layer
    // should begin.
    many.Header(0xFFFF, 10).Layer("Ground", 0, 0, 0);
    testsupport::LogCapture log;
    EXPECT_FALSE(Parse(course, many.bytes, many.bytes.size()));
    EXPECT_TRUE(log.Contains("ends early"));
    // None of the three files was accepted, so nothing of them may show in the course, not even
    // the layer that was read whole.
    EXPECT_TRUE(course.GetLayers().empty());
}

TEST(SceneDataTest, SizeFactorsMustBeFiniteAndSane) {
    // NaN compares false with everything, so a check that only asks whether the factor is below
    // zero or above the limit would accept it. The others lie outside the range on either side.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -1.0f, 1.0e6f};
    for (float factor : bad) {
        SCOPED_TRACE(factor);
        // Puts the bad factor into the width first and the height next, with a valid 1.0 in the
        // other, so that each field is shown to be checked by itself.
        for (int which = 0; which < 2; ++which) {
            CourseBytes bytes;
            bytes.Header(1, 10)
                .Layer("Box", 1, 0, 0)
                .Block(0, 0, 0, which == 0 ? factor : 1.0f, which == 1 ? factor : 1.0f, 0);
            SceneData course;
            testsupport::LogCapture log;
            EXPECT_FALSE(Parse(course, bytes.bytes, bytes.bytes.size()));
            EXPECT_TRUE(log.Contains("size factor"));
        }
    }
    // Both ends of the range belong to it: a width of zero and a height of exactly kMaxSizeFactor
    // are accepted.
    CourseBytes zero;
    zero.Header(1, 10).Layer("Box", 1, 0, 0).Block(0, 0, 0, 0.0f, SceneData::kMaxSizeFactor, 0);
    SceneData course;
    EXPECT_TRUE(Parse(course, zero.bytes, zero.bytes.size()));
}

// Lengths and positions beyond what a course holds would have the run lay cloud ladders over
// gaps of billions of pixels.
TEST(SceneDataTest, LengthsAndPositionsBeyondACourseAreRefused) {
    // A signed copy for the negative cases; negating an unsigned extent would wrap to a large
    // positive number.
    const int32_t extent = static_cast<int32_t>(SceneData::kMaxCourseExtent);
    // The limit applies to the sum of offset and stored position: x 262144 is accepted alone but
    // refused with dx 1, which makes 262145. With dx INT32_MAX and x 1 the sum is 2147483648,
    // which no int32_t holds, so the parser has to add in a wider type. The rows follow
    // kMaxCourseExtent, but the refusal texts spell out 262144 and 262145 and must be changed
    // along with it.
    struct Case {
        const char* what;
        uint32_t length;
        int32_t dx, x, y;
        const char* refusal; // null: accepted
    } cases[] = {
        {"layer offset pushing past the integer range", 10, INT32_MAX, 1, 0, "a position out of range"},
        {"x at the top of the integer range", 10, 0, INT32_MAX, 0, "a position out of range"},
        {"y at the bottom of the integer range", 10, 0, 0, INT32_MIN, "a position out of range"},
        {"x at the extent", 10, 0, extent, 0, nullptr},
        {"x one past it through the offset", 10, 1, extent, 0, "a position out of range"},
        {"x at the negative extent", 10, 0, -extent, -extent, nullptr},
        {"x one before it", 10, 0, -extent - 1, 0, "a position out of range"},
        {"length 2^32 - 1", 0xFFFFFFFFu, 0, 0, 0, "length 4294967295, more than 262144"},
        {"length at the extent", SceneData::kMaxCourseExtent, 0, 0, 0, nullptr},
        {"length one past it", SceneData::kMaxCourseExtent + 1, 0, 0, 0, "length 262145"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CourseBytes bytes;
        // Only x gets an offset; dy stays 0. The length cases carry a valid block at the origin,
        // so that nothing but the length can refuse them.
        bytes.Header(1, c.length).Layer("Box", 1, c.dx, 0).Block(0, c.x, c.y, 1, 1, 0);
        SceneData course;
        testsupport::LogCapture log;
        EXPECT_EQ(Parse(course, bytes.bytes, bytes.bytes.size()), c.refusal == nullptr);
        if (c.refusal != nullptr) {
            // A substring is enough, and it tells which check refused the file rather than just
            // that one did.
            EXPECT_TRUE(log.Contains(c.refusal));
        }
    }
}

// Every object is counted, whichever layer holds it.
TEST(SceneDataTest, CoursesWithMoreObjectsThanTheLimitAreRefused) {
    // With the limit of 4096 named in the log text below, half is 2048. Two layers make exactly
    // 4096 and pass; the single block of a third makes 4097. No layer of that file exceeds the
    // limit alone, so a count kept per layer would miss it. The limit has to stay even for these
    // sums to hold.
    const uint16_t half = static_cast<uint16_t>(SceneData::kMaxCourseObjects / 2);
    struct Case {
        const char* what;
        std::vector<uint16_t> layers; // blocks per layer, all present in the file
        bool accepted;
    } cases[] = {
        {"65535 objects in one layer", {0xFFFF}, false},
        {"the limit over two layers", {half, half}, true},
        {"one more in a third layer", {half, half, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CourseBytes bytes;
        bytes.Header(static_cast<uint16_t>(c.layers.size()), 100);
        for (const uint16_t count : c.layers) {
            bytes.Layer("Star", count, 0, 0);
            // A count of 65535 is the largest b can be compared with: b stops at 65535 without
            // wrapping.
            for (uint16_t b = 0; b < count; ++b) {
                // The index serves as x and reaches 65534 at most, well inside the course extent,
                // so the position check cannot be what refuses the file.
                bytes.Block(0, b, 0, 1, 1, 0);
            }
        }
        SceneData course;
        testsupport::LogCapture log;
        EXPECT_EQ(Parse(course, bytes.bytes, bytes.bytes.size()), c.accepted);
        // Looked for in both directions: an accepted course must not log the refusal either.
        EXPECT_EQ(log.Contains("more than 4096 objects"), !c.accepted);
    }
}

TEST(SceneDataTest, ReadsLayersBlocksAndParametersInFileOrder) {
    CourseBytes bytes;
    // The last argument of Block counts key and value pairs, so it must be followed by twice as
    // many Str calls: two after the 1, four after the 2. A wrong number would shift all that
    // follows.
    bytes.Header(3, 2400)
        .Layer("Mystery", 1, 5, 5)
        .Block(0, 0, 0, 1, 1, 1)
        .Str("Anything")
        .Str("")
        .Layer("MoveMonster", 2, -10, 20)
        .Block(3, 40, 50, 1, 1, 2)
        .Str("Speed")
        .Str("250")
        .Str("LoopTimes;1;2")
        .Str("0.5;1")
        .Block(4, 0, 0, 1.5f, 1, 0)
        .Layer("", 0, 0, 0);
    SceneData course;
    ASSERT_TRUE(Parse(course, bytes.bytes, bytes.bytes.size()));
    // The header builder writes 7 and 8 before the length and 9 after it; being different, they
    // would show two fields read in the wrong order.
    EXPECT_EQ(course.GetReserved0(), 7u);
    EXPECT_EQ(course.GetReserved1(), 8u);
    EXPECT_EQ(course.GetLength(), 2400u);
    EXPECT_EQ(course.GetReserved3(), 9u);
    const auto& layers = course.GetLayers();
    ASSERT_EQ(layers.size(), 3u);
    // The unknown layer is consumed whole, so the next one reads right.
    EXPECT_EQ(layers[0].name, "Mystery");
    ASSERT_EQ(layers[0].blocks.size(), 1u);
    EXPECT_EQ(layers[0].blocks[0].params[0].value, "");
    EXPECT_EQ(layers[1].name, "MoveMonster");
    ASSERT_EQ(layers[1].blocks.size(), 2u);
    const auto& moving = layers[1].blocks[0];
    EXPECT_EQ(moving.reserved0, 1u);
    EXPECT_EQ(moving.reserved1, 2u);
    EXPECT_EQ(moving.frameId, 3u);
    // 40 with the layer's dx of -10 gives 30, and 50 with dy 20 gives 70. The negative offset is
    // stored as its 32-bit two's complement and must be read back as signed.
    EXPECT_EQ(moving.x, 30);
    EXPECT_EQ(moving.y, 70);
    ASSERT_EQ(moving.params.size(), 2u);
    EXPECT_EQ(moving.params[0].key, "Speed");
    EXPECT_EQ(moving.params[0].value, "250");
    // The semicolons stay in the key: the parser hands over the text whole and splits nothing.
    EXPECT_EQ(moving.params[1].key, "LoopTimes;1;2");
    // Stored at 0, so the offset is applied once to each block and does not add up from one to the
    // next, which would give -20.
    EXPECT_EQ(layers[1].blocks[1].x, -10);
    EXPECT_EQ(layers[2].name, "");
    EXPECT_TRUE(layers[2].blocks.empty());
}

// The 18 header bytes alone are a complete course.
TEST(SceneDataTest, NoLayersStillHasALength) {
    CourseBytes bytes;
    bytes.Header(0, 900);
    SceneData course;
    ASSERT_TRUE(Parse(course, bytes.bytes, bytes.bytes.size()));
    EXPECT_TRUE(course.GetLayers().empty());
    EXPECT_EQ(course.GetLength(), 900u);
}

TEST(SceneDataTest, ReadsThroughTheFileLayer) {
    testsupport::FileSandbox files;
    files.Bundle().Write("Level/Demo_1.npCourse.bin", std::string(kOneGround.begin(), kOneGround.end()));
    SceneData course;
    // Tried before the good file, so that the empty name below shows that a failed read does not
    // record the path it was given.
    EXPECT_FALSE(course.ReadSceneData("Level/Missing.npCourse.bin"));
    EXPECT_EQ(course.GetFileName(), "");
    ASSERT_TRUE(course.ReadSceneData("Level/Demo_1.npCourse.bin"));
    EXPECT_EQ(course.GetFileName(), "Level/Demo_1.npCourse.bin");
    EXPECT_EQ(course.GetLayers().at(0).blocks.at(0).x, 100);
}

// An updated course that is refused gives way to the shipped one; a refused shipped course is
// not read twice.
TEST(SceneDataTest, ARefusedUpdatedCourseGivesWayToTheShippedOne) {
    testsupport::FileSandbox files;
    files.Bundle().Write("Level/Demo_1.npCourse.bin", std::string(kOneGround.begin(), kOneGround.end()));
    // Well formed but for its length, so the parser refuses it for that value and not for missing
    // bytes.
    CourseBytes forged;
    forged.Header(0, 0xFFFFFFFFu);
    files.Home().Write("Library/Caches/Upgrade/Level/Demo_1.npCourse.bin",
                       std::string(forged.bytes.begin(), forged.bytes.end()));
    // The list names both courses, but only Demo_1 has a copy under Upgrade; Bad exists in the
    // bundle alone.
    files.Home().Write("Library/Caches/Upgrade/Upgrade.list",
                       "Level/Demo_1.npCourse.bin\nLevel/Bad.npCourse.bin\n");
    files.Bundle().Write("Level/Bad.npCourse.bin", std::string(forged.bytes.begin(), forged.bytes.end()));
    // Has to come after the list is written and before the first read, so that the reads below go
    // by it.
    r3aFileReloadUpdateList();
    testsupport::LogCapture log;
    SceneData course;
    ASSERT_TRUE(course.ReadSceneData("Level/Demo_1.npCourse.bin"));
    // 1200 is the length in the bundled kOneGround; the updated file carries another, so this
    // tells which of the two was taken.
    EXPECT_EQ(course.GetLength(), 1200u);
    EXPECT_TRUE(log.Contains("Course Level/Demo_1.npCourse.bin: length 4294967295"));
    EXPECT_TRUE(log.Contains("Course Level/Demo_1.npCourse.bin: the shipped course is used"));
    EXPECT_FALSE(course.ReadSceneData("Level/Bad.npCourse.bin"));
    // Counts the log lines that name the bad course. Parsing the same shipped file a second time
    // would log its refusal again and give 2.
    size_t refusals = 0;
    for (const std::string& line : log.Lines()) {
        refusals += line.find("Course Level/Bad.npCourse.bin") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(refusals, 1u);
}

TEST(SceneDataTest, CourseNamesAndPaths) {
    struct Case {
        // A std::string and not a char pointer, because the last case has a zero byte inside: as a
        // C string it would end after "a" and count as valid.
        std::string name;
        bool valid;
    };
    // 80 characters is the longest name: "Level/" takes 6 and ".npCourse.bin" 13, so the path has
    // 99 and its terminator fills the hundredth place. Names allow letters, digits and underscores
    // only, which keeps separators and dots out of the path.
    const Case cases[] = {
        {"Demo_1", true},
        {"T_101", true},
        {"abcXYZ_09", true},
        {std::string(80, 'a'), true},
        {"", false},
        {"../x", false},
        {"a/b", false},
        {"a.b", false},
        {"a b", false},
        {"a-b", false},
        {"/abs", false},
        {std::string(81, 'a'), false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "kept";
        EXPECT_EQ(SceneData::MakeCoursePath(c.name, path), c.valid);
        // A refused name must leave the caller's path untouched.
        EXPECT_EQ(path, c.valid ? "Level/" + c.name + ".npCourse.bin" : "kept");
        // Formatted into the 100-character buffer with its terminator.
        EXPECT_LT(path.size(), 100u);
    }
}

TEST(SceneDataTest, CourseIdIsTheNumberAfterTheFirstUnderscore) {
    struct Case {
        const char* name;
        bool has;
        uint32_t id;
    };
    // Digits are read up to the next other character, so A_12_7 gives 12. 4294967295 is the
    // largest id; one more is refused instead of wrapping to 0.
    const Case cases[] = {
        {"Demo_1", true, 1},        {"T_101", true, 101},
        {"A_12_7", true, 12},       {"Level_4294967295", true, 4294967295u},
        {"NoUnderscore", false, 0}, {"Demo_", false, 0},
        {"Demo_x", false, 0},       {"Level_4294967296", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 99 is the id of no case, so finding it afterwards proves that a failed call wrote
        // nothing.
        uint32_t id = 99;
        EXPECT_EQ(SceneData::GetCourseId(c.name, id), c.has);
        EXPECT_EQ(id, c.has ? c.id : 99u);
    }
}

TEST(SceneLayerTableTest, LayerNamesKindsAndTemplates) {
    struct Case {
        const char* layer;
        HalvornGame::EntityType type;
        const char* templ;
    };
    // Three monster layers share one kind and one template, so the way back from kind to layer
    // name is not unique. Names must match in case: "ground" finds nothing.
    const Case cases[] = {
        {"Ground", HalvornGame::ET_GROUND, "Ground"},
        {"Cloud", HalvornGame::ET_CLOUD, "Cloud"},
        {"Monster", HalvornGame::ET_MONSTER, "Monster"},
        {"LargeMonster", HalvornGame::ET_MONSTER, "Monster"},
        {"FloatMonster", HalvornGame::ET_MONSTER, "Monster"},
        {"Star", HalvornGame::ET_STAR, "Star"},
        {"IceAwl", HalvornGame::ET_ICEAWL, "IceAwl"},
        {"Props", HalvornGame::ET_PROPS, "Props"},
        {"Aerolite", HalvornGame::ET_AEROLITE, "Aerolite"},
        {"Stratagem", HalvornGame::ET_STRATAGEM, "Stratagem"},
        {"Glue", HalvornGame::ET_GLUE, "Glue"},
        {"Box", HalvornGame::ET_BOX, "Box"},
        {"Pipeline", HalvornGame::ET_PIPELINE, "Pipeline"},
        {"Billboard", HalvornGame::ET_BILLBOARD, "Billboard"},
        {"Tutorial", HalvornGame::ET_TUTORIAL, "Tutorial"},
        {"TutorialEnd", HalvornGame::ET_TUTORIALEND, "TutorialEnd"},
        {"MoveMonster", HalvornGame::ET_MOVEMONSTER, "MoveMonster"},
        {"ground", HalvornGame::ET_NONE, ""},
        {"CloudLadder", HalvornGame::ET_NONE, ""},
        {"FlyStar", HalvornGame::ET_NONE, ""},
        {"", HalvornGame::ET_NONE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        EXPECT_EQ(SceneLayerTable::GetEntityType(c.layer), c.type);
        EXPECT_STREQ(SceneLayerTable::GetTemplateName(c.type), c.templ);
    }
    // The generated kinds have templates although no layer names them.
    EXPECT_STREQ(SceneLayerTable::GetTemplateName(HalvornGame::ET_CLOUDLADDER), "CloudLadder");
    EXPECT_STREQ(SceneLayerTable::GetTemplateName(HalvornGame::ET_FLYSTAR), "FlyStar");
    // Numbers cast to the enum must give an empty text and not be used as an index. The -1 would
    // slip past a check of the upper end alone.
    EXPECT_STREQ(SceneLayerTable::GetTemplateName(static_cast<HalvornGame::EntityType>(18)), "");
    EXPECT_STREQ(SceneLayerTable::GetTemplateName(static_cast<HalvornGame::EntityType>(-1)), "");
}

TEST(SceneLayerTableTest, FrameIdsToStarKinds) {
    // The position in this list is the expected star kind: frame 5 is kind 0 and frame 14 is kind
    // 3. The loop bound of 15 has to match its length.
    const uint32_t frames[] = {5, 4, 3, 14, 13, 12, 9, 10, 11, 15, 16, 17, 18, 19, 20};
    for (int kind = 0; kind < 15; ++kind) {
        EXPECT_EQ(SceneLayerTable::GetStarType(frames[kind]), kind) << frames[kind];
    }
    // Frames 6 to 8 lie in a gap between listed ones, so a plain range check would not do;
    // whatever is unlisted falls back to gold.
    for (uint32_t unlisted : {0u, 1u, 2u, 6u, 7u, 8u, 21u, 0xFFFFFFFFu}) {
        EXPECT_EQ(SceneLayerTable::GetStarType(unlisted), HalvornGame::ST_GOLD) << unlisted;
    }
}

} // namespace SceneDataTestCases
