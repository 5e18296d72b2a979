#pragma once

// A screen class for a page test, set as the game sets it at start-up: the renderer's size (a
// renderer is made when the test has none), a GUI desktop of that size and the 960 x 640 design
// area fitted into it; every setting is restored when the scope ends. A page loaded while the scope
// lives is placed on that screen: on another shape than the design's, centred on it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "NPConfig.h"
#include "NPGUIControl.h"
#include "NPRect.h"
#include "NPRender.h"
#include "NPVector2.h"

namespace screenclasstest {

struct ScreenClass {
    const char* name;
    uint32_t width;
    uint32_t height;
};

// The design's own shape (3:2), a 4:3 tablet and a 16:9 phone.
inline const ScreenClass kScreenClasses[] = {
    {"Design960x640", 960, 640},
    {"Tablet1024x768", 1024, 768},
    {"Wide1136x640", 1136, 640},
};

inline std::string ScreenClassName(const ::testing::TestParamInfo<ScreenClass>& info) {
    return info.param.name;
}

// Where the control named name below page is drawn on the screen, as the toolkit places it.
inline NPRect OnScreen(const NPGUIControl* page, const char* name) {
    const NPGUIControl* control = page != nullptr ? page->RecChildByName(name) : nullptr;
    EXPECT_NE(control, nullptr) << name;
    return control != nullptr ? control->GetRenderRealRTAbs() : NPRect();
}

class ScreenClassScope {
public:
    explicit ScreenClassScope(const ScreenClass& screen)
        : mDesktop(NPConfig::mGUIDesktop), mDesign(NPConfig::mOriDesktop), mAdapter(NPConfig::mGUIAdapter),
          mAdapterScale(NPConfig::mAdapterScale), mAdapterScaleValue(NPConfig::mAdapterScaleValue),
          mOwnsRender(NPRender::sInstance == nullptr) {
        if (mOwnsRender) {
            NPRender::Init();
        }
        mRenderW = NPRender::sInstance->GetResolutionW();
        mRenderH = NPRender::sInstance->GetResolutionH();
        NPRender::sInstance->SetResolutionW(screen.width);
        NPRender::sInstance->SetResolutionH(screen.height);
        NPConfig::mGUIDesktop =
            NPVector2(static_cast<float>(screen.width), static_cast<float>(screen.height));
        NPConfig::mOriDesktop = NPVector2(960.0f, 640.0f);
        NPConfig::mGUIAdapter = 1;
        NPConfig::CalAdapterScaleValue();
    }
    ~ScreenClassScope() {
        NPConfig::mGUIDesktop = mDesktop;
        NPConfig::mOriDesktop = mDesign;
        NPConfig::mGUIAdapter = mAdapter;
        NPConfig::mAdapterScale = mAdapterScale;
        NPConfig::mAdapterScaleValue = mAdapterScaleValue;
        NPRender::sInstance->SetResolutionW(mRenderW);
        NPRender::sInstance->SetResolutionH(mRenderH);
        if (mOwnsRender) {
            NPRender::ShutDown();
        }
    }
    ScreenClassScope(const ScreenClassScope&) = delete;
    ScreenClassScope& operator=(const ScreenClassScope&) = delete;

private:
    NPVector2 mDesktop;
    NPVector2 mDesign;
    uint32_t mAdapter;
    NPVector2 mAdapterScale;
    float mAdapterScaleValue;
    bool mOwnsRender;
    uint32_t mRenderW = 0;
    uint32_t mRenderH = 0;
};

} // namespace screenclasstest
