/*
 * Lays out a waiting notice once in the constructor, a spinner with one line of text beneath it,
 * and draws both from the stored rectangles. Draw needs only the current time, which drives the
 * spinner.
 */
#include "FontNoticeView.h"

const char* FontNoticeView::TextFor(uint16_t language) {
    return language == 0 ? "Getting ready for your first game, please wait..." : "正在为第一次游戏做准备，请稍候...";
}

FontNoticeView::FontNoticeView(float width, float height, uint16_t language) : mText(TextFor(language)) {
    // The phone keeps the root view's frame in portrait: its width is the landscape height.
    const float fw = height;
    const float fh = width;
    // Distances scale from a 320-wide design. At 960x640, fw is 640, so top is 640 - 2 * 140 = 360
    // and the font size 28.
    const float top = fw - fw / 320.0f * 140.0f;
    mIndicator = {(fh - 40.0f) / 2.0f, top, 40.0f, 40.0f};
    mFontSize = static_cast<int32_t>(fw / 320.0f * 14.0f);
    const float textWidth = overlay::MeasureText(mText, mFontSize);
    mLabel = {(fh - textWidth) / 2.0f, top + 40.0f, textWidth, static_cast<float>(mFontSize)};
}

void FontNoticeView::Draw(int64_t nowMs) const {
    overlay::DrawActivityIndicator(mIndicator.x + mIndicator.width / 2.0f,
                                   mIndicator.y + mIndicator.height / 2.0f, mIndicator.width, nowMs);
    overlay::DrawText(mText, mFontSize, mLabel.x, mLabel.y);
}
