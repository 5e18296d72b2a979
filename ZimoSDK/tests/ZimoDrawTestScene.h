#pragma once

// What the library's drawn windows' tests share: a real GL context of a given size whose GUI
// desktop has that size, a window drawn over a cleared screen, and the screen saved to
// HALVORN_SCREENSHOT_DIR when it is set.

#include "../../engine/src/NPFont/tests/NPFontTestFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace zimosdktest {

class DrawFixture : public fonttest::FontFixture {
protected:
    DrawFixture(int width, int height) : mDrawWidth(width), mDrawHeight(height) {}

    void SetUp() override {
        FontFixture::SetUp();
        mContext = testsupport::GLTestContext::Get(mDrawWidth, mDrawHeight);
        ASSERT_NE(mContext, nullptr);
        mW = mDrawWidth;
        mH = mDrawHeight;
        NPRender::sInstance->SetResolutionW(mDrawWidth);
        NPRender::sInstance->SetResolutionH(mDrawHeight);
        NPRender::SetViewport(0, 0, mDrawWidth, mDrawHeight);
        mSavedDesktop = NPConfig::mGUIDesktop;
        NPConfig::mGUIDesktop = NPVector2(static_cast<float>(mDrawWidth), static_cast<float>(mDrawHeight));
    }
    void TearDown() override {
        NPConfig::mGUIDesktop = mSavedDesktop;
        FontFixture::TearDown();
    }
    // A few frames of the window over a screen cleared to background.
    void Draw(NPGUIControl* window, const NPColor& background = NPColor::Black) {
        for (int i = 0; i < 3; ++i) {
            window->Update(0.016f);
            NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, background, 1.0f, 0);
            window->Render();
            NP2DSRenderStep::sInstance->RenderImmediate();
        }
    }
    void Save(const char* name) {
        if (const char* dir = std::getenv("HALVORN_SCREENSHOT_DIR")) {
            // The screen shows no alpha: the picture is saved opaque, as it looks.
            std::vector<uint8_t> pixels = mContext->ReadAll();
            for (size_t i = 3; i < pixels.size(); i += 4) {
                pixels[i] = 255;
            }
            EXPECT_TRUE(fonttest::WritePng(std::string(dir) + "/" + name, mDrawWidth, mDrawHeight, pixels));
        }
    }

    int mDrawWidth;
    int mDrawHeight;
    NPVector2 mSavedDesktop;
};

} // namespace zimosdktest
