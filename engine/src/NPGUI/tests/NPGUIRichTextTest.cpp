// Rich text on a real font and real frames: how elements flow into lines, where the block is drawn,
// its layout forms; and what a condition label draws for its index.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../../NP2DSprite/tests/NP2DSSpriteFixture.h"
#include "../../NPFont/tests/NPFontTestFixture.h"
#include "NP2DSFileIO.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSRenderPool.h"
#include "NPBinaryStream.h"
#include "NPGUIControlFactory.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUILabelCondition.h"
#include "NPGUIRecordTestSupport.h"
#include "NPGUIRichText.h"
#include "NPXmlHelper.h"

namespace NPGUIRichTextTestCases {

namespace {

using npgui_test::Place;
using spritetest::Bytes;
using RichElem = NPGUIRichText::RichElem;

// Image file 7: a 16 x 16 white texture. Frame file 30: frame 0 is it at its size (16 wide), frame
// 1 the same image scaled 20 times across (320 wide).
constexpr const char* kSheet =
    R"(<SCTexList SCTexAuto="True" SCTexAsyn="False" SCTexManaged="True" SCTexIndex="0">)"
    R"(<SCTex Path="Texture/" File="Sheet.png"/></SCTexList>)"
    R"(<ImageList><Image ID="0" SrcX="0" SrcY="0" SrcW="16" SrcH="16" Alphablend="False"/></ImageList>)";
constexpr const char* kFrames =
    R"(<FrameList><Frame ID="0"><ImageRefList><ImageRef Resfile="7" Imageid="0"/></ImageRefList></Frame>)"
    R"(<Frame ID="1"><ImageRefList><ImageRef Resfile="7" Imageid="0"><LocalScale x="20" y="1" z="1"/>)"
    R"(</ImageRef></ImageRefList></Frame></FrameList>)";

// Frame references name the frame file by its place in the registry: the only file is at 0.
const NPGUIFrameRef kIcon(0, 0);
const NPGUIFrameRef kWideIcon(0, 1);

RichElem Icon(const NPGUIFrameRef& frame) {
    RichElem elem;
    elem.mIcon = frame;
    return elem;
}

RichElem Text(const std::wstring& text, const NPColor& color = NPColor::White) {
    RichElem elem;
    elem.mText = text;
    elem.mTextDraw.mNormalColor = color;
    return elem;
}

using Box = npgui_test::RecordedBox;

// A 300 x 100 rich text at (10, 20) with runs of 16 pixels in lines of 24, on a screen that
// equals the design desktop.
class RichTextTest : public fonttest::FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
        NPConfig::mOriDesktop = NPConfig::mGUIDesktop;
        NPConfig::mGUIAdapter = 0;
        const testsupport::TempDir& bundle = mSandbox->Bundle();
        bundle.Write("Sprite/Sheet.npModule", kSheet);
        bundle.Write("Sprite/Icons.npSprite", kFrames);
        std::vector<uint8_t> white(16 * 16 * 4, 255);
        ASSERT_TRUE(fonttest::WritePng(bundle.Write("Texture/Sheet.png", ""), 16, 16, white));
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSImageFileMgr::sInstance->AddFile(7, "Sprite/", "Sheet.npModule");
        ASSERT_EQ(NP2DSFrameFileMgr::sInstance->AddFile(30, "Sprite/", "Icons.npSprite"), 0u);

        Place(&mRich, 10.0f, 20.0f, 300.0f, 100.0f);
        mRich.SetTextFontUnit(NPGUIUnit(0.0f, 16.0f));
        mRich.SetUnitHeight(NPGUIUnit(0.0f, 24.0f));
    }
    void TearDown() override {
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        NPConfig::ResetDefaults();
        FontFixture::TearDown();
    }

    NPFontInfo RunFont() const { return NPFontInfo(0, 16, 0, 0); }
    int32_t Width(const std::wstring& text) { return mFont->MearsureSizeW(text, RunFont(), NPFontDraw()); }

    const std::vector<NPGUIRichText::Line>& Lines() {
        mRich.SplitElem();
        return mRich.GetLines();
    }

    Box Record(NPGUIControl& control) { return npgui_test::RecordFore(control); }

    NPGUIRichText mRich;
};

