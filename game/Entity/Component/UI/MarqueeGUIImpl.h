#pragma once

#include <cstdint>

#include "GameGUIWinInterface.h"
#include "NoticeData.h"

class NPGUILabel;

namespace HalvornGame {

// The marquee strip: one notice's text enters at the strip's right edge and scrolls to the left
// at 100 pixels a second, a given number of passes with a pause between them; after the last pass
// it tells its owner.
class MarqueeGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Marquee.npLayout";
    // Screen pixels a second, whatever the screen's scale.
    static constexpr float kScrollSpeed = 100.0f;

    // Adds the strip to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    ~MarqueeGUIImpl() override;

    void Update(float seconds) override;
    void OnLoadChildren(NPGUIEventArgs& args) override;

    // Starts the notice's first pass and shows the strip; a null notice changes nothing.
    void ShowNotice(const NoticeData* notice);
    // Ends the scrolling and hides the strip.
    void Stop();

    NPGUILabel* GetContext() const { return mContext; }
    int32_t GetRemainingPasses() const { return mRemainingPasses; }
    bool IsRunning() const { return mRunning; }
    bool IsPausing() const { return mPausing; }

protected:
    MarqueeGUIImpl() = default;

private:
    // The left edge of the text's parent, and its width, in the text's pixels.
    float ParentWidth() const;
    void EndPass();

    NPGUILabel* mContext = nullptr;
    // The text's x in pixels, kept apart from the label's: the label gives its place back in whole
    // pixels, and stepping from that would lose or gain up to half a pixel every frame.
    float mTextX = 0.0f;
    int32_t mRemainingPasses = 0;
    int32_t mPauseSeconds = 0;
    float mPauseElapsed = 0.0f;
    bool mPausing = false;
    bool mRunning = false;
};

} // namespace HalvornGame
