#pragma once

#include <cstdint>
#include <string>

#include "NPFontDraw.h"
#include "NPFontInfo.h"

class NPRect;

namespace HalvornGame {

// Counts the game's updates, takes a frame-rate sample each sample period of the configuration and,
// once drawing is allowed, draws it ("Fps:59.9") when shown or while the debug information is on,
// which also draws the servers and the build identifier.
class FpsModule {
public:
    FpsModule();
    virtual ~FpsModule() = default;

    // Once per framework update.
    virtual void Update(float dt);
    void Render();

    void SetShow(bool show) { mShow = show; }
    void SetCanRender(bool allowed) { mCanRender = allowed; }
    bool CanRender() const { return mCanRender; }
    const std::string& GetText() const { return mText; }

    // "Fps:" and the rate with one decimal, cut rather than rounded.
    static std::string FormatRate(double rate);

private:
    void DrawLine(const std::string& text, const NPRect& rect);

    bool mShow = false;
    bool mCanRender = false;
    uint32_t mFrameCount = 0;
    std::string mText = "0";
    NPFontDraw mDraw;
    NPFontInfo mFont;
};

} // namespace HalvornGame
