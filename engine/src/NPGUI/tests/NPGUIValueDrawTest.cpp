// What progress bars, condition pictures, remote pictures, the check mark, the list selection and
// the scroll-bar thumb put on the screen, on a real GL context with a small sprite sheet: a white
// and a coral 16 x 16 image, frames 0 and 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../../NPFont/tests/NPFontTestFixture.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPCommonTexture.h"
#include "NPGUICheckBox.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIScrollPanel.h"
#include "NPGUISpriteSheetTestSupport.h"

namespace NPGUIValueDrawTestCases {

namespace {

constexpr const char* kSheet =
    R"(<SCTexList SCTexAuto="True" SCTexAsyn="False" SCTexManaged="True" SCTexIndex="0">)"
    R"(<SCTex Path="Texture/" File="Values.png"/></SCTexList><ImageList>)"
    R"(<Image ID="0" SrcX="0" SrcY="0" SrcW="16" SrcH="16" Alphablend="True"/>)"
    R"(<Image ID="1" SrcX="16" SrcY="0" SrcW="16" SrcH="16" Alphablend="True"/></ImageList>)";
constexpr const char* kFrames =
    R"(<FrameList><Frame ID="0"><ImageRefList><ImageRef Resfile="7" Imageid="0"/></ImageRefList></Frame>)"
    R"(<Frame ID="1"><ImageRefList><ImageRef Resfile="7" Imageid="1"/></ImageRefList></Frame></FrameList>)";

using Pixel = testsupport::GLTestContext::Pixel;

// Allows 3 steps per channel, so that rounding in blending and in the 8-bit frame buffer does not
// fail a test. Alpha is not compared.
bool Near(const Pixel& p, int r, int g, int b) {
    return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
}

std::string ShowPixel(const Pixel& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Solid RGBA pixels: the first `inner` x `inner` corner in one colour, the rest in another.
std::vector<uint8_t> Pixels(int side, int inner, std::vector<uint8_t> in, std::vector<uint8_t> out) {
    std::vector<uint8_t> px;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // A pixel takes the inner colour only if both its column and its row lie below
            // `inner`. Each colour holds four bytes, so the result has side x side x 4 bytes, row
            // by row.
            const std::vector<uint8_t>& c = x < inner && y < inner ? in : out;
            px.insert(px.end(), c.begin(), c.end());
        }
    }
    return px;
}

const std::vector<uint8_t> kRed = {255, 0, 0, 255};
const std::vector<uint8_t> kGreen = {0, 255, 0, 255};
const std::vector<uint8_t> kBlue = {0, 0, 255, 255};

// Gives each test the two-frame sprite sheet, a 960 x 640 desktop and helpers to place, draw and
// probe a control. Controls are placed in plain pixels and read back at the same coordinates, with
// y growing downwards, so an expected position can be worked out directly from the numbers passed
// to Place.
class ValueDrawTest : public fonttest::FontFixture {
protected:
    void SetUp() override {
        // The base goes first: the sheet below is written into the sandbox that it provides.
        FontFixture::SetUp();
        std::vector<uint8_t> sheet;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Columns 0 to 15 are white and 16 to 31 coral (229, 89, 52), all opaque, matching
                // the source rectangles of images 0 and 1.
                sheet.insert(sheet.end(), {static_cast<uint8_t>(x < 16 ? 255 : 229),
                                           static_cast<uint8_t>(x < 16 ? 255 : 89),
                                           static_cast<uint8_t>(x < 16 ? 255 : 52), 255});
            }
        }
        mFile = spritesheettest::StartSheet(mSandbox->Bundle(), "Values", kSheet, kFrames, 32, 16, sheet);
        // Lists and scroll panels keep their layout in screen units.
        mSavedDesktop = NPConfig::mGUIDesktop;
        NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
    }

    void TearDown() override {
        // Undone in the reverse order of SetUp: the sheets stop before the base fixture takes its
        // own set-up down.
        NPConfig::mGUIDesktop = mSavedDesktop;
        spritesheettest::StopSheets();
        FontFixture::TearDown();
    }

    NPGUIFrameRef White() const { return NPGUIFrameRef(mFile, 0); }
    NPGUIFrameRef Coral() const { return NPGUIFrameRef(mFile, 1); }

    // Draws the control on a black screen until its pools are settled (textures loaded).
    void Draw(NPGUIControl* c) {
        for (int i = 0; i < 3; ++i) {
            // Each pass starts from black, or translucent parts would add up: half white over
            // black reads 128 after one pass, but about 191 after a second on top of it.
            NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
            c->Render();
            NP2DSRenderStep::sInstance->RenderImmediate();
        }
    }
    Pixel At(int x, int y) const { return mContext->ReadPixel(x, y); }

    static void Place(NPGUIControl* c, float x, float y, float w, float h) {
        // Both scales are zero, so the offsets alone give position and size in pixels, whatever
        // the size of the screen or parent.
        c->SetAcceptPTLS(true);
        c->SetAcceptSZLS(true);
        c->SetRenderPT(NPGUIUnitVec2(0.0f, x, 0.0f, y));
        c->SetRenderSZ(NPGUIUnitVec2(0.0f, w, 0.0f, h));
    }

    uint32_t mFile = 0;
    NPVector2 mSavedDesktop;
};

} // namespace

