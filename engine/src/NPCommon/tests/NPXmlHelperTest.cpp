// The XML value conventions against literal XML text written out by hand from the rules, not
// produced by the writer under test.
#include "NPXmlHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "r3aFile.h"
#include "r3aAppPath.h"

namespace NPXmlHelperTestCases {

namespace {

// The printer has no file and so collects the text in memory; its compact mode adds no line breaks
// or indents, which lets the expected texts be plain one-line literals. The text is copied into
// the returned string before the printer, which owns the buffer, goes away.
std::string Print(TiXmlDocument& doc) {
    tinyxml2::XMLPrinter printer(nullptr, true);
    doc.Print(&printer);
    return printer.CStr();
}

// What a writer appends under an empty document, printed compactly.
std::string Written(const std::function<void(TiXmlNode*)>& write) {
    // The document itself is the parent node handed to the writer, so a writer may leave no
    // element, one, or several side by side, and the printed text shows exactly what it appended.
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    write(doc.get());
    return Print(*doc);
}

// A refused text is reported here, but the null still goes back to the caller: a fatal assertion
// needs a function returning void. Callers that go on to use the document must check it themselves
// or pass well-formed text.
std::unique_ptr<TiXmlDocument> Parse(const std::string& xml) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::ParseDocument(xml.data(), xml.size());
    EXPECT_TRUE(doc != nullptr) << xml;
    return doc;
}

// Four different channels make a swapped one visible. The constructor takes red, green, blue,
// alpha while the XML puts alpha first, so this colour is written as A 0.25, R 1, G 0.5, B 0. Each
// value is exact in binary and prints short.
const NPColor kColor(1.0f, 0.5f, 0.0f, 0.25f);

// One writer and the exact text it must leave. The name becomes the suffix of the generated test's
// name, so it must be unique within its suite and hold only letters, digits and underscores.
struct WriteCase {
    const char* name;
    std::function<void(TiXmlNode*)> write;
    const char* xml;
};

class XmlWrite : public testing::TestWithParam<WriteCase> {};

// The whole output is compared as text, so the order of attributes and children counts, as does
// anything written in excess.
TEST_P(XmlWrite, WritesTheText) {
    EXPECT_EQ(Written(GetParam().write), GetParam().xml);
}

// The type of the argument picks the ExportValue overload under test, which is why the cases spell
// out uint8_t{200} or std::string(). The value is captured by copy because the case runs after
// this call has returned.
template <class T> WriteCase Value(const char* name, T value, const char* xml) {
    return {name, [value](TiXmlNode* n) { NPXmlHelper::ExportValue(n, "V", value); }, xml};
}

// Only the soft flag and the frame, trans and alpha lists are filled. The expected text therefore
// shows Loop at its default of False and no root element at all for the lists left empty.
NPGUIActorKeyDataFields SampleKeyData() {
    NPGUIActorKeyDataFields k;
    k.soft = true;
    k.frame = {0, 10};
    k.trans = {NPGUIUnitVec2Fields{{0.5f, 2.0f}, {0.0f, -1.0f}}};
    k.alpha = {1.0f, 0.5f};
    return k;
}

// Floats carry six significant digits: 3.14159265 comes out as 3.14159, 100000 stays plain and
// 1000000 turns into 1e+06. An 8-bit value is written as a number, not as a character. Wide text
// becomes UTF-8 with each space turned into a bar, so "a b" followed by U+4F60 gives "a|b" and the
// three bytes e4 bd a0.
INSTANTIATE_TEST_SUITE_P(
    Values, XmlWrite,
    testing::Values(
        Value("BoolTrue", true, "<V>True</V>"), Value("BoolFalse", false, "<V>False</V>"),
        Value("U8IsANumber", uint8_t{200}, "<V>200</V>"), Value("U16", uint16_t{65535}, "<V>65535</V>"),
        Value("S32", int32_t{-7}, "<V>-7</V>"),
        Value("U32FromMinusOne", static_cast<uint32_t>(-1), "<V>4294967295</V>"),
        Value("FloatTenth", 0.1f, "<V>0.1</V>"), Value("FloatHalf", 0.5f, "<V>0.5</V>"),
        Value("FloatMillion", 1000000.0f, "<V>1e+06</V>"),
        Value("FloatHundredThousand", 100000.0f, "<V>100000</V>"),
        Value("FloatSmall", 0.00001f, "<V>1e-05</V>"), Value("FloatPi", 3.14159265f, "<V>3.14159</V>"),
        Value("String", std::string("Texture/a.png"), "<V>Texture/a.png</V>"),
        Value("EmptyStringHasNoText", std::string(), "<V/>"),
        Value("WideSpacesAsBars", std::wstring(L"a b\u4f60"), "<V>a|b\xe4\xbd\xa0</V>"),
        Value("ColourAlphaFirst", kColor, "<V A=\"0.25\" R=\"1\" G=\"0.5\" B=\"0\"/>"),
        Value("Vector2", NPVector2(1.5f, -2.0f), "<V x=\"1.5\" y=\"-2\"/>"),
        Value("Vector3", NPVector3(1.0f, 2.0f, 3.0f), "<V x=\"1\" y=\"2\" z=\"3\"/>"),
        Value("Rect", NPRect(1, 2, 3, -4), "<V LT=\"1\" TP=\"2\" RT=\"3\" BM=\"-4\"/>"),
        Value("GUIUnit", NPGUIUnitFields{0.5f, 10.0f}, "<V k=\"0.5\" b=\"10\"/>"),
        Value("GUIUnitVec2", NPGUIUnitVec2Fields{{0.5f, 10.0f}, {1.0f, -3.0f}},
              "<V xk=\"0.5\" xb=\"10\" yk=\"1\" yb=\"-3\"/>"),
        Value("FontInfo", NPFontInfoFields{1, 20, 2, 0},
              "<V face=\"1\" size=\"20\" outline=\"2\" artfile=\"0\"/>"),
        Value("FontDrawAttributesThenColours",
              NPFontDrawFields{2, -1, 3, 4, 5, 6, NPColor(1, 1, 1, 1), NPColor(0, 0, 0, 1), kColor},
              "<V DrawFlag=\"2\" HorzGrap=\"-1\" VertGrap=\"3\" ShadowOrien=\"4\" ShadowWidth=\"5\" "
              "StrokeWidth=\"6\"><NormalColor A=\"1\" R=\"1\" G=\"1\" B=\"1\"/>"
              "<ShadowColor A=\"1\" R=\"0\" G=\"0\" B=\"0\"/><StrokeColor A=\"0.25\" R=\"1\" G=\"0.5\" "
              "B=\"0\"/></V>"),
        Value("OutlineInfo", NP2DSOLInfoFields{true, 2, kColor},
              "<V><Outline>True</Outline><OutlineWidth>2</OutlineWidth>"
              "<OutlineColor A=\"0.25\" R=\"1\" G=\"0.5\" B=\"0\"/></V>"),
        Value("KeyData", SampleKeyData(),
              "<V Soft=\"True\" Loop=\"False\"><FrameRoot><Frame>0</Frame><Frame>10</Frame></FrameRoot>"
              "<TransRoot><Trans xk=\"0.5\" xb=\"2\" yk=\"0\" yb=\"-1\"/></TransRoot>"
              "<AlphaRoot><Alpha>1</Alpha><Alpha>0.5</Alpha></AlphaRoot></V>"),
        WriteCase{"KeyDataWithoutFramesWritesNothing",
                  [](TiXmlNode* n) {
                      // Alpha and colour hold items but the frame list is empty, and then the
                      // writer leaves out the whole element, not just the frame list: the expected
                      // text is empty rather than a bare V.
                      NPGUIActorKeyDataFields k;
                      k.alpha = {1.0f};
                      k.color = {kColor};
                      NPXmlHelper::ExportValue(n, "V", k);
                  },
                  ""},
        WriteCase{"ColourList",
                  [](TiXmlNode* n) {
                      // The key serves twice: the items are named Color and their parent
                      // ColorRoot. An empty list leaves no parent either, as the next case shows.
                      NPXmlHelper::ExportArray(n, "Color", std::vector<NPColor>{NPColor(0, 0, 0, 1), kColor});
                  },
                  "<ColorRoot><Color A=\"1\" R=\"0\" G=\"0\" B=\"0\"/>"
                  "<Color A=\"0.25\" R=\"1\" G=\"0.5\" B=\"0\"/></ColorRoot>"},
        WriteCase{"EmptyListWritesNothing",
                  [](TiXmlNode* n) { NPXmlHelper::ExportArray(n, "Alpha", std::vector<float>()); }, ""},
        WriteCase{"SameKeyTwiceAppendsTwo",
                  [](TiXmlNode* n) {
                      // ExportValue appends without looking for an element of that name, so
                      // writing a key again does not update it. A reader then sees the older
                      // value, since ImportValue takes the first match.
                      NPXmlHelper::ExportValue(n, "V", uint32_t{1});
                      NPXmlHelper::ExportValue(n, "V", uint32_t{2});
                  },
                  "<V>1</V><V>2</V>"},
        WriteCase{"Attributes",
                  [](TiXmlNode* n) {
                      // Without a value ExportValue only makes the element and returns it for
                      // attributes to be set on. Unlike elements, an attribute written again is
                      // replaced where it stands: b is still first in the result, now False.
                      TiXmlElement* e = NPXmlHelper::ExportValue(n, "E");
                      NPXmlHelper::ExportAttri(e, "b", true);
                      NPXmlHelper::ExportAttri(e, "s", int16_t{-3});
                      NPXmlHelper::ExportAttri(e, "u", uint8_t{255});
                      NPXmlHelper::ExportAttri(e, "f", 0.1f);
                      // A space stays a space in an attribute; the bar substitution belongs to
                      // element text only.
                      NPXmlHelper::ExportAttri(e, "w", std::wstring(L"a b"));
                      NPXmlHelper::ExportAttri(e, "b", false); // replaces
                  },
                  "<E b=\"False\" s=\"-3\" u=\"255\" f=\"0.1\" w=\"a b\"/>"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// A text to parse and a function that reads from the parsed document and holds its own
// expectations. As with the write cases, the name ends up in the test's name and must be unique
// within its suite.
struct ReadCase {
    const char* name;
    const char* xml;
    std::function<void(TiXmlNode*)> readAndCheck;
};

class XmlRead : public testing::TestWithParam<ReadCase> {};

// The assertion ends the test on a refused text, so the case's function is not handed a null
// document.
TEST_P(XmlRead, ReadsTheText) {
    std::unique_ptr<TiXmlDocument> doc = Parse(GetParam().xml);
    ASSERT_TRUE(doc);
    GetParam().readAndCheck(doc.get());
}

// Reads key "V" into a value that starts as `start` and expects `want`.
template <class T> ReadCase Read(const char* name, const char* xml, T start, T want) {
    // The start value carries half of the check. Where start and want differ, the read must have
    // stored something; where they are equal, as in BoolOtherWordKeeps with true and true, a
    // reader that took an unknown word for false would be caught.
    return {name, xml, [start, want](TiXmlNode* n) {
                T v = start;
                NPXmlHelper::ImportValue(n, "V", v);
                EXPECT_EQ(v, want);
            }};
}

// Numbers are read from the longest prefix that fits, so " 12abc" and "12.7" both give 12, and
// text without a number keeps the target. An uint8_t differs twice: it takes the low byte of the
// number, 300 being 256 + 44 and so giving 44, and text without digits sets it to 0 instead of
// keeping it.
INSTANTIATE_TEST_SUITE_P(
    Scalars, XmlRead,
    testing::Values(
        Read("BoolTrue", "<V>True</V>", false, true), Read("BoolLower", "<V>true</V>", false, true),
        Read("BoolUpper", "<V>TRUE</V>", false, true), Read("BoolFalse", "<V>False</V>", true, false),
        Read("BoolFalseLower", "<V>false</V>", true, false),
        Read("BoolFalseUpper", "<V>FALSE</V>", true, false),
        Read("BoolOtherWordKeeps", "<V>yes</V>", true, true), Read("BoolEmptyKeeps", "<V></V>", true, true),
        Read("MissingKeeps", "<W>1</W>", 7, 7), Read("IntLongestPrefix", "<V> 12abc</V>", 0, 12),
        Read("IntFromDecimal", "<V>12.7</V>", 0, 12), Read("IntNoNumberKeeps", "<V>abc</V>", 7, 7),
        Read("U32Max", "<V>4294967295</V>", uint32_t{0}, uint32_t{0xFFFFFFFF}),
        Read("U16", "<V>65535</V>", uint16_t{0}, uint16_t{65535}),
        Read("U8LowByte", "<V>300</V>", uint8_t{0}, uint8_t{44}),
        Read("U8Negative", "<V>-1</V>", uint8_t{0}, uint8_t{255}),
        Read("U8NoDigitsIsZero", "<V>abc</V>", uint8_t{9}, uint8_t{0}),
        Read("FloatExponent", "<V>1e+06</V>", 0.0f, 1000000.0f), Read("FloatTenth", "<V>0.1</V>", 0.0f, 0.1f),
        Read("String", "<V>Texture/a.png</V>", std::string("x"), std::string("Texture/a.png")),
        Read("StringWithoutTextKeeps", "<V/>", std::string("x"), std::string("x")),
        Read("WideBarsAreSpaces", "<V>a|b\xe4\xbd\xa0</V>", std::wstring(), std::wstring(L"a b\u4f60")),
        Read("FirstOfTwo", "<V>1</V><V>2</V>", 0, 1),
        // Text is read with whitespace collapsed.
        Read("WhitespaceCollapsed", "<V>  a \n  b  </V>", std::string(), std::string("a b"))),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Text is applied first and attributes over it, one component at a time: "1,2,3" with y="5" ends
// as 1, 5, 3. Text with too few numbers is not applied in part: "1,2" leaves all three components
// of a Vector3 as they were. A colour channel that is not named keeps its start value.
INSTANTIATE_TEST_SUITE_P(
    Composites, XmlRead,
    testing::Values(
        Read("ColourAttributes", "<V A=\"0.25\" R=\"1\" G=\"0.5\" B=\"0\"/>", NPColor(), kColor),
        Read("ColourMissingChannelKeeps", "<V R=\"0\"/>", NPColor(0.5f, 0.5f, 0.5f, 0.5f),
             NPColor(0.0f, 0.5f, 0.5f, 0.5f)),
        Read("Vector2Text", "<V>3,4</V>", NPVector2(), NPVector2(3.0f, 4.0f)),
        Read("Vector2AttributesWinOverText", "<V x=\"480\" y=\"320\">1024,768</V>", NPVector2(),
             NPVector2(480.0f, 320.0f)),
        Read("Vector3TextThenAttribute", "<V y=\"5\">1,2,3</V>", NPVector3(), NPVector3(1.0f, 5.0f, 3.0f)),
        Read("Vector3ShortTextKeeps", "<V>1,2</V>", NPVector3(7.0f, 8.0f, 9.0f), NPVector3(7.0f, 8.0f, 9.0f)),
        Read("Rect", "<V LT=\"1\" TP=\"-2\" RT=\"3\" BM=\"4\"/>", NPRect(), NPRect(1, -2, 3, 4)),
        ReadCase{"FontInfoText", "<V size=\"20\">1,2,3,4</V>",
                 [](TiXmlNode* n) {
                     // The four numbers go to face, size, outline and artfile in that order; then
                     // the size attribute replaces the 2 with 20.
                     NPFontInfoFields f;
                     NPXmlHelper::ImportValue(n, "V", f);
                     EXPECT_EQ(f.face, 1u);
                     EXPECT_EQ(f.size, 20);
                     EXPECT_EQ(f.outline, 3);
                     EXPECT_EQ(f.artfile, 4u);
                 }},
        ReadCase{"FontInfoShortTextEndsTheRead", "<V size=\"20\">1,2</V>",
                 [](TiXmlNode* n) {
                     // Two numbers where four are needed stop the read before the attributes are
                     // looked at: even size="20" is not applied and every field keeps its 9. The
                     // element was found all the same, so the result is not null.
                     NPFontInfoFields f{9, 9, 9, 9};
                     EXPECT_NE(NPXmlHelper::ImportValue(n, "V", f), nullptr);
                     EXPECT_EQ(f.face, 9u);
                     EXPECT_EQ(f.size, 9);
                     EXPECT_EQ(f.outline, 9);
                     EXPECT_EQ(f.artfile, 9u);
                 }},
        // 4278190335 is 0xFF0000FF: alpha 255, red 0, green 0, blue 255.
        ReadCase{"FontDrawPackedColourAttribute", "<V NormalColor=\"4278190335\" VertGrap=\"3\"/>",
                 [](TiXmlNode* n) {
                     // A packed colour is split into bytes scaled to 0..1, with alpha in the top
                     // byte, so only blue and alpha are full here. Fields without an attribute
                     // keep their defaults.
                     NPFontDrawFields d;
                     NPXmlHelper::ImportValue(n, "V", d);
                     EXPECT_EQ(d.normalColor, NPColor(0.0f, 0.0f, 1.0f, 1.0f));
                     EXPECT_EQ(d.shadowColor, NPColor());
                     EXPECT_EQ(d.vertGrap, 3);
                 }},
        ReadCase{"FontDrawText", "<V NormalColor=\"4278190335\">1,2,4278190335,0,0</V>",
                 [](TiXmlNode* n) {
                     // The text form is short: drawFlag, horzGrap, then the normal, shadow and
                     // stroke colours, each packed. A packed 0 is a colour like any other and
                     // clears all four channels, alpha included.
                     NPFontDrawFields d;
                     NPXmlHelper::ImportValue(n, "V", d);
                     EXPECT_EQ(d.drawFlag, 1u);
                     EXPECT_EQ(d.horzGrap, 2);
                     EXPECT_EQ(d.normalColor, NPColor(0.0f, 0.0f, 1.0f, 1.0f));
                     EXPECT_EQ(d.shadowColor, NPColor(0.0f, 0.0f, 0.0f, 0.0f));
                     EXPECT_EQ(d.strokeColor, NPColor(0.0f, 0.0f, 0.0f, 0.0f));
                 }},
        ReadCase{"FontDrawChildColourOverridesPacked",
                 "<V ShadowColor=\"4278190335\" StrokeWidth=\"4\"><ShadowColor R=\"0.5\"/></V>",
                 [](TiXmlNode* n) {
                     // The packed attribute first gives (0, 0, 1, 1). The child element of the
                     // same name is read after it and names red alone, so only red changes, to
                     // 0.5. Reversing the two steps would lose the child's value.
                     NPFontDrawFields d;
                     NPXmlHelper::ImportValue(n, "V", d);
                     EXPECT_EQ(d.shadowColor, NPColor(0.5f, 0.0f, 1.0f, 1.0f));
                     EXPECT_EQ(d.strokeWidth, 4u);
                 }},
        ReadCase{"GUIUnitVec2ChildrenAfterAttributes",
                 "<V xk=\"1\" xb=\"2\" yk=\"3\" yb=\"4\"><y b=\"9\"/></V>",
                 [](TiXmlNode* n) {
                     // Attributes fill all four numbers, then the y child is read over them. It
                     // holds only b, so yb goes from 4 to 9 while yk stays 3 and x is untouched.
                     NPGUIUnitVec2Fields u;
                     NPXmlHelper::ImportValue(n, "V", u);
                     EXPECT_EQ(u.x.k, 1.0f);
                     EXPECT_EQ(u.x.b, 2.0f);
                     EXPECT_EQ(u.y.k, 3.0f);
                     EXPECT_EQ(u.y.b, 9.0f);
                 }},
        ReadCase{"OutlineInfo",
                 "<V><Outline>TRUE</Outline><OutlineWidth>3</OutlineWidth><OutlineColor G=\"0\"/></V>",
                 [](TiXmlNode* n) {
                     // Only green is given, and the other channels come back as 1: the outline
                     // colour starts out white in a fresh NP2DSOLInfoFields, and a partial colour
                     // is laid over that.
                     NP2DSOLInfoFields o;
                     NPXmlHelper::ImportValue(n, "V", o);
                     EXPECT_TRUE(o.outline);
                     EXPECT_EQ(o.outlineWidth, 3);
                     EXPECT_EQ(o.outlineColor, NPColor(1.0f, 0.0f, 1.0f, 1.0f));
                 }},
        ReadCase{"KeyData",
                 "<V Soft=\"true\" Loop=\"TRUE\"><FrameRoot><Frame>4</Frame></FrameRoot>"
                 "<AngleRoot><Angle>0,0,90</Angle></AngleRoot></V>",
                 [](TiXmlNode* n) {
                     // Reading into fields already filled appends to their lists: the frame 1 set
                     // here stays in front of the 4 that is read. A caller that reuses the fields
                     // must clear the lists first to get only the file's items. The angle shows
                     // that vector items in a list accept the comma text too.
                     NPGUIActorKeyDataFields k;
                     k.frame = {1};
                     NPXmlHelper::ImportValue(n, "V", k);
                     EXPECT_TRUE(k.soft);
                     EXPECT_TRUE(k.loop);
                     EXPECT_EQ(k.frame, (std::vector<uint32_t>{1, 4}));
                     ASSERT_EQ(k.angle.size(), 1u);
                     EXPECT_EQ(k.angle[0], NPVector3(0.0f, 0.0f, 90.0f));
                 }}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Attributes, XmlRead,
    testing::Values(ReadCase{"Scalars",
                             "<E b=\"TRUE\" s=\"-3\" u=\"300\" f=\"0.5\" w=\"a b|c\" x=\"maybe\"/>",
                             [](TiXmlNode* n) {
                                 // Each target starts at a value other than the one it should end
                                 // with, except x and missing, which must stay as they are.
                                 TiXmlElement* e = n->FirstChildElement("E");
                                 bool b = false;
                                 bool x = true;
                                 int16_t s = 0;
                                 uint8_t u = 0;
                                 float f = 0.0f;
                                 std::wstring w;
                                 int32_t missing = 7;
                                 EXPECT_TRUE(NPXmlHelper::ImportAttri(e, "b", b));
                                 EXPECT_TRUE(NPXmlHelper::ImportAttri(e, "s", s));
                                 EXPECT_TRUE(NPXmlHelper::ImportAttri(e, "u", u));
                                 EXPECT_TRUE(NPXmlHelper::ImportAttri(e, "f", f));
                                 EXPECT_TRUE(NPXmlHelper::ImportAttri(e, "w", w));
                                 // "maybe" is no boolean word, so the result is false and x is
                                 // kept. An attribute that is absent gives the same result, so the
                                 // caller can't tell the two cases apart from the return value.
                                 EXPECT_FALSE(NPXmlHelper::ImportAttri(e, "x", x));
                                 EXPECT_FALSE(NPXmlHelper::ImportAttri(e, "m", missing));
                                 EXPECT_TRUE(b);
                                 EXPECT_TRUE(x);
                                 EXPECT_EQ(s, -3);
                                 // The low byte rule of element text holds for attributes as well:
                                 // 300 - 256 = 44.
                                 EXPECT_EQ(u, 44);
                                 EXPECT_EQ(f, 0.5f);
                                 EXPECT_EQ(w, L"a b|c"); // no bar substitution in attributes
                                 EXPECT_EQ(missing, 7);
                             }}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Lists, XmlRead,
    testing::Values(
        ReadCase{"ItemsOfAnyNameAppend", "<FrameRoot><Frame>4</Frame><Other>5</Other><X/></FrameRoot>",
                 [](TiXmlNode* n) {
                     // The children of FrameRoot are items whatever they are called; only the
                     // root's name is matched. Each starts from 0, so X, which has no text, still
                     // adds a 0, and the 9 already in the list stays in front.
                     std::vector<uint32_t> list{9};
                     EXPECT_NE(NPXmlHelper::ImportArray(n, "Frame", list), nullptr);
                     EXPECT_EQ(list, (std::vector<uint32_t>{9, 4, 5, 0}));
                 }},
        ReadCase{"ColourItemsStartWhite", "<ColorRoot><Color R=\"0\"/></ColorRoot>",
                 [](TiXmlNode* n) {
                     // List items of type colour start with all channels at 1, so an item naming
                     // only R="0" is read as (0, 1, 1, 1).
                     std::vector<NPColor> list;
                     NPXmlHelper::ImportArray(n, "Color", list);
                     ASSERT_EQ(list.size(), 1u);
                     EXPECT_EQ(list[0], NPColor(0.0f, 1.0f, 1.0f, 1.0f));
                 }},
        ReadCase{"VectorItemsAcceptText", "<ScaleRoot><Scale>2,3</Scale><Scale y=\"1\"/></ScaleRoot>",
                 [](TiXmlNode* n) {
                     // The second item names only y; its x is 0 because each item starts from a
                     // zero vector, not from the item before it.
                     std::vector<NPVector2> list;
                     NPXmlHelper::ImportArray(n, "Scale", list);
                     EXPECT_EQ(list, (std::vector<NPVector2>{NPVector2(2.0f, 3.0f), NPVector2(0.0f, 1.0f)}));
                 }},
        ReadCase{"MissingRootKeeps", "<Alpha>1</Alpha>",
                 [](TiXmlNode* n) {
                     // The list is looked for under AlphaRoot only. A bare Alpha element is no
                     // list, so null is returned and the caller's values survive.
                     std::vector<float> list{2.0f};
                     EXPECT_EQ(NPXmlHelper::ImportArray(n, "Alpha", list), nullptr);
                     EXPECT_EQ(list, std::vector<float>{2.0f});
                 }}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// An empty key reads the given node instead of one of its children. Item readers depend on this,
// since they are handed the item element itself; HigherLibraryListsUseTheSameRule below reads its
// items that way.
TEST(NPXmlHelper, EmptyKeyMeansTheNodeItself) {
    std::unique_ptr<TiXmlDocument> doc = Parse("<V>5</V>");
    TiXmlElement* v = doc->FirstChildElement("V");
    uint32_t n = 0;
    EXPECT_EQ(NPXmlHelper::ImportValue(v, ""), v);
    EXPECT_EQ(NPXmlHelper::ImportValue(v, "", n), v);
    EXPECT_EQ(n, 5u);
}

TEST(NPXmlHelper, WrittenValuesReadBack) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    NPXmlHelper::ExportValue(doc.get(), "W", std::wstring(L"x | y"));
    NPXmlHelper::ExportValue(doc.get(), "U", static_cast<uint32_t>(-1));
    // Going through printed text and a new parse makes this a test of the written form, not of the
    // tree still in memory. "x | y" is written as "x|||y", where the original bar can no longer be
    // told from the two spaces.
    const std::string text = Print(*doc);
    std::unique_ptr<TiXmlDocument> back = Parse(text);
    std::wstring w;
    uint32_t u = 0;
    NPXmlHelper::ImportValue(back.get(), "W", w);
    NPXmlHelper::ImportValue(back.get(), "U", u);
    EXPECT_EQ(w, L"x   y"); // a bar held in the text comes back as a space
    EXPECT_EQ(u, 0xFFFFFFFFu);
}

TEST(NPXmlHelper, MalformedDocumentIsRefused) {
    // B is closed by the end tag of A. ParseDocument is called directly because the Parse helper
    // above would itself report the expected null as a failure.
    const std::string bad = "<A><B></A>";
    EXPECT_EQ(NPXmlHelper::ParseDocument(bad.data(), bad.size()), nullptr);
}

TEST(NPXmlHelper, LoadsADocumentThroughTheFileLayer) {
    testsupport::FileSandbox sandbox;
    // The run of spaces inside and those at both ends are there to be collapsed: a file is parsed
    // under the same whitespace rule as text in memory.
    sandbox.Bundle().Write("Config/a.xml", "<Name>  Hello   world </Name>");
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument("Config/a.xml", nullptr);
    ASSERT_TRUE(doc);
    std::string name;
    NPXmlHelper::ImportValue(doc.get(), "Name", name);
    EXPECT_EQ(name, "Hello world");
    EXPECT_EQ(NPXmlHelper::LoadDocument("Config/missing.xml", nullptr), nullptr);
}

// Documents parsed ahead are read as LoadDocument reads them (an update-folder copy first) and
// taken by the next load through the update folder with the usual bound, but only while that load
// would read the very file parsed: a copy changed, removed or dropped with its list since is read
// again. A load with another bound or folder, and one after the drop, reads the file as it is.
TEST(NPXmlHelper, DocumentsParsedAheadAreTakenByTheNextLoadOfTheSameFile) {
    testsupport::FileSandbox sandbox;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        sandbox.Bundle().Write(std::string("Config/") + name + ".xml",
                               std::string("<Name>Shipped ") + name + "</Name>");
        // Every name exists in both places with a different text, so the name read from a document
        // tells which of the two files it came from.
        sandbox.Home().Write(std::string("Library/Caches/Upgrade/Config/") + name + ".xml",
                             std::string("<Name>Updated ") + name + "</Name>");
    }
    // Only a, b and c are listed. The copies of d and e lie in the update folder as well but are
    // not used, which is why the loads below expect the shipped text for both.
    sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Config/a.xml\nConfig/b.xml\nConfig/c.xml\n");
    // Writing the list file has no effect on lookups until it is reloaded, so this must come
    // before the documents are prepared, or the helper would parse by the older list.
    r3aFileReloadUpdateList();
    const auto nameIn = [](const std::unique_ptr<TiXmlDocument>& doc) {
        std::string name;
        NPXmlHelper::ImportValue(doc.get(), "Name", name);
        return name;
    };
    ASSERT_TRUE(NPXmlHelper::PrepareDocumentsAhead(
        {"Config/a.xml", "Config/b.xml", "Config/c.xml", "Config/d.xml", "Config/missing.xml"}));
    // This joins the list already started: d is skipped and e is added, making six names. The
    // missing one gives no document, so five is the most the helper can have made.
    EXPECT_TRUE(NPXmlHelper::PrepareDocumentsAhead({"Config/d.xml", "Config/e.xml"})); // d listed already
    // The caller parses what the helper has not reached: only the helper's share is counted.
    EXPECT_LE(NPXmlHelper::FinishPreparingDocuments(), 5u);
    EXPECT_GT(NPXmlHelper::PreparedDocumentBytes(), 0u);
    // The capture starts once the parsing is finished, so the lines searched below come from the
    // loads.
    testsupport::LogCapture log;
    // a: changed in place since it was parsed.
    sandbox.Home().Write("Library/Caches/Upgrade/Config/a.xml", "<Name>Later a</Name>");
    // The helper parsed "Updated a"; getting "Later a" shows that the load compared the file on
    // disk with the one parsed and threw the older document away.
    EXPECT_EQ(nameIn(NPXmlHelper::LoadDocument("Config/a.xml", R3A_UPDATE_FOLDER)), "Later a");
    EXPECT_TRUE(log.Contains("Config/a.xml changed since it was made ahead; it is read again"));
    // b: removed from the update folder.
    std::remove((sandbox.Home().Path() + "/Library/Caches/Upgrade/Config/b.xml").c_str());
    // The list still names b, but with the copy gone the name now opens the shipped file. That is
    // not the file the helper parsed, so its document must not be used.
    EXPECT_EQ(nameIn(NPXmlHelper::LoadDocument("Config/b.xml", R3A_UPDATE_FOLDER)), "Shipped b");
    // c: dropped with the update list, as a version check drops an update older than the game.
    sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Config/a.xml\n");
    // The copy of c is still on disk; only the reloaded list makes the name lead to the shipped
    // file. A check that looked at the update copy alone would wrongly accept the parsed document
    // here.
    r3aFileReloadUpdateList();
    EXPECT_EQ(nameIn(NPXmlHelper::LoadDocument("Config/c.xml", R3A_UPDATE_FOLDER)), "Shipped c");
    // d: shipped and unchanged, taken as parsed.
    EXPECT_EQ(nameIn(NPXmlHelper::LoadDocument("Config/d.xml", R3A_UPDATE_FOLDER)), "Shipped d");
    // The text of d would be the same if it were read again, so the absent line is what shows that
    // the document was not found out of date.
    EXPECT_FALSE(log.Contains("Config/d.xml changed"));
    // e: a load with its own bound reads the file itself.
    EXPECT_EQ(nameIn(NPXmlHelper::LoadDocument("Config/e.xml", R3A_UPDATE_FOLDER, 1024)), "Shipped e");
    EXPECT_EQ(NPXmlHelper::LoadDocument("Config/missing.xml", R3A_UPDATE_FOLDER), nullptr);
    // The loads of a, b and c used up their entries even though they read the files again, and d
    // was taken. The load of e with its own bound did not touch the prepared document, so that one
    // is left.
    EXPECT_EQ(NPXmlHelper::DropPreparedDocuments(), 1u); // e.xml
    EXPECT_EQ(NPXmlHelper::PreparedDocumentBytes(), 0u);
    // An empty list is accepted as a success and leaves nothing to drop.
    EXPECT_TRUE(NPXmlHelper::PrepareDocumentsAhead({}));
    EXPECT_EQ(NPXmlHelper::DropPreparedDocuments(), 0u);
}

// A list may name anything: only documents within the bound of their kind are parsed ahead, while
// the parsed ones stay within the budget (counted before the parse, a text of empty elements
// being the costliest); the rest are read by their own loads, as those would read them.
TEST(NPXmlHelper, OnlyDocumentsWithinTheirBoundsAndTheBudgetAreParsedAhead) {
    testsupport::FileSandbox sandbox;
    // Builds well-formed text just under the size asked for: three bytes of start tag, four for
    // each empty element and four for the end tag. For 20 bytes it adds three elements, reaching
    // 15, stops because a fourth would give 23, and returns 19.
    const auto emptyElements = [](size_t bytes) {
        std::string text = "<R>";
        while (text.size() + 4 + 4 < bytes) {
            text += "<a/>";
        }
        return text + "</R>";
    };
    // Each parses to some twenty times its size: a few fill the budget.
    const size_t each = NPXmlHelper::kMaxDocumentsAheadBytes / 60;
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        names.push_back("Config/dense" + std::to_string(i) + ".xml");
        sandbox.Bundle().Write(names.back(), emptyElements(each));
    }
    // The content is valid XML, so it is the name's kind that keeps it from being parsed ahead. A
    // load, which is told by its caller to read XML, still succeeds on it below.
    sandbox.Bundle().Write("Config/x.dat", emptyElements(1u << 20));
    names.push_back("Config/x.dat");
    testsupport::LogCapture log;
    ASSERT_TRUE(NPXmlHelper::PrepareDocumentsAhead(names));
    // The result is ignored because the split between helper and caller depends on timing. What
    // matters is that the list is done, so that the byte count checked next no longer moves.
    NPXmlHelper::FinishPreparingDocuments();
    EXPECT_LE(NPXmlHelper::PreparedDocumentBytes(), NPXmlHelper::kMaxDocumentsAheadBytes);
    EXPECT_TRUE(log.Contains("Config/x.dat is not a document; it is not parsed ahead"));
    // What was left is read at its load all the same.
    for (const std::string& name : names) {
        EXPECT_NE(NPXmlHelper::LoadDocument(name, R3A_UPDATE_FOLDER), nullptr) << name;
    }
    // Each load either took its prepared document or read a file for which none was kept, so no
    // entry remains.
    EXPECT_EQ(NPXmlHelper::DropPreparedDocuments(), 0u);
}

// A listed document that does not parse is tried once: its load learns the failure. A shipped one
// gives nothing; a copy of the update folder is refused by the load (only a load knows it reads
// XML) and the shipped file read.
TEST(NPXmlHelper, AFailedParseAheadIsLearntByTheLoad) {
    testsupport::FileSandbox sandbox;
    sandbox.Bundle().Write("Config/bad.xml", "<Data><Na");
    sandbox.Bundle().Write("Config/a.xml", "<Name>Shipped</Name>");
    sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Config/a.xml\n");
    // The update copy is listed but cut short while the shipped file is whole, so the load has
    // something to fall back on once it learns of the failure.
    sandbox.Home().Write("Library/Caches/Upgrade/Config/a.xml", "<Name>Cut");
    r3aFileReloadUpdateList();
    ASSERT_TRUE(NPXmlHelper::PrepareDocumentsAhead({"Config/bad.xml", "Config/a.xml"}));
    testsupport::LogCapture log;
    NPXmlHelper::FinishPreparingDocuments();
    EXPECT_FALSE(log.Contains("Config/a.xml is refused")) << "the helper refuses nothing";
    {
        // This object records the files opened while it lives. NotTried for bad.xml therefore
        // means that the load returned null from the kept failure without opening the file. The
        // block ends the recording before the next load, which does open files.
        const r3a::OpenedFiles opened;
        EXPECT_EQ(NPXmlHelper::LoadDocument("Config/bad.xml", R3A_UPDATE_FOLDER), nullptr);
        EXPECT_EQ(opened.Of("Config/bad.xml").kind, r3a::FileStamp::NotTried) << "read a second time";
    }
    // The kept failure concerns the update copy only. The load takes it as the reason to refuse
    // that copy, logs the line and goes on to the shipped file.
    std::unique_ptr<TiXmlDocument> a = NPXmlHelper::LoadDocument("Config/a.xml", R3A_UPDATE_FOLDER);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(log.Contains("the update folder's Config/a.xml is refused (not readable as XML)"));
    // The prepared documents are not tied to an object of this test, so they are dropped here
    // rather than left for the next one.
    NPXmlHelper::DropPreparedDocuments();
}

// An update-folder copy that gives no document (damaged, cut inside a tag or at an element
// boundary, over the bound of its kind) is refused with a line and the shipped file read; with no
// shipped file the line names the missing file.
TEST(NPXmlHelper, AnUnreadableUpdateCopyGivesWayToTheShippedFile) {
    // The refusal is only a part of the expected line, so the oversized case need not spell out
    // the number of bytes in the bound.
    struct Case {
        const char* what;
        std::string updated;
        const char* refusal;
    };
    // The damaged text has its length given because it holds a zero byte, at which a plain literal
    // would end. The oversized one is well-formed, 4 MiB of spaces within one element, so that its
    // size alone can get it refused.
    const Case cases[] = {
        {"damaged", std::string("\x89PNG\r\n\x1a\n\xff\x00", 10), "not readable as XML"},
        {"cut inside a tag", "<Data><Name>New</Name><Na", "not readable as XML"},
        {"cut at an element boundary", "<Data><Name>New</Name>", "not readable as XML"},
        {"oversized", "<Data>" + std::string(4u << 20, ' ') + "</Data>", "-byte bound of its kind"},
    };
    for (const Case& c : cases) {
        // A new sandbox and log for each case keep the files and lines of one from satisfying the
        // checks of the next.
        testsupport::FileSandbox sandbox;
        sandbox.Bundle().Write("Config/a.xml", "<Data><Name>Shipped</Name></Data>");
        // Both names must be listed for their copies to be considered. a.xml also has a shipped
        // file and new.xml has none, which gives the two outcomes checked below from the same bad
        // content.
        sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Config/a.xml\nConfig/new.xml\n");
        sandbox.Home().Write("Library/Caches/Upgrade/Config/a.xml", c.updated);
        sandbox.Home().Write("Library/Caches/Upgrade/Config/new.xml", c.updated);
        r3aFileReloadUpdateList();
        testsupport::LogCapture log;
        std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument("Config/a.xml", R3A_UPDATE_FOLDER);
        ASSERT_TRUE(doc) << c.what;
        std::string name;
        // The inner call has no target and returns the Data element, which then serves as the
        // parent for reading Name. Calls are chained this way to reach nested values.
        NPXmlHelper::ImportValue(NPXmlHelper::ImportValue(doc.get(), "Data"), "Name", name);
        EXPECT_EQ(name, "Shipped") << c.what;
        EXPECT_TRUE(log.Contains("the update folder's Config/a.xml is refused (")) << c.what;
        EXPECT_TRUE(log.Contains(c.refusal)) << c.what;
        // With no shipped file to fall back on, the refused copy is not used as a last resort: the
        // load gives null and the line names the file that is missing.
        EXPECT_EQ(NPXmlHelper::LoadDocument("Config/new.xml", R3A_UPDATE_FOLDER), nullptr) << c.what;
        EXPECT_TRUE(log.Contains("and none is shipped: Config/new.xml is missing")) << c.what;
    }
}

TEST(NPXmlHelper, HigherLibraryListsUseTheSameRule) {
    // A type known only to this test, so the list functions must get by on the reader and writer
    // passed to them.
    struct Pair {
        uint8_t a = 0;
    };
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    // The caller's function writes one item under the root and key it is given, while
    // ExportArrayWith supplies the PRoot element around the items, just as ExportArray does for
    // the built-in types.
    NPXmlHelper::ExportArrayWith(
        doc.get(), "P", std::vector<Pair>{{3}},
        [](TiXmlNode* root, const char* key, const Pair& p) { NPXmlHelper::ExportValue(root, key, p.a); });
    EXPECT_EQ(Print(*doc), "<PRoot><P>3</P></PRoot>");
    std::vector<Pair> list;
    // Pair{} is the value each item starts from before it is read. The reader gets the item
    // element itself and hence uses the empty key to read its text.
    NPXmlHelper::ImportArrayWith(doc.get(), "P", list, Pair{},
                                 [](TiXmlNode* item, Pair& p) { NPXmlHelper::ImportValue(item, "", p.a); });
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].a, 3);
}

// Numbers are read as stream extraction in the classic locale reads them, whichever way the reader
// takes: every text below gives through ImportAttri what the stream gives (its value, or a failure
// that keeps the target).
template <class T> void ExpectReadAsTheStreamReads(const char* text) {
    std::istringstream in(text);
    // The classic locale fixes the point as the decimal sign and turns off digit grouping, so the
    // reference does not change with the global locale of the process.
    in.imbue(std::locale::classic());
    T streamed{};
    in >> streamed;
    const bool streamOk = !in.fail();

    // The text goes into the attribute unescaped, so entries in the list of texts must not hold a
    // double quote, an ampersand or a less-than sign.
    const std::string xml = std::string("<V v=\"") + text + "\"/>";
    std::unique_ptr<TiXmlDocument> doc = Parse(xml);
    ASSERT_TRUE(doc != nullptr);
    TiXmlElement* element = doc->FirstChildElement("V");
    ASSERT_NE(element, nullptr);
    // The stream itself stores something on failure: for "32768" into an int16_t it leaves 32767.
    // The reader must keep its target instead, and 42 can be told from both that limit and the 0
    // stored for text without a number.
    const T kept = static_cast<T>(42);
    T read = kept;
    EXPECT_EQ(NPXmlHelper::ImportAttri(element, "v", read), streamOk) << text;
    if (streamOk) {
        // Comparing bytes is stricter than ==, which takes -0.0 and 0.0 for equal; the text "-0"
        // read as a float must keep its sign.
        EXPECT_EQ(std::memcmp(&read, &streamed, sizeof(T)), 0)
            << text << ": " << read << " against " << streamed;
    } else {
        EXPECT_EQ(read, kept) << text;
    }
}

TEST(XmlNumbers, ReadAsTheStreamReads) {
    // The texts cover leading whitespace, signs alone and doubled, trailing characters, fractions,
    // exponents, hexadecimal forms, and the limits of each type with the first value beyond. No
    // results are listed, since the stream supplies them for each type: "32768" overflows an
    // int16_t but is a plain value for an uint16_t.
    const char* const texts[] = {"0",
                                 "7",
                                 "00012",
                                 "-12",
                                 "+12",
                                 " 12",
                                 "\t-3",
                                 "\n 8",
                                 "12abc",
                                 "12.7",
                                 "12.7.1",
                                 "12e3",
                                 "1e5",
                                 "1.5e3",
                                 "1.5E-2",
                                 ".5",
                                 "-.5",
                                 "5.",
                                 "-5.",
                                 "+.5",
                                 "0x1A",
                                 "0x1p3",
                                 "abc",
                                 "",
                                 "-",
                                 "+",
                                 "+-1",
                                 "-+1",
                                 "--1",
                                 " ",
                                 "-0",
                                 "+0",
                                 "0.1",
                                 "-0.25",
                                 "3.14159265358979",
                                 "1.000000059604644775390625",
                                 "16777217",
                                 "32767",
                                 "32768",
                                 "-32768",
                                 "-32769",
                                 "65535",
                                 "65536",
                                 "2147483647",
                                 "2147483648",
                                 "-2147483648",
                                 "-2147483649",
                                 "4294967295",
                                 "4294967296",
                                 "-1",
                                 "99999999999999999999",
                                 "3.4028234e38",
                                 "340282366920938463463374607431768211456",
                                 "1e40",
                                 "1e-50",
                                 "0.00000000000000000000000000000000000000000000001",
                                 "inf",
                                 "nan",
                                 "1,5",
                                 "1 5"};
    for (const char* text : texts) {
        ExpectReadAsTheStreamReads<int16_t>(text);
        ExpectReadAsTheStreamReads<uint16_t>(text);
        ExpectReadAsTheStreamReads<int32_t>(text);
        ExpectReadAsTheStreamReads<uint32_t>(text);
        ExpectReadAsTheStreamReads<float>(text);
    }
}

// With a lookup of an element living, ImportValue finds what it finds without one: the first child
// of each name in document order, nothing for a name no child has; an element with more names
// among its children than the lookup indexes, a lookup made inside another and one on another
// thread all read the same.
TEST(NPXmlHelper, ALookupFindsTheFirstChildOfEachNameAsAWalkDoes) {
    std::string many = "<Many>";
    // The 200 children use the names K0 to K149, so K0 to K49 appear twice with different texts:
    // K0 holds 0 first and 150 later. A lookup that let the later one overwrite the earlier would
    // return the wrong element. K150 does not exist.
    for (int i = 0; i < 200; ++i) {
        many += "<K" + std::to_string(i % 150) + ">" + std::to_string(i) + "</K" + std::to_string(i % 150) +
                ">";
    }
    many += "</Many>";
    std::unique_ptr<TiXmlDocument> doc =
        Parse("<Root><Size>1</Size><Name>a</Name><Size>2</Size><Inner><Size>3"
              "</Size></Inner><A/><Name>b</Name>" +
              many + "</Root>");
    TiXmlElement* root = doc->FirstChildElement("Root");
    TiXmlElement* inner = root->FirstChildElement("Inner");
    TiXmlElement* manyElement = root->FirstChildElement("Many");
    // Siz and Sizes are there to catch a lookup that compares only part of a name. Inner has a
    // Size of its own but no Name, so its reads must neither return the root's Size nor find the
    // root's Name.
    const std::vector<std::pair<TiXmlNode*, std::string>> cases = {
        {root, "Size"},    {root, "Name"},      {root, "Inner"},      {root, "A"},
        {root, "Missing"}, {root, "Siz"},       {root, "Sizes"},      {inner, "Size"},
        {inner, "Name"},   {manyElement, "K0"}, {manyElement, "K149"}, {manyElement, "K150"},
    };
    // The expected elements come from the XML library's own walk, made before any lookup exists,
    // so they can't be affected by the code under test.
    std::vector<TiXmlElement*> walked;
    for (const auto& c : cases) {
        walked.push_back(c.first->FirstChildElement(c.second.c_str()));
    }
    ASSERT_NE(walked[0], nullptr);
    // Confirms the reference itself: the walk gives the first of the two Size elements, not the
    // one holding 2.
    EXPECT_STREQ(walked[0]->GetText(), "1");
    // Elements are compared by address, so an equal text in another element does not pass, and
    // names without a child must give null just as the walk did.
    const auto readAll = [&cases, &walked](const char* what) {
        for (size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(NPXmlHelper::ImportValue(cases[i].first, cases[i].second.c_str()), walked[i])
                << what << ": " << cases[i].second;
        }
    };
    {
        // A lookup takes effect by being alive and is not passed to the reads; its scope decides
        // how long ImportValue can use it. With only the root's lookup in place, the reads under
        // Inner and Many must still work without one.
        const NPXmlHelper::ChildLookup outer(root);
        readAll("with the root's lookup");
        {
            const NPXmlHelper::ChildLookup nested(inner);
            // The third lookup alive at once, on the element with 150 different names. Names
            // beyond what it indexes must still be found, and K150 must still come back as null.
            const NPXmlHelper::ChildLookup large(manyElement);
            readAll("with nested lookups");
        }
        // The nested lookups ended with their block, so Inner has none again, while the root's
        // outer lookup must have become reachable once more after them.
        EXPECT_EQ(NPXmlHelper::ChildLookup::For(inner), nullptr);
        EXPECT_EQ(NPXmlHelper::ChildLookup::For(root), &outer);
        std::thread other([&readAll] {
            // Lookups belong to the thread that made them: this one has none, and asking for a
            // null element must not be answered with an empty entry. The reads below then go
            // without a lookup and must find the same elements.
            EXPECT_EQ(NPXmlHelper::ChildLookup::For(nullptr), nullptr);
            readAll("on another thread");
        });
        // The thread reads the document and the vectors through references, so it has to end
        // before they do; joining here also keeps the outer lookup alive during its reads.
        other.join();
    }
    // After its end a lookup must no longer be handed out, since it was a local object and its
    // address now points to nothing valid.
    EXPECT_EQ(NPXmlHelper::ChildLookup::For(root), nullptr);
    readAll("after the lookups");
}

} // namespace

} // namespace NPXmlHelperTestCases
