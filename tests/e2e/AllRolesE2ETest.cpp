// Whole-program test of every role: one seeded, fixed-step run per role (--role 1..9). The role's
// own runner takes part (its template in the event trace, no fall-back to role 1), is drawn at its
// place on the screen in its figure's colour, collects the stars of the run-in and jumps on a tap.
// On seed 1 the runner has run in by frame 402.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace AllRolesE2ETestCases {

namespace {

struct Role {
    int role;
    const char* templ;  // the runner's entity template
    const char* figure; // its figure's texture, as the content's image list names it
};

void PrintTo(const Role& role, std::ostream* out) {
    *out << "role " << role.role;
}

// The foreground colour the content's image list gives a texture ("Texture/Roles/Jumper.png"), so
// that the probe follows the art; black when the list lacks it.
e2e::Rgb FigureColour(const std::string& texture) {
    const std::string set = texture.substr(0, texture.rfind('/') + 1);
    std::ifstream list(std::string(HALVORN_CONTENT) + "/" + set + "images.csv");
    std::string line;
    while (std::getline(list, line)) {
        if (line.rfind(texture + ",", 0) != 0) {
            continue;
        }
        // name, format, width, height, shape, foreground, ...
        size_t at = 0;
        for (int field = 0; field < 5 && at != std::string::npos; ++field) {
            at = line.find(',', at + 1);
        }
        if (at == std::string::npos || line.compare(at + 1, 1, "#") != 0 || line.size() < at + 8) {
            break;
        }
        const long rgb = std::strtol(line.substr(at + 2, 6).c_str(), nullptr, 16);
        return {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                static_cast<int>(rgb & 0xFF)};
    }
    ADD_FAILURE() << texture << " is not in " << set << "images.csv";
    return {0, 0, 0};
}

// Pixels near the colour in a 49-pixel-wide column centred on x, from 60 % to 78 % of the height:
// the runner's body from its feet on the ground up to its chest. The tolerance is wide because the
// Engineer runs inside a see-through shell that tints its figure.
size_t ColumnCount(const e2e::Png& png, uint32_t x0, const e2e::Rgb& colour) {
    size_t n = 0;
    for (uint32_t y = png.height * 60 / 100; y < png.height * 78 / 100; ++y) {
        for (uint32_t x = x0 - 24; x <= x0 + 24; ++x) {
            n += e2e::Near(e2e::PixelAt(png, x, y), colour, 40) ? 1 : 0;
        }
    }
    return n;
}

class AllRolesE2ETest : public ::testing::TestWithParam<Role> {};

TEST_P(AllRolesE2ETest, TheRoleRunsIsDrawnCollectsStarsAndJumps) {
    const Role& role = GetParam();
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/runner.png";
    const std::string trace = dir.Path() + "/events.txt";
    // The screenshot once the runner stands at its place; then a tap on the jump half.
    const std::string script = dir.Write("taps.txt", "423 screenshot " + shot +
                                                         "\n"
                                                         "425 touch-down 7 760 300\n"
                                                         "428 touch-up 7 760 300\n");
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--role",
                                        std::to_string(role.role), "--frames", "431", "--script", script,
                                        "--trace-events", trace}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "the run plays role 1"), 0u) << run.err;
    const std::vector<e2e::TraceLine> lines = e2e::ParseTrace(dir.Read("events.txt"));

    // Stars are taken on the run-in: each one reaches the running display (10/155).
    EXPECT_GE(e2e::Count(lines, "10/155", "SceneMenu"), 3u);
    // The tap makes the role's runner jump (the jump's dust, 10/154).
    EXPECT_EQ(e2e::FirstFrame(lines, "10/154", role.templ), 425);

    // The figure's colour in the runner's column (a fifth of the width), hardly anywhere else.
    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok);
    const e2e::Rgb colour = FigureColour(role.figure);
    const size_t figure = ColumnCount(png, png.width * 204 / 1000, colour);
    EXPECT_GE(figure, 600u) << "the runner's figure";
    EXPECT_LT(ColumnCount(png, png.width * 70 / 100, colour), figure / 4);
}

INSTANTIATE_TEST_SUITE_P(EveryRole, AllRolesE2ETest,
                         ::testing::Values(Role{1, "DefaultPlayer", "Texture/Runner/Runner.png"},
                                           Role{2, "GliderPlayer", "Texture/Roles/Glider.png"},
                                           Role{3, "DefaultPlayer", "Texture/Roles/Jumper.png"},
                                           Role{4, "FlamesPlayer", "Texture/Roles/Flames.png"},
                                           Role{5, "EngineerPlayer", "Texture/Trainer/Engineer.png"},
                                           Role{6, "DefaultPlayer", "Texture/Roles/Goldfinger.png"},
                                           Role{7, "AdjudicatorPlayer", "Texture/Roles/Adjudicator.png"},
                                           Role{8, "TrainerPlayer", "Texture/Trainer/Trainer.png"},
                                           Role{9, "BothActerPlayer", "Texture/Roles/BothActer.png"}));

} // namespace

} // namespace AllRolesE2ETestCases