TEST_F(ValueDrawTest, AClippedBarShowsTheTargetTranslucentAndTheCurrentFractionOpaque) {
    NPGUIProgressBar bar;
    Place(&bar, 0.0f, 0.0f, 200.0f, 20.0f);
    bar.SetBackFrame(White());
    bar.SetMode(0);
    bar.SetProgress(0.25f);
    bar.UpdateSelf(0.016f); // speed 1: the current fraction arrives at once
    // Speed 0 holds the current fraction at 0.25 while the target moves on to 0.75. On a bar 200
    // pixels wide that gives opaque white over 0 to 50, half white over 50 to 150 and nothing
    // after that.
    bar.SetSpeed(0.0f);
    bar.SetProgress(0.75f);
    Draw(&bar);
    EXPECT_TRUE(Near(At(25, 10), 255, 255, 255)) << ShowPixel(At(25, 10));
    EXPECT_TRUE(Near(At(100, 10), 128, 128, 128)) << ShowPixel(At(100, 10));
    // 149 and 151 sit on either side of the target's edge at 0.75 x 200 = 150, which pins the
    // clipping to within a pixel or so.
    EXPECT_TRUE(Near(At(149, 10), 128, 128, 128)) << ShowPixel(At(149, 10));
    EXPECT_TRUE(Near(At(151, 10), 0, 0, 0)) << ShowPixel(At(151, 10));

    // Mode 1 moves the whole bar in from the right: a quarter shows the right 50 pixels.
    bar.SetMode(1);
    bar.SetSpeed(1.0f);
    // The target returns to the 0.25 at which the current fraction was held, so the two agree
    // without another UpdateSelf. The visible part is then 150 to 200, with 100 outside it and 175
    // inside.
    bar.SetProgress(0.25f);
    Draw(&bar);
    EXPECT_TRUE(Near(At(100, 10), 0, 0, 0)) << ShowPixel(At(100, 10));
    EXPECT_TRUE(Near(At(175, 10), 255, 255, 255)) << ShowPixel(At(175, 10));

    // Beyond the modes, or without back frames, no bar.
    bar.SetMode(8);
    Draw(&bar);
    EXPECT_TRUE(Near(At(175, 10), 0, 0, 0)) << ShowPixel(At(175, 10));
}

TEST_F(ValueDrawTest, AConditionPictureDrawsTheEntryItsIndexSelects) {
    NPGUIPictureCondition picture;
    Place(&picture, 0.0f, 100.0f, 40.0f, 40.0f);
    // A new picture has no index, and adding entries does not select one, so the first drawing
    // stays black.
    EXPECT_EQ(picture.GetIndex(), NPGUIPictureCondition::kNoIndex);
    picture.AddRenderData(NPGUIPictureCondition::RenderData(White(), NPColor::White));
    picture.AddRenderData(NPGUIPictureCondition::RenderData(Coral(), NPColor::White));
    Draw(&picture);
    EXPECT_TRUE(Near(At(20, 120), 0, 0, 0)) << "no index, no entry: " << ShowPixel(At(20, 120));

    picture.SetIndex(1);
    // Asked before drawing, because drawing takes the request back: the same question after the
    // next SetIndex(1) must give false.
    EXPECT_TRUE(picture.NeedsRedraw());
    Draw(&picture);
    EXPECT_TRUE(Near(At(20, 120), 229, 89, 52)) << ShowPixel(At(20, 120));
    picture.SetIndex(1);
    EXPECT_FALSE(picture.NeedsRedraw()) << "the current index redraws nothing";

    // Index 0 is chosen before its entry is deleted. The index stays at 0 and the list closes up,
    // so the picture changes although no new index was set.
    picture.SetIndex(0);
    picture.DelRenderData(0); // the coral entry moves under index 0
    Draw(&picture);
    EXPECT_TRUE(Near(At(20, 120), 229, 89, 52)) << ShowPixel(At(20, 120));
    // Only one entry is left, so index 5 is past the end; it must draw nothing rather than the
    // last entry.
    picture.SetIndex(5);
    Draw(&picture);
    EXPECT_TRUE(Near(At(20, 120), 0, 0, 0)) << ShowPixel(At(20, 120));
}

