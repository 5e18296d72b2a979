// Condition labels (entries chosen by index, their look, their layout forms) and rich labels (the
// label text joined from the entries).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../NP2DSprite/tests/NP2DSSpriteFixture.h"
#include "NP2DSFileIO.h"
#include "NPBinaryStream.h"
#include "NPGUIControlFactory.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUILabelCondition.h"
#include "NPGUILanguage.h"
#include "NPGUILanguageTestSupport.h"
#include "NPGUIRichLabel.h"
#include "NPXmlHelper.h"

namespace NPGUILabelConditionTestCases {

namespace {

using spritetest::Bytes;
using RenderText = NPGUILabelCondition::RenderText;

// Counts the redraws the control asks for and what reaches OnTextChanged.
template <class Base> class Counting : public Base {
public:
    // Counts first and then lets the base do its work, so the label behaves as it would without
    // the counter.
    void Redraw() override {
        ++redraws;
        Base::Redraw();
    }
    // The base still handles the event; the counter only tells how often it was raised.
    void OnTextChanged(NPGUIEventArgs& args) override {
        ++textChanges;
        Base::OnTextChanged(args);
    }
    int redraws = 0;
    int textChanges = 0;
};

// Builds an entry that differs from a default one only in text, key and normal colour; the tests
// change other drawing settings on the result.
RenderText Entry(const std::wstring& text, const NPColor& color, const std::string& key = "") {
    RenderText entry;
    entry.mText = text;
    entry.mTextKey = key;
    entry.mTextDraw.mNormalColor = color;
    return entry;
}

std::unique_ptr<TiXmlDocument> Parse(const char* xml) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    // A failed parse is reported but the document is still returned, since a fatal gtest check is
    // not possible in a function with a return value.
    EXPECT_EQ(doc->Parse(xml), tinyxml2::XML_SUCCESS);
    return doc;
}

class LabelConditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The template test loads children from XML by element name, so the control classes have
        // to be registered first.
        NPGUIControlFactory::RegisterAll();
        // Supplies the language table in which the key "K" stands for "Hello"; the tests below
        // rely on that pair.
        npgui_test::InstallHelloTable();
        // The positions matter to the tests: red is 0, green 1 and blue 2, which makes 3 the first
        // index out of range.
        for (const RenderText& e :
             {Entry(L"red", NPColor::Red), Entry(L"green", NPColor::Green), Entry(L"blue", NPColor::Blue)}) {
            mLabel.AddRenderText(e);
        }
        // Filling the list may already have asked for redraws; the tests count from zero.
        mLabel.redraws = 0;
    }
    void TearDown() override {
        // The template list belongs to the class and not to a label, so a template added by one
        // test would otherwise still be there for the next.
        NPGUILabelCondition::sDelTemplateList();
        NPGUILanguage::ShutDown();
    }

    // Declared before the label, so the screen is set up first and taken down last.
    npgui_test::ScopedScreen mScreen{960.0f, 640.0f};
    Counting<NPGUILabelCondition> mLabel;
};

TEST_F(LabelConditionTest, ANewConditionLabelShowsNothing) {
    NPGUILabelCondition label;
    // The starting index is the largest 32-bit value, which lies outside any list filled here, so
    // the default look applies until an index is set.
    EXPECT_EQ(label.GetIndex(), 0xFFFFFFFFu);
    EXPECT_TRUE(label.GetRenderTextList().empty());
    EXPECT_EQ(label.GetRealFontDraw(), NPFontDraw::Default);
}

