#include "GUIUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NPConfig.h"
#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"

namespace {

using HalvornGame::GUIUtils;

// Every character is 10 pixels wide, a dot 4; the fonts asked for are recorded.
class GUIUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedDesktop = NPConfig::mGUIDesktop;
        mSavedAdapter = NPConfig::mGUIAdapter;
        NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
        NPConfig::mGUIAdapter = 0;
        GUIUtils::SetTextMeasureForTesting(
            [this](const std::wstring& text, const NPFontInfo& font, const NPFontDraw&) {
                measured.push_back(text);
                fonts.push_back(font);
                int32_t width = 0;
                for (wchar_t c : text) {
                    width += c == L'.' ? 4 : 10;
                }
                return width;
            });
    }
    void TearDown() override {
        GUIUtils::SetTextMeasureForTesting(nullptr);
        NPConfig::mGUIDesktop = mSavedDesktop;
        NPConfig::mGUIAdapter = mSavedAdapter;
    }

    std::vector<std::wstring> measured;
    std::vector<NPFontInfo> fonts;
    NPVector2 mSavedDesktop;
    uint32_t mSavedAdapter = 0;
};

struct TrimCase {
    const wchar_t* text;
    float maxWidth;
    float scale;
    const wchar_t* result;
    float width; // -1: left as the caller set it
};

TEST_F(GUIUtilsTest, TrimStringKeepsTheLongestPrefixThatFitsWithTheEllipsis) {
    const TrimCase cases[] = {
        {L"abcd", 40.0f, 1.0f, L"abcd", 40.0f},  // fits exactly: unchanged
        {L"abcd", 100.0f, 1.0f, L"abcd", 40.0f}, // fits: its full width
        {L"abcd", 39.0f, 1.0f, L"ab...", 32.0f}, // 12 + 20 fits, 12 + 30 does not
        {L"abcd", 12.0f, 1.0f, L"...", 12.0f},   // only the ellipsis
        {L"abcd", 11.0f, 1.0f, L"...", -1.0f},   // not even the ellipsis
        {L"abcd", 30.0f, 0.5f, L"abcd", 20.0f},  // widths scaled
        {L"abcd", 19.0f, 0.5f, L"ab...", 16.0f}, // 6 + 10 fits, 6 + int(15) does not
        {L"", 0.0f, 1.0f, L"", 0.0f},
    };
    for (const TrimCase& c : cases) {
        float width = -1.0f;
        const std::wstring result = GUIUtils::TrimString(c.text, c.maxWidth, NPFontInfo::Default,
                                                         NPFontDraw::Default, width, c.scale);
        EXPECT_EQ(result, c.result) << c.maxWidth;
        EXPECT_EQ(width, c.width) << c.maxWidth;
    }
}

TEST_F(GUIUtilsTest, TrimmedLabelIsToldOnlyWhenItsTextChanges) {
    struct CountingLabel : NPGUILabel {
        void OnTextChanged(NPGUIEventArgs& args) override {
            ++changes;
            NPGUILabel::OnTextChanged(args);
        }
        int changes = 0;
    } label;
    label.SetRenderRealW(45.0f);
    NPFontInfo font(0, 24, 0, 0);
    label.SetTextFontInfo(font);
    label.Convert();
    NPFontDraw draw;
    draw.mDrawFlag = NPGUILabel::kFlagStroke;
    draw.mStrokeWidth = 2;
    label.SetTextBackDraw(draw);

    GUIUtils::SetTrimLabelWithDot(&label, "abcdef");
    EXPECT_EQ(label.GetText(), L"abc...");
    EXPECT_EQ(label.changes, 1);
    // The label's font at its real size, with its outline.
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.back().mSize, 24);
    EXPECT_EQ(fonts.back().mOutline, 2);

    GUIUtils::SetTrimLabelWithDot(&label, "abcdef");
    EXPECT_EQ(label.changes, 1);
    GUIUtils::SetTrimLabelWithDot(&label, "ab");
    EXPECT_EQ(label.GetText(), L"ab");
    EXPECT_EQ(label.changes, 2);
    GUIUtils::SetTrimLabelWithDot(nullptr, "ab");
}

TEST_F(GUIUtilsTest, RealFontSizesFollowTheScreenHeight) {
    EXPECT_EQ(GUIUtils::GetRealFontSize(24), 24);
    NPConfig::mGUIDesktop = NPVector2(1024.0f, 768.0f);
    EXPECT_EQ(GUIUtils::GetRealFontSize(24), 29); // 28.8 rounded
    EXPECT_EQ(GUIUtils::GetRealFontSize(20), 24);
    NPConfig::mGUIDesktop = NPVector2(480.0f, 320.0f);
    EXPECT_EQ(GUIUtils::GetRealFontSize(25), 13); // 12.5 rounded away from zero
}

TEST_F(GUIUtilsTest, ChildLabelsAreMeasuredDepthFirstAndPositionsAddUp) {
    NPGUIPanel root;
    auto* panel = new NPGUIPanel();
    auto* inner = new NPGUILabel();
    auto* empty = new NPGUILabel();
    auto* last = new NPGUILabel();
    root.AddChild(panel);
    root.AddChild(last, true);
    panel->AddChild(inner);
    panel->AddChild(empty, true);
    inner->SetTextA("inner");
    last->SetTextA("last");

    GUIUtils::InitChildrenCtrlFont(&root);
    EXPECT_EQ(measured, (std::vector<std::wstring>{L"inner", L"last"}));
    GUIUtils::InitChildrenCtrlFont(nullptr);

    root.SetRenderRealX(100.0f);
    root.SetRenderRealY(50.0f);
    panel->SetRenderRealX(10.0f);
    panel->SetRenderRealY(20.0f);
    inner->SetRenderRealX(1.0f);
    inner->SetRenderRealY(2.0f);
    const NPVector2 abs = GUIUtils::GetAbsRenderRealPT(inner);
    EXPECT_EQ(abs.x, 111.0f);
    EXPECT_EQ(abs.y, 72.0f);
    EXPECT_EQ(GUIUtils::GetAbsRenderRealPT(nullptr).x, 0.0f);
}

} // namespace