TEST_F(ValueDrawTest, ARemotePictureShowsItsSourceRectangleScaledIntoTheControl) {
    NPGUIRemotePicture picture;
    Place(&picture, 200.0f, 100.0f, 50.0f, 50.0f);
    picture.SetBackFrame(Coral());
    Draw(&picture);
    EXPECT_TRUE(Near(At(225, 125), 229, 89, 52)) << "the placeholder: " << ShowPixel(At(225, 125));

    // A 100 x 100 picture padded to a 128-square texture (green padding must never show).
    const std::vector<uint8_t> px = Pixels(128, 100, kRed, kGreen);
    picture.CreateTexture(128, 128, NPPixelFormat::RGBA8888, px.data(), "");
    // Limits drawing to the 100 x 100 pixels that hold the picture. Into a 50 pixel control this
    // scales by 50 / 100 = 0.5, and the texture coordinate ends at 100 / 128 instead of 1, which
    // keeps the green padding out.
    picture.SetSrcRT(NPRect(0, 0, 100, 100));
    Draw(&picture);
    const NP2DSRenderPool& pool = picture.GetRenderPool(NPGUIControl::kPoolBack);
    ASSERT_EQ(pool.GetElementCount(), 1u) << "the back frame is not drawn under the texture";
    // Vertices 0 and 1 are opposite corners of the quad, so their difference gives its width and
    // height.
    const NP2DSRenderPool::RenderElem& quad = pool.GetElement(0);
    EXPECT_EQ(quad.texID, static_cast<int32_t>(picture.GetTextureID()));
    EXPECT_FLOAT_EQ(quad.vertices[1].x - quad.vertices[0].x, 50.0f) << "scaled by 0.5";
    EXPECT_FLOAT_EQ(quad.vertices[1].y - quad.vertices[0].y, 50.0f);
    EXPECT_FLOAT_EQ(quad.vertices[1].u, 100.0f / 128.0f);
    // The control covers 200 to 250 across and 100 to 150 down. The probes lie just inside two
    // opposite corners and just outside the right edge, so red must fill the control and stop
    // there.
    EXPECT_TRUE(Near(At(201, 101), 255, 0, 0)) << ShowPixel(At(201, 101));
    EXPECT_TRUE(Near(At(248, 148), 255, 0, 0)) << ShowPixel(At(248, 148));
    EXPECT_TRUE(Near(At(252, 125), 0, 0, 0)) << ShowPixel(At(252, 125));

    // Lowers the flag first, so that a raised flag afterwards could only come from SetSrcRT.
    // Setting the rectangle it already has must not ask for a redraw.
    picture.ClearRedraw();
    picture.SetSrcRT(NPRect(0, 0, 100, 100));
    EXPECT_FALSE(picture.NeedsRedraw());

    // Deleted, the placeholder shows again once the owner redraws.
    picture.DeleteTexture();
    EXPECT_EQ(picture.GetTextureID(), NPGUIRemotePicture::kNoTexture);
    picture.Redraw();
    Draw(&picture);
    EXPECT_TRUE(Near(At(225, 125), 229, 89, 52)) << ShowPixel(At(225, 125));
}