// The index picks the entry whose look is drawn; out of range the defaults stand in (white,
// no outline even when the chosen entry had one) and nothing is drawn.
TEST_F(LabelConditionTest, TheIndexChoosesTheEntryAndTheSameIndexDoesNotRedraw) {
    // The label starts at 0xFFFFFFFF, so this is a real change and asks for one redraw; repeating
    // it below leaves the count at 1.
    mLabel.SetIndex(2);
    EXPECT_EQ(mLabel.redraws, 1);
    EXPECT_EQ(mLabel.GetRealFontDraw().mNormalColor, NPColor::Blue);
    mLabel.SetIndex(2);
    EXPECT_EQ(mLabel.redraws, 1);
    mLabel.SetIndex(1);
    EXPECT_EQ(mLabel.GetRealFontDraw().mNormalColor, NPColor::Green);
    EXPECT_EQ(mLabel.redraws, 2);

    // Replaces the entry that is currently shown, at index 1, so the new stroke has to reach the
    // font without another SetIndex.
    RenderText stroked = Entry(L"x", NPColor::Red);
    stroked.mTextDraw.mDrawFlag = NPGUILabel::kFlagStroke;
    stroked.mTextDraw.mStrokeWidth = 3;
    ASSERT_TRUE(mLabel.SetRenderText(1, stroked));
    // The outline takes the entry's stroke width, 3, with the stroke flag set.
    EXPECT_EQ(mLabel.GetRealFontInfo().mOutline, 3);

    // There are three entries, so 3 is the first index past the end. The outline of 3 seen just
    // before must not linger.
    mLabel.SetIndex(3);
    EXPECT_EQ(mLabel.GetRealFontDraw(), NPFontDraw::Default);
    EXPECT_EQ(mLabel.GetRealFontInfo().mOutline, 0);
}

// The render colour reaches the entry's colours, as it does a label's.
TEST_F(LabelConditionTest, TheRenderColourTintsTheShownEntry) {
    mLabel.SetAlpha(0.5f);
    mLabel.SetIndex(0);
    // Red is (1, 0, 0, 1); the label's alpha of 0.5 multiplies into it and leaves (1, 0, 0, 0.5).
    EXPECT_EQ(mLabel.GetRealFontDraw().mNormalColor, NPColor(1.0f, 0.0f, 0.0f, 0.5f));
}

