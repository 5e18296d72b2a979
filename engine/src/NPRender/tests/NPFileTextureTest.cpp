#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <png.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NPAsyncTask.h"
#include "NPAsyncTextureLoadTask.h"
#include "NPConfig.h"
#include "NPImageLoader.h"
#include "NPImageTestImages.h"
#include "NPRenderTestScene.h"
#include "NPSourceTexture.h"
#include "NPStreamingManager.h"
#include "NPTexturePaletteEx.h"
#include "TestSupport.h"

namespace NPFileTextureTestCases {

namespace {

using namespace rendertest;
using imagetest::Put16;
using imagetest::Put32;
using imagetest::Pvr;

struct Rgba {
    uint8_t r, g, b, a;
};

// An RGBA image as PNG bytes, written with libpng; the decoder under test is ours.
template <class Fn> std::string PngBytes(uint32_t width, uint32_t height, Fn pixel) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const Rgba p = pixel(x, y);
            uint8_t* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = p.a;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

std::string SolidPng(uint32_t width, uint32_t height, Rgba colour) {
    return PngBytes(width, height, [&](uint32_t, uint32_t) { return colour; });
}

// Spins (yielding, never sleeping) until the worker has finished the task.
void WaitDone(const NPAsyncTask* task) {
    ASSERT_NE(task, nullptr);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!task->IsDone()) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "load never finished";
        std::this_thread::yield();
    }
}

