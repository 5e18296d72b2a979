/*
 * Checks how background alternations are read from XML and how successive runs rotate through
 * them. Most tests write a configuration into a sandboxed bundle, load it through the model and
 * read back the current alternation. Each poll for a normal run moves the model on, so the order
 * of polls within a test matters. The permutation test needs no file, because it calls static
 * functions.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AlternateBGModel.h"
#include "TestSupport.h"

namespace AlternateBGModelTestCases {

using HalvornGame::AlternateBGModel;
using HalvornGame::AlternateInfo;

namespace {

// An alternation whose LowLevel strip lists the given pictures; the other levels are empty.
std::string Alternation(const char* tag, const std::string& file, int changes, int gameType,
                        const std::vector<std::string>& pictures) {
    // The change count is independent of the number of pictures, so callers can ask for surplus
    // pictures or for too few. Names are inserted unescaped and must not contain XML special
    // characters.
    std::string xml = "<" + std::string(tag) + "><Background BGFileName=\"" + file + "\" ChangeCount=\"" +
                      std::to_string(changes) + "\" GameType=\"" + std::to_string(gameType) + "\"/>";
    // Tests that use this helper read only picture names and the Background values; these
    // attributes just complete the strip.
    xml += "<LowLevel><CycleSprite><AdaptationInfo StopActor=\"1\" Level=\"2\" CanHide=\"1\"/>"
           "<SpeedInfo Speed=\"0.5\" SpeedProportion=\"2\" Loop=\"3\"/><SpriteInfo>";
    for (const std::string& p : pictures) {
        xml += "<Res Name=\"" + p + "\" Move=\"1\" Visible=\"1\"/>";
    }
    xml += "</SpriteInfo></CycleSprite></LowLevel><MiddleLevel/><FlashLevel/><TopLevel/><ToperLevel/>"
           "<HighterLevel/><HightestLevel/></" +
           std::string(tag) + ">";
    return xml;
}

class AlternateBGModelTest : public ::testing::Test {
protected:
    // Overwrites the same file on every call, so a second load in one test sees only the new body.
    bool Load(const std::string& body) {
        files.Bundle().Write("Config/AlternateBG_Config.xml", "<Data>" + body + "</Data>");
        return model.LoadConfig("Config/", "AlternateBG_Config.xml");
    }
    // Needs a successful load first: after a refused one the current alternation is null, and the
    // first LowLevel strip is taken without a check.
    std::vector<std::string> Pictures() const {
        std::vector<std::string> names;
        for (const auto& sprite : model.GetCurrentAlternation()->Levels[AlternateInfo::LowLevel][0].Sprites) {
            names.push_back(sprite.Name);
        }
        return names;
    }

    // Declared before the model, so the sandbox is ready first and outlives it.
    testsupport::FileSandbox files;
    AlternateBGModel model;
};

} // namespace

TEST(AlternateBGPermutationTest, AllOrderingsGroupedByFirstEntry) {
    // The comparison is exact and the order is not sorted: {2, 1, 0} comes before {2, 0, 1}.
    const std::vector<std::vector<uint32_t>> three = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                      {1, 2, 0}, {2, 1, 0}, {2, 0, 1}};
    EXPECT_EQ(AlternateBGModel::GenerateSortList(3), three);
    EXPECT_EQ(AlternateBGModel::GenerateSortList(1), (std::vector<std::vector<uint32_t>>{{0}}));
    EXPECT_TRUE(AlternateBGModel::GenerateSortList(0).empty());
    const auto four = AlternateBGModel::GenerateSortList(4);
    ASSERT_EQ(four.size(), 24u);
    // 24 orderings share 4 first entries, 6 each: indices 0 to 5 start with 0, and index 23 starts
    // with 23 / 6 = 3.
    for (size_t i = 0; i < four.size(); ++i) {
        EXPECT_EQ(four[i][0], i / 6) << i;
    }
    // These are factorials except for n = 0, which gives 0 and so agrees with the empty list
    // above. The last, 8, is also the highest change count an alternation may have.
    const uint32_t counts[] = {0, 1, 2, 6, 24, 120, 720, 5040, 40320};
    for (uint32_t n = 0; n < std::size(counts); ++n) {
        EXPECT_EQ(AlternateBGModel::ComputerPermuCount(n), counts[n]) << n;
    }
}

TEST_F(AlternateBGModelTest, RunsRotateThroughAlternationsAndFirstPictures) {
    ASSERT_TRUE(Load(Alternation("TutorAlternation", "tutor", 2, 3, {"t0", "t1"}) +
                     Alternation("Alternation", "A", 3, 1, {"a0", "a1", "a2", "a3"}) +
                     Alternation("Alternation", "B", 1, 2, {"b0", "b1"})));
    // Three alternations were loaded, but the tutorial one stays outside the rotation and is not
    // counted.
    ASSERT_EQ(model.GetAlternationCount(), 2u);
    // Before the first run: the first alternation, unordered.
    EXPECT_EQ(model.GetGameType(), 1);
    EXPECT_EQ(Pictures(), (std::vector<std::string>{"a0", "a1", "a2", "a3"}));
    // -1 means no A run has been seen yet. The test leaves the starting picture open and checks
    // only the step from one A run to the next.
    int firstA = -1;
    // Eight runs use A four times, one more than its three changes, so the first picture also has
    // to wrap round.
    for (int run = 0; run < 8; ++run) {
        const bool isA = run % 2 == 0;
        EXPECT_EQ(model.PollBGInfo(false), isA ? "A" : "B");
        EXPECT_EQ(model.GetGameType(), isA ? 1 : 2);
        const std::vector<std::string> pictures = Pictures();
        if (!isA) {
            // One change: always the first picture; pictures past the change count are dropped.
            EXPECT_EQ(pictures, (std::vector<std::string>{"b0"}));
            continue;
        }
        // Three changes: the first picture advances by one per use, the other two follow in either
        // order, and the fourth picture is dropped.
        ASSERT_EQ(pictures.size(), 3u);
        // The digit in the name is the picture's index: "a2" gives 2, and the next A run must then
        // start with (2 + 1) % 3 = 0.
        const int first = pictures[0][1] - '0';
        if (firstA >= 0) {
            EXPECT_EQ(first, (firstA + 1) % 3);
        }
        firstA = first;
        // Together with the size check, the set comparison proves that a0, a1 and a2 each appear
        // exactly once, in whatever order.
        EXPECT_EQ(std::set<std::string>(pictures.begin(), pictures.end()),
                  (std::set<std::string>{"a0", "a1", "a2"}));
        // The tutorial run in between takes its own alternation and advances nothing.
        EXPECT_EQ(model.PollBGInfo(true), "tutor");
        // Had the tutorial poll counted as a run, the next iteration would get A instead of B and
        // fail its name check.
        EXPECT_EQ(Pictures(), (std::vector<std::string>{"t0", "t1"}));
    }
}

TEST_F(AlternateBGModelTest, StripFieldsAndTheEndOfALevelAtAMissingAttribute) {
    const std::string body =
        "<Alternation><Background BGFileName=\"F\" ChangeCount=\"1\" GameType=\"0\"/>"
        "<FlashLevel><CycleSprite><SpeedInfoEX Speed=\"1.5\" SpeedProportion=\"0.5\" Loop=\"0\" "
        "FilePath=\"P/\" "
        "FileName=\"f.npSprite\" IsSprite=\"0\"/><SpriteInfo><Res Name=\"x\" Move=\"0\" "
        "Visible=\"0\"/></SpriteInfo>"
        "</CycleSprite><CycleSprite><SpriteInfo><Res Name=\"y\" Move=\"1\" "
        "Visible=\"1\"/></SpriteInfo></CycleSprite>"
        "<CycleSprite><SpriteInfo><Res Name=\"z\" Visible=\"1\"/></SpriteInfo></CycleSprite>"
        "<CycleSprite><SpriteInfo><Res Name=\"w\" Move=\"1\" "
        "Visible=\"1\"/></SpriteInfo></CycleSprite></FlashLevel>"
        "</Alternation>";
    ASSERT_TRUE(Load(body));
    const auto& flash = model.GetCurrentAlternation()->Levels[AlternateInfo::FlashLevel];
    // Four strips are written. The third lacks Move, which ends the level there: the complete
    // fourth strip is lost too, yet the load succeeds with the first two.
    ASSERT_EQ(flash.size(), 2u);
    // The proportion, Loop and IsSprite are set to values other than their defaults of 1, so
    // ignoring SpeedInfoEX would show up here.
    EXPECT_FLOAT_EQ(flash[0].SpeedInfo.Speed, 1.5f);
    EXPECT_FLOAT_EQ(flash[0].SpeedInfo.SpeedProportion, 0.5f);
    EXPECT_EQ(flash[0].SpeedInfo.Loop, 0);
    EXPECT_EQ(flash[0].SpeedInfo.FilePath, "P/");
    EXPECT_EQ(flash[0].SpeedInfo.FileName, "f.npSprite");
    EXPECT_EQ(flash[0].SpeedInfo.IsSprite, 0);
    EXPECT_EQ(flash[1].Sprites.at(0).Name, "y");
    // Defaults where the optional elements are absent.
    EXPECT_FLOAT_EQ(flash[1].SpeedInfo.SpeedProportion, 1.0f);
    EXPECT_EQ(flash[1].SpeedInfo.Loop, 1);
    EXPECT_EQ(flash[1].SpeedInfo.IsSprite, 1);
}

TEST_F(AlternateBGModelTest, UnplayableAlternationsAreRefused) {
    struct Case {
        std::string body;
        const char* log;
    };
    // Each body breaks one rule. "Nine" has nine pictures as well, so only its change count can be
    // the reason for the refusal.
    const Case cases[] = {
        {Alternation("Alternation", "Nine", 9, 0, std::vector<std::string>(9, "p")), "not within 1 to 8"},
        {Alternation("Alternation", "Zero", 0, 0, {"p"}), "not within 1 to 8"},
        {Alternation("Alternation", "Few", 3, 0, {"p", "q"}), "2 pictures for 3 changes"},
        {"<Alternation><Background BGFileName=\"NoCount\" GameType=\"0\"/></Alternation>",
         "Background attributes"},
        {"", "no usable alternation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // A new model for each case, so the null alternation and the empty name cannot be left
        // over from an earlier one.
        AlternateBGModel fresh;
        files.Bundle().Write("Config/AlternateBG_Config.xml", "<Data>" + c.body + "</Data>");
        // Capturing starts just before the load and ends with the iteration, so a message from one
        // case cannot satisfy another.
        testsupport::LogCapture log;
        EXPECT_FALSE(fresh.LoadConfig("Config/", "AlternateBG_Config.xml"));
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_EQ(fresh.GetCurrentAlternation(), nullptr);
        EXPECT_EQ(fresh.PollBGInfo(false), "");
    }
    // A refused alternation leaves the good ones playable.
    ASSERT_TRUE(Load(Alternation("Alternation", "Nine", 9, 0, std::vector<std::string>(9, "p")) +
                     Alternation("Alternation", "Good", 2, 0, {"g0", "g1"})));
    EXPECT_EQ(model.GetAlternationCount(), 1u);
    EXPECT_EQ(model.PollBGInfo(false), "Good");
    // Only the result is checked here, not what the model holds after a failed reload.
    EXPECT_FALSE(model.LoadConfig("Config/", "Missing.xml"));
}

} // namespace AlternateBGModelTestCases
