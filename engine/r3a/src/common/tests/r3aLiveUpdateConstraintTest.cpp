/*
 * Feeds lists of line-feed separated names to r3aLiveUpdateConstraint and checks which names the
 * resulting index finds. Build runs the whole sequence, the Feed calls and then one Finish, and
 * the tests only query the index it returns. The table cases are repeated with several piece
 * sizes, so a line split between two Feed calls must give the same result as one delivered whole.
 * The later tests pin the limits on the number of names, the length of a line and the size of the
 * list.
 */
#include "r3aLiveUpdateConstraint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace r3aLiveUpdateConstraintTestCases {

namespace {

// A piece of 0 hands the list over in one Feed call. Otherwise the last slice is cut to what is
// left: 5 bytes with piece 3 go in as 3 and 2. An empty list with a non-zero piece reaches Finish
// without any Feed.
r3aLiveUpdateConstraint Build(const std::string& list, size_t piece = 0) {
    r3aLiveUpdateConstraint index;
    const auto* bytes = reinterpret_cast<const uint8_t*>(list.data());
    if (piece == 0) {
        index.Feed(bytes, list.size());
    } else {
        for (size_t at = 0; at < list.size(); at += piece) {
            index.Feed(bytes + at, std::min(piece, list.size() - at));
        }
    }
    // A last line without a line feed can only be completed here, since Feed cannot know whether
    // more bytes follow.
    index.Finish();
    return index;
}

// count is the number of entries kept, not of distinct names: "a\na\nb\n" gives 3.
struct ListCase {
    const char* name;
    std::string list;
    std::vector<std::string> listed;
    std::vector<std::string> notListed;
    int32_t count;
};

class UpdateListParse : public ::testing::TestWithParam<ListCase> {};

TEST_P(UpdateListParse, IndexesEachNonEmptyLine) {
    const ListCase& c = GetParam();
    // Byte-at-a-time feeding must give the same index as one piece.
    for (size_t piece : {size_t{0}, size_t{1}, size_t{3}}) {
        auto index = std::make_unique<r3aLiveUpdateConstraint>(Build(c.list, piece));
        EXPECT_EQ(index->Count(), c.count) << "piece " << piece;
        for (const std::string& name : c.listed) {
            EXPECT_NE(index->Index(name.c_str()), -1) << name << ", piece " << piece;
        }
        for (const std::string& name : c.notListed) {
            EXPECT_EQ(index->Index(name.c_str()), -1) << name << ", piece " << piece;
        }
        // Entries must come out in ascending order; equal neighbours are allowed because
        // duplicates stay in the index.
        for (int32_t i = 1; i < index->Count(); ++i) {
            EXPECT_LE(index->Entry(i - 1), index->Entry(i));
        }
    }
}

// EmbeddedNul passes the length 6 explicitly, as the string would otherwise end at the NUL. Its
// first line counts as an entry, yet looking up "a" must not match it.
INSTANTIATE_TEST_SUITE_P(
    Lists, UpdateListParse,
    ::testing::Values(
        ListCase{"Empty", "", {}, {"a", ""}, 0}, ListCase{"OnlyEmptyLines", "\n\n\n", {}, {""}, 0},
        ListCase{"NoFinalLineFeed",
                 "Config/A.xml\nConfig/B.xml",
                 {"Config/A.xml", "Config/B.xml"},
                 {"Config/C.xml"},
                 2},
        // The carriage return stays part of the name, so a CR LF list names "x\r", not "x".
        ListCase{"CrLf", "Config/A.xml\r\nB\r\n", {"Config/A.xml\r", "B\r"}, {"Config/A.xml", "B"}, 2},
        ListCase{"Duplicates", "a\na\nb\n", {"a", "b"}, {"c"}, 3},
        ListCase{"NoTrimming", " a\nb \n", {" a", "b "}, {"a", "b"}, 2},
        ListCase{"EmbeddedNul", std::string("a\0b\nc\n", 6), {"c"}, {"a"}, 2},
        ListCase{"Line255Kept", std::string(255, 'x') + "\n", {std::string(255, 'x')}, {}, 1},
        // A longer line is skipped whole: a cut name must not match a shorter file name.
        ListCase{"Line256Skipped",
                 std::string(256, 'y') + "\nz\n",
                 {"z"},
                 {std::string(256, 'y'), std::string(255, 'y')},
                 1}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// The names kept are the first to arrive, not the first in sorted order: "File1024" sorts before
// "File2" but is among the 6 dropped.
TEST(UpdateListParse, KeepsTheFirst1024NamesAndCountsTheRest) {
    std::string list;
    for (int i = 0; i < 1030; ++i) {
        list += "File" + std::to_string(i) + "\n";
    }
    auto index = std::make_unique<r3aLiveUpdateConstraint>(Build(list));
    EXPECT_EQ(index->Count(), 1024);
    EXPECT_EQ(index->DroppedEntries(), 6u);
    EXPECT_NE(index->Index("File0"), -1);
    EXPECT_NE(index->Index("File1023"), -1);
    EXPECT_EQ(index->Index("File1024"), -1);
    EXPECT_EQ(index->Index("File1029"), -1);
}

// The 1000-byte line has no line feed, so it must be counted even though only the end of the input
// closes it.
TEST(UpdateListParse, SkippedLongLinesAreCounted) {
    auto index = std::make_unique<r3aLiveUpdateConstraint>(
        Build(std::string(300, 'q') + "\nok\n" + std::string(1000, 'r')));
    EXPECT_EQ(index->SkippedLongLines(), 2u);
    EXPECT_EQ(index->Count(), 1);
}

// Bytes beyond a full list of the longest names are not taken: a name after them is not listed,
// and neither is the name the limit cuts through.
TEST(UpdateListParse, StopsAtTheListSizeLimit) {
    const size_t limit = r3aLiveUpdateConstraint::kMaxListBytes;
    ASSERT_EQ(limit, 1024u * 256u);
    std::string filler(limit - 6, '\n');
    // With one piece the limit falls inside a single Feed call. With 4096 it falls exactly between
    // two calls, after 64 full pieces.
    for (size_t piece : {size_t{0}, size_t{4096}}) {
        std::string exact = filler + "fits\n";
        auto whole = std::make_unique<r3aLiveUpdateConstraint>(Build(exact, piece));
        EXPECT_FALSE(whole->Truncated());
        EXPECT_NE(whole->Index("fits"), -1);

        // The filler leaves 6 bytes: "ab\n" takes 3 and "cut" the other 3, so the limit falls
        // right before "-name". The fragment "cut" must not become a name of its own.
        auto cut = std::make_unique<r3aLiveUpdateConstraint>(Build(filler + "ab\ncut-name\nafter\n", piece));
        EXPECT_TRUE(cut->Truncated());
        EXPECT_NE(cut->Index("ab"), -1);
        EXPECT_EQ(cut->Index("cut"), -1);
        EXPECT_EQ(cut->Index("cut-name"), -1);
        EXPECT_EQ(cut->Index("after"), -1);
        EXPECT_EQ(cut->Count(), 1);
    }
}

} // namespace

} // namespace r3aLiveUpdateConstraintTestCases
