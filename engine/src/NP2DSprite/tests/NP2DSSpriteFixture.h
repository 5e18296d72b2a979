#pragma once

// Shared pieces of the image, frame and frame-node tests: byte vectors spelled field by field in
// the engine's binary encoding, a file sandbox with the texture table and the image and frame
// registries, and (for drawing tests) a GL context with the batcher and the draw utilities, whose
// file textures come from memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSRenderStep.h"
#include "NP2DSRenderUtil.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPFileNameHelper.h"
#include "NPRender.h"
#include "NPRenderTexture.h"
#include "NPTexture.h"
#include "TestSupport.h"
#include "r3aAppPath.h"

namespace spritetest {

// A byte vector written value by value as the binary encoding spells it: a tag byte giving the
// width (01, 02, 04) and the value little-endian; strings as a bare 32-bit length and the bytes.
struct Bytes {
    std::string s;

    Bytes& Raw(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) {
            s.push_back(static_cast<char>(b));
        }
        return *this;
    }
    Bytes& Le(uint32_t v, int count) {
        for (int i = 0; i < count; ++i) {
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
        }
        return *this;
    }
    Bytes& Bool(bool v) { return Raw({0x01, static_cast<uint8_t>(v ? 1 : 0)}); }
    Bytes& U8(uint8_t v) { return Raw({0x01, v}); }
    Bytes& I16(int16_t v) { return Raw({0x02}).Le(static_cast<uint16_t>(v), 2); }
    Bytes& U16(uint16_t v) { return Raw({0x02}).Le(v, 2); }
    Bytes& U32(uint32_t v) { return Raw({0x04}).Le(v, 4); }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    Bytes& Str(const std::string& v) {
        Le(static_cast<uint32_t>(v.size()), 4);
        s += v;
        return *this;
    }
    Bytes& Vec2(float x, float y) { return F32(x).F32(y); }
    Bytes& Vec3(float x, float y, float z) { return F32(x).F32(y).F32(z); }
    // A colour is stored alpha first.
    Bytes& Color(float r, float g, float b, float a) { return F32(a).F32(r).F32(g).F32(b); }
    Bytes& Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return I32(l).I32(t).I32(r).I32(b); }
    // The 16 values of a 2D node with its construction defaults, translated by (x, y).
    Bytes& DefaultTransform(float x = 0.0f, float y = 0.0f) {
        F32(0).F32(0);                              // LocalAngle, WorldAngle
        Vec3(0, 0, 0).Vec3(0, 0, 0);                // LocalAnglePivot, WorldAnglePivot
        U8(0).U8(0);                                // LocalFlips, WorldFlips
        Vec3(1, 1, 1).Vec3(1, 1, 1);                // LocalScale, WorldScale
        Vec3(x, y, 0).Vec3(0, 0, 0);                // LocalTrans, WorldTrans
        Color(1, 1, 1, 1);                          // BColor
        U32(0).U32(0).U32(0).U32(0);                // Filter, TexEnv, SrcABM, DstABM
        return Bool(false).U8(1).Color(0, 0, 0, 1); // OLInfo: off, width 1, black
    }
};

// A small sprite chain for player tests: image 0 of image file Guid 7 ("Sheet", a 16 x 16 texture)
// is an 8 x 8 square; frame 0 of frame file Guid 30 shows it at the frame origin and is hit inside
// that square.
inline constexpr const char* kSquareSheet =
    R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="Sheet.png"/></SCTexList>
<ImageList><Image ID="0" SrcW="8" SrcH="8"/></ImageList>)";
inline constexpr const char* kSquareFrames =
    R"(<FrameList><Frame ID="0"><ImageRefList><ImageRef Resfile="7" Imageid="0"/></ImageRefList>)"
    R"(<ColliderList><Collider LT="0" TP="0" RT="8" BM="8"/></ColliderList></Frame></FrameList>)";

// Expects a load that fails to have written exactly one log line, naming path (the file read),
// while log was capturing.
template <class Load>
void ExpectRefusedInOneLine(const testsupport::LogCapture& log, const std::string& path, Load load) {
    const size_t before = log.Lines().size();
    EXPECT_FALSE(load());
    const std::vector<std::string> lines = log.Lines();
    std::string written;
    for (size_t i = before; i < lines.size(); ++i) {
        written += "\n  " + lines[i];
    }
    ASSERT_EQ(lines.size(), before + 1) << written;
    EXPECT_NE(lines.back().find(path), std::string::npos) << lines.back();
}