// Occupies one worker until released, so that the next load has to wait.
class BlockingTask : public NPAsyncTask {
public:
    void OnTaskExec() override {
        std::unique_lock<std::mutex> lock(mMutex);
        mCondition.wait(lock, [this] { return mOpen; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mCondition.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mOpen = false;
};

class FileTexture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        NPImageLoader::Init();
        NPStreamingManager::Init();
        mSavedCoef = NPConfig::mGlobalCoef;
        NPConfig::mGlobalCoef = 0;
        mProgram.reset(MakeProgram(kVertexShader, kTextureShader));
        // The default texture object may hold an image another test left in it; emptied, it
        // samples as opaque black, which is what a texture without pixels draws here.
        glBindTexture(GL_TEXTURE_2D, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    void TearDown() override {
        NPStreamingManager::ShutDown();
        NPImageLoader::ShutDown();
        NPConfig::mGlobalCoef = mSavedCoef;
        mProgram.reset();
        mSandbox.reset();
        RenderFixture::TearDown();
    }

    void WriteFile(const std::string& name, const std::string& bytes) {
        mSandbox->Bundle().Write(name, bytes);
    }

    // Draws the texture over the whole window and returns a pixel near the window's origin,
    // which every full-window quad covers whatever size the shared window has grown to.
    Pixel Draw(NPTexture* texture, uint32_t filter = NPPropertyT::FilterNearest) {
        std::unique_ptr<NPMesh> mesh(MakePlainMesh(mProgram.get()));
        auto* textures = new NPPropertyT();
        textures->SetStage(0, texture, filter, NPPropertyT::WrapClamp);
        mesh->SetProperty(NPRenderObject::PropTexture, textures);
        const uint8_t white[4] = {255, 255, 255, 255};
        // Only the image part of the GL texture.
        const float u1 = texture->GetWidth() ? float(texture->GetImageWidth()) / texture->GetWidth() : 1.0f;
        const float v1 =
            texture->GetHeight() ? float(texture->GetImageHeight()) / texture->GetHeight() : 1.0f;
        VertexSource quad = MakeVertices(
            Quad(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight), white, 0, 0, u1, v1));
        mesh->AddMBufferRef(quad.ref);
        mesh->Update(0);
        NPRender::Clear(NPRender::ClearColor, NPColor::Transparent, 1.0f, 0);
        mesh->Render();
        uint8_t rgba[4] = {};
        glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    NPStreamingManager& Pool() { return *NPStreamingManager::sInstance; }

    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    std::unique_ptr<NPShaderProgram> mProgram;
    uint16_t mSavedCoef = 0;
};

const Pixel kBlack{0, 0, 0, 255};
const Pixel kOrange{250, 120, 10, 255};
const Rgba kOrangeRgba{250, 120, 10, 255};

TEST_F(FileTexture, SynchronousLoadUploadsAtOnceAndReleasesThePixels) {
    WriteFile("tex/a.png", SolidPng(3, 2, kOrangeRgba));
    std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("tex/a.png", false, true, false));
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->GetGLTexture(), 0u);
    EXPECT_EQ(texture->GetImageWidth(), 3u);
    EXPECT_EQ(texture->GetImageHeight(), 2u);
    EXPECT_EQ(texture->GetWidth(), 4u);
    EXPECT_EQ(texture->GetHeight(), 2u);
    EXPECT_EQ(texture->GetPixelBuffer(), nullptr);
    EXPECT_EQ(texture->GetLoadTask(), nullptr);
    EXPECT_FALSE(texture->HasDecodeFailed());
    EXPECT_EQ(Draw(texture.get()), kOrange);
    // Already loaded: nothing to make again.
    EXPECT_FALSE(texture->RecreateGLTexture());

    // No reader for the suffix: no texture at all.
    WriteFile("tex/a.txt", "text");
    EXPECT_EQ(NPSourceTexture::Create("tex/a.txt", false, true, false), nullptr);
}

TEST_F(FileTexture, MipmapsOfASingleLevelImageAreMadeByGL) {
    WriteFile("m.png", SolidPng(4, 4, kOrangeRgba));
    // A mipmap filter samples black from a texture without its chain.
    std::unique_ptr<NPSourceTexture> plain(NPSourceTexture::Create("m.png", false, false, false));
    EXPECT_EQ(Draw(plain.get(), NPPropertyT::FilterLinearMipmapNearest), kBlack);
    std::unique_ptr<NPSourceTexture> chained(NPSourceTexture::Create("m.png", true, false, false));
    ASSERT_NE(chained->GetPixelBuffer(), nullptr);
    EXPECT_EQ(Draw(chained.get(), NPPropertyT::FilterLinearMipmapNearest), kOrange);
}

// A file with its own mipmap levels and a size that is not a power of two: 6 x 3 with levels
// 6 x 3 (orange), 3 x 1 (green) and 1 x 1 (blue). The GL texture is 8 x 4, so its levels must be
// 8 x 4, 4 x 2, 2 x 1 and 1 x 1; levels of the file's own sizes leave it incomplete, and an
// incomplete texture samples as black at every size.
TEST_F(FileTexture, MipmapLevelsOfAnImageNotAPowerOfTwoFollowLevelZero) {
    const Rgba levels[3] = {kOrangeRgba, {0, 200, 0, 255}, {0, 0, 200, 255}};
    std::string data;
    for (uint32_t level = 0; level < 3; ++level) {
        const uint32_t pixels = std::max(1u, 6u >> level) * std::max(1u, 3u >> level);
        for (uint32_t i = 0; i < pixels; ++i) {
            data += {static_cast<char>(levels[level].r), static_cast<char>(levels[level].g),
                     static_cast<char>(levels[level].b), static_cast<char>(levels[level].a)};
        }
    }
    WriteFile("m.pvr", Pvr(18, 6, 3, 3, data));
    std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("m.pvr", true, false, false));
    ASSERT_NE(texture->GetPixelBuffer(), nullptr);
    ASSERT_EQ(texture->GetPixelBuffer()->GetLevelCount(), 3u);
    EXPECT_EQ(texture->GetWidth(), 8u);
    EXPECT_EQ(texture->GetHeight(), 4u);

    // The whole GL texture drawn at 8 x 4, 4 x 2 and 2 x 1 pixels samples levels 0, 1 and 2; the
    // top-left pixel shows each level's image part.
    std::unique_ptr<NPMesh> mesh(MakePlainMesh(mProgram.get()));
    auto* textures = new NPPropertyT();
    textures->SetStage(0, texture.get(), NPPropertyT::FilterNearestMipmapNearest, NPPropertyT::WrapClamp);
    mesh->SetProperty(NPRenderObject::PropTexture, textures);
    const uint8_t white[4] = {255, 255, 255, 255};
    std::vector<Vertex> vertices;
    for (uint32_t level = 0; level < 3; ++level) {
        const float x = 16.0f * static_cast<float>(level);
        const std::vector<Vertex> quad =
            Quad(x, 0, x + static_cast<float>(8u >> level), static_cast<float>(4u >> level), white);
        vertices.insert(vertices.end(), quad.begin(), quad.end());
    }
    VertexSource quads = MakeVertices(vertices);
    mesh->AddMBufferRef(quads.ref);
    mesh->Update(0);
    NPRender::Clear(NPRender::ClearColor, NPColor::Transparent, 1.0f, 0);
    mesh->Render();
    for (uint32_t level = 0; level < 3; ++level) {
        const Rgba& c = levels[level];
        EXPECT_EQ(At(static_cast<int>(16 * level), 0), (Pixel{c.r, c.g, c.b, c.a})) << "level " << level;
    }
}