TEST_F(ValueDrawTest, TheCheckMarkCoversTheWholeBoxOnlyWhileChecked) {
    NPGUICheckBox box;
    Place(&box, 200.0f, 100.0f, 40.0f, 40.0f);
    box.SetCheckFrame(Coral());
    box.SetDrawAlign(1); // the mark is stretched whatever the back frames do
    Draw(&box);
    EXPECT_TRUE(Near(At(220, 120), 0, 0, 0)) << "unchecked: " << ShowPixel(At(220, 120));
    box.SetChecked(true, false);
    Draw(&box);
    // The box covers 200 to 240 by 100 to 140. Probes near two corners as well as in the centre
    // tell a stretched mark from one kept at its own 16 pixels, which in the middle would reach
    // only from 212 to 228.
    for (const auto& [x, y] : {std::pair{202, 102}, {220, 120}, {238, 138}}) {
        EXPECT_TRUE(Near(At(x, y), 229, 89, 52)) << x << "," << y << ": " << ShowPixel(At(x, y));
    }
    EXPECT_TRUE(Near(At(242, 120), 0, 0, 0)) << ShowPixel(At(242, 120));
    // The box is still checked here; switching the frames off hides the mark all the same.
    box.SetDrawFrame(false);
    Draw(&box);
    EXPECT_TRUE(Near(At(220, 120), 0, 0, 0)) << "no frames drawn: " << ShowPixel(At(220, 120));
}

TEST_F(ValueDrawTest, TheSelectionHighlightLiesOverTheSelectedRowWhereItIsShown) {
    // The list is given the address of this row, so the row is declared first and is destroyed
    // after the list.
    NPGUIListBoxAdvItem row;
    Place(&row, 0.0f, 0.0f, 100.0f, 50.0f);
    NPGUIListBoxCol list;
    Place(&list, 100.0f, 20.0f, 100.0f, 150.0f);
    list.SetItemTemplate(&row);
    list.SetLightFrame(Coral());
    list.AddItem(0, 6);
    list.SetSelectedItem(1, true);
    Draw(&list);
    // Rows take the template's height of 50 and the list starts at y 20, so row 0 covers 20 to 70,
    // row 1 70 to 120 and row 2 120 to 170. Each probe is the middle of one row.
    EXPECT_TRUE(Near(At(150, 45), 0, 0, 0)) << "row 0: " << ShowPixel(At(150, 45));
    EXPECT_TRUE(Near(At(150, 95), 229, 89, 52)) << "row 1: " << ShowPixel(At(150, 95));
    EXPECT_TRUE(Near(At(150, 145), 0, 0, 0)) << "row 2: " << ShowPixel(At(150, 145));

    // The highlight must move with its row: 70 - 20 = 50 for the top edge. The second probe, 105,
    // now lies in row 2.
    list.SetVScrollValue(20); // row 1 now shows at 50..100
    Draw(&list);
    EXPECT_TRUE(Near(At(150, 55), 229, 89, 52)) << ShowPixel(At(150, 55));
    EXPECT_TRUE(Near(At(150, 105), 0, 0, 0)) << ShowPixel(At(150, 105));

    // Row 1 stays selected and scrolled to the same place, so the probe that was coral before
    // shows that only the highlight has gone.
    list.SetLightFrameShow(false);
    list.Redraw();
    Draw(&list);
    EXPECT_TRUE(Near(At(150, 55), 0, 0, 0)) << "highlight off: " << ShowPixel(At(150, 55));
}