TEST_F(LabelConditionTest, SetRenderTextResolvesAKeyAndRefusesAPositionPastTheEnd) {
    ASSERT_TRUE(mLabel.SetRenderText(0, Entry(L"ignored", NPColor::Red, "K")));
    // The table's text for the key replaces the one given with the entry.
    EXPECT_EQ(mLabel.GetRenderTextList()[0].mText, L"Hello");
    ASSERT_TRUE(mLabel.SetRenderText(1, Entry(L"kept", NPColor::Red)));
    EXPECT_EQ(mLabel.GetRenderTextList()[1].mText, L"kept");
    // No index was ever set in this test, so a redraw is asked for even when the replaced entry is
    // not the one shown.
    EXPECT_EQ(mLabel.redraws, 2);

    // Position 3 equals the list's size: the call replaces and does not append. The largest value
    // makes sure that no position arithmetic wraps around.
    for (uint32_t position : {3u, 4u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(mLabel.SetRenderText(position, Entry(L"late", NPColor::Red))) << position;
    }
    EXPECT_EQ(mLabel.GetRenderTextList().size(), 3u);
    EXPECT_EQ(mLabel.redraws, 2);
}

// Own values after the label's: the index, then the entries (text, key, drawing settings).
TEST_F(LabelConditionTest, BinaryFormMatchesTheHandBuiltBytes) {
    NPGUILabelCondition label;
    // The key makes the list hold "Hello" in place of "Hi", and that resolved text is what the
    // bytes below expect, next to the key.
    RenderText entry = Entry(L"Hi", NPColor::Red, "K");
    // Differs from the default of 2 that the second entry writes, so the field can be told apart
    // in the bytes.
    entry.mTextDraw.mShadowWidth = 3;
    label.AddRenderText(entry);
    label.AddRenderText(Entry(L"", NPColor::Blue));
    label.SetIndex(1);
    const std::string own = Bytes()
                                .U32(1) // Index
                                .U32(2) // entries
                                .Str("Hello")
                                .Str("K")
                                .U32(0) // DrawFlag
                                .I32(0)
                                .I32(0)
                                .U32(0) // ShadowOrien
                                .U32(3) // ShadowWidth
                                .U32(1) // StrokeWidth
                                .Color(1, 0, 0, 1)
                                .Color(0, 0, 0, 1)
                                .Color(0, 0, 0, 1)
                                .Str("")
                                .Str("")
                                .U32(0)
                                .I32(0)
                                .I32(0)
                                .U32(0)
                                .U32(2)
                                .U32(1)
                                .Color(0, 0, 1, 1)
                                .Color(0, 0, 0, 1)
                                .Color(0, 0, 0, 1)
                                .s;
    NP2DSFileIO::ByteSink sink;
    label.SaveBinProperty(&sink);
    NP2DSFileIO::ByteSink base;
    // The qualified call bypasses the override and writes only the label's part, so the expected
    // prefix need not be spelled out by hand.
    label.NPGUILabel::SaveBinProperty(&base);
    const std::string bytes = sink.Bytes();
    EXPECT_EQ(bytes, base.Bytes() + own);

    // A writable copy serves as the stream's buffer and stays alive through the read.
    std::string copyBytes = bytes;
    NPBinaryStream stream(static_cast<uint32_t>(copyBytes.size()), copyBytes.data());
    NPGUILabelCondition copy;
    ASSERT_TRUE(copy.LoadBinProperty(&stream));
    EXPECT_EQ(copy.GetIndex(), 1u);
    EXPECT_EQ(copy.GetRenderTextList(), label.GetRenderTextList());

    // A count far beyond the data costs only what is there and fails the read.
    std::string forged = base.Bytes() + Bytes().U32(0).U32(0x7FFFFFFFu).Str("a").s;
    NPBinaryStream forgedStream(static_cast<uint32_t>(forged.size()), forged.data());
    NPGUILabelCondition victim;
    // The count promises 2147483647 entries, but the data ends inside the first one, after its
    // text. The read reports failure, and the incomplete entry is not kept.
    EXPECT_FALSE(victim.LoadBinProperty(&forgedStream));
    EXPECT_TRUE(victim.GetRenderTextList().empty());
}

// Entries are read whatever their element is called; the writer calls them "RenderText" and
// writes the list also when it is empty.
TEST_F(LabelConditionTest, XmlReadsEveryEntryElementAndRoundTrips) {
    // The second entry has another element name and a key but no text, which covers both the free
    // naming and the lookup of the key on load.
    auto doc = Parse(R"(<NPGUILabelCondition><Index>1</Index><RenderTextList>
        <RenderText><Text>one</Text></RenderText>
        <Row><TextKey>K</TextKey><TextDraw><NormalColor A="1" R="0" G="1" B="0"/></TextDraw></Row>
        </RenderTextList></NPGUILabelCondition>)");
    NPGUILabelCondition label;
    label.LoadXmlProperty(doc->FirstChildElement());
    label.LoadXmlChildren(doc->FirstChildElement()); // the finished load re-texts
    ASSERT_EQ(label.GetRenderTextList().size(), 2u);
    EXPECT_EQ(label.GetIndex(), 1u);
    EXPECT_EQ(label.GetRenderTextList()[0].mText, L"one");
    EXPECT_EQ(label.GetRenderTextList()[1].mText, L"Hello");
    // Index 1 picks the second entry, the one whose colour is given in the XML.
    EXPECT_EQ(label.GetRealFontDraw().mNormalColor, NPColor::Green);

    std::unique_ptr<TiXmlDocument> out = NPXmlHelper::NewDocument();
    TiXmlElement* element = out->NewElement("NPGUILabelCondition");
    // The element is created by the document but has to be inserted to become part of its tree.
    out->InsertEndChild(element);
    label.SaveXmlProperty(element);
    NPGUILabelCondition copy;
    copy.LoadXmlProperty(element);
    EXPECT_EQ(copy.GetIndex(), 1u);
    // The copy matches although it only loads its properties, because the saved entries carry the
    // resolved text as well as the key.
    EXPECT_EQ(copy.GetRenderTextList(), label.GetRenderTextList());
    EXPECT_NE(element->FirstChildElement("RenderTextList")->FirstChildElement("RenderText"), nullptr);

    NPGUILabelCondition empty;
    std::unique_ptr<TiXmlDocument> emptyOut = NPXmlHelper::NewDocument();
    TiXmlElement* emptyElement = emptyOut->NewElement("NPGUILabelCondition");
    emptyOut->InsertEndChild(emptyElement);
    empty.SaveXmlProperty(emptyElement);
    EXPECT_NE(emptyElement->FirstChildElement("RenderTextList"), nullptr);
}

// A layout entry linked to a template keeps the template's index and entries.
TEST_F(LabelConditionTest, ATemplateLinkKeepsTheTemplatesEntries) {
    NPGUILabelCondition prototype;
    prototype.SetName("Rank");
    prototype.AddRenderText(Entry(L"mine", NPColor::Red));
    prototype.SetIndex(0);
    // The template is registered under its name, "Rank", before the layout that refers to it is
    // loaded.
    ASSERT_NE(NPGUILabelCondition::sTemplates.Add(&prototype), nullptr);

    auto doc = Parse(R"(<Window><Children>
        <NPGUILabelCondition Name="Row" TemplateLink="True" TemplateLinkCtrl="Rank">
        <Index>5</Index><RenderTextList><RenderText><Text>own</Text></RenderText></RenderTextList>
        </NPGUILabelCondition></Children></Window>)");
    NPGUIWindow window;
    window.LoadXmlChildren(doc->FirstChildElement());
    // The child is found by the layout's name "Row": the name comes from the layout, while index
    // and entries come from the template and not from the 5 and "own" written there.
    auto* row = NPDynamicCast<NPGUILabelCondition>(window.RecChildByName("Row"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetIndex(), 0u);
    ASSERT_EQ(row->GetRenderTextList().size(), 1u);
    EXPECT_EQ(row->GetRenderTextList()[0].mText, L"mine");
}

// The rich label's text follows its entries on the next update; it ignores SetIndex.
TEST(RichLabelTest, TheLabelTextIsTheEntriesJoined) {
    // These tests use no fixture, so the screen is set up locally and outlives the label.
    npgui_test::ScopedScreen screen(960.0f, 640.0f);
    Counting<NPGUIRichLabel> label;
    // A key left from earlier use, to show that joining the entries clears it.
    label.SetTextKey("stale");
    for (const wchar_t* text : {L"A", L"B", L"C"}) {
        label.AddRenderText(Entry(text, NPColor::White));
    }
    // Adding entries does not touch the text by itself; it is joined in UpdateSelf.
    EXPECT_EQ(label.GetText(), L"");
    label.UpdateSelf(0.016f);
    EXPECT_EQ(label.GetTextA(), "ABC");
    EXPECT_EQ(label.GetTextKey(), "");
    // Three entries were added, but one update joins them all and raises one change.
    EXPECT_EQ(label.textChanges, 1);
    label.UpdateSelf(0.016f);
    // An update with no change to the entries raises nothing.
    EXPECT_EQ(label.textChanges, 1);

    // Same length, different split: still a change.
    label.SetRenderText(0, Entry(L"AB", NPColor::White));
    label.SetRenderText(1, Entry(L"", NPColor::White));
    label.UpdateSelf(0.016f);
    // The letters are spread over the entries differently, but the joined text is the same as
    // before, so the count stays at 1.
    EXPECT_EQ(label.textChanges, 1);
    label.SetRenderText(2, Entry(L"", NPColor::White));
    label.UpdateSelf(0.016f);
    EXPECT_EQ(label.GetText(), L"AB");
    // Now the joined text itself is shorter, and the change is reported.
    EXPECT_EQ(label.textChanges, 2);

    // The index is read before the call, so the check does not depend on what its starting value
    // is.
    const uint32_t index = label.GetIndex();
    label.SetIndex(0);
    EXPECT_EQ(label.GetIndex(), index);
}

} // namespace

} // namespace NPGUILabelConditionTestCases