TEST_F(FileTexture, AsynchronousTextureDrawsNothingUntilTheMainThreadUploadsIt) {
    WriteFile("tex/b.png", SolidPng(2, 2, kOrangeRgba));
    std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("tex/b.png", false, true, true));
    ASSERT_NE(texture, nullptr);
    NPAsyncTextureLoadTask* task = texture->GetLoadTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(texture->GetGLTexture(), 0u);
    EXPECT_EQ(Draw(texture.get()), kBlack);

    WaitDone(task);
    // Decoded, but GL is the main thread's business: still nothing until the update.
    EXPECT_NE(task->GetResult(), nullptr);
    EXPECT_EQ(texture->GetGLTexture(), 0u);
    EXPECT_EQ(Draw(texture.get()), kBlack);

    NPRender::ResetFrameStats();
    Pool().UpdateStreamingTask();
    EXPECT_EQ(NPRender::GetStats().bytesUploaded, 2u * 2u * 4u);
    EXPECT_NE(texture->GetGLTexture(), 0u);
    EXPECT_EQ(texture->GetImageWidth(), 2u);
    EXPECT_EQ(texture->GetPixelBuffer(), nullptr);
    EXPECT_EQ(task->GetResult(), nullptr);
    EXPECT_EQ(Draw(texture.get()), kOrange);
    // The collected task stays with the texture until the texture goes.
    EXPECT_EQ(texture->GetLoadTask(), task);
}

TEST_F(FileTexture, TheTextureTableLoadsAsynchronousSlotsThroughThePool) {
    WriteFile("Texture/c.png", SolidPng(2, 2, kOrangeRgba));
    NPTexturePalette::SetTextureFactory(&NPSourceTexture::CreateForTable);
    NPTexturePaletteEx table(16);
    const uint32_t id = table.GetTextureID("Texture/", "c.png", true, true);
    auto* texture = static_cast<NPSourceTexture*>(table.GetTexture(id));
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->GetMipmaps());
    EXPECT_TRUE(texture->GetReleasePixels());
    EXPECT_EQ(texture->GetGLTexture(), 0u);
    WaitDone(texture->GetLoadTask());
    Pool().UpdateStreamingTask();
    EXPECT_EQ(Draw(texture), kOrange);
    NPTexturePalette::SetTextureFactory(nullptr);
}

// A file that is missing or does not decode leaves the texture without pixels and GL texture,
// whether loaded now or on the pool; drawing it shows nothing and nothing fails.
struct BadFileCase {
    const char* name;
    const char* contents; // null: no file
    bool async;
};

class FileTextureBadFile : public FileTexture, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(FileTextureBadFile, LeavesTheTextureEmpty) {
    const BadFileCase& c = GetParam();
    if (c.contents != nullptr) {
        WriteFile("bad.png", c.contents);
    }
    testsupport::LogCapture log;
    const uint32_t failuresBefore = NPSourceTexture::GetDecodeFailureCount();
    std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("bad.png", false, true, c.async));
    ASSERT_NE(texture, nullptr);
    if (c.async) {
        EXPECT_FALSE(texture->HasDecodeFailed()); // not known before the pool has tried
        WaitDone(texture->GetLoadTask());
        EXPECT_EQ(texture->GetLoadTask()->GetResult(), nullptr);
        Pool().UpdateStreamingTask();
    }
    EXPECT_EQ(texture->GetGLTexture(), 0u);
    EXPECT_EQ(texture->GetImageWidth(), 0u);
    EXPECT_EQ(texture->GetPixelBuffer(), nullptr);
    EXPECT_TRUE(texture->HasDecodeFailed());
    EXPECT_EQ(Draw(texture.get()), kBlack);
    // Trying again finds the file as bad as before.
    EXPECT_FALSE(texture->RecreateGLTexture());
    EXPECT_EQ(texture->GetLoadTask(), nullptr);

    // One texture, one failure: counted and logged once with the file's name, however often the
    // texture tries again.
    EXPECT_EQ(NPSourceTexture::GetDecodeFailureCount(), failuresBefore + 1);
    int lines = 0;
    for (const std::string& line : log.Lines()) {
        lines +=
            line.find("NPSourceTexture") != std::string::npos && line.find("bad.png") != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
}

