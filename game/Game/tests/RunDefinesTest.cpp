// The role and mount lookups of the run's vocabulary, including the values outside the tables.

#include "RunDefines.h"

#include <gtest/gtest.h>

#include <string>

namespace RunDefinesTestCases {

namespace {

using namespace HalvornGame;

TEST(RunDefinesTest, RolesMapToTheirTemplateAndCharacterFile) {
    struct Case {
        int32_t role;
        const char* templ;
        const char* res;
    };
    // Role and file numbers differ: role 1 uses "Character2" and role 7 "Character8". Roles 1, 3
    // and 6 share a template, so only the file tells them apart. Values outside 1 to 9 get the
    // same pair as role 3.
    const Case cases[] = {
        {1, "DefaultPlayer", "Character2"},     {2, "GliderPlayer", "Character3"},
        {3, "DefaultPlayer", "Character1"},     {4, "FlamesPlayer", "Character4"},
        {5, "EngineerPlayer", "Character5"},    {6, "DefaultPlayer", "Character6"},
        {7, "AdjudicatorPlayer", "Character8"}, {8, "TrainerPlayer", "Character9"},
        {9, "BothActerPlayer", "Character7"},   {0, "DefaultPlayer", "Character1"},
        {10, "DefaultPlayer", "Character1"},    {-1, "DefaultPlayer", "Character1"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(RolePlayerTemplate(c.role), c.templ) << c.role;
        EXPECT_STREQ(RoleResName(c.role), c.res) << c.role;
    }
}

TEST(RunDefinesTest, MountsMapToTheirSpriteStemAndOthersToNone) {
    // The index is the mount number, and again the names are not in step: mount 1 is "Mount2" and
    // mount 8 is "Mount6".
    const char* expected[] = {"",       "Mount2", "Mount1", "Mount3", "Mount4",
                              "Mount5", "Mount7", "Mount8", "Mount6"};
    for (int32_t mount = 0; mount <= 8; ++mount) {
        EXPECT_STREQ(MountResName(mount), expected[mount]) << mount;
    }
    // Unlike roles, unknown mounts have no fallback. The result must be an empty string, not a
    // null pointer, which EXPECT_STREQ treats as different.
    EXPECT_STREQ(MountResName(9), "");
    EXPECT_STREQ(MountResName(-3), "");
    EXPECT_STREQ(kPlayActionActorNames[PLAY_ACTION_FLIGHT], "Flight");
    EXPECT_STREQ(kPlayActionActorNames[PLAY_ACTION_NONE], "");
}

} // namespace

} // namespace RunDefinesTestCases