// Every texture the table asked the factory for, by full path.
inline std::vector<std::string>& TextureRequests() {
    static std::vector<std::string> requests;
    return requests;
}

// A factory for tests without GL: it records the request and makes nothing.
inline NPTexture* RecordTexture(const std::string& fullPath, bool /*async*/) {
    TextureRequests().push_back(fullPath);
    return nullptr;
}

// A sandbox for the file layer with the texture table and the two registries of image and frame
// files; the engine language and the binary switch are restored afterwards.
class SpriteFiles : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedBinary = NPConfig::mBinaryLoad;
        mSavedLang = NPConfig::mGlobalLang;
        NPConfig::mBinaryLoad = false;
        NPConfig::mGlobalLang = 0;
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        TextureRequests().clear();
        NPTexturePalette::SetTextureFactory(Factory());
        NP2DSTextureCache::Init();
        StartRegistries();
    }

    void TearDown() override {
        StopRegistries();
        NP2DSTextureCache::ShutDown();
        NPTexturePalette::SetTextureFactory(nullptr);
        mSandbox.reset();
        NPConfig::mBinaryLoad = mSavedBinary;
        NPConfig::mGlobalLang = mSavedLang;
    }

    virtual NPTexturePalette::TextureFactory Factory() { return &RecordTexture; }

    void StartRegistries() {
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
    }
    // Unloads every file; the texture table keeps its slots.
    void StopRegistries() {
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
    }

    std::string Write(const std::string& relative, const std::string& bytes) {
        return mSandbox->Bundle().Write(relative, bytes);
    }
    std::string Read(const std::string& relative) { return mSandbox->Bundle().Read(relative); }

    static NP2DSImageFileMgr& Images() { return *NP2DSImageFileMgr::sInstance; }
    static NP2DSFrameFileMgr& Frames() { return *NP2DSFrameFileMgr::sInstance; }
    static NP2DSTextureCache& Textures() { return *NP2DSTextureCache::sInstance; }

    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    bool mSavedBinary = false;
    uint16_t mSavedLang = 0;
};

// ---- Drawing ------------------------------------------------------------------------------

using Pixel = testsupport::GLTestContext::Pixel;

// A texture straight from memory, standing in for a file texture.
class MemoryTexture : public NPTexture {
public:
    MemoryTexture(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
        Fill(width, height, rgba);
    }
    // A texture whose file is still loading: no size until Finish.
    MemoryTexture() = default;
    void Fill(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
        mWidth = width;
        mHeight = height;
        mFormat = NPPixelFormat::RGBA8888;
        CreateGLTexture(rgba.data(), static_cast<uint32_t>(rgba.size()));
    }
    bool RecreateGLTexture() override { return false; }
};

// The texel colour of the test textures: red and green count the texel's column and row, so a
// probe tells which texel landed on the screen.
inline Pixel TexelColor(uint32_t x, uint32_t y) {
    return Pixel{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 200, 255};
}

// The textures the drawing factory makes, by bare file name (folder and suffix dropped, so a ".png"
// and its ".pzd" twin are the same texture): width and height; a name listed as pending makes a
// texture that has not loaded yet.
struct TextureDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    bool pending = false;
};

inline std::map<std::string, TextureDesc>& TextureDescs() {
    static std::map<std::string, TextureDesc> descs;
    return descs;
}

inline std::map<std::string, MemoryTexture*>& PendingTextures() {
    static std::map<std::string, MemoryTexture*> pending;
    return pending;
}

inline std::vector<uint8_t> TexelPattern(uint32_t width, uint32_t height) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const Pixel p = TexelColor(x, y);
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        }
    }
    return rgba;
}

