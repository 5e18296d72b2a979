#include <gtest/gtest.h>

#include "FigureActors.h"
#include "NPVector3.h"

namespace FigureActorsTestCases {

namespace {

using HalvornGame::FigureActors;

struct FigureCase {
    const char* what;
    FigureActors::Source source;
    const char* path;
    const char* file;
    const char* actor;
};

// Role 1 is drawn by "Character2", role 3 by "Character1" and mount 1 by "Mount2"; no mount has no
// actor to build.
TEST(FigureActorsTest, NamesTheMenuFigureOfARoleAndAMount) {
    const FigureCase cases[] = {
        {"role 1", FigureActors::Role(1), "Action/Character/UI/", "UI_Character2.npAction", "UI_Character2"},
        {"mount 1", FigureActors::Mount(1), "Action/UI_Mounts/", "UI_Mount2.npAction", "UI_Mount2"},
        {"no mount", FigureActors::Mount(0), "Action/UI_Mounts/", "", ""},
        {"role 3", FigureActors::Role(3), "Action/Character/UI/", "UI_Character1.npAction", "UI_Character1"},
    };
    for (const FigureCase& c : cases) {
        EXPECT_EQ(c.source.path, c.path) << c.what;
        EXPECT_EQ(c.source.file, c.file) << c.what;
        EXPECT_EQ(c.source.actor, c.actor) << c.what;
    }
}

TEST(FigureActorsTest, WithoutAControlOrAFigureNothingIsShown) {
    EXPECT_FALSE(FigureActors::ShowOn(nullptr, FigureActors::Role(1), NPVector3(1.0f, 1.0f, 1.0f)));
    // Without the pet table no pet type has a figure.
    EXPECT_EQ(FigureActors::Pet(1).actor, "");
}

} // namespace

} // namespace FigureActorsTestCases
