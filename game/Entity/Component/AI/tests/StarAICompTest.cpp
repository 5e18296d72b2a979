/*
 * Builds a star group out of a real visual component and a real AI component, then drives it by
 * direct calls and checks the star list, the render nodes and the events it posts. The first
 * fixture supplies a small frame file and the entity manager, enough for adding, splitting,
 * recolouring and culling stars. The second adds run data, a runner and an event listener, so a
 * single update can be followed from overlap or magnet pull through to score and bonus. Star
 * positions are offsets from the group, whose y is 100 throughout, while events report world
 * positions.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../Visual/tests/VisualFixture.h"
#include "EntityManager.h"
#include "Event.h"
#include "MultiFrameRef.h"
#include "NuboVisualManager.h"
#include "PickupTestSupport.h"
#include "ProfileManager.h"
#include "StarAIComp.h"
#include "StarAudioComp.h"
#include "StarVisualComp.h"
#include "r3aAppPath.h"

namespace StarAICompTestCases {

using HalvornGame::MultiFrameRef;
using HalvornGame::StarAIComp;
using HalvornGame::StarVisualComp;

namespace {

// Only three of the fifteen star frames: stars of the other kinds have nothing to be drawn with.
constexpr const char* kStarFrames = R"(<FrameList>
<Frame ID="0" Name="Gold"/>
<Frame ID="1" Name="Siliver"/>
<Frame ID="2" Name="Star"/>
</FrameList>)";

// Records the 10/200 broadcasts (family 7).
class StarChanges : public Zudad::Component {
public:
    // The payload type depends on category and id, so both are checked before the cast. The data
    // is copied because the pointer belongs to the sender, and the tests read it after the call
    // has returned.
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 10 && event->mId == StarAIComp::kEventStarChanged) {
            changes.push_back(*static_cast<const HalvornGame::SurroundEffectReqData*>(event->mData));
        }
    }
    Zudad::Component* Clone() const override { return new StarChanges(); }
    int32_t GetFamily() const override { return 7; }
    std::vector<HalvornGame::SurroundEffectReqData> changes;
};

class StarGroupTest : public visualtest::VisualFixture {
protected:
    // The base set-up comes first because it provides the sandbox bundle. The frame list has to be
    // written there before the file manager is told of it.
    void SetUp() override {
        VisualFixture::SetUp();
        mSandbox->Bundle().Write("Sprite/S.npSprite", kStarFrames);
        NP2DSFrameFileMgr::sInstance->AddFile(60, "Sprite/", "S.npSprite");
        Zudad::Singleton<Zudad::EntityManager>::Create();
    }
    // Goes in reverse of the set-up, so entities and their components are gone before the base
    // fixture takes down what they draw with.
    void TearDown() override {
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        VisualFixture::TearDown();
    }

    // A live star group at (x, 100) drawing from the frame file.
    StarAIComp* MakeGroup(float x) {
        // Also points the fixture's visual member at the new group's visual component, so Nodes()
        // reports on the group made last. The AI component joins the entity before Load(), which
        // therefore sees both components.
        Json::Value settings;
        settings["ResPath"] = "Sprite/";
        settings["ResFile"] = "S.npSprite";
        Made made = Make<StarVisualComp>(1, settings, 1, false, x, 100.0f);
        visual = static_cast<StarVisualComp*>(made.visual);
        auto* ai = new StarAIComp();
        made.entity->AddComponent(ai);
        made.entity->Load();
        return ai;
    }

    // Gives 0 both for a kind without a frame and for a frame with no nodes. A test that must tell
    // them apart checks GetFrameRef() against null itself.
    size_t Nodes(HalvornGame::StarType kind) const {
        const MultiFrameRef* frame = visual->GetFrameRef(kind);
        return frame == nullptr ? 0 : frame->GetRenderNodes().size();
    }

    // Null until MakeGroup() has run, so Nodes() must not be called before that.
    StarVisualComp* visual = nullptr;
};

TEST_F(StarGroupTest, StarsOfAMissingFrameAreKeptButGetNoNode) {
    StarAIComp* group = MakeGroup(0.0f);
    group->AddStar(Zudad::Vec2D<float>(0.0f, 0.0f), HalvornGame::ST_GOLD);
    group->AddStar(Zudad::Vec2D<float>(40.0f, 0.0f), HalvornGame::ST_BRONZE);
    group->AddStar(Zudad::Vec2D<float>(80.0f, 0.0f), HalvornGame::ST_GOLD);
    ASSERT_EQ(group->GetStars().size(), 3u);
    // The bronze star has no frame in the small file, so three stars make two nodes.
    EXPECT_EQ(Nodes(HalvornGame::ST_GOLD), 2u);
    EXPECT_EQ(visual->GetFrameRef(HalvornGame::ST_BRONZE), nullptr);
    // The key is not an index into the render nodes: this star has key 2, yet its node is read at
    // index 1 below.
    EXPECT_EQ(group->GetStars()[2].nodeKey, 2u);
    EXPECT_FLOAT_EQ(group->GetStars()[2].right, 80.0f + StarAIComp::kStarSize);
    // The group stays at scale 1: each node carries the scale.
    EXPECT_EQ(visual->GetFrameRef(HalvornGame::ST_GOLD)->GetRenderNodes()[1].transform.position.x, 80.0f);

    // Splitting at 40 takes away one gold star with its node. The bronze star, standing exactly at
    // 40, remains in the group although it has no node to lose.
    group->Split(40.0f);
    EXPECT_EQ(group->GetStars().size(), 2u);
    EXPECT_EQ(Nodes(HalvornGame::ST_GOLD), 1u);
    group->RemoveAllStars();
    EXPECT_EQ(Nodes(HalvornGame::ST_GOLD), 0u);
}

TEST_F(StarGroupTest, ChangingToStarsMovesNodesAndAnnouncesEachChangedStar) {
    StarAIComp* group = MakeGroup(1000.0f);
    auto* listener = new StarChanges();
    // The manager takes over the entity on release(), so the raw listener pointer is usable for as
    // long as the entity stays there.
    auto owned =
        std::make_unique<Zudad::Entity>(Zudad::EntityManager::self->GenerateEntityID(), "w", nullptr);
    owned->AddComponent(listener);
    ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(owned.release()));

    // With the group at 1000 these stand at world x 1000, 1050, 1100 and 1300, so the limit of
    // 1200 falls between the third and the fourth.
    group->AddStar(Zudad::Vec2D<float>(0.0f, 0.0f), HalvornGame::ST_GOLD);
    group->AddStar(Zudad::Vec2D<float>(50.0f, 0.0f), HalvornGame::ST_ANIM_1);
    group->AddStar(Zudad::Vec2D<float>(100.0f, 0.0f), HalvornGame::ST_SILIVER);
    group->AddStar(Zudad::Vec2D<float>(300.0f, 0.0f), HalvornGame::ST_GOLD);
    // 10/202 for the stars left of x 1200: gold and silver become "Star", the animated one stays.
    HalvornGame::StarChangeRequest request{1200.0f};
    // The event carries just the address of the request, which must therefore outlive the
    // OnEvent() call.
    Zudad::Event event(10, StarAIComp::kEventChangeToStar, &request);
    group->OnEvent(&event);
    const auto& stars = group->GetStars();
    EXPECT_EQ(stars[0].kind, HalvornGame::ST_STAR);
    EXPECT_EQ(stars[1].kind, HalvornGame::ST_ANIM_1);
    EXPECT_EQ(stars[2].kind, HalvornGame::ST_STAR);
    EXPECT_EQ(stars[3].kind, HalvornGame::ST_GOLD);
    EXPECT_EQ(Nodes(HalvornGame::ST_STAR), 2u);
    EXPECT_EQ(Nodes(HalvornGame::ST_GOLD), 1u);
    EXPECT_EQ(Nodes(HalvornGame::ST_SILIVER), 0u);
    // The animated star was within the limit but did not change, so it is not announced. Entry 1
    // is thus the silver star, at 1000 + 100 = 1100.
    ASSERT_EQ(listener->changes.size(), 2u);
    EXPECT_EQ(listener->changes[1].type, static_cast<int32_t>(HalvornGame::ST_STAR));
    EXPECT_FLOAT_EQ(listener->changes[1].x, 1100.0f);
    EXPECT_FLOAT_EQ(listener->changes[1].y, 100.0f);
}

TEST_F(StarGroupTest, AllToGoldLeavesGoldAndSpecialKinds) {
    StarAIComp* group = MakeGroup(0.0f);
    // Relies on the kinds being consecutive from 0 to ST_STAR2, so that star n has kind n and the
    // results can be compared with the list below by position.
    for (uint32_t kind = 0; kind <= HalvornGame::ST_STAR2; ++kind) {
        group->AddStar(Zudad::Vec2D<float>(40.0f * static_cast<float>(kind), 0.0f), kind);
    }
    group->ChangeAllToGold();
    std::vector<HalvornGame::StarType> kinds;
    for (const auto& star : group->GetStars()) {
        kinds.push_back(star.kind);
    }
    const std::vector<HalvornGame::StarType> expected = {
        HalvornGame::ST_GOLD,        HalvornGame::ST_GOLD,        HalvornGame::ST_GOLD,
        HalvornGame::ST_GOLD_HOLLOW, HalvornGame::ST_GOLD_HOLLOW, HalvornGame::ST_GOLD_HOLLOW,
        HalvornGame::ST_ANIM_1,      HalvornGame::ST_ANIM_2,      HalvornGame::ST_ANIM_3,
        HalvornGame::ST_ANIM_4,      HalvornGame::ST_ANIM_5,      HalvornGame::ST_ANIM_6,
        HalvornGame::ST_ANIM_7,      HalvornGame::ST_STAR,        HalvornGame::ST_STAR2,
    };
    EXPECT_EQ(kinds, expected);
    // The file has frames for gold, silver and star alone, so at least one of the first three
    // stars had no node before. Turning gold gives it one.
    EXPECT_EQ(Nodes(HalvornGame::ST_GOLD), 3u);
}

TEST_F(StarGroupTest, OnlyStarsInsideTheScreenAreDrawnAndTheBoundingReachesTheLastStar) {
    StarAIComp* group = MakeGroup(0.0f);
    group->AddStar(Zudad::Vec2D<float>(100.0f, 0.0f), HalvornGame::ST_GOLD);
    group->AddStar(Zudad::Vec2D<float>(2000.0f, 0.0f), HalvornGame::ST_GOLD);
    group->OnUpdate(0.016f);
    // A reference to the frame's own list, not a copy, which is how the last check can see
    // OnRemove() empty it.
    const auto& nodes = visual->GetFrameRef(HalvornGame::ST_GOLD)->GetRenderNodes();
    EXPECT_EQ(nodes[0].visible, 1);
    EXPECT_EQ(nodes[1].visible, 0);
    // The margin of 19 widens both sides. The left side starts from the first star at 100, giving
    // 81, and not from the group's origin at 0.
    group->UpdateBounding(19.0f);
    EXPECT_FLOAT_EQ(visual->GetBounding().left, 100.0f - 19.0f);
    EXPECT_FLOAT_EQ(visual->GetBounding().right, 2000.0f + StarAIComp::kStarSize + 19.0f);
    // A removed group forgets its stars, number and black-hole mark.
    group->SetGroupNumber(4);
    group->SetBlackHoleGroup(true);
    group->OnRemove(false);
    EXPECT_TRUE(group->GetStars().empty());
    EXPECT_EQ(group->GetGroupNumber(), -1);
    EXPECT_FALSE(group->IsBlackHoleGroup());
    EXPECT_TRUE(nodes.empty());
}

// The demo content's frame file holds a frame for every star kind.
TEST_F(StarGroupTest, TheDemoStarFramesCoverEveryKind) {
    // The environment variable wins. Without it the source root is cut out of this file's path,
    // which must contain the directory named below, since erase() throws when rfind() finds
    // nothing.
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/game/Entity/Component/AI/tests/"));
    }
    // The application path must lead to the demo assets before the star file is registered and
    // loaded. Id 61 keeps it apart from the small file the fixture registered as 60.
    ASSERT_TRUE(r3a::SetAppPath((root + "/assets").c_str()));
    // The content build lists the file in the resource list; the sources do not.
    NP2DSFrameFileMgr::sInstance->AddFile(61, "Sprite/Star/", "Star.npSprite");
    Json::Value settings;
    settings["ResPath"] = "Sprite/Star/";
    settings["ResFile"] = "Star.npSprite";
    StarVisualComp demo;
    demo.OnCreate(&settings);
    for (int32_t kind = 0; kind < StarVisualComp::kKindCount; ++kind) {
        const auto type = static_cast<HalvornGame::StarType>(kind);
        // Stops at a missing reference, because the next line dereferences it. A reference may
        // exist without a frame behind it, hence the second check.
        ASSERT_NE(demo.GetFrameRef(type), nullptr) << StarVisualComp::SGetStarFrameName(type);
        EXPECT_NE(demo.GetFrameRef(type)->GetFrame(), nullptr) << StarVisualComp::SGetStarFrameName(type);
    }
}

// A group at (0, 100) with a runner the test places, the run data and a listener of the events
// the group posts. The camera starts at 0; the screen is 960 wide.
class StarPickupTest : public StarGroupTest {
protected:
    // The entity manager from the base set-up must exist before the listener's entity is added,
    // and the profile manager before data() is used. The group comes last, when its surroundings
    // are complete.
    void SetUp() override {
        StarGroupTest::SetUp();
        Zudad::Singleton<HalvornGame::ProfileManager>::Create();
        data().BeginGame();
        auto owned =
            std::make_unique<Zudad::Entity>(Zudad::EntityManager::self->GenerateEntityID(), "l", nullptr);
        listener = new pickuptest::Listener();
        owned->AddComponent(listener);
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(owned.release()));
        scope = std::make_unique<pickuptest::RunnerScope>(&runner);
        group = MakeGroup(0.0f);
    }
    // The runner's scope ends first, while the managers it was set up among still exist.
    void TearDown() override {
        scope.reset();
        Zudad::Singleton<HalvornGame::ProfileManager>::DestroyInstance();
        StarGroupTest::TearDown();
    }
    static HalvornGame::GameData& data() { return HalvornGame::ProfileManager::self->GetGameData(); }
    static void SetCamera(float x) {
        HalvornGame::NuboVisualManager::self->SetCameraOffset(Zudad::Vec2D<float>(x, 0.0f));
    }

    // Declared before the scope that holds its address, so it is destroyed after it.
    pickuptest::TestRunner runner;
    std::unique_ptr<pickuptest::RunnerScope> scope;
    pickuptest::Listener* listener = nullptr;
    StarAIComp* group = nullptr;
};

TEST_F(StarPickupTest, AStarRightOfTheScreenIsNeitherDrawnNorCollectedUntilItComesOnScreen) {
    // Star world rectangle (1000, 100)-(1035, 135); the screen ends at 960.
    group->AddStar(Zudad::Vec2D<float>(1000.0f, 0.0f), HalvornGame::ST_GOLD);
    // The runner is put on the middle of the star and stays there for both updates, so the camera
    // alone decides the outcome.
    runner.PlaceAt(1017.0f, 117.0f);
    group->OnUpdate(0.016f);
    EXPECT_EQ(group->GetStars()[0].collected, 0u);
    EXPECT_EQ(visual->GetFrameRef(HalvornGame::ST_GOLD)->GetRenderNodes()[0].visible, 0);
    EXPECT_TRUE(listener->Of(StarAIComp::kEventStarCollected).empty());

    // The screen now spans 100 to 1060 and holds the whole star, whose right edge is at 1035.
    SetCamera(100.0f);
    group->OnUpdate(0.016f);
    EXPECT_EQ(group->GetStars()[0].collected, 1u);
    const auto collected = listener->Of(StarAIComp::kEventStarCollected);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_FLOAT_EQ(collected[0].star.x, 1000.0f);
    EXPECT_FLOAT_EQ(collected[0].star.y, 100.0f);
    EXPECT_EQ(data().scoreParts[HalvornGame::SCORE_TYPE_STAR], data().GetGold(HalvornGame::ST_GOLD));
}

TEST_F(StarPickupTest, TheMagnetPullsOnlyStarsNotBehindTheLeftEdgeAndAPulledStarKeepsFlying) {
    SetCamera(500.0f);
    group->AddStar(Zudad::Vec2D<float>(400.0f, 0.0f), HalvornGame::ST_GOLD); // right edge 435 < 500
    group->AddStar(Zudad::Vec2D<float>(800.0f, 0.0f), HalvornGame::ST_GOLD);
    // Both stars are about equally far from this point, roughly 228 and 222 from their centres, so
    // distance hardly separates them. The runner is left of the second star, so a pull lowers its
    // offset.
    runner.PlaceAt(620.0f, 220.0f);
    runner.magnet = true;
    group->OnUpdate(0.016f);
    const auto& stars = group->GetStars();
    EXPECT_EQ(stars[0].pulled, 0u);
    EXPECT_FLOAT_EQ(stars[0].offsetX, 400.0f);
    EXPECT_EQ(stars[1].pulled, 1u);
    EXPECT_LT(stars[1].offsetX, 800.0f);
    EXPECT_TRUE(group->IsPulling());

    // The magnet ends; the pulled star flies on until the runner catches it, the other stays.
    runner.magnet = false;
    // The limit of 100 frames, 1.6 seconds, makes a star that never arrives fail the check below
    // instead of hanging the test.
    for (int i = 0; i < 100 && stars[1].collected == 0; ++i) {
        group->OnUpdate(0.016f);
    }
    EXPECT_EQ(stars[1].collected, 1u);
    EXPECT_FLOAT_EQ(stars[0].offsetX, 400.0f);
}

TEST_F(StarPickupTest, TheLastStarPaysTheGroupBonusOnlyForANumberedGroup) {
    // Gold values 10, 5 and 2: 17 / 10 rounded up.
    data().goldByStarType[0] = 10;
    data().goldByStarType[1] = 5;
    data().goldByStarType[2] = 2;
    struct Case {
        int32_t number;
        size_t bonuses;
    };
    // A number of -1 is what OnRemove() leaves behind and stands for an unnumbered group.
    for (const Case c : {Case{3, 1u}, Case{-1, 0u}}) {
        SCOPED_TRACE(c.number);
        listener->heard_.clear();
        data().BeginGame();
        group->RemoveAllStars();
        // OnRemove() resets the number to -1, so the case's number has to be set after it.
        // BeginGame() clears the counters, or the second case would still see the first one's
        // completed group.
        group->OnRemove(false);
        group->SetGroupNumber(c.number);
        for (uint32_t kind = 0; kind < 3; ++kind) {
            group->AddStar(Zudad::Vec2D<float>(100.0f + 40.0f * static_cast<float>(kind), 0.0f), kind);
        }
        EXPECT_EQ(group->ComputeBonusScore(), 2u);
        runner.bonusFactor = 1.5f;
        // The stars cover x 100 to 215 and y 100 to 135, all inside this rectangle, so one update
        // collects the three of them and completes the group.
        runner.item = Zudad::ORect<float>(90.0f, 90.0f, 300.0f, 150.0f);
        group->OnUpdate(0.016f);
        EXPECT_EQ(group->GetCollectedCount(), 3);
        EXPECT_EQ(listener->Of(StarAIComp::kEventStarCollected).size(), 3u);
        const auto bonuses = listener->Of(StarAIComp::kEventGroupBonus);
        ASSERT_EQ(bonuses.size(), c.bonuses);
        EXPECT_EQ(data().starGroupsCompleted, c.bonuses);
        if (c.bonuses != 0) {
            // The factor travels beside the score and is not multiplied in: both the event and the
            // score part hold 2, not 3.
            EXPECT_EQ(bonuses[0].score.score, 2u);
            EXPECT_FLOAT_EQ(bonuses[0].score.factor, 1.5f);
            EXPECT_EQ(data().scoreParts[HalvornGame::SCORE_TYPE_STAR_GROUP], 2u);
            EXPECT_EQ(data().completedStarGroups, std::vector<int32_t>{3});
        }
    }
}

TEST_F(StarPickupTest, ABlackHoleGroupAlsoPaysItsHolesBonusAtTheScreenCentreOnce) {
    // curBlackHole indexes this list, so the entry must exist before the group pays out.
    data().blackHoles.resize(1);
    data().blackHoles[0].bonus = 300;
    data().curBlackHole = 0;
    SetCamera(1000.0f);
    group->SetGroupNumber(1);
    group->SetBlackHoleGroup(true);
    // A single star makes the group complete on the first pickup.
    group->AddStar(Zudad::Vec2D<float>(1100.0f, 0.0f), HalvornGame::ST_GOLD);
    runner.PlaceAt(1117.0f, 117.0f);
    group->OnUpdate(0.016f);
    const auto holes = listener->Of(StarAIComp::kEventScoreShown);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(holes[0].score.score, 300u);
    // Half of the 960 wide screen is added to the camera's x, giving 1480, wherever the star
    // itself was.
    EXPECT_FLOAT_EQ(holes[0].score.position.x, 1000.0f + 480.0f);
    EXPECT_FLOAT_EQ(holes[0].score.fontScale.x, 1.5f);
    EXPECT_FLOAT_EQ(holes[0].score.fontScale.y, 1.5f);
    EXPECT_EQ(data().scoreParts[HalvornGame::SCORE_TYPE_BLACKHOLE], 300u);
    EXPECT_TRUE(data().blackHoles[0].passed);
    EXPECT_FALSE(group->IsBlackHoleGroup());
}

TEST(StarAudioCompTest, EachKindHasItsSound) {
    struct Case {
        int32_t kind;
        int32_t sound;
    };
    // The cases sit on the edges of the ranges: 0 and 5 fit 192 plus the kind, 6 and 13 share 198,
    // 14 has its own sound, and -1 yields -1.
    const Case cases[] = {{-1, -1}, {0, 192}, {5, 197}, {6, 198}, {13, 198}, {14, 199}};
    for (const Case& c : cases) {
        EXPECT_EQ(HalvornGame::StarAudioComp::SoundOfKind(c.kind), c.sound) << c.kind;
    }
}

} // namespace

} // namespace StarAICompTestCases