TEST_F(ValueDrawTest, TheScrollThumbRunsDownTheRightEdgeWithTheValue) {
    NPGUIScrollPanel panel;
    Place(&panel, 250.0f, 20.0f, 60.0f, 200.0f);
    panel.SetScrollAutoHide(NPGUIScrollable::kVert, false);
    panel.SetScrollMidFrame(NPGUIScrollable::kVert, White());
    auto* content = new NPGUIPanel();
    panel.AddChild(content, true);
    Place(content, 0.0f, 0.0f, 60.0f, 400.0f);
    // The range follows from the content's height less the view's, 400 - 200 = 200. Refresh is
    // called after every change of the content's size and before the range is read.
    panel.Refresh();
    ASSERT_EQ(panel.GetVScrollRange(), 200);

    // The view (200) less the range (200) is shorter than the thumb (16): a 16 pixel thumb at
    // value x (200 - 16) / 200, along the right edge (294..310).
    panel.SetVScrollValue(100);
    // Value 100 puts the thumb at 100 x (200 - 16) / 200 = 92 below the panel's top, and the panel
    // starts at 20: so 112 to 128 on the screen.
    Draw(&panel);
    EXPECT_TRUE(Near(At(302, 120), 255, 255, 255)) << "thumb at 112..128: " << ShowPixel(At(302, 120));
    EXPECT_TRUE(Near(At(302, 30), 0, 0, 0)) << ShowPixel(At(302, 30));
    EXPECT_TRUE(Near(At(302, 132), 0, 0, 0)) << ShowPixel(At(302, 132));
    EXPECT_TRUE(Near(At(258, 120), 0, 0, 0)) << "not on the left edge: " << ShowPixel(At(258, 120));

    // A range of 50 leaves a thumb of the view less the range, moved by the value: 50..200.
    Place(content, 0.0f, 0.0f, 60.0f, 250.0f);
    panel.Refresh();
    ASSERT_EQ(panel.GetVScrollRange(), 50);
    // The thumb is now 200 - 50 = 150 long and starts 30 below the panel's top at 20. The probes
    // at 45, 55, 195 and 205 enclose both of its ends.
    panel.SetVScrollValue(30);
    Draw(&panel);
    EXPECT_TRUE(Near(At(302, 55), 255, 255, 255)) << ShowPixel(At(302, 55));
    EXPECT_TRUE(Near(At(302, 195), 255, 255, 255)) << ShowPixel(At(302, 195));
    EXPECT_TRUE(Near(At(302, 45), 0, 0, 0)) << ShowPixel(At(302, 45));
    EXPECT_TRUE(Near(At(302, 205), 0, 0, 0)) << ShowPixel(At(302, 205));
}

TEST_F(ValueDrawTest, AfterAGLChangeTheImageFileIsReadAgainUntilItLoads) {
    const testsupport::TempDir& bundle = mSandbox->Bundle();
    // Writing the empty file first yields the path that the PNG is then written to. The file is
    // plain red, the colour that must come back after the texture is lost.
    ASSERT_TRUE(
        fonttest::WritePng(bundle.Write("Cache/face.png", ""), 100, 100, Pixels(100, 100, kRed, kRed)));
    NP2DSTextureCache* table = NP2DSTextureCache::sInstance;

    NPGUIRemotePicture picture;
    Place(&picture, 0.0f, 0.0f, 100.0f, 100.0f);
    const std::vector<uint8_t> px = Pixels(128, 100, kRed, kGreen);
    picture.CreateTexture(128, 128, NPPixelFormat::RGBA8888, px.data(), "Cache/face.png");
    picture.SetSrcRT(NPRect(0, 0, 100, 100));
    // The restored picture is looked up through this same id: the texture's contents are replaced,
    // not its slot.
    const uint32_t id = picture.GetTextureID();
    ASSERT_NE(id, NPGUIRemotePicture::kNoTexture);

    // A lost context leaves the texture's contents undefined: stand in with blue.
    auto* texture = NPDynamicCast<NPCommonTexture>(table->GetTexture(id));
    ASSERT_NE(texture, nullptr);
    const std::vector<uint8_t> lost = Pixels(128, 128, kBlue, kBlue);
    texture->Upload(NPRect(0, 0, 128, 128), lost.data());
    // The mark tells the picture that its pixels are gone. Drawing reads the file again and, once
    // that works, clears the mark; red rather than blue on the screen proves that the upload took
    // place.
    table->SetGLChanged(id);
    Draw(&picture);
    EXPECT_FALSE(table->GetGLChanged(id));
    EXPECT_TRUE(Near(At(50, 50), 255, 0, 0)) << "restored from the file: " << ShowPixel(At(50, 50));

    // Without its file the picture keeps what the table left and tries again on every render.
    picture.CreateTexture(128, 128, NPPixelFormat::RGBA8888, px.data(), "Cache/missing.png");
    picture.SetSrcRT(NPRect(0, 0, 100, 100));
    table->SetGLChanged(picture.GetTextureID());
    Draw(&picture);
    // The mark that is still set is what makes the next render try again. Clearing it after a
    // failure would leave the lost contents on the screen for good.
    EXPECT_TRUE(table->GetGLChanged(picture.GetTextureID()));
    // A file whose picture no longer fits the source rectangle is not uploaded past its end.
    picture.CreateTexture(128, 128, NPPixelFormat::RGBA8888, px.data(), "Cache/face.png");
    // A 120 x 120 rectangle needs 57600 bytes of RGBA, but the 100 x 100 file decodes to 40000.
    // The picture must notice this before uploading, and the mark stays set as for a missing file.
    picture.SetSrcRT(NPRect(0, 0, 120, 120));
    table->SetGLChanged(picture.GetTextureID());
    Draw(&picture);
    EXPECT_TRUE(table->GetGLChanged(picture.GetTextureID()));
}

