#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../NP2DSprite/tests/NP2DSSpriteFixture.h"
#include "NP2DSFileIO.h"
#include "NPBinaryStream.h"
#include "NPGUIControlFactory.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUILabel.h"
#include "NPGUILanguage.h"
#include "NPGUILanguageTestSupport.h"
#include "NPXmlHelper.h"

namespace NPGUILabelPropertiesTestCases {

namespace {

using spritetest::Bytes;

std::string SaveBin(NPGUILabel& label) {
    NP2DSFileIO::ByteSink sink;
    label.SaveBinProperty(&sink);
    return sink.Bytes();
}

std::string SaveBaseBin(NPGUILabel& label) {
    NP2DSFileIO::ByteSink sink;
    label.NPGUIControl::SaveBinProperty(&sink);
    return sink.Bytes();
}

bool LoadBin(NPGUILabel& label, std::string bytes) {
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
    return label.LoadBinProperty(&stream);
}

// Registered classes, a label template "Title" (centred, stroked, 20 pixels) and a language table
// with K: "Hello" / "Bonjour".
class LabelPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        NPGUIControlFactory::RegisterAll();
        NPGUILabel prototype;
        prototype.SetName("Title");
        prototype.SetTextAlign(NPGUILabel::kAlignCenter);
        prototype.SetTextBackDraw(mStroked);
        prototype.SetTextFontInfo(NPFontInfo(0, 20, 0, 0));
        prototype.SetTextFontUnit(NPGUIUnit(0.0f, 20.0f));
        prototype.SetText(L"template text");
        ASSERT_NE(NPGUILabel::sTemplates.Add(&prototype), nullptr);

        npgui_test::InstallHelloTable();
    }
    void TearDown() override {
        NPGUILabel::sDelTemplateList();
        NPGUILanguage::ShutDown();
    }

    // A label away from every default.
    void Customise(NPGUILabel& label) {
        label.SetName("Caption");
        label.SetText(L"two words");
        label.SetTextKey("K");
        label.SetTextSL(false);
        label.SetTextAlign(8);
        NPFontDraw draw;
        draw.mDrawFlag = NPGUILabel::kFlagStroke;
        draw.mHorzGrap = 1;
        draw.mVertGrap = -1;
        draw.mShadowColor = NPColor(0.25f, 0.5f, 0.75f, 1.0f);
        label.SetTextBackDraw(draw);
        label.SetTextFontInfo(NPFontInfo(1, 20, 0, 0));
        label.SetTextFontUnit(NPGUIUnit(0.03125f, 2.0f));
    }

    static void ExpectSameLabel(const NPGUILabel& a, const NPGUILabel& b) {
        EXPECT_EQ(a.GetText(), b.GetText());
        EXPECT_EQ(a.GetTextKey(), b.GetTextKey());
        EXPECT_EQ(a.GetTextSL(), b.GetTextSL());
        EXPECT_EQ(a.GetTextAlign(), b.GetTextAlign());
        EXPECT_EQ(a.GetTextBackDraw(), b.GetTextBackDraw());
        EXPECT_EQ(a.GetTextFontInfo(), b.GetTextFontInfo());
        EXPECT_EQ(a.GetTextFontUnit(), b.GetTextFontUnit());
    }

    npgui_test::ScopedScreen mScreen{960.0f, 640.0f};
    NPFontDraw mStroked = [] {
        NPFontDraw d;
        d.mDrawFlag = NPGUILabel::kFlagStroke;
        d.mStrokeWidth = 2;
        return d;
    }();
};

// The label's own values follow the control's, in the order and encoding of the layout format.
TEST_F(LabelPropertiesTest, BinaryFormMatchesTheHandBuiltBytes) {
    NPGUILabel label;
    Customise(label);
    const std::string own = Bytes()
                                .Str("two words")
                                .Str("K")
                                .Bool(false)                     // TextSL
                                .U8(8)                           // TextAlign
                                .U32(NPGUILabel::kFlagStroke)    // DrawFlag
                                .I32(1)                          // HorzGrap
                                .I32(-1)                         // VertGrap
                                .U32(0)                          // ShadowOrien
                                .U32(2)                          // ShadowWidth
                                .U32(1)                          // StrokeWidth
                                .Color(1, 1, 1, 1)               // NormalColor
                                .Color(0.25f, 0.5f, 0.75f, 1.0f) // ShadowColor
                                .Color(0, 0, 0, 1)               // StrokeColor
                                .U32(1)                          // face
                                .I32(20)                         // size
                                .I32(0)                          // outline
                                .U32(0)                          // artfile
                                .F32(0.03125f)                   // font unit k
                                .F32(2.0f)                       // font unit b
                                .s;
    const std::string bytes = SaveBin(label);
    EXPECT_EQ(bytes, SaveBaseBin(label) + own);

    NPGUILabel copy;
    ASSERT_TRUE(LoadBin(copy, bytes));
    ExpectSameLabel(copy, label);

    // Cut anywhere in the label's part, the read fails without reading past the data.
    for (size_t cut = bytes.size() - own.size(); cut < bytes.size(); ++cut) {
        NPGUILabel partial;
        EXPECT_FALSE(LoadBin(partial, bytes.substr(0, cut))) << cut;
    }
}

