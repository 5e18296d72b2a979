#pragma once

#include "OverlayDraw.h"

#include <cstdint>
#include <string>

// The font-preparation notice: an activity indicator and a line of text, shown while a system
// font file is written on the first run.
class FontNoticeView {
public:
    // The line in the player's language. It shows before the language table is read, so the
    // view keeps both texts itself: English for language 0, Chinese otherwise.
    static const char* TextFor(uint16_t language);

    // width, height: the screen in points (landscape); language: the engine's global language.
    FontNoticeView(float width, float height, uint16_t language);

    overlay::Rect indicatorFrame() const { return mIndicator; }
    overlay::Rect labelFrame() const { return mLabel; }
    int32_t fontSize() const { return mFontSize; }
    const char* text() const { return mText; }
    void Draw(int64_t nowMs) const;

private:
    overlay::Rect mIndicator;
    overlay::Rect mLabel;
    int32_t mFontSize = 0;
    const char* mText = nullptr;
};
