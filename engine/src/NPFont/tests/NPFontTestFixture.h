/*
 * Gives each font test a GL target and a file bundle of its own, filled from the source tree and
 * the installed system font before the engine's static instances start. SetUp saves the scale and
 * font lists of NPConfig, puts test values there, then starts the renderer, texture cache, render
 * step, draw utilities and font code in that order. TearDown stops them in reverse and puts the
 * configuration back, since those settings are static and would reach the next test. The free
 * functions find the repository, read whole files and write PNG images.
 */
#pragma once

// A screen with the renderer, the batcher, the draw utilities and the text renderer, a bundle
// holding the shipped shaders and the Chinese-and-Latin system font as "Font/wqy-microhei.ttc".

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GLTestContext.h"
#include "NP2DSRenderStep.h"
#include "NP2DSRenderUtil.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPFontImpl.h"
#include "NPRender.h"
#include "TestSupport.h"

namespace fonttest {

// Without the environment variable the root is cut out of this header's own path:
// "/w/engine/src/NPFont/tests/NPFontTestFixture.h" gives "/w". The path must contain that
// directory, because erase throws when rfind finds nothing.
inline std::string SourceRoot() {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/engine/src/NPFont/tests/"));
    }
    return root;
}

// A file that cannot be opened gives an empty string and no error, so callers that need the
// content must test for that.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An 8-bit RGBA PNG file of the pixels, rows top first.
inline bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports errors by jumping back to this setjmp with a nonzero value. The block is then
    // skipped, ok stays false, and the cleanup below still runs.
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            // Rows are packed without padding at 4 bytes a pixel, so at width 320 row 2 starts at
            // byte 2560. The vector must hold width * height * 4 bytes.
            png_write_row(png, rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even when encoding failed; its own result
    // counts because buffered bytes may only reach the disk here.
    return std::fclose(file) == 0 && ok;
}

class FontFixture : public ::testing::Test {
protected:
    static constexpr const char* kFontFile = "Font/wqy-microhei.ttc";

    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(320, 240);
        ASSERT_NE(mContext, nullptr);
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        for (const char* name : {"DefaultVS", "DefaultPS_Tex", "DefaultPS_Modulate", "DefaultPS_Add",
                                 "DefaultPS_Color", "DefaultPS_Vtx"}) {
            const std::string file = std::string("Shader/") + name + ".shader";
            mSandbox->Bundle().Write(file, ReadFile(SourceRoot() + "/assets/" + file));
        }
        const std::string font = ReadFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        ASSERT_FALSE(font.empty()) << "the fonts-wqy-microhei package provides the test font";
        mSandbox->Bundle().Write(kFontFile, font);

        // Saved before the overwrite below, for TearDown to put back.
        mSavedScale = NPConfig::mAdapterScaleValue;
        mSavedSys = NPConfig::mSysFontVec;
        mSavedArt = NPConfig::mArtFontVec;
        NPConfig::mAdapterScaleValue = 1.0f;
        NPConfig::mSysFontVec = {kFontFile};
        NPConfig::mArtFontVec.clear();

        // The size is asked back from the context, and resolution and viewport both follow it.
        mW = mContext->Width();
        mH = mContext->Height();
        NPRender::Init();
        NPRender::sInstance->SetResolutionW(static_cast<uint32_t>(mW));
        NPRender::sInstance->SetResolutionH(static_cast<uint32_t>(mH));
        NPRender::SetViewport(0, 0, mW, mH);
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
        NP2DSTextureCache::Init();
        NP2DSRenderStep::Init();
        ASSERT_TRUE(NP2DSRenderStep::sInstance->IsReady());
        NP2DSRenderUtil::Init();
        NPFontImpl::Init();
        mFont = NPFontImpl::sInstance;
    }

    void TearDown() override {
        // googletest calls TearDown even after a failed ASSERT in SetUp, so the draw utilities may
        // not have been started.
        if (NP2DSRenderUtil::sInstance != nullptr) {
            NP2DSRenderUtil::sInstance->SetRenderPool(nullptr);
            NP2DSRenderUtil::sInstance->SetCliped(false);
        }
        NPFontImpl::ShutDown();
        NP2DSRenderUtil::ShutDown();
        NP2DSRenderStep::ShutDown();
        NP2DSTextureCache::ShutDown();
        NPRender::ShutDown();
        NPConfig::mAdapterScaleValue = mSavedScale;
        NPConfig::mSysFontVec = mSavedSys;
        NPConfig::mArtFontVec = mSavedArt;
        mSandbox.reset();
    }

    // Glyph width of a character as the layout sees it (system font: its advance).
    int32_t Advance(const NPFontInfo& font, wchar_t c) {
        // A missing glyph is recorded as a failure but counts as width 0, so a caller adding up
        // widths can go on.
        const NPFontImpl::CharInfo* glyph = mFont->GetCharInfo(font, c);
        EXPECT_NE(glyph, nullptr);
        return glyph != nullptr ? glyph->mAdvance : 0;
    }

    testsupport::GLTestContext* mContext = nullptr;
    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    NPFontImpl* mFont = nullptr;
    int mW = 0;
    int mH = 0;
    float mSavedScale = 1.0f;
    std::vector<std::string> mSavedSys;
    std::vector<std::string> mSavedArt;
};

} // namespace fonttest
