#pragma once

#include "OverlayDraw.h"

#include <cstdint>
#include <string>

// The font-preparation notice: an activity indicator and a line of text, shown while a system
// font file is written on the first run.
class FontNoticeView {
public:
    static const char* const kText;

    // width, height: the screen in points (landscape).
    FontNoticeView(float width, float height);

    overlay::Rect indicatorFrame() const { return mIndicator; }
    overlay::Rect labelFrame() const { return mLabel; }
    int32_t fontSize() const { return mFontSize; }
    void Draw(int64_t nowMs) const;

private:
    overlay::Rect mIndicator;
    overlay::Rect mLabel;
    int32_t mFontSize = 0;
};
