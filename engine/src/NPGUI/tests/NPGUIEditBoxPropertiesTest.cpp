/*
 * Checks that the properties of edit boxes survive saving, loading and cloning, in the binary and
 * the XML form. Customise moves a multi-line box off its defaults, a fresh box reads what was
 * saved from it, and ExpectSame compares the two. The binary form is also compared with hand-built
 * bytes, which catches a change of order or width that save and load make alike. A last test looks
 * at typed text, which a password box must leave out of both forms.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../NP2DSprite/tests/NP2DSSpriteFixture.h"
#include "NP2DSFileIO.h"
#include "NPBinaryStream.h"
#include "NPGUIControlFactory.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUIEditBox.h"
#include "NPGUIMultiEditBox.h"
#include "NPXmlHelper.h"

namespace NPGUIEditBoxPropertiesTestCases {

namespace {

using spritetest::Bytes;

std::string SaveBin(NPGUIControl& box) {
    NP2DSFileIO::ByteSink sink;
    box.SaveBinProperty(&sink);
    return sink.Bytes();
}

// The qualified call bypasses virtual dispatch, so an edit box writes just its label part. The
// byte test uses this as the prefix in front of the box's own values.
std::string SaveLabelBin(NPGUILabel& box) {
    NP2DSFileIO::ByteSink sink;
    box.NPGUILabel::SaveBinProperty(&sink);
    return sink.Bytes();
}

// Taken by value, so the stream reads from a buffer that is writable and lives until the load has
// returned.
bool LoadBin(NPGUIControl& box, std::string bytes) {
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
    return box.LoadBinProperty(&stream);
}

class EditBoxPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override { NPGUIControlFactory::RegisterAll(); }

    // A multi-line box away from every default.
    static void Customise(NPGUIMultiEditBox& box) {
        box.SetName("Notes");
        box.SetMaxLength(40);
        box.SetPassword(true);
        box.SetReadOnly(true);
        box.SetNumberOnly(true);
        // One character outside ASCII makes the encoding visible: two wide characters become three
        // bytes, 68 C3 A9.
        box.SetHintText(L"h\u00e9");
        NPFontDraw hint;
        // The other fields of the hint drawing keep their defaults, which is where the shadow
        // width of 2 and stroke width of 1 in the expected bytes come from.
        hint.mNormalColor = NPColor(1.0f, 0.0f, 0.0f, 1.0f);
        box.SetHintTextDraw(hint);
        box.SetLineHeight(24);
        // The scale equals 24 / 640, the line height above over the screen height. The offset of 1
        // sets this value apart from the one that Convert works out.
        box.SetUnitHeight(NPGUIUnit(0.0375f, 1.0f));
    }
    // Compares the edit boxes' own values; name and text are not covered here.
    static void ExpectSame(const NPGUIMultiEditBox& a, const NPGUIMultiEditBox& b) {
        EXPECT_EQ(a.GetMaxLength(), b.GetMaxLength());
        EXPECT_EQ(a.IsPassword(), b.IsPassword());
        EXPECT_EQ(a.IsReadOnly(), b.IsReadOnly());
        EXPECT_EQ(a.IsNumberOnly(), b.IsNumberOnly());
        EXPECT_EQ(a.GetHintText(), b.GetHintText());
        EXPECT_EQ(a.GetHintTextDraw(), b.GetHintTextDraw());
        EXPECT_EQ(a.GetLineHeight(), b.GetLineHeight());
        EXPECT_EQ(a.GetUnitHeight(), b.GetUnitHeight());
    }

    // The height of 640 is the divisor behind the row units expected in the tests, such as 20 /
    // 640 and 24 / 640.
    npgui_test::ScopedScreen mScreen{960.0f, 640.0f};
};

// The boxes' own values follow the label's, in the order and encoding of the layout format.
TEST_F(EditBoxPropertiesTest, BinaryFormMatchesTheHandBuiltBytes) {
    NPGUIMultiEditBox box;
    Customise(box);
    const std::string own = Bytes()
                                .U32(40)           // MaxLength
                                .Bool(true)        // Password
                                .Bool(true)        // ReadOnly
                                .Bool(true)        // NumberOnly
                                .Str("h\xC3\xA9")  // HintText, UTF-8
                                .U32(0)            // DrawFlag
                                .I32(0)            // HorzGrap
                                .I32(0)            // VertGrap
                                .U32(0)            // ShadowOrien
                                .U32(2)            // ShadowWidth
                                .U32(1)            // StrokeWidth
                                .Color(1, 0, 0, 1) // NormalColor
                                .Color(0, 0, 0, 1) // ShadowColor
                                .Color(0, 0, 0, 1) // StrokeColor
                                .I32(24)           // LineHeight
                                .F32(0.0375f)      // UnitHeight k
                                .F32(1.0f)         // UnitHeight b
                                .s;
    const std::string bytes = SaveBin(box);
    EXPECT_EQ(bytes, SaveLabelBin(box) + own);

    NPGUIMultiEditBox copy;
    ASSERT_TRUE(LoadBin(copy, bytes));
    ExpectSame(copy, box);
    // Cut anywhere in the boxes' part, the read fails without reading past the data.
    for (size_t cut = bytes.size() - own.size(); cut < bytes.size(); ++cut) {
        // A new box for each cut keeps values of an earlier read out of the next one. The cuts run
        // from the bare label part to one byte short of the full data.
        NPGUIMultiEditBox partial;
        EXPECT_FALSE(LoadBin(partial, bytes.substr(0, cut))) << cut;
    }
}

TEST_F(EditBoxPropertiesTest, XmlRoundTripCloneAndDefaults) {
    NPGUIMultiEditBox fresh;
    EXPECT_EQ(fresh.GetMaxLength(), 1024u);
    EXPECT_EQ(fresh.GetTextAlign(), 3);
    EXPECT_EQ(fresh.GetLineHeight(), 20);
    EXPECT_FLOAT_EQ(fresh.GetUnitHeight().scale, 20.0f / 640.0f);

    NPGUIMultiEditBox box;
    Customise(box);
    tinyxml2::XMLDocument doc;
    // The document owns the element, so it has to outlive the saving and loading below.
    TiXmlNode* element = doc.InsertEndChild(doc.NewElement("NPGUIMultiEditBox"));
    box.SaveXmlProperty(element);
    for (const char* key : {"MaxLength", "Password", "ReadOnly", "NumberOnly", "HintText", "HintTextDraw",
                            "LineHeight", "UnitHeight"}) {
        // The key names are checked one by one because a round trip would not notice a key renamed
        // on both the saving and the loading side.
        EXPECT_NE(element->FirstChildElement(key), nullptr) << key;
    }
    NPGUIMultiEditBox loaded;
    loaded.LoadXmlProperty(element);
    ExpectSame(loaded, box);

    // The caller owns the clone. The cast then shows that it has the full type and is not a plain
    // control.
    std::unique_ptr<NPGUIControl> clone(box.Clone(nullptr));
    auto* cloned = NPDynamicCast<NPGUIMultiEditBox>(clone.get());
    ASSERT_NE(cloned, nullptr);
    ExpectSame(*cloned, box);

    // The older pixel height becomes the row unit on conversion.
    loaded.Convert();
    // 24 / 640 gives 0.0375, the scale it had before, so the proof of the conversion is the
    // offset, which drops from 1 to 0.
    EXPECT_FLOAT_EQ(loaded.GetUnitHeight().scale, 24.0f / 640.0f);
    EXPECT_FLOAT_EQ(loaded.GetUnitHeight().offset, 0.0f);
}

// What was typed into a password box stays out of saved layouts in both forms; other boxes keep it.
TEST_F(EditBoxPropertiesTest, APasswordBoxSavesNoTypedText) {
    // The run without a password shows that text is normally saved, so its absence in the other
    // run comes from the flag.
    for (const bool password : {true, false}) {
        NPGUIEditBox box;
        box.SetPassword(password);
        box.SetText(L"hunter2");

        tinyxml2::XMLDocument doc;
        TiXmlNode* element = doc.InsertEndChild(doc.NewElement("NPGUIEditBox"));
        box.SaveXmlProperty(element);
        NPGUIEditBox fromXml;
        fromXml.LoadXmlProperty(element);
        EXPECT_EQ(fromXml.GetText(), password ? L"" : L"hunter2") << password;

        const std::string bytes = SaveBin(box);
        // Searching the raw bytes also catches text that was written but that a loader would skip.
        // The comparison is true when the text is missing exactly for a password box.
        EXPECT_EQ(bytes.find("hunter2") == std::string::npos, password);
        NPGUIEditBox fromBin;
        ASSERT_TRUE(LoadBin(fromBin, bytes));
        EXPECT_EQ(fromBin.GetText(), password ? L"" : L"hunter2") << password;
        EXPECT_EQ(fromBin.IsPassword(), password);
        // The box itself still holds what was typed.
        EXPECT_EQ(box.GetText(), L"hunter2");
    }
}

} // namespace

} // namespace NPGUIEditBoxPropertiesTestCases