TEST_F(RichTextTest, ANewRichTextHasTheDefaultPitch) {
    NPGUIRichText fresh;
    EXPECT_EQ(fresh.GetLineHeight(), 20u);
    EXPECT_EQ(fresh.GetLineReal(), 20);
    EXPECT_EQ(NPGUIRichText::GetAdaptWidth(kIcon), 16.0f);
    EXPECT_EQ(NPGUIRichText::GetAdaptWidth(kWideIcon), 320.0f);
}

TEST_F(RichTextTest, NoElementsGiveNoLinesAndEmptyTextsOneEmptyLine) {
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Record(mRich).quads, 0u);
    mRich.AddRichElem(Text(L""));
    mRich.AddRichElem(Text(L""));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_TRUE(Lines()[0].empty());
    EXPECT_EQ(Record(mRich).quads, 0u);
}

// The icon at the left, the text from its right edge on, both one pitch high on the first line.
TEST_F(RichTextTest, AnIconAndATextShareALine) {
    mRich.AddRichElem(Icon(kIcon));
    mRich.AddRichElem(Text(L"coins", NPColor::Yellow));
    const auto& lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[0][0].mRect, NPRect(0, 0, 16, 24));
    EXPECT_EQ(lines[0][0].mIcon, kIcon);
    EXPECT_EQ(lines[0][1].mRect, NPRect(16, 0, 16 + Width(L"coins"), 24));
    EXPECT_EQ(lines[0][1].mText, L"coins");
    EXPECT_EQ(lines[0][1].mIndex, 1u);
    EXPECT_EQ(lines[0][1].mFontInfo, RunFont());
    EXPECT_EQ(lines[0][1].mFontDraw.mNormalColor, NPColor::Yellow);

    // Drawn at the control's place: the icon quad from (10, 20), the glyphs right of it, centred in
    // the line's 24 pixels.
    const Box box = Record(mRich);
    EXPECT_EQ(box.quads, 1u + 5u);
    EXPECT_EQ(box.left, 10.0f);
    EXPECT_EQ(box.top, 20.0f);
    EXPECT_LE(box.bottom, 44.0f);
}

// A line feed inside a run ends its line; one at its end leaves the next element on that line.
TEST_F(RichTextTest, ALineFeedBreaksMidTextButNotAtTheEnd) {
    mRich.AddRichElem(Text(L"ab\ncd"));
    mRich.AddRichElem(Text(L"ef\n"));
    mRich.AddRichElem(Text(L"gh"));
    const auto& lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 1u);
    EXPECT_EQ(lines[0][0].mText, L"ab\n");
    ASSERT_EQ(lines[1].size(), 3u);
    EXPECT_EQ(lines[1][0].mText, L"cd");
    EXPECT_EQ(lines[1][1].mText, L"ef\n");
    EXPECT_EQ(lines[1][2].mText, L"gh");
    EXPECT_EQ(lines[1][0].mRect.top, 24);
    EXPECT_EQ(lines[1][2].mRect.left, lines[1][1].mRect.right);
}

// An icon wider than the room left starts a new line; one wider than the whole width leaves the
// line before it empty and overhangs on a line of its own.
TEST_F(RichTextTest, AnIconThatDoesNotFitStartsANewLine) {
    mRich.AddRichElem(Icon(kWideIcon));
    mRich.AddRichElem(Icon(kIcon));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].empty());
    ASSERT_EQ(lines[1].size(), 1u);
    EXPECT_EQ(lines[1][0].mRect, NPRect(0, 24, 320, 48));
    ASSERT_EQ(lines[2].size(), 1u);
    EXPECT_EQ(lines[2][0].mRect, NPRect(0, 48, 16, 72));

    // Filled up to 290 of 300 pixels by text, the 16-pixel icon goes to the next line.
    mRich.DelRichElemAll();
    std::wstring filler;
    while (Width(filler + L"x") <= 290) {
        filler += L"x";
    }
    ASSERT_GT(Width(filler), 284);
    mRich.AddRichElem(Text(filler));
    mRich.AddRichElem(Icon(kIcon));
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][0].mRect, NPRect(0, 24, 16, 48));
}

