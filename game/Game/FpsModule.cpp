#include "FpsModule.h"

#include <cmath>
#include <cstdio>

#include "GameConfig.h"
#include "HostNumbers.h"
#include "NPFontImpl.h"
#include "NPRect.h"
#include "NPVector2.h"
#include "ProfileManager.h"
#include "ResourceUpdateManager.h"

namespace HalvornGame {

namespace {

// Where the debug overlay's lines go, as left, top, right, bottom: the rate, the three server
// lines, the build identifier.
const NPRect kRateRect(10, 0, 40, 30);
const NPRect kDebugLineRects[3] = {NPRect(10, 25, 40, 55), NPRect(10, 50, 40, 85), NPRect(10, 75, 40, 105)};
const NPRect kBuildRect(10, 100, 40, 80);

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
    if (!(accumulated > config->GetFpsSamplePeriod())) {
        return;
    }
    const double rate = static_cast<double>(mFrameCount) / accumulated;
    if (!config->IsLimitFrame()) {
        if (ProfileManager* profile = ProfileManager::self) {
            profile->GetGameData().ComputerCurAverageFrameRate(static_cast<float>(rate));
            // The sample period is the server's: a tiny one makes a rate past 32 bits.
            profile->GetFpsAnalyzeModel().SetFPSSample(host::SaturatedInteger<uint32_t>(rate));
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
    const GameConfig* config = GameConfig::self;
    const bool debugInfo = config != nullptr && config->IsDebugInfo();
    if (mShow || debugInfo) {
        DrawLine(mText, kRateRect);
    }
    if (!debugInfo) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        DrawLine(config->GetDebugLine(i), kDebugLineRects[i]);
    }
    const ResourceUpdateManager* update = ResourceUpdateManager::self;
    if (update != nullptr && !update->GetCIVersion().empty()) {
        DrawLine("CIVersion: " + update->GetCIVersion(), kBuildRect);
    }
}

void FpsModule::DrawLine(const std::string& text, const NPRect& rect) {
    NPFontImpl::sInstance->DrawTextA(text, mFont, mDraw, rect, true, false, NPVector2(0.0f, 0.0f));
}

} // namespace HalvornGame
