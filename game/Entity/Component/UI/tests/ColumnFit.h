#pragma once

// Rows whose texts must stay inside their columns: every glyph measured a full em wide, as the
// widest script a player may type draws, and the width a label's text draws at its scale.

#include <gtest/gtest.h>

#include <string>

#include "GUIUtils.h"
#include "NPConfig.h"
#include "NPFontInfo.h"
#include "NPGUILabel.h"
#include "NPStringUtil.h"

namespace columnfittest {

class FullWidthGlyphs {
public:
    FullWidthGlyphs() {
        HalvornGame::GUIUtils::SetTextMeasureForTesting(
            [](const std::wstring& text, const NPFontInfo& font, const NPFontDraw&) {
                return static_cast<int32_t>(text.size()) * font.mSize;
            });
    }
    ~FullWidthGlyphs() { HalvornGame::GUIUtils::SetTextMeasureForTesting({}); }
    FullWidthGlyphs(const FullWidthGlyphs&) = delete;
    FullWidthGlyphs& operator=(const FullWidthGlyphs&) = delete;
};

// A 20-character name and a ten-digit figure: what overran the rows' columns.
inline const std::string kLongName = "ABCDEFGHIJKLMNOPQRST";
constexpr uint32_t kTenDigits = 1234567890;

// The label shows text whole (scaled down if need be) within its own width.
inline void ExpectWholeWithin(const NPGUILabel* label, const std::string& text) {
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(NPStringUtil::UnicodeToUTF8(label->GetText()), text);
    const float size = label->GetTextFontUnit().ToReal(NPConfig::mGUIDesktop.y);
    const float drawn = static_cast<float>(text.size()) * static_cast<float>(static_cast<int32_t>(size)) *
                        label->GetScale().x;
    EXPECT_LE(drawn, label->GetRenderRealSZ().x) << text;
}

// The name is cut with dots to the label's width.
inline void ExpectNameCut(const std::wstring& shown, const NPGUILabel* label) {
    ASSERT_NE(label, nullptr);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
    EXPECT_LT(shown.size(), kLongName.size() + 3);
    const float size = label->GetTextFontUnit().ToReal(NPConfig::mGUIDesktop.y);
    EXPECT_LE(static_cast<float>(shown.size()) * static_cast<float>(static_cast<int32_t>(size)),
              label->GetRenderRealSZ().x);
}

} // namespace columnfittest