INSTANTIATE_TEST_SUITE_P(MissingOrBroken, FileTextureBadFile,
                         ::testing::Values(BadFileCase{"MissingNow", nullptr, false},
                                           BadFileCase{"MissingOnPool", nullptr, true},
                                           BadFileCase{"BrokenNow", "\x89PNG\r\n\x1a\n garbage", false},
                                           BadFileCase{"BrokenOnPool", "\x89PNG\r\n\x1a\n garbage", true},
                                           BadFileCase{"EmptyOnPool", "", true}),
                         [](const ::testing::TestParamInfo<BadFileCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FileTexture, RecreatingBeforeThePoolRanLoadsNowAndDropsTheTask) {
    WriteFile("r.png", SolidPng(2, 2, kOrangeRgba));
    BlockingTask* blockers[3];
    for (BlockingTask*& blocker : blockers) {
        blocker = new BlockingTask();
        Pool().CreateStreamingTask(blocker);
    }
    std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("r.png", false, true, true));
    ASSERT_EQ(Pool().GetPending().size(), 1u);
    EXPECT_TRUE(texture->RecreateGLTexture());
    EXPECT_TRUE(Pool().GetPending().empty());
    EXPECT_EQ(texture->GetLoadTask(), nullptr);
    EXPECT_EQ(Draw(texture.get()), kOrange);
    for (BlockingTask* blocker : blockers) {
        blocker->Release();
        WaitDone(blocker);
        Pool().RemoveStreamingTask(blocker);
    }
}

// Deleting a texture while its load waits, runs or has finished uncollected: the worker never
// touches the texture and every decoded image is freed (the sanitizers watch both).
TEST_F(FileTexture, DeletingATextureInAnyStateOfItsLoadIsSafe) {
    WriteFile("d.png", SolidPng(64, 64, kOrangeRgba));

    // Waiting: the three workers are busy, the texture goes, its task with it at once.
    BlockingTask* blockers[3];
    for (BlockingTask*& blocker : blockers) {
        blocker = new BlockingTask();
        Pool().CreateStreamingTask(blocker);
    }
    auto* waiting = NPSourceTexture::Create("d.png", false, true, true);
    ASSERT_EQ(Pool().GetPending().size(), 1u);
    delete waiting;
    EXPECT_TRUE(Pool().GetPending().empty());
    EXPECT_EQ(Pool().GetRunning().size(), 3u);
    for (BlockingTask* blocker : blockers) {
        blocker->Release();
        WaitDone(blocker);
        Pool().RemoveStreamingTask(blocker);
    }
    EXPECT_TRUE(Pool().GetRunning().empty());

    // Finished but not collected: the decoded image is freed with the task.
    auto* finished = NPSourceTexture::Create("d.png", false, true, true);
    WaitDone(finished->GetLoadTask());
    delete finished;
    EXPECT_TRUE(Pool().GetRunning().empty());
    Pool().UpdateStreamingTask();

    // Gone while a worker decodes (or right before): the pool collects and deletes the task.
    for (int i = 0; i < 8; ++i) {
        delete NPSourceTexture::Create("d.png", false, true, true);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Pool().GetRunning().empty() || !Pool().GetPending().empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit);
        Pool().UpdateStreamingTask();
        std::this_thread::yield();
    }
}

TEST_F(FileTexture, WithoutAPoolAnAsynchronousTextureLoadsAtOnce) {
    WriteFile("s.png", SolidPng(2, 2, kOrangeRgba));
    NPStreamingManager::ShutDown();
    std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("s.png", false, true, true));
    EXPECT_EQ(texture->GetLoadTask(), nullptr);
    EXPECT_EQ(Draw(texture.get()), kOrange);
}