// Words that do not fit what is left of a line continue on the next one, within the width.
TEST_F(RichTextTest, LongTextWrapsAtTheContentWidth) {
    mRich.SetClientPD(NPRect(5, 0, 195, 0)); // 100 pixels of content
    mRich.AddRichElem(Icon(kIcon));
    mRich.AddRichElem(Text(L"one two three four five six seven"));
    const auto& lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    std::wstring joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const auto& piece : lines[i]) {
            EXPECT_LE(piece.mRect.right, 100) << i;
            EXPECT_EQ(piece.mRect.top, 24 * static_cast<int32_t>(i));
            joined += piece.mText;
        }
    }
    EXPECT_EQ(joined, L"one two three four five six seven");
}

// A content area in which not one character fits ends the layout instead of looping; what did
// not fit is left out.
TEST_F(RichTextTest, AWidthInWhichNothingFitsTerminates) {
    for (int32_t width : {0, 1, -40}) {
        Place(&mRich, 10.0f, 20.0f, static_cast<float>(std::max(width, 0)), 100.0f);
        mRich.SetClientPD(NPRect(0, 0, width < 0 ? -width : 0, 0));
        mRich.DelRichElemAll();
        mRich.AddRichElem(Text(L"wide words"));
        mRich.AddRichElem(Text(L"more\nlines"));
        const auto& lines = Lines();
        EXPECT_LE(lines.size(), 3u) << width;
        Record(mRich);
    }
}

TEST_F(RichTextTest, SetRichElemReplacesInRangeAndRefusesPastTheEnd) {
    mRich.AddRichElem(Text(L"a"));
    ASSERT_TRUE(mRich.SetRichElem(0, Icon(kIcon)));
    EXPECT_EQ(Lines()[0][0].mIcon, kIcon);
    EXPECT_FALSE(mRich.SetRichElem(1, Text(L"b")));
    EXPECT_FALSE(mRich.SetRichElem(0xFFFFFFFFu, Text(L"b")));
    EXPECT_EQ(mRich.GetRichElemList().size(), 1u);
}

// One line is placed by the alignment both ways; several lines start at the left and only the
// block moves vertically; codes above 8 keep it at the top left.
TEST_F(RichTextTest, TheAlignmentPlacesTheBlock) {
    mRich.AddRichElem(Icon(kIcon));
    struct Case {
        uint8_t align;
        float left;
        float top;
    };
    const Case oneLine[] = {
        {0, 10, 20}, {4, 10 + 142, 20 + 38}, {8, 10 + 284, 20 + 76}, {2, 10 + 284, 20}, {9, 10, 20},
    };
    for (const Case& c : oneLine) {
        mRich.SetTextAlign(c.align);
        const Box box = Record(mRich);
        EXPECT_EQ(box.left, c.left) << int(c.align);
        EXPECT_EQ(box.top, c.top) << int(c.align);
    }
    mRich.AddRichElem(Icon(kWideIcon));
    mRich.AddRichElem(Icon(kIcon)); // three lines: 72 pixels
    mRich.SetTextAlign(4);
    const Box block = Record(mRich);
    EXPECT_EQ(block.left, 10.0f);
    EXPECT_EQ(block.top, 20.0f + 14.0f);
}

TEST_F(RichTextTest, TheUnitHeightSetsThePitch) {
    mRich.SetUnitHeight(NPGUIUnit(0.0f, 30.0f));
    mRich.SetLineHeight(999);
    mRich.AddRichElem(Text(L"a\nb"));
    EXPECT_EQ(Lines()[1][0].mRect, NPRect(0, 30, Width(L"b"), 60));
    NPConfig::mGUIDesktop = NPVector2(1920.0f, 1280.0f);
    EXPECT_EQ(mRich.GetLineReal(), 30);
}