TEST_F(ValueDrawTest, ARemotePictureOwnsExactlyOneTextureSlot) {
    NP2DSTextureCache* table = NP2DSTextureCache::sInstance;
    // Counts the occupied slots over the whole table. Other textures may hold slots too, so the
    // checks below compare with the count taken before the picture exists and not with zero.
    const auto inUse = [table] {
        int count = 0;
        for (uint32_t id = 0; id < table->GetSlotCount(); ++id) {
            count += table->IsIDInUse(id) ? 1 : 0;
        }
        return count;
    };
    const int before = inUse();
    const std::vector<uint8_t> px = Pixels(8, 8, kRed, kRed);
    {
        NPGUIRemotePicture picture;
        picture.CreateTexture(8, 8, NPPixelFormat::RGBA8888, px.data(), "");
        EXPECT_EQ(inUse(), before + 1);
        picture.CreateTexture(8, 8, NPPixelFormat::RGBA8888, px.data(), "");
        EXPECT_EQ(inUse(), before + 1) << "the second texture replaces the first";
        // A texture 9000 wide is refused, and the one held before is gone as well: no id is left
        // and the count is back where it started.
        picture.CreateTexture(9000, 8, NPPixelFormat::RGBA8888, nullptr, "");
        EXPECT_EQ(picture.GetTextureID(), NPGUIRemotePicture::kNoTexture);
        EXPECT_EQ(inUse(), before);
        // Gives the picture a texture again, so that its destructor at the end of the block has
        // something to release.
        picture.CreateTexture(8, 8, NPPixelFormat::RGBA8888, px.data(), "");
    }
    EXPECT_EQ(inUse(), before) << "destruction releases the texture";
}

TEST_F(ValueDrawTest, AnImageFileIsBoundPaddedIntoAPowerOfTwoSquare) {
    const testsupport::TempDir& bundle = mSandbox->Bundle();
    // The buffer holds 100 rows but the PNG takes only 30 of them; as every pixel is red, the
    // surplus does not matter.
    ASSERT_TRUE(
        fonttest::WritePng(bundle.Write("Cache/wide.png", ""), 100, 30, Pixels(100, 100, kRed, kRed)));
    NP2DSTextureCache* table = NP2DSTextureCache::sInstance;

    NPGUIRemotePicture picture;
    Place(&picture, 0.0f, 0.0f, 50.0f, 15.0f);
    picture.SetBackFrame(Coral());
    ASSERT_TRUE(picture.BindImageFile("Cache/wide.png"));
    // The rectangle is the image's own size, not the texture's. The longer side, 100, rounds up to
    // 128, and both sides of the texture use it; the rest is padding that must not be drawn.
    EXPECT_EQ(picture.GetSrcRT(), NPRect(0, 0, 100, 30));
    EXPECT_EQ(picture.GetImagePath(), "Cache/wide.png");
    auto* texture = NPDynamicCast<NPCommonTexture>(table->GetTexture(picture.GetTextureID()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 128u);
    EXPECT_EQ(texture->GetHeight(), 128u);
    Draw(&picture);
    // The middle of the 50 x 15 control is red, so the file's picture has taken the place of the
    // coral back frame.
    EXPECT_TRUE(Near(At(25, 7), 255, 0, 0)) << ShowPixel(At(25, 7));

    // A file that does not decode keeps what was bound.
    const uint32_t id = picture.GetTextureID();
    bundle.Write("Cache/broken.png", "not a picture");
    EXPECT_FALSE(picture.BindImageFile("Cache/broken.png"));
    EXPECT_FALSE(picture.BindImageFile("Cache/missing.png"));
    EXPECT_EQ(picture.GetTextureID(), id);
    EXPECT_EQ(picture.GetImagePath(), "Cache/wide.png");
}

} // namespace NPGUIValueDrawTestCases