// The global coefficient: 2 and 3 store the image at half size, filled by the filter they select;
// 0 and any value without a filter keep it whole.
struct CoefCase {
    const char* name;
    uint16_t coef;
    uint32_t width, height;           // the file
    uint32_t imageWidth, imageHeight; // the texture
    bool async;
};

class FileTextureCoef : public FileTexture, public ::testing::WithParamInterface<CoefCase> {};

// R marks odd columns, G odd rows, so each output shows which neighbour got which weight; B is
// the column's low byte, A is opaque.
Rgba Checker(uint32_t x, uint32_t y) {
    return Rgba{static_cast<uint8_t>(x & 1 ? 80 : 0), static_cast<uint8_t>(y & 1 ? 160 : 0),
                static_cast<uint8_t>(x % 256), 255};
}

TEST_P(FileTextureCoef, StoresTheImageAtTheSizeOfItsCoefficient) {
    const CoefCase& c = GetParam();
    NPConfig::mGlobalCoef = c.coef;
    WriteFile("z.png", PngBytes(c.width, c.height, Checker));
    std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("z.png", false, false, c.async));
    if (c.async) {
        // The coefficient in force when the load was queued holds.
        NPConfig::mGlobalCoef = 0;
        WaitDone(texture->GetLoadTask());
        Pool().UpdateStreamingTask();
    }
    EXPECT_EQ(texture->GetImageWidth(), c.imageWidth);
    EXPECT_EQ(texture->GetImageHeight(), c.imageHeight);
    EXPECT_EQ(texture->GetWidth(), NPTexture::NextPowerOfTwo(c.imageWidth));
    const NPPixelBuffer* pixels = texture->GetPixelBuffer();
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->GetWidth(0), c.imageWidth);
    ASSERT_EQ(pixels->GetHeight(0), c.imageHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileTextureCoef,
    ::testing::Values(CoefCase{"Off", 0, 10, 6, 10, 6, false}, CoefCase{"One", 1, 10, 6, 10, 6, false},
                      CoefCase{"TwoOnPool", 2, 10, 6, 5, 3, true}, CoefCase{"Three", 3, 9, 6, 4, 3, false},
                      CoefCase{"Four", 4, 10, 6, 10, 6, false}, CoefCase{"FourOnPool", 4, 10, 6, 10, 6, true},
                      CoefCase{"OnePixelWide", 2, 1, 6, 1, 3, false}),
    [](const ::testing::TestParamInfo<CoefCase>& info) { return std::string(info.param.name); });

const uint8_t* PixelOf(const NPSourceTexture& texture, uint32_t x, uint32_t y) {
    return (*texture.GetPixelBuffer())(x, y);
}

TEST_F(FileTexture, CoefficientTwoAveragesEach2x2NeighbourhoodWeighted4211) {
    NPConfig::mGlobalCoef = 2;
    WriteFile("z.png", PngBytes(1000, 600, Checker));
    std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("z.png", false, false, false));
    ASSERT_NE(texture->GetPixelBuffer(), nullptr);
    EXPECT_EQ(texture->GetImageWidth(), 500u);
    EXPECT_EQ(texture->GetImageHeight(), 300u);
    EXPECT_EQ(texture->GetWidth(), 512u);
    EXPECT_EQ(texture->GetHeight(), 512u);
    // Steps of 999/499 and 599/299 source pixels in 16.16 put output (k, r) on source (2k, 2r)
    // for this size: an even column and row, so with weights 4 (self), 2 (right), 1 (below),
    // 1 (below right): R = (0*4 + 80*2 + 0 + 80) / 8 = 30, G = (0*4 + 0*2 + 160 + 160) / 8 = 40.
    for (uint32_t r = 0; r < 300; ++r) {
        for (uint32_t k = 0; k < 500; ++k) {
            const uint8_t* p = PixelOf(*texture, k, r);
            const uint32_t left = (2 * k) % 256;
            const uint32_t right = (2 * k + 1) % 256;
            const uint32_t blue = (4 * left + 2 * right + left + right) >> 3;
            if (p[0] != 30 || p[1] != 40 || p[2] != blue || p[3] != 255) {
                FAIL() << "output " << k << "," << r << " = " << int(p[0]) << " " << int(p[1]) << " "
                       << int(p[2]) << " " << int(p[3]);
            }
        }
    }
}

