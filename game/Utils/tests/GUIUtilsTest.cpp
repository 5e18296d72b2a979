#include "GUIUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NP2DSFrameFileMgr.h"
#include "NPConfig.h"
#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPGUIActorKeyCtrlVScroll.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPictureCondition.h"
#include "NPStringUtil.h"
#include "TestSupport.h"

namespace GUIUtilsTestCases {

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

// A text is cut to its label at the size the label draws it: on a screen of another shape the
// label's font follows the design area fitted into the screen (16/15 of its size, rounded, on
// 1024 x 768), not the screen's height.
TEST_F(GUIUtilsTest, TextsAreCutAtTheSizeTheirLabelDrawsOnEveryScreen) {
    const NPVector2 design = NPConfig::mOriDesktop;
    NPConfig::mOriDesktop = NPVector2(960.0f, 640.0f);
    NPConfig::mGUIAdapter = 1;
    const struct {
        float width, height;
        int32_t size;
    } cases[] = {{960.0f, 640.0f, 24}, {1024.0f, 768.0f, 26}, {1136.0f, 640.0f, 24}};
    for (const auto& c : cases) {
        NPConfig::mGUIDesktop = NPVector2(c.width, c.height);
        NPGUILabel label;
        label.SetRenderRealW(100.0f);
        label.SetTextFontUnit(NPGUIUnit(24.0f / 640.0f, 0.0f));
        GUIUtils::SetTrimLabelWithDot(&label, "abc");
        ASSERT_FALSE(fonts.empty());
        EXPECT_EQ(fonts.back().mSize, c.size) << c.width << " x " << c.height;
        EXPECT_EQ(fonts.back().mSize, label.GetRealFontInfo().mSize) << c.width << " x " << c.height;
    }
    NPConfig::mOriDesktop = design;
}

// A figure keeps every digit: a label too narrow for it draws smaller, never below half its
// size, and a figure that fits draws at the label's size again.
TEST_F(GUIUtilsTest, FittedLabelsShrinkForLongFiguresAndComeBack) {
    NPGUILabel label;
    label.SetRenderRealW(50.0f);
    label.SetTextFontInfo(NPFontInfo(0, 24, 0, 0));
    label.Convert();
    const struct {
        const char* text;
        float scale;
    } cases[] = {{"12345", 1.0f}, {"1234567890", 0.5f}, {"12345678", 0.625f}, {"123456789012345", 0.5f}, {"42", 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GUIUtils::SetFittedLabel(&label, c.text);
        EXPECT_EQ(label.GetText(), NPStringUtil::UTF8ToUnicode(c.text)) << "the whole figure";
        EXPECT_FLOAT_EQ(label.GetScale().x, c.scale);
        EXPECT_FLOAT_EQ(label.GetScale().y, c.scale);
    }
    GUIUtils::SetFittedLabel(nullptr, "1");
}

TEST_F(GUIUtilsTest, RealFontSizesFollowTheScreenHeight) {
    EXPECT_EQ(GUIUtils::GetRealFontSize(24), 24);
    NPConfig::mGUIDesktop = NPVector2(1024.0f, 768.0f);
    EXPECT_EQ(GUIUtils::GetRealFontSize(24), 29); // 28.8 rounded
    EXPECT_EQ(GUIUtils::GetRealFontSize(20), 24);
    NPConfig::mGUIDesktop = NPVector2(480.0f, 320.0f);
    EXPECT_EQ(GUIUtils::GetRealFontSize(25), 13); // 12.5 rounded away from zero
}

// The words laid over a picture condition follow its entry; other children and grandchildren do not.
TEST_F(GUIUtilsTest, APicturesIndexCarriesTheWordsLaidOverIt) {
    NPGUIPictureCondition picture;
    auto* words = new NPGUILabelCondition();
    auto* plain = new NPGUILabel();
    auto* panel = new NPGUIPanel();
    auto* deeper = new NPGUILabelCondition();
    picture.AddChild(words);
    picture.AddChild(plain, true);
    picture.AddChild(panel, true);
    panel->AddChild(deeper);
    const uint32_t deeperBefore = deeper->GetIndex();
    GUIUtils::SetPictureIndex(&picture, 1);
    EXPECT_EQ(picture.GetIndex(), 1u);
    EXPECT_EQ(words->GetIndex(), 1u);
    EXPECT_EQ(deeper->GetIndex(), deeperBefore);
    GUIUtils::SetPictureIndex(&picture, 0);
    EXPECT_EQ(words->GetIndex(), 0u);
    GUIUtils::SetPictureIndex(nullptr, 1); // nothing to set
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
    // A panel moved by its view offset (as a page centred on a taller screen is) moves what is in it,
    // and a desktop point comes back as the position that puts the control there.
    panel->SetViewOffset(NPVector2(0.0f, -43.0f));
    EXPECT_EQ(GUIUtils::GetAbsRenderRealPT(inner).y, 115.0f);
    EXPECT_EQ(inner->GetRenderRealPTAbs().y, 115.0f);
    const NPVector2 back = GUIUtils::DesktopToRenderRealPT(panel, NPVector2(110.0f, 113.0f));
    EXPECT_EQ(back.x, 10.0f);
    EXPECT_EQ(back.y, 20.0f);
    EXPECT_EQ(GUIUtils::DesktopToRenderRealPT(inner, NPVector2(120.0f, 120.0f)).y, 7.0f);
}

// A column list 200 x 300 of rows from a 200 x 50 template with 10 pixels between rows: a pitch
// of 60, five rows in view.
class GUIUtilsListTest : public GUIUtilsTest {
protected:
    void SetUp() override {
        GUIUtilsTest::SetUp();
        mTemplate.SetRenderRealW(200.0f);
        mTemplate.SetRenderRealH(50.0f);
        list.SetRenderRealW(200.0f);
        list.SetRenderRealH(300.0f);
        list.SetVertGap(10);
        list.SetItemTemplate(&mTemplate);
    }
    void Fill(uint32_t count) { list.AddItem(0, count); }
    NPGUIListBoxAdvItem* Item(uint32_t index) {
        NPGUIListBoxAdvItem* item = list.GetItem(index);
        EXPECT_NE(item, nullptr) << "entry " << index << " has no item";
        return item;
    }

    NPGUIListBoxAdvItem mTemplate; // outlives the list, which points at it
    NPGUIListBoxCol list;
};

TEST_F(GUIUtilsListTest, ScrollToItemStartsTheViewAtTheEntryButNeverPastTheEnd) {
    struct Case {
        uint32_t entries;
        int index;
        int32_t value;
    };
    const Case cases[] = {
        {20, 0, 0},    {20, 3, 180},   {20, 15, 900},            // 15 x 60 is exactly the end: 1200 - 300
        {20, 19, 900}, {20, 500, 900}, {20, -2, 0},   {3, 2, 0}, // three rows fit: no scrolling
    };
    for (const Case& c : cases) {
        list.DelItemAll();
        Fill(c.entries);
        list.SetVScrollValue(60);
        GUIUtils::ScrollToItem(&list, c.index);
        EXPECT_EQ(list.GetVScrollValue(), c.value) << c.entries << " entries, index " << c.index;
    }
}

TEST_F(GUIUtilsListTest, ScrollToItemStopsAScrollAnimation) {
    Fill(20);
    list.SetVScrollValueAnim(600, 30, 0, 900);
    ASSERT_TRUE(list.GetVScrollCtrl()->GetPlay());
    GUIUtils::ScrollToItem(&list, 2);
    EXPECT_FALSE(list.GetVScrollCtrl()->GetPlay());
    list.Update(1.0f);
    EXPECT_EQ(list.GetVScrollValue(), 120);
}

TEST_F(GUIUtilsListTest, ScrollToItemWithoutATemplateDoesNothing) {
    Fill(20);
    list.SetVScrollValue(60);
    list.SetItemTemplate(nullptr);
    GUIUtils::ScrollToItem(&list, 5);
    EXPECT_EQ(list.GetVScrollValue(), 60);
    GUIUtils::ScrollToItem(nullptr, 5);
}

TEST_F(GUIUtilsListTest, ItemByUserTextIsTheLiveItemOfTheLowestEntry) {
    Fill(20);
    // Two rows down: the items of entries 0 and 1 are recycled for 5 and 6, so the pool no longer
    // runs in entry order.
    GUIUtils::ScrollToItem(&list, 2);
    ASSERT_EQ(list.GetVScrollValue(), 120);
    Item(6)->SetUserText("friend");
    Item(3)->SetUserText("friend");
    Item(4)->SetUserText("me");
    ASSERT_LT(std::find(list.GetItemPool().begin(), list.GetItemPool().end(), Item(6)),
              std::find(list.GetItemPool().begin(), list.GetItemPool().end(), Item(3)));

    EXPECT_EQ(GUIUtils::GetItemByUserText(&list, "friend"), Item(3));
    EXPECT_EQ(GUIUtils::GetItemByUserText(&list, "me"), Item(4));
    EXPECT_EQ(GUIUtils::GetItemByUserText(&list, "nobody"), nullptr);
    EXPECT_EQ(GUIUtils::GetItemByUserText(nullptr, "me"), nullptr);
}

TEST_F(GUIUtilsListTest, ItemByUserTextSkipsFreeItems) {
    Fill(5);
    NPGUIListBoxAdvItem* last = Item(4);
    last->SetUserText("gone");
    list.DelItem(4);
    ASSERT_TRUE(last->IsFree());
    EXPECT_EQ(GUIUtils::GetItemByUserText(&list, "gone"), nullptr);
}

TEST_F(GUIUtilsListTest, ScrollHintsShowWhereTheListCanScroll) {
    struct Case {
        uint32_t entries;
        int32_t value;
        bool up;
        bool down;
    };
    const Case cases[] = {
        {3, 0, false, false},   // cannot scroll
        {20, 0, false, true},   // at the start
        {20, 450, true, true},  // in between
        {20, 898, true, true},  // two short of the end (range 900)
        {20, 899, true, false}, // one short counts as the end
        {20, 900, true, false},
    };
    NPGUIPanel up;
    NPGUIPanel down;
    for (const Case& c : cases) {
        list.DelItemAll();
        Fill(c.entries);
        list.SetVScrollValue(c.value);
        for (bool before : {false, true}) {
            up.SetVisible(before);
            down.SetVisible(!before);
            GUIUtils::UpdateScrollHint(&list, &up, &down);
            EXPECT_EQ(up.GetVisible(), c.up) << c.entries << " entries at " << c.value;
            EXPECT_EQ(down.GetVisible(), c.down) << c.entries << " entries at " << c.value;
        }
    }
    GUIUtils::UpdateScrollHint(&list, nullptr, &down);
    GUIUtils::UpdateScrollHint(nullptr, &up, &down);
}

TEST(GUIUtilsFrameFiles, EveryDrawnFrameFileIsListedOnceInTheOrderFirstMet) {
    NPGUIPanel root;
    root.AddBackFrame(NPGUIFrameRefWrap(NPGUIFrameRef(3, 0), NPColor::White));
    auto* button = new NPGUIButton();
    button->AddBackFrame(NPGUIFrameRefWrap(NPGUIFrameRef(5, 1), NPColor::White));
    button->SetDownFrame(NPGUIFrameRef(7, 0));
    auto* picture = new NPGUIPictureCondition();
    picture->AddRenderData(NPGUIFrameRefWrap(NPGUIFrameRef(3, 2), NPColor::White));
    picture->AddRenderData(NPGUIFrameRefWrap(NPGUIFrameRef(9, 0), NPColor::White));
    picture->AddRenderData(NPGUIFrameRefWrap(NPGUIFrameRef::Invalid, NPColor::White));
    // The rows a list makes later come from its template, which is not one of its children.
    NPGUIListBoxAdvItem row;
    auto* rowIcon = new NPGUIPanel();
    rowIcon->AddBackFrame(NPGUIFrameRefWrap(NPGUIFrameRef(11, 4), NPColor::White));
    row.AddChild(rowIcon, true);
    auto* list = new NPGUIListBoxCol();
    list->SetItemTemplate(&row);
    root.AddChild(button, true);
    root.AddChild(picture, true);
    root.AddChild(list, true);

    EXPECT_EQ(GUIUtils::GetFrameFiles(&root), (std::vector<uint32_t>{3, 5, 7, 9, 11}));
    EXPECT_TRUE(GUIUtils::GetFrameFiles(nullptr).empty());
    list->SetItemTemplate(nullptr);
}

TEST(GUIUtilsFrameFiles, OneFileNotYetLoadedIsReadACall) {
    testsupport::FileSandbox sandbox;
    const bool savedBinary = NPConfig::mBinaryLoad;
    NPConfig::mBinaryLoad = false;
    sandbox.Bundle().Write("Sprite/a.npSprite", R"(<FrameList><Frame ID="0"/></FrameList>)");
    sandbox.Bundle().Write("Sprite/b.npSprite", R"(<FrameList><Frame ID="0"/></FrameList>)");
    NP2DSFrameFileMgr::Init();
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    const uint32_t a = frames->AddFile(71, "Sprite/", "a.npSprite");
    const uint32_t missing = frames->AddFile(72, "Sprite/", "missing.npSprite");
    const uint32_t b = frames->AddFile(73, "Sprite/", "b.npSprite");
    ASSERT_NE(frames->ResFile(a), nullptr);

    // a is loaded already: the first call passes it and reads the missing file, which fails and
    // is not asked for again; the second reads b; then nothing is left.
    std::vector<uint32_t> cold{a, missing, b};
    EXPECT_TRUE(GUIUtils::LoadNextFrameFile(cold));
    EXPECT_EQ(cold, (std::vector<uint32_t>{b}));
    EXPECT_EQ(frames->GetLoadedFile(b), nullptr);
    EXPECT_TRUE(GUIUtils::LoadNextFrameFile(cold));
    EXPECT_NE(frames->GetLoadedFile(b), nullptr);
    EXPECT_TRUE(cold.empty());
    EXPECT_FALSE(GUIUtils::LoadNextFrameFile(cold));

    NP2DSFrameFileMgr::ShutDown();
    // Without a registry there is nothing to load, and the list is dropped.
    std::vector<uint32_t> orphans{a, b};
    EXPECT_FALSE(GUIUtils::LoadNextFrameFile(orphans));
    EXPECT_TRUE(orphans.empty());
    NPConfig::mBinaryLoad = savedBinary;
}

} // namespace

} // namespace GUIUtilsTestCases