// Own values after the label's: line height, unit height, then per element the icon, the text,
// the key and the drawing settings.
TEST_F(RichTextTest, BinaryFormMatchesTheHandBuiltBytes) {
    mRich.SetLineHeight(32);
    mRich.SetUnitHeight(NPGUIUnit(0.05f, 1.0f));
    RichElem text = Text(L"Hi", NPColor::Red);
    text.mTextKey = "";
    mRich.AddRichElem(Icon(kIcon));
    mRich.AddRichElem(text);
    auto draw = [](Bytes b, float r, float g, float bl) {
        return b.U32(0)
            .I32(0)
            .I32(0)
            .U32(0)
            .U32(2)
            .U32(1)
            .Color(r, g, bl, 1)
            .Color(0, 0, 0, 1)
            .Color(0, 0, 0, 1);
    };
    Bytes own = Bytes().U32(32).F32(0.05f).F32(1.0f).U32(2);
    own = draw(own.U32(30).U32(0).Str("").Str(""), 1, 1, 1);
    own = draw(own.U32(0xFFFFFFFFu).U32(0xFFFFFFFFu).Str("Hi").Str(""), 1, 0, 0);
    NP2DSFileIO::ByteSink sink;
    mRich.SaveBinProperty(&sink);
    NP2DSFileIO::ByteSink base;
    mRich.NPGUILabel::SaveBinProperty(&base);
    EXPECT_EQ(sink.Bytes(), base.Bytes() + own.s);

    std::string bytes = sink.Bytes();
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
    NPGUIRichText copy;
    ASSERT_TRUE(copy.LoadBinProperty(&stream));
    EXPECT_EQ(copy.GetLineHeight(), 32u);
    EXPECT_EQ(copy.GetUnitHeight(), NPGUIUnit(0.05f, 1.0f));
    EXPECT_EQ(copy.GetRichElemList(), mRich.GetRichElemList());
}

TEST_F(RichTextTest, XmlReadsEveryElementAndRoundTrips) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    ASSERT_EQ(doc->Parse(R"(<NPGUIRichText><LineHeight>7</LineHeight><UnitHeight k="0" b="30"/>
        <RichElemList><RichElem><Icon Resfile="30" Frameid="0"/></RichElem>
        <Run><Text>two|words</Text><TextDraw><NormalColor A="1" R="1" G="0" B="0"/></TextDraw></Run>
        </RichElemList></NPGUIRichText>)"),
              tinyxml2::XML_SUCCESS);
    NPGUIRichText rich;
    rich.LoadXmlProperty(doc->FirstChildElement());
    EXPECT_EQ(rich.GetLineHeight(), 7u);
    EXPECT_EQ(rich.GetUnitHeight(), NPGUIUnit(0.0f, 30.0f));
    ASSERT_EQ(rich.GetRichElemList().size(), 2u);
    EXPECT_EQ(rich.GetRichElemList()[0].mIcon, kIcon);
    EXPECT_EQ(rich.GetRichElemList()[1].mText, L"two words");
    EXPECT_EQ(rich.GetRichElemList()[1].mTextDraw.mNormalColor, NPColor::Red);

    std::unique_ptr<TiXmlDocument> out = NPXmlHelper::NewDocument();
    TiXmlElement* element = out->NewElement("NPGUIRichText");
    out->InsertEndChild(element);
    rich.SaveXmlProperty(element);
    EXPECT_NE(element->FirstChildElement("RichElemList")->FirstChildElement("RichElem"), nullptr);
    NPGUIRichText copy;
    copy.LoadXmlProperty(element);
    EXPECT_EQ(copy.GetRichElemList(), rich.GetRichElemList());
    EXPECT_EQ(copy.GetUnitHeight(), rich.GetUnitHeight());

    // A clone carries the elements and the pitch.
    NPGUIControlFactory::RegisterAll();
    std::unique_ptr<NPGUIControl> clone(rich.Clone(nullptr));
    const auto* cloned = NPDynamicCast<NPGUIRichText>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetRichElemList(), rich.GetRichElemList());
    EXPECT_EQ(cloned->GetLineHeight(), 7u);
}

// The condition label draws the chosen entry in its own colour, and nothing out of range.
TEST_F(RichTextTest, AConditionLabelDrawsOnlyTheChosenEntry) {
    NPGUILabelCondition label;
    Place(&label, 10.0f, 20.0f, 300.0f, 40.0f);
    label.SetTextFontUnit(NPGUIUnit(0.0f, 16.0f));
    for (const wchar_t* text : {L"a", L"bb", L"ccc"}) {
        NPGUILabelCondition::RenderText entry;
        entry.mText = text;
        label.AddRenderText(entry);
    }
    EXPECT_EQ(Record(label).quads, 0u);
    label.SetIndex(2);
    EXPECT_EQ(Record(label).quads, 3u);
    label.SetIndex(3);
    EXPECT_EQ(Record(label).quads, 0u);
}

} // namespace

} // namespace NPGUIRichTextTestCases