TEST_F(FileTexture, CoefficientThreeKeepsEveryThirdPixelInTheTopLeftThird) {
    NPConfig::mGlobalCoef = 3;
    auto source = [](uint32_t x, uint32_t y) {
        return Rgba{static_cast<uint8_t>(x % 256), static_cast<uint8_t>(y % 256),
                    static_cast<uint8_t>((x / 256) * 16 + y / 256), 255};
    };
    WriteFile("p.png", PngBytes(900, 600, source));
    std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("p.png", false, false, false));
    ASSERT_NE(texture->GetPixelBuffer(), nullptr);
    EXPECT_EQ(texture->GetPixelBuffer()->GetWidth(0), 450u);
    EXPECT_EQ(texture->GetPixelBuffer()->GetHeight(0), 300u);
    for (auto [k, r] : {std::pair<uint32_t, uint32_t>{0, 0}, {1, 1}, {100, 66}, {299, 199}}) {
        const Rgba want = source(3 * k, 3 * r);
        const uint8_t* p = PixelOf(*texture, k, r);
        EXPECT_EQ(p[0], want.r) << k << "," << r;
        EXPECT_EQ(p[1], want.g) << k << "," << r;
        EXPECT_EQ(p[2], want.b) << k << "," << r;
        EXPECT_EQ(p[3], 255);
    }
    for (auto [k, r] : {std::pair<uint32_t, uint32_t>{300, 0}, {0, 200}, {449, 299}}) {
        const uint8_t* p = PixelOf(*texture, k, r);
        EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0) << k << "," << r;
    }
}

// A coefficient without a filter (the configuration can come from an update) loads the image
// whole, as 0 does, instead of an empty half-size one; each bad value is logged once.
TEST_F(FileTexture, CoefficientsWithoutAFilterCountAsZero) {
    WriteFile("o.png", SolidPng(8, 6, kOrangeRgba));
    testsupport::LogCapture log;
    auto refusals = [&log](uint32_t coef) {
        int n = 0;
        for (const std::string& line : log.Lines()) {
            n += line.find("coefficient " + std::to_string(coef) + " ") != std::string::npos ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(NPSourceTexture::GlobalCoef(), 0u);
    for (uint16_t coef : {1, 4, 0xFFFF}) {
        NPConfig::mGlobalCoef = coef;
        EXPECT_EQ(NPSourceTexture::GlobalCoef(), 0u) << coef;
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("o.png", false, false, false));
            ASSERT_NE(texture->GetPixelBuffer(), nullptr);
            EXPECT_EQ(texture->GetImageWidth(), 8u) << coef;
            EXPECT_EQ(texture->GetImageHeight(), 6u) << coef;
            const uint8_t* p = PixelOf(*texture, 7, 5);
            EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), kOrange) << coef;
            EXPECT_EQ(Draw(texture.get()), kOrange) << coef;
        }
        EXPECT_EQ(refusals(coef), 1) << coef;
    }
    for (uint16_t coef : {2, 3}) {
        NPConfig::mGlobalCoef = coef;
        EXPECT_EQ(NPSourceTexture::GlobalCoef(), coef);
    }
}

// Packed 16-bit images reduce channel by channel: a solid image stays its colour (it used to come
// out empty, as if the filter had not run).
struct PackedCase {
    const char* name;
    uint32_t pvrType;
    NPPixelFormat format;
    uint16_t word;
};

class FileTexturePackedCoef : public FileTexture, public ::testing::WithParamInterface<PackedCase> {};

TEST_P(FileTexturePackedCoef, CoefficientTwoKeepsTheColour) {
    const PackedCase& c = GetParam();
    std::string data;
    for (int i = 0; i < 6 * 4; ++i) {
        Put16(data, c.word);
    }
    WriteFile("p.pvr", Pvr(c.pvrType, 6, 4, 1, data));
    NPConfig::mGlobalCoef = 2;
    std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create("p.pvr", false, false, false));
    const NPPixelBuffer* pixels = texture->GetPixelBuffer();
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->GetFormat(), c.format);
    ASSERT_EQ(pixels->GetWidth(0), 3u);
    ASSERT_EQ(pixels->GetHeight(0), 2u);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            uint16_t got = 0;
            std::memcpy(&got, (*pixels)(x, y), sizeof(got));
            EXPECT_EQ(got, c.word) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FileTexturePackedCoef,
                         ::testing::Values(PackedCase{"RGBA4444", 16, NPPixelFormat::RGBA4444, 0xF82F},
                                           PackedCase{"RGBA5551", 17, NPPixelFormat::RGBA5551, 0xF901},
                                           PackedCase{"RGB565", 19, NPPixelFormat::RGB565, 0x07E3}),
                         [](const ::testing::TestParamInfo<PackedCase>& info) {
                             return std::string(info.param.name);
                         });