// A label that links a template writes the control's header and then only its text and key; on
// load it takes the template's look and keeps its own text and key.
TEST_F(LabelPropertiesTest, TemplateLinkedLabelKeepsTheTemplatesLookAndItsOwnText) {
    const std::string bytes = Bytes()
                                  .U32(0xFFFFFFFFu) // no id
                                  .Bool(true)       // TemplateLink
                                  .Str("Title")     // TemplateLinkCtrl
                                  .Str("Caption")   // name
                                  .Str("")          // Control
                                  .F32(0)
                                  .F32(10)
                                  .F32(0)
                                  .F32(20)    // RenderPT
                                  .Str("")    // UserText
                                  .U8(0)      // AlignHorz
                                  .U8(0)      // AlignVert
                                  .Bool(true) // Visible
                                  .Str("Hi")  // Text
                                  .Str("K")   // TextKey
                                  .s;
    NPGUILabel label;
    ASSERT_TRUE(LoadBin(label, bytes));
    EXPECT_TRUE(label.GetTemplateLink());
    EXPECT_EQ(label.GetName(), "Caption");
    EXPECT_EQ(label.GetText(), L"Hi");
    EXPECT_EQ(label.GetTextKey(), "K");
    EXPECT_EQ(label.GetTextAlign(), NPGUILabel::kAlignCenter);
    EXPECT_EQ(label.GetTextBackDraw(), mStroked);
    EXPECT_EQ(label.GetTextFontUnit(), NPGUIUnit(0.0f, 20.0f));
    EXPECT_EQ(SaveBin(label), bytes);

    // The XML form: the entry's own alignment and drawing settings are not taken.
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    const char* xml = R"(<NPGUILabel Name="Caption" TemplateLink="True" TemplateLinkCtrl="Title">
                           <Text>Hi|there</Text><TextKey>K</TextKey><TextAlign>2</TextAlign>
                           <TextBackDraw DrawFlag="0"/></NPGUILabel>)";
    ASSERT_EQ(doc->Parse(xml), tinyxml2::XML_SUCCESS);
    NPGUILabel fromXml;
    fromXml.LoadXmlProperty(doc->FirstChildElement());
    EXPECT_EQ(fromXml.GetText(), L"Hi there");
    EXPECT_EQ(fromXml.GetTextKey(), "K");
    EXPECT_EQ(fromXml.GetTextAlign(), NPGUILabel::kAlignCenter);
    EXPECT_EQ(fromXml.GetTextBackDraw(), mStroked);
}

TEST_F(LabelPropertiesTest, XmlRoundTripAndMissingElementsKeepTheFields) {
    NPGUILabel label;
    Customise(label);
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    TiXmlElement* element = doc->NewElement("NPGUILabel");
    doc->InsertEndChild(element);
    label.SaveXmlProperty(element);
    NPGUILabel copy;
    copy.LoadXmlProperty(element);
    ExpectSameLabel(copy, label);

    // An entry without label values, or with empty text elements, changes nothing of the label's.
    std::unique_ptr<TiXmlDocument> sparse = NPXmlHelper::NewDocument();
    ASSERT_EQ(sparse->Parse("<NPGUILabel><Text/><TextKey></TextKey></NPGUILabel>"), tinyxml2::XML_SUCCESS);
    copy.LoadXmlProperty(sparse->FirstChildElement());
    ExpectSameLabel(copy, label);
}

// Loading a layout entry applies the properties, which re-texts: the key's text replaces the
// text the entry carries.
TEST_F(LabelPropertiesTest, LoadingResolvesTheKey) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    ASSERT_EQ(doc->Parse("<NPGUILabel><Text>layout</Text><TextKey>K</TextKey></NPGUILabel>"),
              tinyxml2::XML_SUCCESS);
    NPConfig::mGlobalLang = 1;
    NPGUILabel label;
    label.LoadXmlProperty(doc->FirstChildElement());
    EXPECT_EQ(label.GetText(), L"layout");
    label.LoadXmlChildren(doc->FirstChildElement());
    EXPECT_EQ(label.GetText(), L"Bonjour");
}

// A clone copies every label field; like any finished load it then re-texts, so its key's text
// replaces the copied text.
TEST_F(LabelPropertiesTest, CloneCopiesEveryLabelField) {
    NPGUILabel label;
    Customise(label);
    label.SetTextKey("");
    std::unique_ptr<NPGUIControl> clone(label.Clone(nullptr));
    const auto* copy = NPDynamicCast<NPGUILabel>(clone.get());
    ASSERT_NE(copy, nullptr);
    ExpectSameLabel(*copy, label);
    EXPECT_EQ(copy->GetName(), "Caption");

    label.SetTextKey("K");
    clone.reset(label.Clone(nullptr));
    EXPECT_EQ(NPDynamicCast<NPGUILabel>(clone.get())->GetText(), L"Hello");
    EXPECT_EQ(NPDynamicCast<NPGUILabel>(clone.get())->GetTextKey(), "K");
}

} // namespace

} // namespace NPGUILabelPropertiesTestCases
