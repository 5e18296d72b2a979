#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSSpriteFixture.h"
#include "TestSupport.h"

namespace NP2DSDamagedFileTestCases {

// A damaged image, frame or actor file under an actor player that is updated and drawn frame after
// frame: the file is read once and reported in one line naming the file read, not read again at
// every request, and read anew once the registry drops it.

namespace {

using spritetest::Show;

// On the square chain of the fixture, the actor's one layer shows frame 0.
const char* kActors = R"(<ActorList><Actor ID="0"><LayerList>
<Layer Name="Only"><FrameRef Resfile="30" Frameid="0"/></Layer></LayerList></Actor></ActorList>)";

enum class Kind { Image, Frame, Actor };

struct DamageCase {
    const char* name;
    Kind kind;
    bool binary;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedFileTest : public spritetest::SpriteDrawing, public ::testing::WithParamInterface<DamageCase> {
protected:
    void SetUp() override {
        SpriteDrawing::SetUp();
        NP2DSActorFileMgr::Init();
        AddSquareChain();
        Write("Action/Run.npAction", kActors);
        mImage = Images().FindGuid(7);
        mFrame = Frames().FindGuid(30);
        mActor = Actors().AddFile(31, "Action/", "Run.npAction");
        if (GetParam().binary) {
            // The binary twins, written by the engine's own writers from the text files.
            SaveTwin(Images(), mImage);
            SaveTwin(Frames(), mFrame);
            SaveTwin(Actors(), mActor);
            Actors().DelFileAll();
            Frames().DelFileAll();
            Images().DelFileAll();
            NPConfig::mBinaryLoad = true;
        }
    }
    void TearDown() override {
        NP2DSActorFileMgr::ShutDown();
        SpriteDrawing::TearDown();
    }

    static NP2DSActorFileMgr& Actors() { return *NP2DSActorFileMgr::sInstance; }

    void SaveTwin(NP2DSAssetFileMgr& registry, uint32_t id) {
        NP2DSAssetFile* file = registry.GetAssetFile(id);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->SaveBin(file->GetName() + ".bin"));
    }

    NP2DSAssetFileMgr& Damaged() {
        switch (GetParam().kind) {
            case Kind::Image:
                return Images();
            case Kind::Frame:
                return Frames();
            case Kind::Actor:
                break;
        }
        return Actors();
    }
    uint32_t DamagedID() const {
        return GetParam().kind == Kind::Image ? mImage : GetParam().kind == Kind::Frame ? mFrame : mActor;
    }
    // The name the registry reads the damaged file under.
    std::string DamagedPath() {
        const std::string key = Damaged().GetFileInfo(DamagedID())->GetKey();
        return GetParam().binary ? key + ".bin" : key;
    }

    // One frame of the game: the player updated, drawn, measured and hit-tested.
    static void Frame(NP2DSActorRef& player) {
        player.Update(0.016f);
        player.Render();
        Flush();
        player.GetOrignBounding();
        player.WasPointInside(23, 23);
    }

    uint32_t mImage = 0;
    uint32_t mFrame = 0;
    uint32_t mActor = 0;
};

TEST_P(DamagedFileTest, IsReadOnceAndReportedOnceNamingTheFileRead) {
    const std::string path = DamagedPath();
    const std::string good = Read(path);
    // Cut short: an unclosed element in the text form, a record missing its last bytes in the binary.
    Write(path, good.substr(0, good.size() - 3));

    testsupport::LogCapture log;
    NP2DSActorRef player(mActor, 0, nullptr);
    player.SetWorldTrans(NPVector3(20, 20, 0));
    player.mPlaying = true;
    for (int frame = 0; frame < 30; ++frame) {
        Frame(player);
    }
    ASSERT_EQ(log.Lines().size(), 1u) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_NE(log.Lines()[0].find(path), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(Damaged().GetLoadedFile(DamagedID()), nullptr);
    EXPECT_FALSE(At(23, 23).b > 100) << Show(At(23, 23));

    // Mended on disk, the file is not read while the registry remembers the failure...
    Write(path, good);
    for (int frame = 0; frame < 3; ++frame) {
        Frame(player);
    }
    EXPECT_EQ(Damaged().GetLoadedFile(DamagedID()), nullptr);
    // ...and read again once the registry drops it.
    Damaged().DelFile(DamagedID());
    EXPECT_NE(Damaged().GetAssetFile(DamagedID()), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest,
                         ::testing::Values(DamageCase{"ImageXml", Kind::Image, false},
                                           DamageCase{"ImageBinary", Kind::Image, true},
                                           DamageCase{"FrameXml", Kind::Frame, false},
                                           DamageCase{"FrameBinary", Kind::Frame, true},
                                           DamageCase{"ActorXml", Kind::Actor, false},
                                           DamageCase{"ActorBinary", Kind::Actor, true}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

} // namespace NP2DSDamagedFileTestCases
