/*
 * Follows pixel data from a format code to drawn texels. The first tests compare format codes with
 * hand-written GL values, the next ones check the byte layout of NPPixelBuffer and the requests it
 * turns down. The last group joins the two: it fills one texel of a buffer, makes a texture from
 * it, draws that over the whole render area and reads two pixels back. Only this group draws, so
 * only it builds on RenderFixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "NPColorPalette.h"
#include "NPCommonTexture.h"
#include "NPPixelBuffer.h"
#include "NPPixelFormat.h"
#include "NPRenderTestScene.h"

namespace NPPixelFormatTestCases {

namespace {

using namespace rendertest;

// GL enum values written out from the GLES 2 headers' definitions, not taken from them.
struct FormatRow {
    uint32_t code;
    uint32_t glFormat;
    uint32_t glType;
    // Bytes per pixel for the uncompressed codes, but bits per pixel for 14 to 17: a 4 there means
    // half a byte, while the 4 of code 7 means 32 bits.
    uint32_t size;
};

class PixelFormatTable : public ::testing::TestWithParam<FormatRow> {};

TEST_P(PixelFormatTable, MapsToGL) {
    const FormatRow& row = GetParam();
    const NPPixelFormat format(row.code);
    EXPECT_EQ(format.GetAPIInternalFormat(), row.glFormat);
    EXPECT_EQ(format.GetAPIFormat(), row.glFormat);
    EXPECT_EQ(format.GetAPIType(), row.glType);
    EXPECT_EQ(format.GetPixelSize(), row.size);
    // Codes 11 and 13 must report compression although their GL values are all 0, so a zero format
    // alone does not tell an unknown code from a compressed one.
    EXPECT_EQ(format.IsCompressed(), row.code >= 11 && row.code <= 17);
}

INSTANTIATE_TEST_SUITE_P(AllCodes, PixelFormatTable,
                         ::testing::Values(FormatRow{0, 0, 0, 0}, FormatRow{1, 0x1909, 0x1401, 1},
                                           FormatRow{2, 0x190A, 0x1401, 2}, FormatRow{3, 0x1907, 0x8363, 2},
                                           FormatRow{4, 0x1908, 0x8033, 2}, FormatRow{5, 0x1908, 0x8034, 2},
                                           FormatRow{6, 0x1907, 0x1401, 3}, FormatRow{7, 0x1908, 0x1401, 4},
                                           FormatRow{8, 0x1906, 0x1401, 1}, FormatRow{9, 0x8D48, 0x1401, 1},
                                           FormatRow{10, 0x81A5, 0x1403, 2}, FormatRow{11, 0, 0, 0},
                                           FormatRow{13, 0, 0, 0}, FormatRow{14, 0x8C01, 0, 2},
                                           FormatRow{15, 0x8C03, 0, 2}, FormatRow{16, 0x8C00, 0, 4},
                                           FormatRow{17, 0x8C02, 0, 4}, FormatRow{18, 0, 0, 0},
                                           FormatRow{0xFFFFFFFF, 0, 0, 0}));

TEST(NPPixelBuffer, FullChainLayout) {
    // A level count of 0 asks for the full chain. The longer side sets its length: 256 is halved
    // eight times to reach 1, which makes nine levels.
    NPPixelBuffer buffer(256, 64, NPPixelFormat::RGBA8888, 0, 1);
    ASSERT_EQ(buffer.GetLevelCount(), 9u);
    uint32_t expectedOffset = 0;
    for (uint32_t i = 0; i < 9; ++i) {
        const uint32_t w = std::max(1u, 256u >> i);
        // The height reaches 1 at level 6 and has to stay there while the width goes on from 4 to
        // 1; without the clamp, levels 7 and 8 would have no rows.
        const uint32_t h = std::max(1u, 64u >> i);
        EXPECT_EQ(buffer.GetWidth(i), w) << i;
        EXPECT_EQ(buffer.GetHeight(i), h) << i;
        EXPECT_EQ(buffer.GetLevelOffset(i), expectedOffset) << i;
        // Levels are packed with no gap: level 1 starts at 4 * 256 * 64 = 65536 and level 2 at
        // 65536 + 4 * 128 * 32 = 81920.
        expectedOffset += 4 * w * h;
    }
    EXPECT_EQ(buffer.GetWidth(8), 1u);
    EXPECT_EQ(buffer.GetHeight(8), 1u);
    EXPECT_EQ(buffer.GetFaceSize(), expectedOffset);
    EXPECT_EQ(buffer.GetLevelOffset(9), expectedOffset);
    for (uint64_t i = 0; i < buffer.GetDataSize(); ++i) {
        ASSERT_EQ(buffer.GetData()[i], 0) << "zero-filled";
    }
}

TEST(NPPixelBuffer, EmptyAndOversizedRequests) {
    NPPixelBuffer none(0, 64, NPPixelFormat::RGBA8888, 0, 1);
    EXPECT_EQ(none.GetLevelCount(), 0u);
    EXPECT_EQ(none.GetDataSize(), 0u);
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_EQ(NPPixelBuffer::ComputeMipmapLevels(0, 5), 0u);
    EXPECT_EQ(NPPixelBuffer::ComputeMipmapLevels(1, 1), 1u);
    EXPECT_EQ(NPPixelBuffer::ComputeMipmapLevels(3, 1000), 10u);
    // More levels than the arrays hold are cut; the tail repeats 1 x 1.
    NPPixelBuffer deep(4, 4, NPPixelFormat::L8, 40, 1);
    EXPECT_EQ(deep.GetLevelCount(), NPPixelBuffer::kMaxLevels);
    EXPECT_EQ(deep.GetWidth(15), 1u);
    // An oversized side is refused outright, unlike an excessive level count, which is cut: the
    // buffer ends up with no levels and null data, so a caller must check before writing.
    NPPixelBuffer huge(70000, 2, NPPixelFormat::RGBA8888, 1, 1);
    EXPECT_EQ(huge.GetLevelCount(), 0u);
    EXPECT_EQ(huge.GetData(), nullptr);
}

TEST(NPPixelBuffer, CompressedLevelsTakeTheMinimumBlockArea) {
    NPPixelBuffer four(4, 4, NPPixelFormat::PVRTC_RGBA4, 1, 1);
    EXPECT_EQ(four.GetFaceSize(), 32u); // 8 x 8 x 4 bits
    NPPixelBuffer two(4, 4, NPPixelFormat::PVRTC_RGB2, 1, 1);
    EXPECT_EQ(two.GetFaceSize(), 32u); // 16 x 8 x 2 bits
    NPPixelBuffer big(32, 16, NPPixelFormat::PVRTC_RGB4, 1, 1);
    EXPECT_EQ(big.GetFaceSize(), 32u * 16 * 4 / 8);
    // Compressed texels share blocks, so no single one has an address to return.
    EXPECT_EQ(four(0, 0), nullptr);
    EXPECT_EQ(four.GetPixelSize(), 4u);
}

TEST(NPPixelBuffer, PixelAddressesAndFaces) {
    NPPixelBuffer rgb(5, 4, NPPixelFormat::RGB888, 1, 1);
    EXPECT_EQ(rgb(1, 2) - rgb.GetData(), 3 * (1 + 2 * 5));
    EXPECT_EQ(rgb(5, 0), nullptr); // outside the level
    EXPECT_EQ(rgb(0, 0, 1), nullptr);

    NPPixelBuffer cube(8, 8, NPPixelFormat::RGBA8888, 0, 6);
    ASSERT_EQ(cube.GetLevelCount(), 4u);
    const uint32_t face = cube.GetFaceSize();
    EXPECT_EQ(cube.GetDataSize(), 6ull * face);
    for (uint32_t f = 0; f < 6; ++f) {
        // Each face holds its whole mip chain before the next face begins. A face takes 4 * (64 +
        // 16 + 4 + 1) = 340 bytes and level 2 starts at 320, so level 2 of face 1 is at 660.
        EXPECT_EQ(cube(0, 0, 2, f) - cube.GetData(), cube.GetLevelOffset(2) + f * face) << f;
    }
    EXPECT_EQ(cube(0, 0, 0, 6), nullptr);

    cube.SetPalette(new NPColorPalette(false, 2, nullptr)); // owned: freed with the buffer
    EXPECT_EQ(cube.GetPalette()->GetCount(), 2u);
}

// Each uncompressed colour format, uploaded from a pixel buffer and drawn back: the one non-zero
// texel comes out as GL expands it, at its place in the image (rows top row first, odd widths
// tightly packed).
struct RoundTrip {
    const char* name;
    uint32_t code;
    std::vector<uint8_t> texel; // the bytes of texel (2, 1), in memory order
    Pixel expected;
};

class PixelRoundTrip : public RenderFixture, public ::testing::WithParamInterface<RoundTrip> {};

std::vector<uint8_t> Short(uint16_t value) {
    uint8_t bytes[2];
    std::memcpy(bytes, &value, 2); // GL reads packed formats as native shorts
    return {bytes[0], bytes[1]};
}

TEST_P(PixelRoundTrip, DrawsWhatWasUploaded) {
    const RoundTrip& c = GetParam();
    NPPixelBuffer image(3, 2, NPPixelFormat(c.code), 1, 1);
    ASSERT_EQ(c.texel.size(), image.GetPixelSize());
    std::memcpy(image(2, 1), c.texel.data(), c.texel.size());
    std::unique_ptr<NPCommonTexture> texture(NPCommonTexture::CreateFromBuffer(image));
    ASSERT_NE(texture, nullptr);
    // The texture is wider than the image, as 3 is rounded up to a power of two; the quad's u
    // therefore stops at 3 / 4 = 0.75.
    EXPECT_EQ(texture->GetWidth(), 4u);
    EXPECT_EQ(texture->GetHeight(), 2u);

    std::unique_ptr<NPShaderProgram> program(MakeProgram(kVertexShader, kTextureShader));
    std::unique_ptr<NPMesh> mesh(MakePlainMesh(program.get()));
    auto* textures = new NPPropertyT();
    textures->SetStage(0, texture.get(), NPPropertyT::FilterNearest, NPPropertyT::WrapClamp);
    mesh->SetProperty(NPRenderObject::PropTexture, textures);
    const uint8_t white[4] = {255, 255, 255, 255};
    const float w = static_cast<float>(mWidth);
    const float h = static_cast<float>(mHeight);
    VertexSource quad = MakeVertices(Quad(0, 0, w, h, white, 0, 0, 0.75f, 1.0f));
    mesh->AddMBufferRef(quad.ref);
    mesh->Update(0);
    NPRender::Clear(NPRender::ClearColor, NPColor::Transparent, 1.0f, 0);
    mesh->Render();

    // Centre of the third of three columns and the second of two rows, which is texel (2, 1); the
    // other sample is the centre of texel (0, 0).
    const Pixel got = At(mWidth * 5 / 6, mHeight * 3 / 4);
    EXPECT_NEAR(got.r, c.expected.r, 1) << c.name;
    EXPECT_NEAR(got.g, c.expected.g, 1) << c.name;
    EXPECT_NEAR(got.b, c.expected.b, 1) << c.name;
    EXPECT_NEAR(got.a, c.expected.a, 1) << c.name;
    const Pixel zero = At(mWidth / 6, mHeight / 4);
    // Alpha stays out of the sum because formats without it read back as 255 even for a zero
    // texel.
    EXPECT_EQ(zero.r + zero.g + zero.b, 0) << c.name;
}

// Narrow channels are scaled up to the full range: 0xFA05 splits into 15, 10, 0 and 5, and times
// 17 that gives 255, 170, 0 and 85.
INSTANTIATE_TEST_SUITE_P(Uncompressed, PixelRoundTrip,
                         ::testing::Values(RoundTrip{"L8", 1, {0x80}, Pixel{128, 128, 128, 255}},
                                           RoundTrip{"LA88", 2, {0x40, 0xC0}, Pixel{64, 64, 64, 192}},
                                           RoundTrip{"RGB565", 3, Short(0xF81F), Pixel{255, 0, 255, 255}},
                                           RoundTrip{"RGBA4444", 4, Short(0xFA05), Pixel{255, 170, 0, 85}},
                                           RoundTrip{"RGBA5551", 5, Short(0x07C1), Pixel{0, 255, 0, 255}},
                                           RoundTrip{"RGB888", 6, {10, 200, 30}, Pixel{10, 200, 30, 255}},
                                           RoundTrip{"RGBA8888", 7, {1, 2, 3, 4}, Pixel{1, 2, 3, 4}},
                                           RoundTrip{"A8", 8, {0x7F}, Pixel{0, 0, 0, 127}}),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) {
                             // gtest allows only letters, digits and underscores in these names
                             // and needs them unique, so the name of a new row has to keep to
                             // that.
                             return std::string(info.param.name);
                         });

} // namespace

} // namespace NPPixelFormatTestCases