inline NPTexture* PatternTexture(const std::string& fullPath, bool /*async*/) {
    TextureRequests().push_back(fullPath);
    const std::string name = NPFileNameHelper::SafeName(fullPath);
    auto found = TextureDescs().find(name);
    if (found == TextureDescs().end()) {
        return nullptr;
    }
    if (found->second.pending) {
        auto* texture = new MemoryTexture();
        PendingTextures()[name] = texture;
        return texture;
    }
    return new MemoryTexture(found->second.width, found->second.height,
                             TexelPattern(found->second.width, found->second.height));
}

// SpriteFiles on a real GLES context drawing into a kSize x kSize render target (the test window
// keeps the size the other rendering tests use): the renderer at the target's size, the batcher
// (shaders from the source tree's assets) and the draw utilities; file textures from TextureDescs.
class SpriteDrawing : public SpriteFiles {
protected:
    static std::string AssetsFolder() {
        const char* source = std::getenv("HALVORN_SOURCE_DIR");
        std::string root = source != nullptr ? source : __FILE__;
        if (source == nullptr) {
            root.erase(root.rfind("/engine/src/NP2DSprite/tests/"));
        }
        return root + "/assets";
    }

    void SetUp() override {
        ASSERT_NE(testsupport::GLTestContext::Get(64, 64), nullptr);
        TextureDescs().clear();
        PendingTextures().clear();
        mSavedAppPath = g_AppPath;
        ASSERT_TRUE(r3a::SetAppPath(AssetsFolder().c_str()));
        NPRender::Init();
        mTarget = std::make_unique<NPRenderTexture>(kSize, kSize, NPPixelFormat::RGBA8888);
        ASSERT_TRUE(mTarget->IsComplete());
        mTarget->DoBindFrameBuffer();
        NPRender::sInstance->SetResolutionW(kSize);
        NPRender::sInstance->SetResolutionH(kSize);
        NPRender::SetViewport(0, 0, kSize, kSize);
        NP2DSRenderStep::Init();
        ASSERT_NE(NP2DSRenderStep::sInstance, nullptr);
        ASSERT_TRUE(NP2DSRenderStep::sInstance->IsReady()) << "the batcher's shaders did not build";
        NP2DSRenderUtil::Init();
        SpriteFiles::SetUp();
        Clear();
    }

    void TearDown() override {
        SpriteFiles::TearDown();
        NP2DSRenderUtil::ShutDown();
        NP2DSRenderStep::ShutDown();
        if (mTarget) {
            mTarget->UnBindFrameBuffer();
            mTarget.reset();
        }
        NPRender::ShutDown();
        if (!mSavedAppPath.empty()) {
            r3a::SetAppPath(mSavedAppPath.c_str());
        }
    }

    NPTexturePalette::TextureFactory Factory() override { return &PatternTexture; }

    // Writes and registers the square chain: kSquareSheet as image file Guid 7, its texture "Sheet"
    // 16 x 16, and kSquareFrames as frame file Guid 30.
    void AddSquareChain() {
        TextureDescs()["Sheet"] = {16, 16, false};
        Write("Sprite/Sheet.npModule", kSquareSheet);
        Write("Sprite/Keys.npSprite", kSquareFrames);
        Images().AddFile(7, "Sprite/", "Sheet.npModule");
        Frames().AddFile(30, "Sprite/", "Keys.npSprite");
    }

    static void Clear() {
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
    }
    static void Flush() { NP2DSRenderStep::sInstance->RenderImmediate(); }
    static NP2DSRenderUtil& Util() { return *NP2DSRenderUtil::sInstance; }
    /// One pixel of the target, the origin at the top left.
    static Pixel At(int x, int y) {
        const std::vector<uint8_t> rgba = ReadTarget(x, y, 1, 1);
        return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    /// The whole target, rows top to bottom, RGBA.
    static std::vector<uint8_t> ReadAll() { return ReadTarget(0, 0, kSize, kSize); }

    static constexpr uint32_t kSize = 256;
    std::unique_ptr<NPRenderTexture> mTarget;
    std::string mSavedAppPath;

private:
    static std::vector<uint8_t> ReadTarget(int x, int y, int w, int h);
};

inline bool Near(const Pixel& p, const Pixel& want, int tolerance = 2) {
    auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    return close(p.r, want.r) && close(p.g, want.g) && close(p.b, want.b) && close(p.a, want.a);
}

inline std::string Show(const Pixel& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}

} // namespace spritetest