// Hand-made vectors for the averaging filter, including the edges the formula leaves open: the
// last column and row stand in for their missing neighbours, and a one-pixel-wide output samples
// the first source column.
TEST(FileTextureFilter, LineAverageOnHandComputedPixels) {
    // 4 x 4 grey image, value 10x + 40y; 2 x 2 output: steps of 3 source pixels.
    NPPixelBuffer src(4, 4, NPPixelFormat::L8);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            *src(x, y) = static_cast<uint8_t>(10 * x + 40 * y);
        }
    }
    NPPixelBuffer dst(2, 2, NPPixelFormat::L8);
    NPSourceTexture::LineAVGFilter(src, dst);
    // (0,0): (4*0 + 2*10 + 40 + 50) / 8 = 13; (1,0): column 3 twice: (4*30 + 2*30 + 70 + 70) / 8
    // = 40; (0,1): row 3 twice: (4*120 + 2*130 + 120 + 130) / 8 = 123; (1,1): 150.
    EXPECT_EQ(*dst(0, 0), 13);
    EXPECT_EQ(*dst(1, 0), 40);
    EXPECT_EQ(*dst(0, 1), 123);
    EXPECT_EQ(*dst(1, 1), 150);

    // RGB, 3 x 1 into 1 x 1: (4*S0 + 2*S1 + S0 + S1) / 8 per channel.
    NPPixelBuffer row(3, 1, NPPixelFormat::RGB888);
    const uint8_t values[3][3] = {{8, 16, 200}, {80, 0, 40}, {255, 255, 255}};
    for (uint32_t x = 0; x < 3; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
            row(x, 0)[ch] = values[x][ch];
        }
    }
    NPPixelBuffer one(1, 1, NPPixelFormat::RGB888);
    NPSourceTexture::LineAVGFilter(row, one);
    EXPECT_EQ(one(0, 0)[0], (5 * 8 + 3 * 80) / 8);
    EXPECT_EQ(one(0, 0)[1], (5 * 16 + 3 * 0) / 8);
    EXPECT_EQ(one(0, 0)[2], (5 * 200 + 3 * 40) / 8);

    // Packed 16-bit pixels, 2 x 1 into 1 x 1: (5 * S0 + 3 * S1) / 8 for each channel at its own
    // width. Channels are written high to low.
    struct PackedVector {
        NPPixelFormat format;
        uint16_t s0, s1, want;
    };
    const PackedVector vectors[] = {
        // R 31, G 0, B 10 and R 0, G 63, B 2: R 155/8 = 19, G 189/8 = 23, B 56/8 = 7.
        {NPPixelFormat::RGB565, 0xF80A, 0x07E2, 0x9AE7},
        // R 15, G 0, B 8, A 15 and R 0, G 15, B 0, A 1: R 9, G 5, B 5, A 78/8 = 9.
        {NPPixelFormat::RGBA4444, 0xF08F, 0x0F01, 0x9559},
        // R 31, G 4, B 0, A 1 and R 1, G 31, B 16, A 1: R 158/8 = 19, G 113/8 = 14, B 48/8 = 6,
        // A 8/8 = 1.
        {NPPixelFormat::RGBA5551, 0xF901, 0x0FE1, 0x9B8D},
    };
    for (const PackedVector& v : vectors) {
        NPPixelBuffer pair(2, 1, v.format);
        std::memcpy(pair(0, 0), &v.s0, 2);
        std::memcpy(pair(1, 0), &v.s1, 2);
        NPPixelBuffer out(1, 1, v.format);
        NPSourceTexture::LineAVGFilter(pair, out);
        uint16_t got = 0;
        std::memcpy(&got, out(0, 0), 2);
        EXPECT_EQ(got, v.want) << "format " << v.format.GetCode() << ": got 0x" << std::hex << got;
    }
}

} // namespace

} // namespace NPFileTextureTestCases
