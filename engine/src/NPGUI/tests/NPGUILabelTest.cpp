/*
 * Checks how a label keeps its text, text key and font settings, and what it derives from them
 * when drawing. Text set from code and text looked up by key are two routes to the same field: the
 * first can raise the change event and drop the key, the second runs on a re-text and does
 * neither. Font size and colours are worked out on request from the stored settings, the desktop
 * and the parent's colour. Desktop size, language column and language table are global, so the
 * tests set them before asking the label.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "NPConfig.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUILabel.h"
#include "NPGUILanguage.h"
#include "NPGUILanguageTestSupport.h"

namespace NPGUILabelTestCases {

namespace {

using npgui_test::ScopedScreen;

// A label that records what reaches OnTextChanged.
class CountingLabel : public NPGUILabel {
public:
    void OnTextChanged(NPGUIEventArgs& args) override {
        // Stores a copy of the arguments before the base handler runs, so the tests see them as
        // they arrived.
        changes.push_back(args);
        NPGUILabel::OnTextChanged(args);
    }
    std::vector<NPGUIEventArgs> changes;
};

// A language table with one line, K: "Hello" / "Bonjour", made the table the labels ask.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { npgui_test::InstallHelloTable(); }
    void TearDown() override { NPGUILanguage::ShutDown(); }

    ScopedScreen mScreen{960.0f, 640.0f};
};

TEST_F(LabelTest, DefaultsDrawAtTwelvePixelsOnTheDesignDesktop) {
    NPGUILabel label;
    EXPECT_TRUE(label.GetText().empty());
    EXPECT_TRUE(label.GetTextKey().empty());
    EXPECT_TRUE(label.GetTextSL());
    EXPECT_EQ(label.GetTextAlign(), 0);
    EXPECT_EQ(label.GetTextBackDraw(), NPFontDraw::Default);
    EXPECT_EQ(label.GetTextFontInfo(), NPFontInfo::Default);
    // The unit is a share of the desktop height plus a fixed offset: 12/640 of 640 gives the 12
    // pixels checked next.
    EXPECT_EQ(label.GetTextFontUnit(), NPGUIUnit(12.0f / 640.0f, 0.0f));
    EXPECT_EQ(label.GetRealFontInfo().mSize, 12);
    EXPECT_STREQ(label.GetRTTI()->GetName(), "NPGUILabel");
    EXPECT_TRUE(NPObjectRef::IsSubKindOf(&NPGUIControl::sRTTI, &label));
}

// Before start-up knows the screen the desktop is 0 high: the unit is taken against the design
// desktop, not divided by zero.
TEST_F(LabelTest, LabelMadeBeforeTheScreenIsKnownKeepsAFiniteFontUnit) {
    NPConfig::mGUIDesktop = NPVector2(0.0f, 0.0f);
    NPGUILabel label;
    EXPECT_EQ(label.GetTextFontUnit(), NPGUIUnit(12.0f / 640.0f, 0.0f));
    NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
    EXPECT_EQ(label.GetRealFontInfo().mSize, 12);
}

TEST_F(LabelTest, SettingTheShownTextChangesNothing) {
    CountingLabel label;
    label.SetTextKey("K");
    label.Retext();
    ASSERT_EQ(label.GetText(), L"Hello");
    // Setting up the text has marked the label for redraw; clearing that lets the next checks show
    // what SetTextA does.
    label.ClearRedraw();

    label.SetTextA("Hello");
    EXPECT_TRUE(label.changes.empty());
    EXPECT_EQ(label.GetTextKey(), "K");
    EXPECT_FALSE(label.NeedsRedraw());

    // Six UTF-8 bytes decode to two wide characters, and GetTextA encodes them back to the same
    // bytes.
    label.SetTextA("\xE4\xBD\xA0\xE5\xA5\xBD");
    ASSERT_EQ(label.changes.size(), 1u);
    EXPECT_EQ(label.changes[0].sender, &label);
    EXPECT_EQ(label.changes[0].param1, 0u);
    EXPECT_EQ(label.changes[0].param2, 0u);
    EXPECT_EQ(label.GetText(), L"\x4F60\x597D");
    EXPECT_EQ(label.GetTextA(), "\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_TRUE(label.GetTextKey().empty());
    EXPECT_TRUE(label.NeedsRedraw());

    // The key is gone, so re-texting keeps the text set from code.
    label.Retext();
    EXPECT_EQ(label.GetText(), L"\x4F60\x597D");

    label.SetText(L"Wide");
    // The count includes the earlier SetTextA, so the re-text in between raised no event.
    EXPECT_EQ(label.changes.size(), 2u);
}

TEST_F(LabelTest, RetextResolvesTheKeyInTheConfiguredColumn) {
    CountingLabel label;
    label.SetText(L"from the layout");
    label.changes.clear();

    struct Case {
        const char* key;
        uint16_t column;
        bool table;
        std::wstring text;
    };
    // The entry without a table must stay last, because the shutdown in the loop is not undone.
    // The table has two columns, so column 2 gives empty text, as an unknown key does.
    const Case cases[] = {
        {"K", 0, true, L"Hello"},  {"K", 1, true, L"Bonjour"}, {"K", 2, true, L""},
        {"missing", 0, true, L""}, {"K", 0, false, L""},
    };
    for (const Case& c : cases) {
        if (!c.table) {
            NPGUILanguage::ShutDown();
        }
        NPConfig::mGlobalLang = c.column;
        label.SetTextKey(c.key);
        label.ClearRedraw();
        label.Retext();
        EXPECT_EQ(label.GetText(), c.text) << c.key << " column " << c.column;
        EXPECT_EQ(label.GetTextKey(), c.key);
        // Holds even where the text was already empty, as in the last two cases: a keyed re-text
        // asks for a redraw without comparing.
        EXPECT_TRUE(label.NeedsRedraw());
    }
    // Re-texting replaced the text several times without going through OnTextChanged.
    EXPECT_TRUE(label.changes.empty());

    // Without a key, re-texting leaves the text and draws nothing new.
    label.SetText(L"own");
    label.ClearRedraw();
    label.Retext();
    EXPECT_EQ(label.GetText(), L"own");
    EXPECT_FALSE(label.NeedsRedraw());
}

TEST_F(LabelTest, RealFontSizeFollowsTheScreenAndTheStrokeFlagGivesTheOutline) {
    struct Case {
        float w, h;
        bool adapter;
        NPGUIUnit unit;
        int32_t size;
    };
    // At 1280 high, 12/640 gives 24. Fitting 2560 x 1280 to 960 x 640 takes the smaller ratio, 2
    // rather than 2.67, so again 24. A huge unit is held at the largest int32_t and NaN becomes 0.
    const Case cases[] = {
        {960, 640, false, NPGUIUnit(12.0f / 640.0f, 0.0f), 12},
        {1920, 1280, false, NPGUIUnit(12.0f / 640.0f, 0.0f), 24},
        {2560, 1280, true, NPGUIUnit(12.0f / 640.0f, 0.0f), 24}, // fitted: the height limits
        {1136, 640, false, NPGUIUnit(0.0f, 20.0f), 20},          // an offset only
        {960, 640, false, NPGUIUnit(1e30f, 0.0f), std::numeric_limits<int32_t>::max()},
        {960, 640, false, NPGUIUnit(std::nanf(""), 0.0f), 0},
    };
    for (const Case& c : cases) {
        ScopedScreen screen(c.w, c.h, 960.0f, 640.0f, c.adapter);
        NPGUILabel label;
        // The stored size 40 must not show in the result, since the unit alone decides the size;
        // the face passes through.
        label.SetTextFontInfo(NPFontInfo(1, 40, 3, 0));
        label.SetTextFontUnit(c.unit);
        const NPFontInfo real = label.GetRealFontInfo();
        EXPECT_EQ(real.mSize, c.size) << c.w << " x " << c.h;
        EXPECT_EQ(real.mFace, 1u);
        EXPECT_EQ(real.mOutline, 0); // no stroke asked for: the stored outline does not count
    }

    NPGUILabel label;
    NPFontDraw draw;
    draw.mDrawFlag = NPGUILabel::kFlagStroke | NPFontDraw::kFlagShadow;
    label.SetTextBackDraw(draw);
    // The default stroke width is 1, and the stroke flag counts even with the shadow flag set
    // beside it.
    EXPECT_EQ(label.GetRealFontInfo().mOutline, 1);
    draw.mStrokeWidth = 3;
    label.SetTextBackDraw(draw);
    EXPECT_EQ(label.GetRealFontInfo().mOutline, 3);
}

TEST_F(LabelTest, RenderColourScalesAllThreeTextColours) {
    NPGUIPanel parent;
    auto* label = new NPGUILabel();
    parent.AddChild(label);
    parent.SetAlpha(0.5f);
    label->SetColor(NPColor(0.5f, 1.0f, 1.0f, 1.0f));
    NPFontDraw draw;
    draw.mShadowColor = NPColor(0.2f, 0.4f, 0.6f, 0.8f);
    label->SetTextBackDraw(draw);

    const NPFontDraw real = label->GetRealFontDraw();
    EXPECT_EQ(real.mNormalColor, NPColor(0.5f, 1.0f, 1.0f, 0.5f));
    // Red is 0.2 x 0.5 from the label's colour, alpha 0.8 x 0.5 from the parent.
    EXPECT_EQ(real.mShadowColor, NPColor(0.1f, 0.4f, 0.6f, 0.4f));
    EXPECT_EQ(real.mStrokeColor, NPColor(0.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(label->GetTextBackDraw(), draw); // the stored settings stay as they were
}

TEST_F(LabelTest, ConvertTakesTheFontUnitFromTheStoredSize) {
    ScopedScreen screen(1136.0f, 640.0f);
    NPGUILabel label;
    label.SetTextFontInfo(NPFontInfo(0, 20, 0, 0));
    label.SetTextFontUnit(NPGUIUnit(0.0f, 7.0f));
    label.Convert();
    // The stored 20 pixels become a share of the height, not of the 1136 width, and the earlier
    // offset of 7 is replaced by 0.
    EXPECT_EQ(label.GetTextFontUnit(), NPGUIUnit(20.0f / 640.0f, 0.0f));
    EXPECT_EQ(label.GetRealFontInfo().mSize, 20);
}

} // namespace

} // namespace NPGUILabelTestCases
