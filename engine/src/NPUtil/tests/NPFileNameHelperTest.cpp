/*
 * Checks the path helpers against one table of inputs and expected results. A row carries a
 * pointer to the helper it exercises, so a single test body serves them all, and a row's label
 * becomes part of the reported test name.
 */
#include <gtest/gtest.h>

#include <string>

#include "NPFileNameHelper.h"

namespace NPFileNameHelperTestCases {

namespace {

// The name must be unique in the table and hold only letters, digits and underscores, because
// GoogleTest builds the test name from it.
struct PathCase {
    const char* name;
    // Fits a static member function, which has no hidden object argument; a helper with another
    // signature needs its own table.
    std::string (*op)(const std::string&);
    std::string path;
    std::string expected;
};

class NPFileNameHelperTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(NPFileNameHelperTest, TakesPathApart) {
    EXPECT_EQ(GetParam().op(GetParam().path), GetParam().expected);
}

using H = NPFileNameHelper;

// Some rows pin down results that may surprise. The dot is searched in the whole string, so
// SuffName turns "a.b/c" into ".b/c" and FileNameNonExt turns "dir.old/file" into "dir". With both
// separators present the slash decides: "a/b\c.png" splits into "a/" and "b\c.png". Callers that
// want the bare file name use SafeName, which drops the folder first.
INSTANTIATE_TEST_SUITE_P(
    Table, NPFileNameHelperTest,
    ::testing::Values(PathCase{"UnixNameAllBackslashes", &H::UnixName, "a\\b\\c.png", "a/b/c.png"},
                      PathCase{"FileNameAfterSlash", &H::FileName, "Texture/UI/a.png", "a.png"},
                      PathCase{"FileNameAfterBackslash", &H::FileName, "a\\b.png", "b.png"},
                      PathCase{"FileNameSlashWins", &H::FileName, "a/b\\c.png", "b\\c.png"},
                      PathCase{"FileNameBare", &H::FileName, "a.png", "a.png"},
                      PathCase{"FileNameTrailingSlash", &H::FileName, "dir/", ""},
                      PathCase{"SafeNameKeepsInnerDots", &H::SafeName, "Texture/UI/a.b.png", "a.b"},
                      PathCase{"SafeNameBackslashes", &H::SafeName, "C:\\ui\\logo.png", "logo"},
                      PathCase{"SuffNameWithDot", &H::SuffName, "a/b.png", ".png"},
                      PathCase{"SuffNameDotInFolder", &H::SuffName, "a.b/c", ".b/c"},
                      PathCase{"SuffNameNone", &H::SuffName, "abc", ""},
                      PathCase{"SuffNameLastDot", &H::SuffName, "x.npModule.bin", ".bin"},
                      PathCase{"PathNameKeepsSlash", &H::PathName, "Texture/UI/a.png", "Texture/UI/"},
                      PathCase{"PathNameNone", &H::PathName, "a.png", ""},
                      PathCase{"PathNameBackslash", &H::PathName, "a\\b\\c.png", "a\\b\\"},
                      PathCase{"PathNameSlashWins", &H::PathName, "a/b\\c.png", "a/"},
                      PathCase{"NonExtDotInFolder", &H::FileNameNonExt, "dir.old/file", "dir"},
                      PathCase{"NonExtNoDot", &H::FileNameNonExt, "file", "file"},
                      PathCase{"NonExtLastDot", &H::FileNameNonExt, "a.b.c", "a.b"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace NPFileNameHelperTestCases
