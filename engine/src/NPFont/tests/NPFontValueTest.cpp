// The font selection and drawing settings through both value encodings, against bytes and XML
// written out by hand (tag = width, little-endian, colours A R G B).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NPBinaryStream.h"
#include "NPFontDraw.h"
#include "NPBinHelper.h"
#include "NPFontInfo.h"
#include "NPXmlHelper.h"

namespace NPFontValueTestCases {

namespace {

// Turns pairs of hex digits into bytes and skips spaces between pairs. The loop needs two
// characters to go on, so a single digit left at the end is dropped.
std::vector<uint8_t> Bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// Face 1, size 20 (0x14), outline 2 and art file 1, at five bytes a field: 20 bytes.
const char* const kInfoHex = "04 01 00 00 00 04 14 00 00 00 04 02 00 00 00 04 01 00 00 00";
// Six integers, then the normal, shadow and stroke colours as four floats each: 18 fields of five
// bytes make 90. FE FF FF FF is -2, 00 00 80 3F is 1.0 and 00 00 00 3F is 0.5.
const char* const kDrawHex = "04 11 00 00 00 04 FE FF FF FF 04 03 00 00 00 04 05 00 00 00 04 04 00 00 00 "
                             "04 01 00 00 00 "
                             "04 00 00 80 3F 04 00 00 80 3F 04 00 00 00 3F 04 00 00 00 00 "
                             "04 00 00 00 3F 04 00 00 00 00 04 00 00 00 00 04 00 00 80 3F "
                             "04 00 00 80 3F 04 00 00 80 3F 04 00 00 00 00 04 00 00 00 00";

// The values behind kDrawHex and the XML below; all three must be changed together. The NPColor
// constructor takes alpha last, while the binary form puts it first.
NPFontDraw SampleDraw() {
    NPFontDraw d;
    d.mDrawFlag = 17;
    d.mHorzGrap = -2;
    d.mVertGrap = 3;
    d.mShadowOrien = 5;
    d.mShadowWidth = 4;
    d.mStrokeWidth = 1;
    d.mNormalColor = NPColor(1.0f, 0.5f, 0.0f, 1.0f);
    d.mShadowColor = NPColor(0.0f, 0.0f, 1.0f, 0.5f);
    d.mStrokeColor = NPColor(1.0f, 0.0f, 0.0f, 1.0f);
    return d;
}

TEST(NPFontValue, DefaultsAreTheDocumentedOnes) {
    EXPECT_EQ(NPFontInfo::Default, NPFontInfo(0, 12, 0, 0));
    const NPFontDraw& d = NPFontDraw::Default;
    EXPECT_EQ(d.mDrawFlag, 0u);
    EXPECT_EQ(d.mNormalColor, NPColor(1, 1, 1, 1));
    EXPECT_EQ(d.mShadowColor, NPColor(0, 0, 0, 1));
    EXPECT_EQ(d.mStrokeColor, NPColor(0, 0, 0, 1));
    EXPECT_EQ(d.mShadowWidth, 2u);
    EXPECT_EQ(d.mStrokeWidth, 1u);
}

TEST(NPFontValue, BinaryReadsAndWritesTheHandBuiltBytes) {
    std::vector<uint8_t> bytes = Bytes(std::string(kInfoHex) + " " + kDrawHex);
    ASSERT_EQ(bytes.size(), 20u + 90u);
    // Both values are read from one stream, so the second import starts at byte 20 and fails if
    // the first took too few or too many bytes.
    NPBinaryStream in(static_cast<uint32_t>(bytes.size()), bytes.data());
    NPFontInfo info;
    NPFontDraw draw;
    ASSERT_TRUE(NPBinHelper::ImportValue(&in, info));
    ASSERT_TRUE(NPBinHelper::ImportValue(&in, draw));
    EXPECT_EQ(info, NPFontInfo(1, 20, 2, 1));
    EXPECT_EQ(draw, SampleDraw());

    NPBinaryStream out(256);
    NPBinHelper::ExportValue(&out, info);
    NPBinHelper::ExportValue(&out, draw);
    // The position after writing is the number of bytes written, 110 of the 256 reserved; only
    // that part is compared.
    ASSERT_EQ(out.GetPosition(), bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetPosition()), bytes);
}

TEST(NPFontValue, TruncatedBinaryKeepsWhatWasNotReached) {
    // Ten bytes hold two complete fields, 7 and 30. The import fails at the third but does not
    // undo the first two, so a caller can be left with a half-changed value.
    std::vector<uint8_t> bytes = Bytes("04 07 00 00 00 04 1E 00 00 00");
    NPBinaryStream in(static_cast<uint32_t>(bytes.size()), bytes.data());
    NPFontInfo info(9, 9, 9, 9);
    EXPECT_FALSE(NPBinHelper::ImportValue(&in, info));
    EXPECT_EQ(info, NPFontInfo(7, 30, 9, 9));
}

TEST(NPFontValue, XmlReadsAttributesAndColourChildren) {
    const std::string xml = "<R><Font face=\"1\" size=\"20\" outline=\"2\" artfile=\"1\"/>"
                            "<Draw DrawFlag=\"17\" HorzGrap=\"-2\" VertGrap=\"3\" ShadowOrien=\"5\" "
                            "ShadowWidth=\"4\" StrokeWidth=\"1\">"
                            "<NormalColor A=\"1\" R=\"1\" G=\"0.5\" B=\"0\"/>"
                            "<ShadowColor A=\"0.5\" R=\"0\" G=\"0\" B=\"1\"/>"
                            "<StrokeColor A=\"1\" R=\"1\" G=\"0\" B=\"0\"/></Draw></R>";
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::ParseDocument(xml.data(), xml.size());
    ASSERT_NE(doc, nullptr);
    TiXmlElement* root = doc->FirstChildElement("R");
    NPFontInfo info;
    NPFontDraw draw;
    // The returned pointer tells whether the element was found; null means it was not.
    EXPECT_NE(NPXmlHelper::ImportValue(root, "Font", info), nullptr);
    EXPECT_NE(NPXmlHelper::ImportValue(root, "Draw", draw), nullptr);
    EXPECT_EQ(info, NPFontInfo(1, 20, 2, 1));
    EXPECT_EQ(draw, SampleDraw());

    // An absent element leaves the value as it was.
    NPFontInfo kept(3, 4, 5, 0);
    EXPECT_EQ(NPXmlHelper::ImportValue(root, "Missing", kept), nullptr);
    EXPECT_EQ(kept, NPFontInfo(3, 4, 5, 0));

    std::unique_ptr<TiXmlDocument> out = NPXmlHelper::NewDocument();
    // Exported straight into the document, so Font becomes the top element here and not a child of
    // R.
    NPXmlHelper::ExportValue(out.get(), "Font", info);
    // The second argument selects compact output without line breaks or indents, which lets the
    // text be compared as one string.
    tinyxml2::XMLPrinter printer(nullptr, true);
    out->Print(&printer);
    EXPECT_EQ(std::string(printer.CStr()), "<Font face=\"1\" size=\"20\" outline=\"2\" artfile=\"1\"/>");
}

} // namespace

} // namespace NPFontValueTestCases
