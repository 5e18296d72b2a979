/*
 * Checks how frames are read from XML and binary, how their bounding is computed or kept, and what
 * is written back. The fixture registers two image files with identical content under Guids 7 and
 * 8, so placements have something to resolve to. A test puts text or bytes on disk, lets
 * LoadFrames register and load them in the wanted form, then inspects the frame or saves and
 * reloads it. Truncated bytes and oversized counts go straight to LoadBin, which must refuse them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NP2DSCollider.h"
#include "NP2DSFrame.h"
#include "NP2DSFrameFile.h"
#include "NP2DSImageFile.h"
#include "NP2DSImageRef.h"
#include "NP2DSSpriteFixture.h"

namespace NP2DSFrameTestCases {

namespace {

using spritetest::Bytes;
using spritetest::TextureRequests;

// Image file Guid 7: images 0 (40 x 30), 1 (35 x 40), 2 (8 x 8), 3 (32 x 16).
const char* kSheet = R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="Sheet.png"/></SCTexList>
<ImageList>
    <Image ID="0" Name="a" SrcW="40" SrcH="30"/>
    <Image ID="1" Name="b" SrcW="35" SrcH="40"/>
    <Image ID="2" Name="edge" SrcW="8" SrcH="8"/>
    <Image ID="3" Name="centre" SrcW="32" SrcH="16"/>
</ImageList>)";

// A placement of image id of the sheet, translated by (x, y).
std::string Ref(int id, int x = 0, int y = 0) {
    // The Guid is fixed at 7, so these placements resolve to mSheet; tests that need the second
    // file or no file write their ImageRef by hand. Ref(1, -5, 20) gives image 1 with the
    // translation -5,20,0.
    return "<ImageRef Resfile=\"7\" Imageid=\"" + std::to_string(id) + "\"><LocalTrans>" + std::to_string(x) +
           "," + std::to_string(y) + ",0</LocalTrans></ImageRef>";
}

std::string FrameFile(const std::string& frames, const std::string& imageFiles = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + imageFiles + "<FrameList>" + frames +
           "</FrameList>";
}

class FrameTest : public spritetest::SpriteFiles {
protected:
    void SetUp() override {
        SpriteFiles::SetUp();
        Write("Sprite/Sheet.npModule", kSheet);
        Write("Sprite/Other.npModule", kSheet);
        mSheet = Images().AddFile(7, "Sprite/", "Sheet.npModule");
        mOther = Images().AddFile(8, "Sprite/", "Other.npModule");
    }

    // Writes and loads a frame file (XML, or its ".bin" twin when binary).
    NP2DSFrameFile* LoadFrames(const std::string& name, const std::string& xml, bool binary = false) {
        // An empty xml means the file is already on disk. For a binary load that is the name with
        // ".bin" added, so "Stale.npSprite" needs Stale.npSprite.bin.
        if (!xml.empty()) {
            Write("Sprite/" + name, xml);
        }
        // This setting outlives the call, so it is assigned every time, before GetFile reads the
        // file. Otherwise an XML load could inherit the binary form from an earlier one.
        NPConfig::mBinaryLoad = binary;
        return Frames().GetFile(Frames().AddFile(100 + Frames().GetFileCount(), "Sprite/", name));
    }

    uint32_t mSheet = 0;
    uint32_t mOther = 0;
};

// The name becomes the last part of the test name, so googletest needs it to be unique and made of
// letters, digits or underscores.
struct BoundingCase {
    const char* name;
    std::string frame;
    NPRect want;
};

class FrameBounding : public FrameTest, public ::testing::WithParamInterface<BoundingCase> {};

TEST_P(FrameBounding, ComputedWhenNotCustom) {
    NP2DSFrameFile* file = LoadFrames("B.npSprite", FrameFile(GetParam().frame));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->GetFrame(0), nullptr);
    EXPECT_EQ(file->GetFrame(0)->GetBounding(), GetParam().want);
}

// Nine placements with the centre at index 4. A frame that accepts scaling gets its size from the
// slices: left edge, centre and right edge add up to the width, top edge, centre and bottom edge
// to the height.
const std::string kNine = Ref(2) + Ref(2) + Ref(2) + Ref(2) + Ref(3) + Ref(2) + Ref(2) + Ref(2) + Ref(2);

// A computed bounding stretches to take in the origin: one 40 x 30 image at (20, 40) ends at (60,
// 70), and its near corner is pulled to (0, 0). In the short nine-slice the right and bottom edges
// are missing, which leaves 8 + 32 = 40 by 8 + 16 = 24. With BoundCustom set, the rectangle in the
// file wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameBounding,
    ::testing::Values(
        // (10, 10, 50, 40) and (-5, 20, 30, 60): the union, its top pulled up to the origin.
        BoundingCase{"Union",
                     "<Frame ID=\"0\"><ImageRefList>" + Ref(0, 10, 10) + Ref(1, -5, 20) +
                         "</ImageRefList></Frame>",
                     NPRect(-5, 0, 50, 60)},
        BoundingCase{"OnePlacementReachesTheOrigin",
                     "<Frame ID=\"0\"><ImageRefList>" + Ref(0, 20, 40) + "</ImageRefList></Frame>",
                     NPRect(0, 0, 60, 70)},
        // Edges 8 x 8, centre 32 x 16: 8 + 8 + 32 wide, 8 + 8 + 16 high.
        BoundingCase{"NineSlice",
                     "<Frame ID=\"0\"><AcceptScale>True</AcceptScale><ImageRefList>" + kNine +
                         "</ImageRefList></Frame>",
                     NPRect(0, 0, 48, 32)},
        // Placements 5 and 7 missing count as size 0; nothing is read past the list.
        BoundingCase{"NineSliceShort",
                     "<Frame ID=\"0\"><AcceptScale>True</AcceptScale><ImageRefList>" + Ref(2) + Ref(2) +
                         Ref(2) + Ref(2) + Ref(3) + "</ImageRefList></Frame>",
                     NPRect(0, 0, 40, 24)},
        // A placement without an image is a point where its transform carries the origin.
        BoundingCase{"MissingImageIsAPoint",
                     "<Frame ID=\"0\"><ImageRefList>" + Ref(0, 10, 10) +
                         "<ImageRef Resfile=\"7\" Imageid=\"900\"><LocalTrans>70,5,0</LocalTrans></ImageRef>"
                         "</ImageRefList></Frame>",
                     NPRect(0, 0, 70, 40)},
        BoundingCase{
            "Custom",
            "<Frame ID=\"0\"><Bounding LT=\"1\" TP=\"2\" RT=\"3\" BM=\"4\"/><BoundCustom>True</BoundCustom>"
            "<ImageRefList>" +
                Ref(0) + "</ImageRefList></Frame>",
            NPRect(1, 2, 3, 4)}),
    [](const ::testing::TestParamInfo<BoundingCase>& info) { return std::string(info.param.name); });

// XML loading and SaveBin compute the bounds, while binary loading believes the stored ones, so
// outdated bounds in a binary file stay until it is saved again.
TEST_F(FrameTest, StoredBoundsAreTakenFromBinaryAndRefreshedBySaveBin) {
    NP2DSFrameFile* file = LoadFrames(
        "S.npSprite",
        FrameFile(
            "<Frame ID=\"0\" Name=\"plain\"><Bounding LT=\"1\" TP=\"2\" RT=\"3\" BM=\"4\"/><ImageRefList>" +
            Ref(0) + "</ImageRefList></Frame>"));
    ASSERT_NE(file, nullptr);
    NP2DSFrame* frame = file->GetFrame(0);
    EXPECT_EQ(frame->GetBounding(), NPRect(0, 0, 40, 30)) << "XML loading recomputes";

    // A binary twin carrying stale bounds keeps them when read...
    Bytes stale;
    stale.U32(1).U32(7).U32(1);
    // BoundCustom is the first of the three flags and is false, so the odd rectangle does not
    // count as a custom one. It is kept merely because binary loading does not recompute.
    stale.U32(0).Str("plain").Rect(1, 2, 3, 4).Bool(false).Bool(false).Bool(false);
    stale.U32(1).DefaultTransform().U32(7).U32(0).Bool(false).U32(0);
    Write("Sprite/Stale.npSprite.bin", stale.s);
    NP2DSFrameFile* twin = LoadFrames("Stale.npSprite", "", true);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetFrame(0)->GetBounding(), NPRect(1, 2, 3, 4));
    // ...and SaveBin stores freshly computed ones.
    ASSERT_TRUE(twin->SaveBin("Sprite/Fresh.npSprite.bin"));
    EXPECT_EQ(twin->GetFrame(0)->GetBounding(), NPRect(0, 0, 40, 30));
    NP2DSFrameFile* fresh = LoadFrames("Fresh.npSprite", "", true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetFrame(0)->GetBounding(), NPRect(0, 0, 40, 30));
}

// The frame file of FrameFileMatchesTheHandBuiltBytes, spelled out from the format.
std::string SmallFrameBinary() {
    Bytes b;
    b.U32(1).U32(7);                                         // one image file: Guid 7
    b.U32(1);                                                // one frame
    // The image is 40 x 30 at (10, 10), so it ends at (50, 40), and the origin is taken in. A
    // writer that stored the bare placement would give (10, 10, 50, 40).
    b.U32(0).Str("f").Rect(0, 0, 50, 40);                    // id, name, computed bounds
    b.Bool(false).Bool(false).Bool(false);                   // BoundCustom, AcceptScale, MulLanguage
    b.U32(1).DefaultTransform(10, 10);                       // one placement at (10, 10)
    b.U32(7).U32(0).Bool(false);                             // image file Guid 7, image 0, not warped
    b.U32(1).Str("hit").U8(2).I32(0).I32(0).I32(40).I32(30); // one collider
    return b.s;
}

// Writer and reader are each held against the hand-built bytes. A plain round trip would still
// pass if both changed in the same way.
TEST_F(FrameTest, FrameFileMatchesTheHandBuiltBytes) {
    NP2DSFrameFile* file = LoadFrames(
        "Small.npSprite",
        FrameFile(
            "<Frame ID=\"0\" Name=\"f\"><ImageRefList>" + Ref(0, 10, 10) +
                "</ImageRefList><ColliderList><Collider Name=\"hit\" Type=\"2\" LT=\"0\" TP=\"0\" RT=\"40\" "
                "BM=\"30\"/></ColliderList></Frame>",
            "<ImageFile><File Resfile=\"7\"/></ImageFile>"));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->SaveBin("Sprite/Out.npSprite.bin"));
    EXPECT_EQ(Read("Sprite/Out.npSprite.bin"), SmallFrameBinary());

    Write("Sprite/Hand.npSprite.bin", SmallFrameBinary());
    NP2DSFrameFile* hand = LoadFrames("Hand.npSprite", "", true);
    ASSERT_NE(hand, nullptr);
    const NP2DSFrame* frame = hand->GetFrame(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetName(), "f");
    ASSERT_EQ(frame->GetImageRefCount(), 1u);
    EXPECT_EQ(frame->GetImageRef(0)->GetImageFileID(), mSheet);
    EXPECT_EQ(frame->GetImageRef(0)->GetLocalTrans(), NPVector3(10, 10, 0));
    ASSERT_EQ(frame->GetColliderCount(), 1u);
    EXPECT_EQ(frame->GetCollider(0)->GetName(), "hit");
    EXPECT_EQ(frame->GetCollider(0)->GetType(), 2);
    EXPECT_EQ(frame->GetCollider(0)->GetRect(), NPRect(0, 0, 40, 30));
    EXPECT_EQ(hand->GetSubfileList(), std::vector<uint32_t>{mSheet});
}

TEST_F(FrameTest, XmlRoundTripKeepsFlagsCollidersAndWarps) {
    const std::string xml = FrameFile(
        "<Frame ID=\"4\" Name=\"lang\"><MulLanguage>True</MulLanguage><ImageRefList>"
        "<ImageRef Resfile=\"7\" Imageid=\"1\"><Freedom>True</Freedom><PolyVtx0 x=\"-5\" y=\"0\"/>"
        "<PolyVtx1 x=\"40\" y=\"25\"/><PolyVtx2 x=\"0\" y=\"20\"/><PolyVtx3 x=\"45\" y=\"-3\"/></ImageRef>" +
        Ref(0) +
        "</ImageRefList><ColliderList><Collider Name=\"c\" Type=\"9\" LT=\"-1\" TP=\"-2\" RT=\"3\" BM=\"4\"/>"
        "</ColliderList></Frame>");
    NP2DSFrameFile* file = LoadFrames("R.npSprite", xml);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->SaveXml("Sprite/R2.npSprite"));
    NP2DSFrameFile* copy = LoadFrames("R2.npSprite", "");
    ASSERT_NE(copy, nullptr);
    const NP2DSFrame* frame = copy->GetFrame(4);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetMulLanguage());
    EXPECT_FALSE(frame->GetAcceptScale());
    ASSERT_EQ(frame->GetImageRefCount(), 2u);
    const NP2DSImageRef* warped = frame->GetImageRef(0);
    EXPECT_TRUE(warped->GetFreedom());
    EXPECT_EQ(warped->GetPolyVtx(3), NPVector2(45, -3));
    // The box of a warped placement spans its four corners: x runs over -5, 40, 0 and 45, y over
    // 0, 25, 20 and -3, which gives (-5, -3, 45, 25).
    EXPECT_EQ(frame->GetImageRef(0)->GetOrignBounding(), NPRect(-5, -3, 45, 25));
    ASSERT_EQ(frame->GetColliderCount(), 1u);
    EXPECT_EQ(frame->GetCollider(0)->GetType(), 9);
    EXPECT_EQ(frame->GetCollider(0)->GetName(), "c");
    EXPECT_EQ(frame->GetCollider(0)->GetRect(), NPRect(-1, -2, 3, 4));
    EXPECT_EQ(copy->GetSubfileList(), std::vector<uint32_t>{mSheet}) << "SaveXml writes the collected list";

    // A clone takes the type and rectangle of a collider, not its name.
    NP2DSFrame clone(nullptr);
    clone.Clone(frame);
    ASSERT_EQ(clone.GetColliderCount(), 1u);
    EXPECT_EQ(clone.GetCollider(0)->GetName(), "");
    EXPECT_EQ(clone.GetCollider(0)->GetType(), 9);
    EXPECT_EQ(clone.GetCollider(0)->GetRect(), NPRect(-1, -2, 3, 4));
    EXPECT_EQ(clone.GetImageRefCount(), 2u);
    EXPECT_EQ(clone.GetImageRef(0)->GetPolyVtx(0), NPVector2(-5, 0));
}

TEST_F(FrameTest, SubfilesComeFromPlacementsAndRestoreBringsThemBack) {
    // No "ImageFile" element: first-use order, no repeats, a placement without a file once as none.
    NP2DSFrameFile* file = LoadFrames(
        "Sub.npSprite",
        FrameFile("<Frame ID=\"0\"><ImageRefList><ImageRef Resfile=\"8\" Imageid=\"0\"/>" + Ref(0) +
                  "<ImageRef Imageid=\"0\"/><ImageRef Resfile=\"8\" Imageid=\"1\"/>"
                  "</ImageRefList></Frame><Frame ID=\"1\"><ImageRefList>" +
                  Ref(1) + "</ImageRefList></Frame>"));
    ASSERT_NE(file, nullptr);
    // Frame 0 names Guid 8, Guid 7, no file and 8 again, and frame 1 names 7. Keeping first uses
    // gives mOther, mSheet and kNone, so the order follows the placements and not the Guids.
    EXPECT_EQ(file->GetSubfileList(), (std::vector<uint32_t>{mOther, mSheet, NP2DSAssetFile::kNone}));
    EXPECT_NE(Images().GetLoadedFile(mSheet), nullptr);
    EXPECT_NE(Images().GetLoadedFile(mOther), nullptr);

    // Unloaded image files are loaded again; loaded ones get their current texture back.
    Images().DelFile(mOther);
    TextureRequests().clear();
    file->Restore();
    EXPECT_NE(Images().GetLoadedFile(mOther), nullptr);
    // Both sheets name the same texture. One request comes from reloading mOther, the other from
    // restoring mSheet, which stayed loaded; the kNone entry adds none.
    EXPECT_EQ(TextureRequests(), (std::vector<std::string>{"Texture/Sheet.png", "Texture/Sheet.png"}));
}

// ---- Hostile binary files ------------------------------------------------------------------

TEST_F(FrameTest, EveryTruncationIsRefused) {
    const std::string full = SmallFrameBinary();
    testsupport::LogCapture log;
    // The loop stops one short of the full size, because the complete bytes are a valid file.
    // Length 0 covers the empty file.
    for (size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        NP2DSFrameFile file(0, "cut");
        Write("Sprite/Cut.npSprite.bin", full.substr(0, length));
        spritetest::ExpectRefusedInOneLine(log, "Sprite/Cut.npSprite.bin",
                                           [&] { return file.LoadBin("Sprite/Cut.npSprite.bin"); });
    }
}

struct HostileCase {
    const char* name;
    std::string bytes;
};

class HostileFrameFile : public FrameTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFrameFile, CountPastTheEndIsRefusedWithALogLine) {
    testsupport::LogCapture log;
    Write("Sprite/Bad.npSprite.bin", GetParam().bytes);
    NP2DSFrameFile file(0, "bad");
    EXPECT_FALSE(file.LoadBin("Sprite/Bad.npSprite.bin"));
    EXPECT_FALSE(log.Lines().empty());
}

// Stops right before the placement count: no image files, then one frame with its id, name, bounds
// and three flags. The caller appends the count it wants to try.
Bytes FrameHead() {
    Bytes b;
    b.U32(0).U32(1).U32(0).Str("f").Rect(0, 0, 1, 1).Bool(false).Bool(false).Bool(false);
    return b;
}

// In these cases a count or length claims far more than the bytes that follow. The name length is
// written raw, low byte first, as 0xFFFFFFF0; taken as a signed 32-bit number that is -16, which
// would pass a signed comparison with the remaining size.
INSTANTIATE_TEST_SUITE_P(
    Counts, HostileFrameFile,
    ::testing::Values(
        HostileCase{"SubfileCountHuge", Bytes().U32(0xFFFFFFFFu).U32(7).U32(0).s},
        HostileCase{"FrameCountHuge", Bytes().U32(0).U32(0x10000000u).U32(0).s},
        HostileCase{"PlacementCountHuge", FrameHead().U32(0x7FFFFFFFu).U32(0).s},
        HostileCase{"ColliderCountHuge", FrameHead().U32(0).U32(0x7FFFFFFFu).Str("x").s},
        HostileCase{
            "NameLengthPastTheEnd",
            Bytes().U32(0).U32(1).U32(0).Raw({0xF0, 0xFF, 0xFF, 0xFF}).Rect(0, 0, 1, 1).U32(0).U32(0).s}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(FrameTest, IdsOutsideTheirTablesResolveToNothing) {
    Bytes b;
    b.U32(1).U32(0xDEADu); // an unknown Guid
    b.U32(2);
    // This id is past the frame table, so the frame is dropped, but its name, bounds, flags and
    // two zero counts still have to be read for the next frame to start at the right place.
    b.U32(5000).Str("past").Rect(0, 0, 0, 0).Bool(false).Bool(false).Bool(false).U32(0).U32(0);
    b.U32(1).Str("ok").Rect(0, 0, 0, 0).Bool(false).Bool(false).Bool(false);
    b.U32(1).DefaultTransform().U32(7).U32(0xFFFFFF00u).Bool(false).U32(0);
    Write("Sprite/Ids.npSprite.bin", b.s);
    testsupport::LogCapture log;
    NP2DSFrameFile* file = LoadFrames("Ids.npSprite", "", true);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetIDList(), std::vector<uint32_t>{1});
    EXPECT_EQ(file->GetFrame(5000), nullptr);
    // The unknown Guid keeps its place as kNone. The placement's own Guid 7 is not added, since a
    // binary file brings its list with it.
    EXPECT_EQ(file->GetSubfileList(), std::vector<uint32_t>{NP2DSAssetFile::kNone});
    const NP2DSImageRef* ref = file->GetFrame(1)->GetImageRef(0);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->GetImage(), nullptr);
    // A placement without an image counts as a point, and the default transform leaves it at the
    // origin, so the box has no size.
    EXPECT_EQ(file->GetFrame(1)->CalBounding(), NPRect(0, 0, 0, 0));
}

} // namespace

} // namespace NP2DSFrameTestCases
