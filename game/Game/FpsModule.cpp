#include "FpsModule.h"

#include <cmath>
#include <cstdio>

#include "GameConfig.h"
#include "ProfileManager.h"
#include "NPFontImpl.h"
#include "NPRect.h"
#include "NPVector2.h"

namespace HalvornGame {

namespace {
// TODO(GameConfig): the server may set another sample period; read it from the configuration.
constexpr float kSamplePeriod = 1.0f;
} // namespace

FpsModule::FpsModule() : mFont(0, 20, 0, 0) {
    mDraw.mNormalColor = NPColor(1.0f, 1.0f, 1.0f, 1.0f);
}

std::string FpsModule::FormatRate(double rate) {
    // A sample just under a tenth in binary (59.9 stored as 59.8999...) still shows that tenth.
    const double tenths = std::floor(rate * 10.0 + 1e-6);
    char text[32];
    std::snprintf(text, sizeof(text), "Fps:%.1f", tenths / 10.0);
    return text;
}

void FpsModule::Update(float dt) {
    (void)dt;
    ++mFrameCount;
    GameConfig* config = GameConfig::self;
    if (config == nullptr) {
        return;
    }
    const float accumulated = config->GetFpsAccumTime();
    if (!(accumulated > kSamplePeriod)) {
        return;
    }
    const double rate = static_cast<double>(mFrameCount) / accumulated;
    if (!config->IsLimitFrame()) {
        if (ProfileManager* profile = ProfileManager::self) {
            profile->GetGameData().ComputerCurAverageFrameRate(static_cast<float>(rate));
            profile->GetFpsAnalyzeModel().SetFPSSample(static_cast<uint32_t>(rate));
        }
    }
    mFrameCount = 0;
    config->AddFpsAccumTime(-accumulated);
    mText = FormatRate(rate);
}

void FpsModule::Render() {
    if (!mCanRender || NPFontImpl::sInstance == nullptr) {
        return;
    }
    // TODO(GameConfig): the debug-information flag also shows the text, then the three server
    // lines and the build identifier.
    if (mShow) {
        NPFontImpl::sInstance->DrawTextA(mText, mFont, mDraw, NPRect(10, 0, 40, 30), true, false,
                                         NPVector2(0.0f, 0.0f));
    }
}

} // namespace HalvornGame
