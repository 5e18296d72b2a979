/*
 * Checks how a ground of a given width is laid out from two corners and a run of middle pieces.
 * The fixture registers small sprite lists written as text, Ground builds a component from them,
 * and the following SetWidth produces the layout under test. Pieces then gathers what the two
 * middle nodes would draw, and ExpectPieces compares it with positions and scales worked out by
 * hand. Those numbers rest on the frame widths in kThemed and kCommon, so changing a width there
 * means recalculating the cases. Style, switch distance, season and scale are shared state and
 * have to be set before the ground is made.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GroundVisualComp.h"
#include "MultiFrameRef.h"
#include "NP2DSFrameRef.h"
#include "SceneObjectFixture.h"

namespace GroundVisualCompTestCases {

namespace {

using HalvornGame::GroundVisualComp;
using HalvornGame::MultiFrameRef;

// The bounding starts at 0 and is 30 high, so the width passed in is the piece width that the
// layout works with. The ID has to agree with the order of the table in FrameName.
std::string Frame(int id, const char* name, int width) {
    return "<Frame ID=\"" + std::to_string(id) + "\" Name=\"" + name +
           "\"><Bounding LT=\"0\" TP=\"0\" RT=\"" + std::to_string(width) +
           "\" BM=\"30\"/><BoundCustom>True</BoundCustom></Frame>";
}

// Themed files share one layout (corners 60 and 50 wide, snow corners 70 and 40, middles 100);
// the common file has 80-wide corners, 100-wide middles and a 120-wide cloud.
const std::string kThemed = "<FrameList>" + Frame(0, "left", 60) + Frame(1, "right", 50) +
                            Frame(2, "center_1", 100) + Frame(3, "center_2", 100) +
                            Frame(4, "snow_left", 70) + Frame(5, "snow_right", 40) +
                            Frame(6, "snow_center_1", 100) + Frame(7, "snow_center_2", 100) + "</FrameList>";
// IDs 0 to 3 carry the same names as in the themed files, but ID 4 is the cloud here and the left
// snow corner there.
const std::string kCommon = "<FrameList>" + Frame(0, "left", 80) + Frame(1, "right", 80) +
                            Frame(2, "center_1", 100) + Frame(3, "center_2", 100) + Frame(4, "cloud", 120) +
                            "</FrameList>";

// One middle piece: which node (0 middle piece 1, 1 middle piece 2), x and x scale.
struct Piece {
    int node;
    float x;
    // Relates to the piece's own width: 1.25 draws a 100-wide piece 125 wide.
    float scaleX;
};

class GroundTest : public sceneobjecttest::SceneObjectFixture {
protected:
    void SetUp() override {
        SceneObjectFixture::SetUp();
        AddFrameFile(61, "Sprite/Ground/", "Sea.npSprite", kThemed.c_str());
        // The Church file has the same content as the Sea file, so the two can be told apart only
        // by file ID, and layouts differ between the styles through their insets alone.
        AddFrameFile(62, "Sprite/Ground/", "Church.npSprite", kThemed.c_str());
        AddFrameFile(63, "Sprite/Ground/", "Common.npSprite", kCommon.c_str());
    }

    // Kind and joint are set after the ground has been placed, and the width is left to the caller
    // as the last step, so that the layout sees all of them. The position x matters too, because
    // the church look depends on which side of the switch the ground stands.
    GroundVisualComp& Ground(int32_t kind, float x = 0.0f, bool joined = false) {
        Json::Value description;
        description["ResPath"] = "Sprite/Ground/";
        description["SeaResFile"] = "Sea.npSprite";
        description["ChurchResFile"] = "Church.npSprite";
        description["CommonResFile"] = "Common.npSprite";
        auto* ground = new GroundVisualComp();
        ground->OnCreate(&description);
        Make({ground}, x, 400.0f);
        ground->SetKind(kind);
        ground->SetLeftJoined(joined);
        return *ground;
    }

    static std::vector<Piece> Pieces(const GroundVisualComp& g) {
        std::vector<Piece> pieces;
        for (int node = 0; node < 2; ++node) {
            for (const MultiFrameRef::RenderNode& n : g.GetMiddle(node)->GetRenderNodes()) {
                pieces.push_back({node, n.transform.position.x, n.transform.scale.x});
            }
        }
        // The render nodes come grouped by middle node, so sorting by x restores the order on
        // screen and makes the alternation of piece 1 and piece 2 visible.
        std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.x < b.x; });
        return pieces;
    }
    static void ExpectPieces(const GroundVisualComp& g, const std::vector<Piece>& want) {
        const std::vector<Piece> got = Pieces(g);
        // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
        // goes on with its remaining checks.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].node, want[i].node) << i;
            EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << i;
            EXPECT_NEAR(got[i].scaleX, want[i].scaleX, 1e-4) << i;
        }
    }
    static uint32_t FileID(const char* file) {
        return NP2DSFrameFileMgr::sInstance->GetFileID("Sprite/Ground/", file, false);
    }
    // Positions are local to the ground, whose left edge is 0. A left corner at -25 therefore
    // sticks out 25 beyond that edge.
    static float X(const NP2DSFrameRef* node) { return node->GetLocalTrans().x; }
    static std::string FrameName(const NP2DSFrameRef* node) {
        static const char* const names[] = {"left",      "right",      "center_1",      "center_2",
                                            "snow_left", "snow_right", "snow_center_1", "snow_center_2"};
        // The table matches the themed files only; for a common frame 4 it would answer with the
        // snow corner. IDs past its end give an empty name.
        return node->GetFrameID() < 8 ? names[node->GetFrameID()] : "";
    }
};

// Sea style: insets 25 and 21, corners 60 and 50, so D = W - 64 and the middle starts at 35.
TEST_F(GroundTest, ThemedLayoutFillsTheMiddleBetweenTheCorners) {
    struct Case {
        const char* what;
        float scale;
        float width;
        std::vector<Piece> pieces;
        float leftX, rightX;
    };
    // Width 364 leaves D = 300, three pieces of 100 in the order 1, 2, 1. Width 314 leaves 250,
    // shared by two pieces of 125. Width 114 leaves 50, so a single piece is halved. The right
    // corner stands at W + 21 - 50, except at width 40: D would be negative, so it moves to 35,
    // where the left corner ends, and not to 11.
    const std::vector<Case> cases = {
        {"exact multiple: unstretched, sea pattern",
         1.0f,
         364.0f,
         {{0, 35, 1}, {1, 135, 1}, {0, 235, 1}},
         -25,
         335},
        {"shorter than one piece: one stretched piece 2", 1.0f, 114.0f, {{1, 35, 0.5f}}, -25, 85},
        {"between multiples: stretched evenly", 1.0f, 314.0f, {{0, 35, 1.25f}, {1, 160, 1.25f}}, -25, 285},
        {"no middle at all", 1.0f, 40.0f, {}, -25, 35},
        // s = 1.5: insets 37.5 and 31.5, corners 90 and 75, pieces 150.
        {"scaled", 1.5f, 396.0f, {{0, 52.5f, 1.5f}, {1, 202.5f, 1.5f}}, -37.5f, 352.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scale goes in before the ground is built. It multiplies insets, corners and pieces
        // alike: 396 - 96 leaves 300, which is two pieces of 150.
        SetScale(c.scale);
        GroundVisualComp& g = Ground(GroundVisualComp::kKindThemed);
        g.SetWidth(c.width);
        ExpectPieces(g, c.pieces);
        EXPECT_TRUE(g.GetLeftCorner()->IsVisible());
        EXPECT_TRUE(g.GetRightCorner()->IsVisible());
        EXPECT_FLOAT_EQ(X(g.GetLeftCorner()), c.leftX);
        EXPECT_FLOAT_EQ(X(g.GetRightCorner()), c.rightX);
        EXPECT_FLOAT_EQ(g.GetRightCorner()->GetLocalScale().x, c.scale);
        EXPECT_FLOAT_EQ(g.GetBounding().right, c.width);
        EXPECT_FLOAT_EQ(g.GetBounding().bottom, GroundVisualComp::kDepth);
    }
}

TEST_F(GroundTest, ALeftJoinedGroundReachesBackOverThePreviousCorner) {
    GroundVisualComp& previous = Ground(GroundVisualComp::kKindThemed);
    previous.SetWidth(364.0f);
    // The joined ground covers this corner's place, so the previous ground has to give it up after
    // its own layout.
    previous.SetRightCornerHide();
    EXPECT_FALSE(previous.GetRightCorner()->IsVisible());

    GroundVisualComp& g = Ground(GroundVisualComp::kKindThemed, 364.0f, true);
    // The right corner lands at 200 + 21 - 50 = 171. From -29 to 171 is exactly 200, so two
    // unstretched pieces fill it, and without a left corner they start over the previous ground.
    g.SetWidth(200.0f);
    EXPECT_FALSE(g.GetLeftCorner()->IsVisible());
    // Starts at iR - wR = 21 - 50 and spans the whole width.
    ExpectPieces(g, {{0, -29, 1}, {1, 71, 1}});
    EXPECT_FLOAT_EQ(X(g.GetRightCorner()), 171.0f);

    // Back in the pool the joint is forgotten.
    g.OnRemove(false);
    EXPECT_FALSE(g.IsLeftJoined());
}

TEST_F(GroundTest, ChurchGroundsBeforeTheSwitchTakeTheSnowLookInSeason) {
    Run().gameStyle = HalvornGame::GAME_STYLE_CHURCH;
    Run().countedCourseDistance = 1000;
    struct Case {
        uint32_t seasonal;
        float x;
        bool snow;
    };
    // With the switch at 1000, a ground at 500 lies before it, while one at exactly 1000 already
    // counts as beyond. The third case shows that the position alone is not enough when the season
    // is off.
    for (const Case& c : {Case{1, 500, true}, Case{1, 1000, false}, Case{0, 500, false}}) {
        SCOPED_TRACE(c.x);
        HalvornGame::ProfileManager::self->SetSeasonalSwitch(c.seasonal);
        GroundVisualComp& g = Ground(GroundVisualComp::kKindThemed, c.x);
        g.SetWidth(300.0f);
        EXPECT_EQ(FrameName(g.GetLeftCorner()), c.snow ? "snow_left" : "left");
        EXPECT_EQ(FrameName(g.GetRightCorner()), c.snow ? "snow_right" : "right");
        EXPECT_EQ(FrameName(g.GetMiddle(0)), c.snow ? "snow_center_1" : "center_1");
        // Snow insets 21 and 22 with corners 70 and 40; normal 24 and 17 with 60 and 50.
        EXPECT_FLOAT_EQ(X(g.GetLeftCorner()), c.snow ? -21.0f : -24.0f);
        // The middle starts where the left corner ends: 70 - 21 = 49 in snow, 60 - 24 = 36
        // otherwise. It ends at the right corner, at 300 + 22 - 40 = 282 or 300 + 17 - 50 = 267,
        // which leaves 233 or 231 for two equally stretched pieces.
        const float start = c.snow ? 49.0f : 36.0f;
        const float length = c.snow ? 233.0f : 231.0f;
        ExpectPieces(g, {{0, start, length / 2 / 100}, {1, start + length / 2, length / 2 / 100}});
    }
    // The unset switch lies beyond every ground.
    Run().countedCourseDistance = HalvornGame::GameData::kNoCourseDistance;
    HalvornGame::ProfileManager::self->SetSeasonalSwitch(1);
    GroundVisualComp& far = Ground(GroundVisualComp::kKindThemed, 1.0e7f);
    far.SetWidth(300.0f);
    EXPECT_EQ(FrameName(far.GetLeftCorner()), "snow_left");
}

TEST_F(GroundTest, TheThemedFileFollowsTheStyle) {
    EXPECT_EQ(Ground(0).GetThemedFile(), FileID("Sea.npSprite"));
    // The first ground shows that the fixture starts in the sea style. The next one is made after
    // this change and so picks the church file, while the common file stays the same.
    Run().gameStyle = HalvornGame::GAME_STYLE_CHURCH;
    EXPECT_EQ(Ground(0).GetThemedFile(), FileID("Church.npSprite"));
    EXPECT_EQ(Ground(0).GetCommonFile(), FileID("Common.npSprite"));
}

// Common grounds: insets 40, corners 80, every piece middle piece 1.
TEST_F(GroundTest, CommonGroundsUseTheCommonFileAndOnePieceKind) {
    GroundVisualComp& g = Ground(GroundVisualComp::kKindCommon);
    g.SetWidth(180.0f); // D = 180 + 80 - 160 = 100
    EXPECT_EQ(g.GetLeftCorner()->GetFrameFileID(), FileID("Common.npSprite"));
    // The middle starts at 80 - 40 = 40 and the right corner stands at 180 + 40 - 80 = 140, so one
    // piece of 100 fits without stretching.
    ExpectPieces(g, {{0, 40, 1}});
    EXPECT_FLOAT_EQ(X(g.GetRightCorner()), 140.0f);
}

// Cloud floor pieces of 120: a remainder of 5.0 or less is spread over the pieces.
TEST_F(GroundTest, CloudFloorTakesAnExtraPieceOnlyForMoreThanFivePixels) {
    struct Case {
        float width;
        size_t count;
    };
    // 245 is two pieces and a remainder of 5, so both grow to 122.5. At 245.5 a third piece joins
    // and all three shrink to about 81.8. Width 3 is below the limit but still gets one piece,
    // since a floor is never left empty.
    for (const Case& c : {Case{245.0f, 2}, Case{245.5f, 3}, Case{240.0f, 2}, Case{50.0f, 1}, Case{3.0f, 1}}) {
        SCOPED_TRACE(c.width);
        GroundVisualComp& g = Ground(GroundVisualComp::kKindCloudFloor);
        g.SetWidth(c.width);
        EXPECT_FALSE(g.GetLeftCorner()->IsVisible());
        EXPECT_FALSE(g.GetRightCorner()->IsVisible());
        const std::vector<Piece> pieces = Pieces(g);
        ASSERT_EQ(pieces.size(), c.count);
        // Cloud floors have no corners, so the pieces share the whole width from 0 in equal steps.
        const float step = c.width / static_cast<float>(c.count);
        for (size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(pieces[i].node, 0);
            EXPECT_NEAR(pieces[i].x, step * static_cast<float>(i), 1e-3);
            EXPECT_NEAR(pieces[i].scaleX, step / 120.0f, 1e-5);
        }
    }
}

} // namespace

} // namespace GroundVisualCompTestCases
